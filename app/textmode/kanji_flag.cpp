/*
 * Holds the single program-wide KanjiFlag, created on first use.
 */
#include "app/textmode/kanji_flag.h"

namespace vostrel {

KanjiFlag& ProgramKanjiFlag() {
  static KanjiFlag flag;
  return flag;
}

}  // namespace vostrel
