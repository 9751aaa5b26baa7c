// Any bytes read as a Pocket Word document or an ink note must give what could be read and
// return, never crash, hang or allocate beyond the input's size.
#include <cstddef>
#include <cstdint>

#include "richink/ink_note.h"
#include "richink/pocket_word.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)ce::richink::LooksLikePocketWord({data, size});
  (void)ce::richink::LooksLikeInkNote({data, size});
  (void)ce::richink::ReadPocketWord({data, size});
  (void)ce::richink::ReadInkNote({data, size});
  return 0;
}
