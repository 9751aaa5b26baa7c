#include "driver/orb60/page_setup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "driver/orb60/page_raster.h"

namespace orb60::driver {
namespace {

// Offsets in the device-mode record: after the 32-character device name come the spec and
// driver versions, the record's size, the driver's extra bytes, the fields in use, then
// orientation, paper size, paper length and paper width.
constexpr size_t kSizeOffset = 68, kFieldsOffset = 72, kPaperSizeOffset = 78, kPaperLengthOffset = 80;
constexpr size_t kMinRecord = 84;
constexpr uint32_t kFieldPaperSize = 0x2, kFieldPaperLength = 0x4;

template <class T>
T Read(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

int DotsOfTenthsMm(int tenths) { return int((int64_t(tenths) * kDotsPerInch + 127) / 254); }

int StandardSheetTenthsMm(int16_t paper_size) {
  switch (paper_size) {
    case 1: return 2794;   // letter
    case 5: return 3556;   // legal
    case 9: return 2970;   // A4
    case 11: return 2100;  // A5
    default: return 0;
  }
}

}  // namespace

int PageLengthFromDevmode(const void* devmode) {
  if (!devmode || Read<uint16_t>(devmode, kSizeOffset) < kMinRecord) return kDefaultPageLength;
  uint32_t fields = Read<uint32_t>(devmode, kFieldsOffset);
  int tenths = 0;
  if (fields & kFieldPaperLength) tenths = Read<int16_t>(devmode, kPaperLengthOffset);
  if (tenths <= 0 && (fields & kFieldPaperSize)) tenths = StandardSheetTenthsMm(Read<int16_t>(devmode, kPaperSizeOffset));
  if (tenths <= 0) return kDefaultPageLength;
  return std::clamp(DotsOfTenthsMm(tenths), 1, kMaxPageLength);
}

}  // namespace orb60::driver
