// Whether the printer prints Kanji: learnt once from its information record and kept for
// the run, with whether it has been learnt at all.
#pragma once

#include "app/printlink/printer_info.h"

namespace vostrel {

struct KanjiFlag {
  bool kanji = false;  // counts only when known
  bool known = false;

  bool HasKanji() const { return known && kanji; }
  // Learns the flag from a record and marks it known.
  void Learn(const PrinterInfo& info) {
    kanji = info.HasCapability(kCapKanji);
    known = true;
  }
};

// The program's flag, shared by the text setup and the text formatting dialog.
KanjiFlag& ProgramKanjiFlag();

}  // namespace vostrel
