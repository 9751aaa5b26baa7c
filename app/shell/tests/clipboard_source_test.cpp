// The clipboard picker: what it lists for what the clipboard holds, the formats it reads,
// pictures from packed bitmaps, and a picture put there by another process printed.
#include <cstring>

#include "app/raster/picture_print_dialog.h"
#include "app/res/main_dialog_ids.h"
#include "app/shell/clipboard_source.h"
#include "app/shell/tests/shell_fixture.h"
#include "automation/automation.h"
#include "ce/user_clipboard.h"
#include "driver/virtual/virtual_printer.h"
#include "testing/child_test.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

constexpr char16_t kTextCaption[] = u"Text printing";
constexpr char16_t kPictureCaption[] = u"Picture printing preview";
// This is the role that makes the child process run ClipboardChild.PutsAPicture instead of
// skipping it.
constexpr char kPutterRole[] = "picture-putter";

// A packed bitmap: header, `colours` colour entries or masks, then `pixels`.
std::vector<BYTE> PackedDib(int width, int height, WORD bits, DWORD compression, std::vector<DWORD> colours,
                            std::vector<BYTE> pixels, DWORD image_size) {
  // biClrUsed is set to the count of entries passed, so masks count as colours: 3 masks give a 40
  // + 12 = 52-byte head, then the pixels.
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biCompression = compression;
  // The image size is written as given, apart from the pixels, so a case can claim more or fewer
  // bytes than the block holds.
  header.biSizeImage = image_size;
  header.biClrUsed = static_cast<DWORD>(colours.size());
  std::vector<BYTE> block(sizeof header + colours.size() * 4);
  std::memcpy(block.data(), &header, sizeof header);
  if (!colours.empty()) std::memcpy(block.data() + sizeof header, colours.data(), colours.size() * 4);
  block.insert(block.end(), pixels.begin(), pixels.end());
  return block;
}

std::vector<BYTE> Truncated(std::vector<BYTE> block, size_t size) {
  // Cutting the block lets its header claim colours or pixels past its end.
  block.resize(size);
  return block;
}

// 4 x 2 pixels at 16 bits, red-green-blue masks; rows of 8 bytes.
std::vector<BYTE> MaskedPixels() { return {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8}; }

// The DIB section's bits are read as bmWidthBytes times bmHeight bytes; a bitmap that is not a DIB
// section gives an empty vector.
std::vector<BYTE> PixelsOf(HBITMAP bitmap) {
  DIBSECTION section{};
  if (GetObjectW(bitmap, sizeof section, &section) != sizeof section || !section.dsBm.bmBits) return {};
  const auto* bits = static_cast<const BYTE*>(section.dsBm.bmBits);
  return {bits, bits + section.dsBm.bmWidthBytes * section.dsBm.bmHeight};
}

TEST(PictureFromPackedDibTest, PixelsStartAfterTheCountedColoursAndNeverLeaveTheBlock) {
  // These are the 16-bit red, green and blue masks, written as three colour entries.
  const std::vector<DWORD> kMasks = {0xF800, 0x07E0, 0x001F};
  struct Case {
    const char* name;
    std::vector<BYTE> block;
    bool made;
    std::vector<BYTE> pixels;
  } const cases[] = {
      {"masks counted as colours, as the capture writes them",
       PackedDib(4, 2, 16, BI_BITFIELDS, kMasks, MaskedPixels(), 16), true, MaskedPixels()},
      {"no colours counted: pixels right after the header",
       PackedDib(4, 2, 16, BI_RGB, {}, MaskedPixels(), 16), true, MaskedPixels()},
      {"image size 0: nothing copied", PackedDib(4, 2, 16, BI_RGB, {}, MaskedPixels(), 0), true,
       std::vector<BYTE>(16, 0)},
      {"image size beyond the block", PackedDib(4, 2, 16, BI_RGB, {}, MaskedPixels(), 17), false, {}},
      {"image size beyond the picture", PackedDib(4, 2, 16, BI_RGB, {}, std::vector<BYTE>(64, 1), 64), false, {}},
      {"colours counted beyond the block", Truncated(PackedDib(8, 2, 8, BI_RGB, std::vector<DWORD>(200, 0), {}, 0), 60),
       false, {}},
      {"only part of a header", std::vector<BYTE>(20, 0), false, {}},
  };
  // A 4 x 2 picture at 16 bits holds 16 bytes. So an image size of 17 overruns the block, and 64
  // overruns the picture. Image size 0 makes a picture of zeroed pixels.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each block is passed with its true size. The truncated case claims 40 + 200 × 4 = 840 bytes
    // of head in a 60-byte block, and the 20-byte case has less than a header.
    HBITMAP picture = PictureFromPackedDib(c.block.data(), c.block.size());
    EXPECT_EQ(picture != nullptr, c.made);
    if (picture) EXPECT_EQ(PixelsOf(picture), c.pixels);
    DeleteObject(picture);
  }
}

// The LocalAlloc copy is handed to SetClipboardData, which takes the block.
HANDLE Block(const void* data, size_t size) {
  void* block = LocalAlloc(LPTR, size);
  std::memcpy(block, data, size);
  return block;
}

void PutOnClipboard(const std::vector<std::pair<UINT, HANDLE>>& formats) {
  // The clipboard is opened with no owner window; a failed open stops the test.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // SetClipboardData's result is not checked; the listing read back shows what took.
  for (auto [format, data] : formats) SetClipboardData(format, data);
  CloseClipboard();
}

// The size counts the terminating null in two-byte units, so u"c" gives 4 bytes.
HANDLE Unicode(std::u16string_view text) { return Block(std::u16string(text).c_str(), (text.size() + 1) * 2); }
HANDLE Ansi(std::string_view text) { return Block(std::string(text).c_str(), text.size() + 1); }
HANDLE Dib() {
  std::vector<BYTE> block = PackedDib(4, 2, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, MaskedPixels(), 16);
  return Block(block.data(), block.size());
}

using ClipboardSourceTest = ShellTest;

TEST_F(ClipboardSourceTest, EntriesForWhatTheClipboardHoldsDuplicatesKept) {
  // This registered format is one the picker does not know, so it lists as "Unknown format".
  const UINT private_format = RegisterClipboardFormatW(u"Vostrel test format");
  struct Case {
    const char* name;
    // formats is a function so that each case makes fresh handles, since the clipboard takes each
    // handle it is given.
    std::function<std::vector<std::pair<UINT, HANDLE>>()> formats;
    std::vector<std::pair<std::u16string, LRESULT>> entries;
    LRESULT selected;
  } const cases[] = {
      {"nothing", [] { return std::vector<std::pair<UINT, HANDLE>>{}; }, {{u"Clipboard is empty", 0}}, 0},
      {"a format of nobody's", [&] { return std::vector<std::pair<UINT, HANDLE>>{{private_format, Ansi("x")}}; },
       {{u"Unknown format", 0}}, 0},
      {"text in three formats",
       [] {
         return std::vector<std::pair<UINT, HANDLE>>{
             {CF_TEXT, Ansi("a")}, {CF_OEMTEXT, Ansi("b")}, {CF_UNICODETEXT, Unicode(u"c")}};
       },
       {{u"Clipboard text", CF_TEXT}, {u"Clipboard text", CF_OEMTEXT}, {u"Clipboard text", CF_UNICODETEXT}}, CB_ERR},
      {"pictures, text and more",
       [&] {
         return std::vector<std::pair<UINT, HANDLE>>{
             {CF_UNICODETEXT, Unicode(u"c")}, {private_format, Ansi("x")}, {CF_DIB, Dib()},
             {CF_BITMAP, CreateBitmap(3, 3, 1, 1, nullptr)}};
       },
       {{u"Clipboard picture", CF_DIB}, {u"Clipboard picture", CF_BITMAP}, {u"Clipboard text", CF_UNICODETEXT}},
       CB_ERR},
  };
  // The list is sorted (CBS_SORT), so "Clipboard picture" entries come before "Clipboard text"
  // whatever order the formats were put in.
  HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 240, 200, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 200, 100, owner,
                              nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutOnClipboard(c.formats());
    FillClipboardPicker(owner, list);
    std::vector<std::pair<std::u16string, LRESULT>> entries;
    // Each text is read into 64 characters, enough for these captions; the item data holds the
    // format.
    for (LRESULT i = 0; i < SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
      std::u16string text(64, u'\0');
      text.resize(static_cast<size_t>(SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
      entries.emplace_back(text, SendMessageW(list, CB_GETITEMDATA, i, 0));
    }
    EXPECT_EQ(entries, c.entries);
    // Only a lone "empty" or "unknown" entry is preselected (0); with real formats nothing is
    // selected (CB_ERR).
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), c.selected);
  }
  DestroyWindow(owner);
}

// All three text entries print the Unicode form, so each raw job holds "Clipboard words" and never
// the 8-bit texts.
TEST_F(ClipboardSourceTest, TextOfEachFormatIsPrintedAsItsUnicodeFormInTextMode) {
  PutOnClipboard({{CF_TEXT, Ansi("ansi")}, {CF_OEMTEXT, Ansi("oem")}, {CF_UNICODETEXT, Unicode(u"Clipboard words")}});
  Script script;
  script.Timeout(20000).WaitForWindow({kMainCaption});
  // Entries 0 to 2 are the three "Clipboard text" entries; each pick opens the text dialog, prints
  // once and returns to the main dialog.
  for (int entry = 0; entry < 3; ++entry) {
    script.Tap(res::kClipboardPicker)
        .PickItem(res::kClipboardPicker, entry)
        .WaitForWindow({kTextCaption})
        .ChooseMenuCommand(IDOK)
        .ConfirmPageSetup({})
        .WaitForWindow({kMainCaption});
  }
  script.ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  std::vector<orb60::PrintedJob> jobs = orb60::ListJobs(device_.Root() / ".orb60");
  ASSERT_EQ(jobs.size(), 3u);
  for (const orb60::PrintedJob& job : jobs) {
    std::ifstream raw(job.raw, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("Clipboard words"), std::string::npos);
  }
  // Printing from text entries makes no beep.
  EXPECT_TRUE(ce::RecordedBeeps().empty());
}

TEST_F(ClipboardSourceTest, TheTwoSingleEntriesBeepAndATextWithoutItsUnicodeFormOpensNothing) {
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "Clipboard is empty" : "Unknown format");
    ce::ClearRecordedBeeps();
    if (empty) PutOnClipboard({});
    else PutOnClipboard({{RegisterClipboardFormatW(u"Vostrel test format"), Ansi("x")}});
    Script script;
    script.WaitForWindow({kMainCaption})
        .Tap(res::kClipboardPicker)
        .PickItem(res::kClipboardPicker, empty ? u"Clipboard is empty" : u"Unknown format")
        .ChooseMenuCommand(res::kExitCommand);
    RunApplication(u"", script);
    // Picking either lone entry gives exactly one beep, with the value 0x30.
    EXPECT_EQ(ce::RecordedBeeps(), std::vector<UINT>{0x30});
    // The process and shell state are reset so the second application run starts afresh.
    ce::user::ResetProcessState();
    ce::aygshell::ResetShellState();
  }
  ce::ClearRecordedBeeps();
  // Only CF_TEXT is put, with no Unicode form: the text entry is listed, but picking it opens no
  // dialog and makes no beep.
  PutOnClipboard({{CF_TEXT, Ansi("only 8-bit text")}});
  bool text_dialog_opened = false;
  Script script;
  script.WaitForWindow({kMainCaption})
      .Tap(res::kClipboardPicker)
      .PickItem(res::kClipboardPicker, u"Clipboard text")
      .Do("look for the text dialog", [&] {
        text_dialog_opened = ce::automation::FindWindowMatching({kTextCaption}) != nullptr;
        return ce::Ok();
      })
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  EXPECT_FALSE(text_dialog_opened);
  EXPECT_TRUE(ce::RecordedBeeps().empty());
}

TEST_F(ClipboardSourceTest, APicturePutByAnotherProcessIsPrintedThroughThePictureDialog) {
  // The named test runs in another process with the putter role; it must end successfully before
  // the clipboard is read here.
  ce::testing::ChildTest putter("ClipboardChild.PutsAPicture", kPutterRole);
  ASSERT_TRUE(putter.WaitForEnd());
  std::vector<BYTE> shown;
  std::u16string path;
  Script script;
  script.Timeout(20000)
      .WaitForWindow({kMainCaption})
      .Tap(res::kClipboardPicker)
      .PickItem(res::kClipboardPicker, u"Clipboard picture")
      .WaitForWindow({kPictureCaption})
      .Do("look at the dialog's picture",
          [&] {
            // If the active dialog is not a PicturePrintDialog, shown and path stay empty and the
            // checks below fail.
            auto* dialog = dynamic_cast<PicturePrintDialog*>(ce::fw::Dialog::FromHandle(ce::automation::ActiveDialog()));
            if (dialog) {
              shown = PixelsOf(dialog->Bitmap());
              path = dialog->Path();
            }
            return ce::Ok();
          })
      .ChooseMenuCommand(IDOK)
      .ConfirmPageSetup({})
      .WaitForWindow({kMainCaption})
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  // For a clipboard picture the dialog reports "-" as its path, and it shows exactly the 16 pixel
  // bytes the child put.
  EXPECT_EQ(path, u"-");
  EXPECT_EQ(shown, MaskedPixels());
  // One picture job is printed.
  EXPECT_EQ(orb60::ListJobs(device_.Root() / ".orb60").size(), 1u);
}

// The other process: puts a packed bitmap on the device's clipboard and ends.
TEST(ClipboardChild, PutsAPicture) {
  // The test is skipped unless it was started as the putter, so an ordinary run of the suite does
  // nothing here.
  if (ce::testing::ChildRole() != kPutterRole) GTEST_SKIP() << "runs as the second process of another test";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_NE(SetClipboardData(CF_DIB, Dib()), nullptr);
  CloseClipboard();
}

}  // namespace
}  // namespace vostrel::testing
