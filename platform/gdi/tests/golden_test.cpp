// Golden scenes: every golden/<name>.scene is drawn and compared pixel for pixel with
// golden/<name>.png (testing/golden.h); a mismatch writes golden/<name>-FAILED.png beside it.
// Adding a case is adding a .scene file (and, once checked by eye, its .png: run with
// CE_UPDATE_GOLDEN=1).
//
// A scene is one command a line ('#' starts a comment):
//   surface W H BPP [gray]    the bitmap drawn into (top-down, white); gray: a gray table
//   pen STYLE WIDTH RRGGBB    brush RRGGBB | null    rop2 N
//   rect L T R B   roundrect L T R B W H   ellipse L T R B   fill L T R B RRGGBB
//   line X0 Y0 X1 Y1          clip L T R B
//   picture W H               a 24-bit test picture of colour bands, then:
//   stretch DX DY DW DH SX SY SW SH    blit DX DY SX SY W H    transparent ... RRGGBB
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "gdi/png_files.h"
#include "testing/canvas.h"
#include "testing/golden.h"

namespace ce::testing {
namespace {

namespace fs = std::filesystem;

COLORREF ParseColor(const std::string& hex) {
  unsigned long v = std::stoul(hex, nullptr, 16);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

class Scene {
 public:
  ~Scene() {
    if (dc_) {
      SelectObject(dc_, old_pen_);
      SelectObject(dc_, old_brush_);
      DeleteDC(dc_);
    }
    for (HGDIOBJ o : objects_) DeleteObject(o);
    if (picture_dc_) DeleteDC(picture_dc_);
  }

  // Runs the script; returns the bitmap drawn, or null with the reason in `error`.
  HBITMAP Run(std::istream& in, std::string* error) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
      std::istringstream words(line);
      std::string command;
      if (!(words >> command)) continue;
      if (!Do(command, words)) {
        *error = "line " + std::to_string(number) + ": " + line;
        return nullptr;
      }
    }
    return target_;
  }

 private:
  bool Do(const std::string& c, std::istringstream& w) {
    int a, b, d, e, f, g, h, i;
    std::string s;
    if (c == "surface") {
      int bpp;
      w >> a >> b >> bpp >> s;
      std::vector<COLORREF> palette;
      if (bpp <= 8) palette = s == "gray" ? GrayRamp(1 << bpp) : std::vector<COLORREF>{};
      auto* dib = new Dib(a, -b, bpp, palette);  // owned through objects_
      target_ = dib->bitmap;
      dib->bitmap = nullptr;
      delete dib;
      objects_.push_back(target_);
      dc_ = CreateCompatibleDC(nullptr);
      SelectObject(dc_, target_);
      old_pen_ = GetCurrentObject(dc_, OBJ_PEN);
      old_brush_ = GetCurrentObject(dc_, OBJ_BRUSH);
      Fill(dc_, RECT{0, 0, a, b}, RGB(255, 255, 255));
      return target_ != nullptr;
    }
    if (!dc_) return false;
    if (c == "pen") {
      w >> a >> b >> s;
      HPEN pen = CreatePen(a, b, ParseColor(s));
      objects_.push_back(pen);
      return SelectObject(dc_, pen) != nullptr;
    }
    if (c == "brush") {
      w >> s;
      HGDIOBJ brush = s == "null" ? GetStockObject(NULL_BRUSH) : CreateSolidBrush(ParseColor(s));
      if (s != "null") objects_.push_back(brush);
      return SelectObject(dc_, brush) != nullptr;
    }
    if (c == "rop2") return (w >> a) && SetROP2(dc_, a) != 0;
    if (c == "rect") return (w >> a >> b >> d >> e) && Rectangle(dc_, a, b, d, e);
    if (c == "roundrect") return (w >> a >> b >> d >> e >> f >> g) && RoundRect(dc_, a, b, d, e, f, g);
    if (c == "ellipse") return (w >> a >> b >> d >> e) && Ellipse(dc_, a, b, d, e);
    if (c == "fill") {
      w >> a >> b >> d >> e >> s;
      Fill(dc_, RECT{a, b, d, e}, ParseColor(s));
      return true;
    }
    if (c == "line") return (w >> a >> b >> d >> e) && MoveToEx(dc_, a, b, nullptr) && LineTo(dc_, d, e);
    if (c == "clip") return (w >> a >> b >> d >> e) && IntersectClipRect(dc_, a, b, d, e) != ERROR;
    if (c == "picture") {
      w >> a >> b;
      Dib* dib = new Dib(a, b, 24);
      HBITMAP picture = dib->bitmap;
      dib->bitmap = nullptr;
      delete dib;
      objects_.push_back(picture);
      picture_dc_ = CreateCompatibleDC(nullptr);
      SelectObject(picture_dc_, picture);
      const COLORREF bands[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
                                RGB(0, 0, 0), RGB(128, 128, 128), RGB(255, 255, 255), RGB(255, 0, 255)};
      for (int y = 0; y < b; ++y) {
        for (int x = 0; x < a; ++x) SetPixel(picture_dc_, x, y, bands[(x * 8 / a + y * 2 / b) % 8]);
      }
      return true;
    }
    if (c == "stretch") {
      return (w >> a >> b >> d >> e >> f >> g >> h >> i) && picture_dc_ &&
             StretchBlt(dc_, a, b, d, e, picture_dc_, f, g, h, i, SRCCOPY);
    }
    if (c == "blit") return (w >> a >> b >> d >> e >> f >> g) && picture_dc_ && BitBlt(dc_, a, b, f, g, picture_dc_, d, e, SRCCOPY);
    if (c == "transparent") {
      w >> a >> b >> d >> e >> f >> g >> h >> i >> s;
      return picture_dc_ && TransparentImage(dc_, a, b, d, e, picture_dc_, f, g, h, i, ParseColor(s));
    }
    return false;
  }

  HBITMAP target_ = nullptr;
  HDC dc_ = nullptr;
  HDC picture_dc_ = nullptr;
  HGDIOBJ old_pen_ = nullptr;
  HGDIOBJ old_brush_ = nullptr;
  std::vector<HGDIOBJ> objects_;
};

TEST(GoldenTest, ScenesMatchTheirPictures) {
  fs::path folder = CE_GOLDEN_DIR;
  int scenes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".scene") continue;
    ++scenes;
    std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    std::ifstream in(entry.path());
    Scene scene;
    std::string error;
    HBITMAP drawn = scene.Run(in, &error);
    ASSERT_NE(drawn, nullptr) << error;
    fs::path actual = fs::temp_directory_path() / ("ce-golden-" + name + ".png");
    ASSERT_TRUE(SaveBitmapPng(drawn, actual).ok());
    ExpectMatchesGolden(actual, folder, name);
    fs::remove(actual);
  }
  EXPECT_GT(scenes, 0);
}

TEST(GoldenTest, BrokenPngFilesFailCleanly) {
  const unsigned char junk[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0xFF};
  EXPECT_FALSE(LoadPngBitmapFromMemory(junk, sizeof junk).ok());
  EXPECT_FALSE(LoadPngBitmapFromMemory(nullptr, 0).ok());
  EXPECT_FALSE(LoadPngBitmap("/nonexistent/file.png").ok());
}

}  // namespace
}  // namespace ce::testing
