// What the driver's tests share: a device of the test's own with the ORB-60 installed (by
// its first-start task, registered as a program does), printer DCs on it, the virtual
// printer's state and jobs, DIB sections, and a card clock whose waiting takes no time.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "ce/registry.h"
#include "driver/orb60/card_clock.h"
#include "driver/orb60/install/orb60_install.h"
#include "driver/virtual/virtual_printer.h"
#include "gdi/png_files.h"
#include "testing/printed_paper.h"
#include "testing/test_device.h"

namespace orb60::driver::testing {

class InstantClock final : public CardClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now_; }
  void Sleep(std::chrono::milliseconds duration) override { now_ += duration; }

 private:
  std::chrono::steady_clock::time_point now_{};
};

class DriverTest : public ::testing::Test {
 protected:
  DriverTest() { SetCardWaitClock(&clock_); }
  ~DriverTest() override { SetCardWaitClock(nullptr); }

  HDC Open(const char16_t* port = u"VIRTUAL:", const void* devmode = nullptr) {
    return CreateDCW(u"orb60.dll", u"ORB-60", port, devmode);
  }
  std::unique_ptr<VirtualPrinter> Printer() { return std::move(VirtualPrinter::ForCurrentDevice().value()); }
  void ChangePrinter(const std::function<void(PrinterState&)>& change) {
    ASSERT_TRUE(Printer()->store().Update(change).ok());
  }
  std::vector<PrintedJob> Jobs() const { return ListJobs(device_.Root() / ".orb60"); }
  void SetDriverValue(const char16_t* name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\ORB-60", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD((text.size() + 1) * 2));
    RegCloseKey(key);
  }

  bool first_start_registered_ = (orb60::install::RegisterFirstStartTasks(), true);
  ce::testing::TestDevice device_;
  InstantClock clock_;
};

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& file) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(file.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
  fclose(f);
  return bytes;
}

// A top-down DIB section of 1, 8 (gray ramp) or 24 bits whose pixels come from a function
// giving each pixel's gray level (1 bit: below 128 black).
class GrayDib {
 public:
  GrayDib(int width, int height, int bpp, const std::function<int(int, int)>& level) {
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[256];
    } info{};
    info.header = {sizeof(BITMAPINFOHEADER), width, -height, 1, WORD(bpp), BI_RGB, 0, 0, 0, 0, 0};
    int entries = bpp == 1 ? 2 : bpp == 8 ? 256 : 0;
    for (int i = 0; i < entries; ++i) {
      BYTE v = BYTE(255 * i / (entries - 1));
      info.colors[i] = RGBQUAD{v, v, v, 0};
    }
    info.header.biClrUsed = DWORD(entries);
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    int stride = ((width * bpp + 31) / 32) * 4;
    auto* bytes = static_cast<uint8_t*>(bits);
    for (int y = 0; y < height; ++y) {
      uint8_t* row = bytes + size_t(y) * stride;
      for (int x = 0; x < width; ++x) {
        int v = level(x, y);
        if (bpp == 1) {
          if (v >= 128) row[x / 8] |= uint8_t(0x80 >> (x % 8));
        } else if (bpp == 8) {
          row[x] = uint8_t(v);
        } else {
          row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = uint8_t(v);
        }
      }
    }
  }
  ~GrayDib() { DeleteObject(bitmap); }
  GrayDib(const GrayDib&) = delete;
  GrayDib& operator=(const GrayDib&) = delete;
  HBITMAP bitmap = nullptr;
};

using ce::testing::PrintedPaper;

}  // namespace orb60::driver::testing
