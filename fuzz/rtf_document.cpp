// Any bytes read as a document by the rich-ink control (RTF, UTF-16 or 8-bit text) must give
// some text and return, never crash or hang.
#include <cstddef>
#include <cstdint>

#include "richink/document_reader.h"
#include "richink/rtf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)ce::richink::PlainText(ce::richink::ReadDocument({data, size}));
  (void)ce::richink::PlainText(ce::richink::ReadRtf({data, size}));
  return 0;
}
