/*
 * Reads the identity text and the capability bits out of the 32-byte information record.
 */
#include "app/printlink/printer_info.h"

namespace vostrel {

std::string_view PrinterInfo::Identity() const {
  const char* text = reinterpret_cast<const char*>(bytes.data());
  size_t length = 0;
  while (length < kIdentityBytes && text[length]) ++length;
  return {text, length};
}

bool PrinterInfo::HasCapability(int k) const {
  if (k < 0 || k > kCapBarcodeReader) return false;
  // Example: capability 8 (Korean) is bit 1 of byte 28.
  return (bytes[kCapabilityBytes + k / 7] >> (k % 7)) & 1;
}

}  // namespace vostrel
