// LoadPicture: the chain of platform loaders for files and resources, what the decompressor
// is handed, the failures, the quit message, and the applet's build.
#include "picture_fixture.h"

#include "ce/resources.h"
#include "kernel/builtin_modules.h"
#include "kernel/resource_registry.h"

namespace kit::testing {
namespace {

// LoadPicture is expected to return bitmaps at this depth and to ask the decompressor for it in
// iBitDepth.
constexpr int kScreenDepth = 16;

// The extension is never consulted: each file carries a name of another format.
TEST_F(PictureTest, FilesOfEveryFormatLoadWhateverTheirName) {
  struct Case {
    const char* name;
    Bytes bytes;
    int x, y;
    COLORREF colour;
  } cases[] = {
      {"dot.bmp", RedDotGif(), 0, 0, RGB(255, 0, 0)},
      {"small.txt", SmallBmp(), 1, 0, RGB(0, 255, 0)},
      {"lines.png", SmallXbm(), 1, 0, RGB(0, 0, 0)},
      {"noise.gif", NoisyPng(device_.HostPath("scratch.png"), 90), 17, 31, NoiseAt(17, 31)},
  };
  // Each file is named as another format, so a correct pixel can only come from reading the
  // content.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.name, c.bytes);
    // The null module makes the first argument a path rather than a resource.
    HBITMAP bitmap = LoadPicture(DevicePath(c.name).c_str(), nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(DepthOf(bitmap), kScreenDepth);
    EXPECT_TRUE(SameOnScreen(PixelOf(bitmap, c.x, c.y), c.colour)) << std::hex << PixelOf(bitmap, c.x, c.y);
    DeleteObject(bitmap);
  }
  // The shell's file loader took every one: no file was opened for the decompressor.
  EXPECT_EQ(spy_.calls, 0);
  EXPECT_EQ(wait_cursor_shown_, 0);
}

// Hiding a loader's export makes the chain go on to the next one.
TEST_F(PictureTest, FirstLoaderThatGivesABitmapWins) {
  // The two hide flags pick which exports are missing; the last three fields are what the case
  // must produce.
  struct Case {
    const char* what;
    Bytes bytes;
    bool hide_shell_loader;
    bool hide_decompressor;
    bool loads;
    int decompressor_calls;
    int wait_cursor_shown;
  };
  // A BMP still loads through SHLoadDIBitmap with no decompressor call even when the decompressor
  // is hidden, while a GIF needs the decompressor. The wait cursor is shown once whenever the
  // chain reaches the decompressor's stage, even if that export is hidden and nothing is called,
  // as in "a GIF with no loader left".
  std::vector<Case> cases = {
      {"the shell's file loader", RedDotGif(), false, false, true, 0, 0},
      {"a BMP without it: SHLoadDIBitmap", SmallBmp(), true, false, true, 0, 0},
      {"a BMP without the decompressor either", SmallBmp(), true, true, true, 0, 0},
      {"a GIF without it: the decompressor", RedDotGif(), true, false, true, 1, 1},
      {"a GIF with no loader left", RedDotGif(), true, true, false, 0, 1},
      {"words: every loader refuses", Bytes{'a', 'b', 'c'}, true, false, false, 1, 1},
      {"an empty file: the decompressor still runs", Bytes{}, true, false, false, 1, 1},
  };
  // Half a PNG: the shell's loader fails on it and the decompressor is never called, unlike the
  // "abc" case after it, which the shell's loader passes on. A file the shell's loader knows but
  // cannot read therefore ends the chain.
  Bytes damaged_png = NoisyPng(device_.HostPath("scratch.png"), 40);
  damaged_png.resize(damaged_png.size() / 2);
  cases.push_back({"a damaged PNG: read once, by the shell's loader", damaged_png, false, false, false, 0, 0});
  cases.push_back({"words: the shell's loader does not know them", Bytes{'a', 'b', 'c'}, false, false, false, 1, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture is shared by every case, so both counters start again from zero.
    spy_.calls = 0;
    wait_cursor_shown_ = 0;
    WriteFile("picture.dat", c.bytes);
    std::optional<ce::HiddenExport> shell, decompressor;
    if (c.hide_shell_loader) shell.emplace(u"aygshell.dll", "SHLoadImageFile");
    if (c.hide_decompressor) decompressor.emplace(u"imgdecmp.dll", "DecompressImageIndirect");
    HBITMAP bitmap = LoadPicture(u"\\picture.dat", nullptr);
    EXPECT_EQ(bitmap != nullptr, c.loads);
    EXPECT_EQ(spy_.calls, c.decompressor_calls);
    EXPECT_EQ(wait_cursor_shown_, c.wait_cursor_shown);
    // The cursor must be hidden again after each case, whether the load succeeded or not.
    EXPECT_EQ(ce::fw::WaitCursorCount(), 0);
    if (bitmap) DeleteObject(bitmap);
  }
}

TEST_F(PictureTest, DecompressorGetsTheRecordAndReadsTheRestInChunks) {
  ce::HiddenExport shell(u"aygshell.dll", "SHLoadImageFile");
  Bytes png = NoisyPng(device_.HostPath("scratch.png"), 120);
  // The file must be more than three chunks long, so the decompressor has to call back for further
  // reads.
  ASSERT_GT(png.size(), 3 * kPictureChunkSize);
  WriteFile("noise.png", png);
  HBITMAP bitmap = LoadPicture(u"\\noise.png", nullptr);
  ASSERT_NE(bitmap, nullptr);
  // Samples every 7th row and every 5th column of the 120 x 120 picture.
  for (int y = 0; y < 120; y += 7)
    for (int x = 0; x < 120; x += 5) ASSERT_TRUE(SameOnScreen(PixelOf(bitmap, x, y), NoiseAt(x, y))) << x << "," << y;
  DeleteObject(bitmap);

  const DECOMPRESSIMAGEINFO& r = spy_.seen;
  EXPECT_EQ(r.dwSize, 60u);
  EXPECT_NE(r.pbBuffer, nullptr);
  EXPECT_EQ(r.dwBufferMax, kPictureChunkSize);
  EXPECT_EQ(r.dwBufferCurrent, kPictureChunkSize);  // the first read filled the buffer
  EXPECT_EQ(spy_.first_byte, 0x89);                 // ... from the start of the file
  EXPECT_NE(r.phBM, nullptr);
  EXPECT_EQ(r.ppImageRender, nullptr);
  EXPECT_EQ(r.iBitDepth, kScreenDepth);
  // For a file this is not zero; for a resource it is the buffer itself, as another test checks.
  EXPECT_NE(r.lParam, 0);
  EXPECT_NE(r.hdc, nullptr);
  EXPECT_EQ(r.iScale, 100);
  // INT_MAX in both directions: no size limit is asked for.
  EXPECT_EQ(r.iMaxWidth, 0x7FFFFFFF);
  EXPECT_EQ(r.iMaxHeight, 0x7FFFFFFF);
  EXPECT_EQ(r.pfnGetData, &ReadPictureChunk);
  EXPECT_EQ(r.pfnImageProgress, &OnPictureProgress);
  EXPECT_EQ(r.crTransparentOverride, 0xFFFFFFFFu);
}

// The spy stores a bitmap and then fails. GetObjectType returns 0 once the handle names no object,
// so the loader must both return null and delete what was stored.
TEST_F(PictureTest, FailedStatusDeletesABitmapStoredAnyway) {
  ce::HiddenExport shell(u"aygshell.dll", "SHLoadImageFile");
  spy_.mode = DecompressorSpy::Mode::StoreBitmapThenFail;
  WriteFile("dot.gif", RedDotGif());
  EXPECT_EQ(LoadPicture(u"\\dot.gif", nullptr), nullptr);
  ASSERT_NE(spy_.stored_on_failure, nullptr);
  EXPECT_EQ(GetObjectType(spy_.stored_on_failure), 0u);
}

// A missing file ends the chain before the decompressor stage, and no wait cursor is shown.
TEST_F(PictureTest, MissingFileIsNoneWithoutTheDecompressor) {
  EXPECT_EQ(LoadPicture(u"\\nowhere.bmp", nullptr), nullptr);
  EXPECT_EQ(spy_.calls, 0);
  EXPECT_EQ(wait_cursor_shown_, 0);
}

// A quit met while decoding stops the reading: the picture is cut short and fails, and the
// quit stays for the loops that wait for it.
TEST_F(PictureTest, QuitStopsALoadInTheApplication) {
  ce::HiddenExport shell(u"aygshell.dll", "SHLoadImageFile");
  WriteFile("noise.png", NoisyPng(device_.HostPath("scratch.png"), 120));
  // The quit is posted before the load starts; the decompressor is still called once, and the read
  // that meets the quit stops it.
  PostQuitMessage(7);
  EXPECT_EQ(LoadPicture(u"\\noise.png", nullptr), nullptr);
  EXPECT_EQ(spy_.calls, 1);
  MSG msg{};
  // The same quit, with its code 7, is still in the queue after the failed load.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

// An empty queue lets a load continue.
TEST_F(PictureTest, PumpGoesOnWithoutMessages) { EXPECT_EQ(PumpOneMessage(), PumpResult::GoOn); }

class PictureResourceTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    Bytes file = SmallBmp();
    ce::ResourceTable table;
    // Type 2 is RT_BITMAP, whose data lacks the 14-byte file header, so the BMP is stored from its
    // fifteenth byte onwards.
    table.Add(ce::ResourceId(2), ce::ResourceId(201), Bytes(file.begin() + 14, file.end()));
    // Type 10 is RT_RCDATA: raw data resources, here a GIF, an XBM and some text.
    table.Add(ce::ResourceId(10), ce::ResourceId(202), RedDotGif());
    table.Add(ce::ResourceId(10), ce::ResourceId(65535), SmallXbm());
    table.Add(ce::ResourceId(10), ce::ResourceId(203), Bytes{'h', 'e', 'l', 'l', 'o'});
    ce::RegisterBuiltinModule(u"kitpictures.dll", {}, std::move(table));
    module_ = LoadLibraryW(u"kitpictures.dll");
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override {
    // The module is freed before the base TearDown puts the decompressor back.
    FreeLibrary(module_);
    PictureTest::TearDown();
  }
  HMODULE module_ = nullptr;
};

TEST_F(PictureResourceTest, ShellResourceLoaderComesFirst) {
  // With the shell's resource loader present, a bitmap, a GIF and an XBM resource all load without
  // the decompressor or the wait cursor.
  for (int id : {201, 202, 65535}) {
    SCOPED_TRACE(id);
    HBITMAP bitmap = LoadPicture(MAKEINTRESOURCEW(id), module_);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(DepthOf(bitmap), kScreenDepth);
    DeleteObject(bitmap);
  }
  EXPECT_EQ(spy_.calls, 0);
  EXPECT_EQ(wait_cursor_shown_, 0);
}

// Without the shell's resource loader, data resources go to the decompressor whole.
TEST_F(PictureResourceTest, DataResourcesGoToTheDecompressorWhole) {
  ce::HiddenExport shell(u"aygshell.dll", "SHLoadImageResource");
  HBITMAP bitmap = LoadPicture(MAKEINTRESOURCEW(202), module_);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(255, 0, 0));
  DeleteObject(bitmap);
  EXPECT_EQ(spy_.calls, 1);
  EXPECT_EQ(wait_cursor_shown_, 1);
  const DECOMPRESSIMAGEINFO& r = spy_.seen;
  // The resource is handed over whole in a single buffer: maximum and current length are both its
  // size, so no chunked reads are needed.
  EXPECT_EQ(r.dwBufferMax, RedDotGif().size());
  EXPECT_EQ(r.dwBufferCurrent, RedDotGif().size());
  EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(r.pbBuffer));
  EXPECT_EQ(spy_.first_byte, 'G');

  // 65535 is still an identifier.
  bitmap = LoadPicture(MAKEINTRESOURCEW(65535), module_);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(PixelOf(bitmap, 1, 0), RGB(0, 0, 0));
  DeleteObject(bitmap);

  // The text reaches the decompressor and fails there.
  EXPECT_EQ(LoadPicture(MAKEINTRESOURCEW(203), module_), nullptr);  // not a picture
  // Counted again from zero, so the next check sees only the missing resource.
  spy_.calls = 0;
  EXPECT_EQ(LoadPicture(MAKEINTRESOURCEW(204), module_), nullptr);  // not there
  EXPECT_EQ(spy_.calls, 0);
}

// With no module the framework's resource chain (the program) is searched; with a module,
// only that module.
TEST_F(PictureResourceTest, NoModuleSearchesTheProgram) {
  ce::HiddenExport shell(u"aygshell.dll", "SHLoadImageResource");
  ce::ResourceTable program;
  program.Add(ce::ResourceId(10), ce::ResourceId(301), RedDotGif());
  // 301 is only in the program and 202 is only in module_, which is why each is found only in one
  // of the two searches below.
  ce::RegisterProgramResources(std::move(program));
  HBITMAP bitmap = LoadPicture(MAKEINTRESOURCEW(301), nullptr);
  ASSERT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  EXPECT_EQ(LoadPicture(MAKEINTRESOURCEW(301), module_), nullptr);
  EXPECT_EQ(LoadPicture(MAKEINTRESOURCEW(202), nullptr), nullptr);
}

class AppletPictureTest : public PictureResourceTest {
 protected:
  void SetUp() override {
    PictureResourceTest::SetUp();
    // Switches LoadPicture to the applet build, which uses this module and these cursor callbacks
    // until TearDown switches it back.
    AppletPictureHost host;
    host.module = module_;
    host.begin_wait_cursor = [this] { ++applet_wait_begins_; };
    host.end_wait_cursor = [this] { ++applet_wait_ends_; };
    UseAppletPictureLoading(std::move(host));
  }
  void TearDown() override {
    // Switched back before the base TearDown, so later tests load as the application again.
    UseApplicationPictureLoading();
    PictureResourceTest::TearDown();
  }
  int applet_wait_begins_ = 0;
  int applet_wait_ends_ = 0;
};

// The applet's wait cursor covers the whole load, whichever loader wins; the framework's
// is never used.
TEST_F(AppletPictureTest, WaitCursorCoversEveryLoad) {
  // One load succeeds and one finds no file; each begins and ends the applet's cursor once, and
  // the framework's cursor count stays at 0.
  WriteFile("dot.gif", RedDotGif());
  HBITMAP bitmap = LoadPicture(u"\\dot.gif", nullptr);
  ASSERT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  EXPECT_EQ(LoadPicture(u"\\missing.gif", nullptr), nullptr);
  EXPECT_EQ(applet_wait_begins_, 2);
  EXPECT_EQ(applet_wait_ends_, 2);
  EXPECT_EQ(wait_cursor_shown_, 0);
}

TEST_F(AppletPictureTest, DefaultModuleIsTheApplets) {
  ce::HiddenExport shell(u"aygshell.dll", "SHLoadImageResource");
  // With a null module the applet searches its own module, where 202 is, whereas the application
  // build finds no 202 without a module.
  HBITMAP bitmap = LoadPicture(MAKEINTRESOURCEW(202), nullptr);
  ASSERT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  EXPECT_EQ(spy_.calls, 1);
}

// In the applet a quit does not stop the load, and it is not lost either.
TEST_F(AppletPictureTest, QuitDoesNotStopALoad) {
  ce::HiddenExport shell(u"aygshell.dll", "SHLoadImageFile");
  WriteFile("noise.png", NoisyPng(device_.HostPath("scratch.png"), 120));
  // Unlike in the application, the load succeeds, and the quit with code 9 is still in the queue
  // afterwards.
  PostQuitMessage(9);
  HBITMAP bitmap = LoadPicture(u"\\noise.png", nullptr);
  ASSERT_NE(bitmap, nullptr);
  DeleteObject(bitmap);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 9u);
}

}  // namespace
}  // namespace kit::testing
