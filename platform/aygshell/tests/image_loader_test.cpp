/*
 * Tests the shell's image loaders by writing picture bytes into the device's host folder and
 * loading them through device paths. SHLoadDIBitmap takes BMP files only, and SHLoadImageFile
 * takes any format the decoder knows, whatever the extension. SHLoadImageResource reads packed
 * bitmaps or picture data from a module's resources. Each success is checked by size, depth or
 * pixel colours, and each failure by a null handle and the last error. The last test checks that
 * aygshell.dll exports these functions by ordinal and by name.
 */
#include <fstream>
#include <string>
#include <vector>

#include "ce/aygshell.h"
#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "ce/modules.h"
#include "gdi/png_files.h"
#include "kernel/builtin_modules.h"
#include "kernel/utf.h"
#include "testing/canvas.h"
#include "testing/picture_files.h"
#include "testing/test_device.h"

namespace ce::aygshell {
namespace {

using ce::testing::PixelOf;
using ce::testing::PutDword;
using ce::testing::SmallBmp;

using ImageLoaderTest = ce::testing::DeviceTest;

// Writes the bytes to the host file behind a device path. The stream is a temporary, so the file
// is flushed and closed before any loader opens it.
void WriteHost(const fs::path& file, const std::vector<BYTE>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

TEST_F(ImageLoaderTest, BmpFileIsRead) {
  WriteHost(device_.HostPath("My Documents/small.bmp"), SmallBmp());
  // Both loaders must give the same 3 by 2 bitmap from the same BMP file.
  for (auto loader : {&SHLoadDIBitmap, &SHLoadImageFile}) {
    HBITMAP bitmap = loader(u"\\My Documents\\small.bmp");
    ASSERT_NE(bitmap, nullptr) << "error " << GetLastError();
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(bitmap, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(bitmap, 1, 1), RGB(0, 0, 0));
    // Each call returns a new bitmap that the caller owns, so it is deleted on every pass.
    DeleteObject(bitmap);
  }
}

TEST_F(ImageLoaderTest, DamagedBmpFilesAreRefused) {
  // Each case damages one field of a valid file. Offsets follow the BMP layout, a 14-byte file
  // header and then the info header: 10 is the pixel-data offset, 18 and 22 are width and height,
  // 28 is the bit depth, 30 is the compression and 46 is the colour count.
  std::vector<BYTE> whole = SmallBmp();
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"cut short", std::vector<BYTE>(whole.begin(), whole.end() - 5)},
      {"only the file header", std::vector<BYTE>(whole.begin(), whole.begin() + 14)},
      {"pixels beyond the end", [&] { auto b = whole; PutDword(b, 10, 0x7FFFFFF0); return b; }()},
      {"huge width", [&] { auto b = whole; PutDword(b, 18, 0x7FFFFFFF); return b; }()},
      {"zero height", [&] { auto b = whole; PutDword(b, 22, 0); return b; }()},
      {"odd depth", [&] { auto b = whole; b[28] = 7; return b; }()},
      {"too many colours", [&] { auto b = whole; b[28] = 1; PutDword(b, 46, 300); return b; }()},
      {"compressed", [&] { auto b = whole; b[30] = 1; return b; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one file name, so each write replaces the previous content, and every case
    // must give a null handle.
    WriteHost(device_.HostPath("bad.bmp"), c.bytes);
    EXPECT_EQ(SHLoadDIBitmap(u"\\bad.bmp"), nullptr);
  }
}

TEST_F(ImageLoaderTest, PngIsReadByTheFileLoaderOnly) {
  WriteHost(device_.HostPath("small.bmp"), SmallBmp());
  HBITMAP made = SHLoadDIBitmap(u"\\small.bmp");
  ASSERT_NE(made, nullptr);
  // The PNG is made from the BMP, so both hold the same pixels; pixel 1 of row 0 is green in each.
  ASSERT_TRUE(SaveBitmapPng(made, device_.HostPath("small.png")).ok());
  DeleteObject(made);
  HBITMAP bitmap = SHLoadImageFile(u"\\small.png");
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PixelOf(bitmap, 1, 0), RGB(0, 255, 0));
  DeleteObject(bitmap);
  // The same PNG through the BMP-only loader fails with ERROR_NOT_SUPPORTED rather than a data
  // error, so callers can tell a wrong format from damage.
  EXPECT_EQ(SHLoadDIBitmap(u"\\small.png"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

// A 1 x 1 GIF whose pixel is colour 0 of its table, red.
const std::vector<BYTE> kRedDotGif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
                                      0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};

// Copies the characters byte for byte, for text-based formats such as XBM.
std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

// The file loader reads whatever the decompressor reads, and never looks at the extension;
// SHLoadDIBitmap reads BMP files only. Both make bitmaps at the screen's depth.
TEST_F(ImageLoaderTest, FileLoaderReadsEveryFormatWhateverTheName) {
  // Each file name carries an extension that does not match its contents. x, y and colour name one
  // pixel that only the right decoder would produce.
  struct Case {
    const char* file;
    std::vector<BYTE> bytes;
    int x, y;
    COLORREF colour;
  } cases[] = {
      {"dot.txt", kRedDotGif, 0, 0, RGB(255, 0, 0)},
      {"pic.xbm.old", Bytes("#define a_width 3\n#define a_height 1\nstatic char a_bits[] = { 0x02 };\n"), 1, 0, RGB(0, 0, 0)},
      {"small.2bp", SmallBmp(), 2, 0, RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteHost(device_.HostPath(c.file), c.bytes);
    // Device paths are UTF-16 and rooted at a backslash, which matches where WriteHost put the
    // file.
    std::u16string path = u"\\" + ce::ToUtf16(c.file);
    HBITMAP bitmap = SHLoadImageFile(path.c_str());
    ASSERT_NE(bitmap, nullptr) << "error " << GetLastError();
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 16);
    EXPECT_EQ(PixelOf(bitmap, c.x, c.y), c.colour);
    DeleteObject(bitmap);
  }
  // dot.txt holds a GIF, so the BMP-only loader refuses it as unsupported.
  EXPECT_EQ(SHLoadDIBitmap(u"\\dot.txt"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST_F(ImageLoaderTest, FileLoaderFailures) {
  // A GIF cut after 25 bytes is a known format but damaged, which gives ERROR_INVALID_DATA. Text
  // in no known format gives ERROR_NOT_SUPPORTED, and a missing file gives ERROR_FILE_NOT_FOUND.
  WriteHost(device_.HostPath("cut.gif"), std::vector<BYTE>(kRedDotGif.begin(), kRedDotGif.begin() + 25));
  EXPECT_EQ(SHLoadImageFile(u"\\cut.gif"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  WriteHost(device_.HostPath("words.txt"), Bytes("just words"));
  EXPECT_EQ(SHLoadImageFile(u"\\words.txt"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(SHLoadImageFile(u"\\none.gif"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Bitmap resources hold packed bitmaps; data resources hold picture files of any format.
TEST_F(ImageLoaderTest, ResourceLoaderReadsBitmapsAndPictureData) {
  std::vector<BYTE> file = SmallBmp();
  // Dropping the 14-byte file header leaves the info header and pixels, the packed form a bitmap
  // resource holds.
  std::vector<BYTE> packed(file.begin() + 14, file.end());
  ResourceTable table;
  // Type 2 is the standard bitmap resource type and type 10 the raw-data type. Id 103 holds bytes
  // in no picture format and id 104 does not exist; both must fail.
  table.Add(ResourceId(2), ResourceId(101), packed);
  table.Add(ResourceId(10), ResourceId(102), kRedDotGif);
  table.Add(ResourceId(10), ResourceId(103), Bytes("not a picture"));
  // The module must be registered before LoadLibraryW can find it by name.
  RegisterBuiltinModule(u"shellpics.dll", {}, std::move(table));
  HMODULE module = LoadLibraryW(u"shellpics.dll");
  ASSERT_NE(module, nullptr);
  HBITMAP bitmap = SHLoadImageResource(module, 101);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PixelOf(bitmap, 1, 0), RGB(0, 255, 0));
  DeleteObject(bitmap);
  bitmap = SHLoadImageResource(module, 102);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(255, 0, 0));
  DeleteObject(bitmap);
  EXPECT_EQ(SHLoadImageResource(module, 103), nullptr);
  EXPECT_EQ(SHLoadImageResource(module, 104), nullptr);
  FreeLibrary(module);
}

// Programs may import by ordinal, so each listed ordinal must resolve to the very function this
// test links against. The named exports need only resolve to something.
TEST(ShellExportsTest, ProgramsFindTheShellByNameAndOrdinal) {
  HMODULE shell = LoadLibraryW(u"aygshell.dll");
  ASSERT_NE(shell, nullptr);
  struct Case {
    WORD ordinal;
    void* function;
  } cases[] = {
      {4, reinterpret_cast<void*>(&SHSipInfo)},
      {21, reinterpret_cast<void*>(&SHSipPreference)},
      {64, reinterpret_cast<void*>(&SHLoadImageResource)},
      {75, reinterpret_cast<void*>(&SHLoadImageFile)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ordinal);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(shell, MAKEINTRESOURCEW(c.ordinal))), c.function);
  }
  for (const char16_t* name : {u"SHInitDialog", u"SHCreateMenuBar", u"SHFullScreen", u"SHDoneButton",
                               u"SHSetNavBarText", u"SHInitExtraControls", u"SHCloseApps",
                               u"SHLoadDIBitmap", u"SHGetSpecialFolderPath", u"SHGetShortcutTarget",
                               u"SHCreateShortcut"})
    EXPECT_NE(GetProcAddressW(shell, name), nullptr) << ce::ToUtf8(name);
  // Asked to free 64 MiB, SHCloseApps reports success.
  EXPECT_TRUE(SHCloseApps(64 * 1024 * 1024));
  FreeLibrary(shell);
}

}  // namespace
}  // namespace ce::aygshell
