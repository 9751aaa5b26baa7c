// Bitmaps with known pixels for the raster tests, reading pixels back, and counting the
// graphics handles that are alive, so a test can see that a failure left nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "kernel/handle_table.h"
#include "testing/canvas.h"

namespace kit::testing {

using ce::testing::PixelOf;

// Bitmaps and DCs alive in the process.
struct LiveGraphics {
  size_t objects = 0;
  size_t dcs = 0;
  static LiveGraphics Now() {
    auto& table = ce::HandleTable::Instance();
    return {table.LiveCount(ce::HandleKind::GdiObject), table.LiveCount(ce::HandleKind::DeviceContext)};
  }
  bool operator==(const LiveGraphics&) const = default;
};

inline void PrintTo(const LiveGraphics& live, std::ostream* os) {
  *os << live.objects << " objects, " << live.dcs << " DCs";
}

// A bottom-up DIB section: 8-bit with a 256-level gray ramp, 1-bit black/white, or 24-bit.
inline HBITMAP MakeDib(int width, int height, WORD bits, void** pixels = nullptr) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  info.header = BITMAPINFOHEADER{40, width, height, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
  if (bits <= 8) {
    const int n = 1 << bits;
    for (int i = 0; i < n; ++i) {
      const BYTE level = static_cast<BYTE>(255 * i / (n - 1));
      info.colours[i] = RGBQUAD{level, level, level, 0};
    }
  }
  void* bits_out = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits_out, nullptr, 0);
  if (pixels) *pixels = bits_out;
  return bitmap;
}

// An 8-bit gray bitmap whose rows in memory hold the given values (row 0 first in memory).
inline HBITMAP MakeGrayDib(int width, const std::vector<std::vector<BYTE>>& rows) {
  void* pixels = nullptr;
  HBITMAP bitmap = MakeDib(width, static_cast<int>(rows.size()), 8, &pixels);
  if (!bitmap) return nullptr;
  const int stride = (width + 3) & ~3;
  for (size_t y = 0; y < rows.size(); ++y) {
    std::memcpy(static_cast<BYTE*>(pixels) + y * stride, rows[y].data(), rows[y].size());
  }
  return bitmap;
}

inline BITMAP Record(HBITMAP bitmap) {
  BITMAP record{};
  EXPECT_EQ(GetObjectW(bitmap, sizeof record, &record), static_cast<int>(sizeof record));
  return record;
}

// The pixel memory of a DIB section, row by row as it lies in memory, padding included.
inline std::vector<std::vector<BYTE>> MemoryRows(HBITMAP bitmap) {
  BITMAP record = Record(bitmap);
  std::vector<std::vector<BYTE>> rows;
  if (!record.bmBits) return rows;
  for (int y = 0; y < record.bmHeight; ++y) {
    const BYTE* row = static_cast<const BYTE*>(record.bmBits) + static_cast<size_t>(y) * record.bmWidthBytes;
    rows.emplace_back(row, row + record.bmWidthBytes);
  }
  return rows;
}

// The colour table a bitmap was made with.
inline std::vector<RGBQUAD> ColourTable(HBITMAP bitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  std::vector<RGBQUAD> table(256);
  table.resize(GetDIBColorTable(dc, 0, 256, table.data()));
  SelectObject(dc, previous);
  DeleteDC(dc);
  return table;
}

inline bool SameColour(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// Every test starts with no beeps recorded and checks it deletes what it made.
class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override { ce::ClearRecordedBeeps(); }
  void TearDown() override { ce::ClearRecordedBeeps(); }
};

}  // namespace kit::testing
