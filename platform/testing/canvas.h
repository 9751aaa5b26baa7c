// Pictures that tests draw on and read back: DIB sections of any format, memory DCs that
// clean up, a white canvas, and the colour of one pixel of a bitmap.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "ce/gdi.h"

namespace ce::testing {

struct DibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

inline std::vector<COLORREF> GrayRamp(int n) {
  std::vector<COLORREF> ramp;
  for (int i = 0; i < n; ++i) {
    int level = 255 * i / (n - 1);
    ramp.push_back(RGB(level, level, level));
  }
  return ramp;
}

// A DIB section; height < 0 makes it top-down. Masks for 16/32 bits make a bit-field header.
class Dib {
 public:
  Dib(int width, int height, int bpp, std::vector<COLORREF> palette = {},
      std::vector<DWORD> masks = {}) {
    DibInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bpp);
    info.header.biCompression = masks.empty() ? BI_RGB : BI_BITFIELDS;
    if (!masks.empty()) {
      std::memcpy(info.colors, masks.data(), 12);
    } else {
      for (size_t i = 0; i < palette.size(); ++i) {
        info.colors[i] = RGBQUAD{GetBValue(palette[i]), GetGValue(palette[i]), GetRValue(palette[i]), 0};
      }
      info.header.biClrUsed = static_cast<DWORD>(palette.size());
    }
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  ~Dib() {
    if (bitmap) DeleteObject(bitmap);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;
  uint8_t* Bytes() const { return static_cast<uint8_t*>(bits); }

  HBITMAP bitmap = nullptr;
  void* bits = nullptr;
};

// A memory DC with a bitmap selected, put back and deleted at the end.
class MemoryDC {
 public:
  explicit MemoryDC(HBITMAP bitmap, HDC like = nullptr) : dc(CreateCompatibleDC(like)) {
    old = SelectObject(dc, bitmap);
  }
  ~MemoryDC() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  operator HDC() const { return dc; }

  HDC dc;
  HGDIOBJ old;
};

inline void Fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A 32-bit top-down picture in a memory DC, white unless told otherwise, to draw on.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF ground = RGB(255, 255, 255))
      : width_(width), height_(height), dib_(width, -height, 32), dc_(dib_.bitmap) {
    Fill(dc_, RECT{0, 0, width, height}, ground);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return dib_.bitmap; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // How many pixels inside `r` have a colour that `test` accepts.
  template <class Test>
  int Count(const RECT& r, Test test) const {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) count += test(At(x, y)) ? 1 : 0;
    return count;
  }
  int Count(COLORREF colour) const {
    return Count(RECT{0, 0, width_, height_}, [colour](COLORREF c) { return c == colour; });
  }

 private:
  int width_, height_;
  Dib dib_;
  MemoryDC dc_;
};

// The colour at (x, y) of a bitmap that no DC holds, counted from the top of the picture.
inline COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  MemoryDC dc(bitmap);
  return GetPixel(dc, x, y);
}

}  // namespace ce::testing
