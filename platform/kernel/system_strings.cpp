/*
 * Measures a wide string while bounding how far it reads.
 */
#include "kernel/system_strings.h"

namespace ce {

size_t BoundedLength(LPCWSTR text, size_t limit) {
  size_t n = 0;
  while (n <= limit && text[n] != 0) ++n;
  return n;
}

}  // namespace ce
