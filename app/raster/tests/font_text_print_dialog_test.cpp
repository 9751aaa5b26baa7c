// The font-rendered text dialog driven through its own loop, printing through the ORB-60
// driver to the virtual ORB-60: the receipt read back by OCR in installed fonts, paging by the
// measured height, the ways a file's text is read, the settings it repairs and keeps, the
// selection, and the ways it ends without a print.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/printlink/print_progress.h"
#include "app/printlink/printer_session.h"
#include "app/printlink/tests/printlink_fixture.h"
#include "app/raster/font_text_print_dialog.h"
#include "app/raster/tests/document_call_log.h"
#include "app/raster/tests/gray_wedge.h"
#include "app/raster/tests/ocr.h"
#include "app/res/font_text_print_ids.h"
#include "automation/script.h"
#include "ce/commctrl.h"
#include "ce/gdi.h"
#include "framework/application.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

// The window caption the script waits for before it acts on the open dialog.
constexpr char16_t kCaption[] = u"Text printing";
// Dots per inch, used to turn point sizes into printer rows; LengthForDots uses the same 203 with
// 254 tenths of a millimetre per inch.
constexpr int kPrinterDpi = 203;

// Reads at most 4095 characters of a window's text into a zeroed buffer.
std::u16string Text(HWND window) {
  WCHAR text[4096] = {};
  GetWindowTextW(window, text, 4096);
  return text;
}

// Extends the print-link fixture with a profile under its own registry key, the hooked document
// calls, and a paper length written into every page setup answer.
class FontTextPrintDialogTest : public PrintLinkTest {
 public:
  PageSetupScript& PageSetup() { return script_; }

 protected:
  void SetUp() override {
    PrintLinkTest::SetUp();
    app_.SetRegistryKey(u"Merilon");
    InitCommonControls();  // the size's up-down
    // The table is hooked again at each setup, because Install works once per fresh table.
    DocumentCallLog::Install();
    // Every page setup answer goes through Answer. When a paper length is set and the answer
    // carries a device mode, that length is written into it.
    SetPageSetupRunner([this](const PageSetupRequest& request) {
      PageSetupAnswer answer = Answer(request);
      if (paper_length_ > 0 && answer.devmode) {  // the paper's length in tenths of a millimetre
        auto* block = static_cast<BYTE*>(answer.devmode);
        DWORD fields = 0x1 | 0x4;
        short length = short(paper_length_);
        std::memcpy(block + 72, &fields, 4);
        std::memcpy(block + 80, &length, 2);
      }
      return answer;
    });
  }

  // Writes the bytes unchanged in binary, so the line-break and byte-order cases reach the dialog
  // exactly as given.
  void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream(device_.HostPath(name), std::ios::binary) << bytes;
  }
  // ASSERT_TRUE inside a void helper only leaves the helper, and the test goes on with the setting
  // unwritten.
  void Set(const char16_t* key, int value) { ASSERT_TRUE(app_.WriteProfileInt(kFontTextSection, key, value)); }
  void SetFont(const std::u16string& name, int size, int align) {
    ASSERT_TRUE(app_.WriteProfileString(kFontTextSection, u"Name", name.c_str()));
    Set(u"Size", size);
    Set(u"HAlign", align);
  }

  // Opens the dialog on `path`, lets `act` look at it when open, then confirms (or cancels).
  int Run(const std::u16string& path, const std::function<void(FontTextPrintDialog&)>& act = nullptr,
          UINT finish = IDOK) {
    // The dialog lives on this stack frame, so each Run builds a fresh dialog.
    FontTextPrintDialog dialog(path, owner_);
    // The steps are queued in order here and run only after Start, while DoModal pumps messages.
    Script script;
    script.WaitForWindow({kCaption});
    if (act) {
      script.Do("look at the open dialog", [&] {
        act(dialog);
        return ce::Ok();
      });
    }
    script.ChooseMenuCommand(finish);
    script.Start();
    // The message boxes stay with the fixture, which records and closes them.
    ce::user::SetMessageBoxObserver([this](const ce::user::MessageBoxRecord& record) {
      boxes_.push_back(record);
      PostMessageW(record.box, WM_COMMAND, IDOK, 0);
    });
    // Blocks until the scripted menu command ends the dialog.
    const int result = dialog.DoModal();
    EXPECT_NE(result, -1) << "error " << GetLastError();
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
    return result;
  }
  // Counts StartPage calls as the log recorded them, refused ones included.
  int StartedPages() const {
    return int(std::count(DocumentCallLog::calls.begin(), DocumentCallLog::calls.end(), "StartPage"));
  }
  // The height DrawTextW measures for `text` in `face` at `points` on the printer's page width.
  static int MeasuredHeight(const std::u16string& face, int points, const std::u16string& text) {
    LOGFONTW record{};
    // Rounds points to rows: 14 points gives (14 * 203 + 36) / 72 = 39, and the negative lfHeight
    // asks for a character height of 39.
    record.lfHeight = -((points * kPrinterDpi + 36) / 72);
    record.lfWeight = 400;
    record.lfCharSet = DEFAULT_CHARSET;
    record.lfQuality = 4;
    record.lfPitchAndFamily = VARIABLE_PITCH;
    // Copies only the face's characters; the zeroed record supplies the terminator.
    std::memcpy(record.lfFaceName, face.c_str(), face.size() * 2);
    HDC memory = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirectW(&record);
    HGDIOBJ old = SelectObject(memory, font);
    // The page is 384 dots wide, and DT_CALCRECT moves bottom down to the height the wrapped text
    // needs.
    RECT page{0, 0, 384, 1600};
    DrawTextW(memory, text.c_str(), -1, &page, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(memory, old);
    DeleteObject(font);
    DeleteDC(memory);
    return page.bottom;
  }
  // A paper length in tenths of a millimetre that the driver turns into `dots` rows.
  static int LengthForDots(int dots) {
    // Starts a little below the estimate and steps up. For 100 dots, 125 gives 125 * 203 / 254 =
    // 99 and 126 gives 100, so 126 is returned.
    for (int length = dots * 254 / 203 - 2;; ++length)
      if (length * 203 / 254 >= dots) return length;
  }

  ce::fw::Application app_{u"Vostrel"};
  int paper_length_ = 0;
};

TEST_F(FontTextPrintDialogTest, AReceiptPrintsInTheChosenFontAndReadsBack) {
  WriteFile("receipt.txt", "RECEIPT 1042\r\nCoffee 3.50\r\nThank you");
  // Each face starts from an empty call log, so page counts and names belong to that face alone.
  for (const char16_t* face : {u"DejaVu Sans", u"Liberation Serif"}) {
    SCOPED_TRACE(std::string(face, face + std::char_traits<char16_t>::length(face)));
    DocumentCallLog::Clear();
    SetFont(face, 14, 1);
    LOGFONTW shown{};
    EXPECT_EQ(Run(u"\\receipt.txt",
                  [&](FontTextPrintDialog& d) {
                    // Reads the font the preview control actually uses, through WM_GETFONT.
                    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(d.Preview(), WM_GETFONT, 0, 0)), sizeof shown,
                               &shown);
                  }),
              IDOK);
    EXPECT_EQ(std::u16string(shown.lfFaceName), face) << "the preview shows the chosen font";
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(StartedPages(), 1);
    EXPECT_EQ(DocumentCallLog::document_name, u"\\receipt.txt");
    ASSERT_FALSE(Jobs().empty());
    const std::string read = ReadPaper(Jobs().back().png);
    EXPECT_NE(read.find("RECEIPT 1042"), std::string::npos) << read;
    EXPECT_NE(read.find("Coffee 3.50"), std::string::npos) << read;
    EXPECT_NE(read.find("Thank you"), std::string::npos) << read;
    // Centred: the ink of the first line is as far from the left edge as from the right.
    const ce::testing::PrintedPaper paper(Jobs().back().png);
    ASSERT_TRUE(paper.Loaded());
    // Finds the leftmost and rightmost columns with any ink in the top 60 rows.
    int left = 384, right = 0;
    for (int x = 0; x < 384; ++x) {
      if (paper.DarkShare(x, 0, x + 1, 60) > 0) left = std::min(left, x), right = std::max(right, x);
    }
    // 383 - right is the gap to the right edge; up to 4 dots of difference still counts as
    // centred.
    EXPECT_NEAR(left, 383 - right, 4);
    EXPECT_LT(paper.DarkShare(380, 0, 384, 1600), 0.01) << "nothing at the page's right edge";
  }
}

TEST_F(FontTextPrintDialogTest, PagesFollowTheMeasuredHeight) {
  // Lines of an odd height: ten make a text exactly two pages high for pages of five lines,
  // eleven one dot higher than two pages of five and a half lines less half a dot.
  int size = 8;
  // Finds the smallest size from 8 below 30 whose one-line height is odd.
  for (; size < 30 && MeasuredHeight(u"DejaVu Sans", size, u"line") % 2 == 0; ++size) {
  }
  const int line = MeasuredHeight(u"DejaVu Sans", size, u"line");
  ASSERT_EQ(line % 2, 1) << "no size gives lines of an odd height";
  auto lines_of = [](int count) {
    std::string text = "line";
    for (int i = 1; i < count; ++i) text += "\r\nline";
    return text;
  };
  WriteFile("ten.txt", lines_of(10));
  WriteFile("eleven.txt", lines_of(11));
  // Two lines measuring exactly twice one line means a page height can be worked out as lines
  // times line.
  ASSERT_EQ(MeasuredHeight(u"DejaVu Sans", size, u"line\r\nline"), 2 * line) << "lines follow each other";
  SetFont(u"DejaVu Sans", size, 0);

  struct Case {
    const char* name;
    const char16_t* path;
    int page;
    int pages;
  } const cases[] = {
      {"exactly two pages high", u"\\ten.txt", 5 * line, 2},
      {"one dot higher than two pages", u"\\eleven.txt", (11 * line - 1) / 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentCallLog::Clear();
    // The paper length is chosen so the driver's page comes out at exactly c.page rows.
    paper_length_ = LengthForDots(c.page);
    EXPECT_EQ(Run(c.path), IDOK);
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(StartedPages(), c.pages);
    std::vector<std::u16string> lines;
    // Builds the expected progress text one digit per number, which is enough for these cases of
    // two and three pages.
    for (int p = 1; p <= c.pages; ++p) {
      lines.push_back(u"Printing page " + std::u16string(1, char16_t(u'0' + p)) + u" from " +
                      std::u16string(1, char16_t(u'0' + c.pages)) + u"\u2026");
    }
    lines.push_back(u"Waiting end of print\u2026");
    EXPECT_EQ(DocumentCallLog::progress_lines, lines);
    // Every band, the last included, is expected at the full page height.
    for (const auto& band : DocumentCallLog::bands) EXPECT_EQ(band.height, c.page) << "whole pages";
  }
}

TEST_F(FontTextPrintDialogTest, EveryKindOfLineBreakPrintsTheSameLines) {
  // Spells "one", "two" and "three" as UTF-16 little-endian units split by LF; sizeof - 1 drops
  // the literal's own terminator.
  const char kUtf16Lines[] = "o\0n\0e\0\n\0t\0w\0o\0\n\0t\0h\0r\0e\0e\0";
  // FF FE is the UTF-16 little-endian byte order mark.
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string(kUtf16Lines, sizeof kUtf16Lines - 1);
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {
      {"CR LF", "one\r\ntwo\r\nthree"},
      {"LF CR", "one\n\rtwo\n\rthree"},
      {"bare CR", "one\rtwo\rthree"},
      {"bare LF", "one\ntwo\nthree"},
      {"UTF-16 after FF FE", utf16},
  };
  SetFont(u"DejaVu Sans", 12, 0);
  // Holds the raw PNG bytes of each paper so every case can be compared with the CR LF one.
  std::vector<std::vector<uint8_t>> papers;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("lines.txt", c.bytes);
    std::u16string shown;
    EXPECT_EQ(Run(u"\\lines.txt", [&](FontTextPrintDialog& d) { shown = Text(d.Preview()); }), IDOK);
    EXPECT_EQ(shown, u"one\r\ntwo\r\nthree");
    std::ifstream png(Jobs().back().png, std::ios::binary);
    papers.emplace_back(std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>());
    // front is the CR LF case, so the first iteration compares that paper with itself.
    EXPECT_EQ(papers.back(), papers.front()) << "the same paper as with CR LF";
  }
  EXPECT_NE(ReadPaper(Jobs().back().png).find("three"), std::string::npos);
}

TEST_F(FontTextPrintDialogTest, StoredSettingsOutOfRangeAreReplacedWhenItOpens) {
  WriteFile("note.txt", "note");
  // A weight, size, alignment and face that are all out of range or absent; the checks below
  // expect each one replaced.
  Set(u"Weight", 12);
  Set(u"Size", 1);
  Set(u"HAlign", 7);
  ASSERT_TRUE(app_.WriteProfileString(kFontTextSection, u"Name", u"No Such Face"));
  int weight = -1, align = -1;
  std::u16string size, face;
  LOGFONTW record{};
  Run(u"\\note.txt",
      [&](FontTextPrintDialog& d) {
        weight = int(SendDlgItemMessageW(d.Handle(), res::kFontTextWeightCombo, CB_GETCURSEL, 0, 0));
        align = int(SendDlgItemMessageW(d.Handle(), res::kFontTextAlignCombo, CB_GETCURSEL, 0, 0));
        size = Text(GetDlgItem(d.Handle(), res::kFontTextSizeEdit));
        face = Text(GetDlgItem(d.Handle(), res::kFontTextFontCombo));
        GetObjectW(d.Font(), sizeof record, &record);
      },
      IDCANCEL);
  // The repaired values are weight index 4, left alignment, size 10 and Tahoma.
  EXPECT_EQ(weight, 4);
  EXPECT_EQ(align, 0);
  EXPECT_EQ(size, u"10");
  EXPECT_EQ(face, u"Tahoma") << "a stored face that is not there gives Tahoma";
  EXPECT_EQ(record.lfWeight, 400);
  // The preview uses 96 rows per inch, so 10 points gives (960 + 36) / 72 = 13.
  EXPECT_EQ(record.lfHeight, -((10 * 96 + 36) / 72)) << "the preview's font at the screen's resolution";
  EXPECT_EQ(record.lfPitchAndFamily, VARIABLE_PITCH);
  EXPECT_EQ(record.lfQuality, 4);
  // The run was cancelled, so no job reached the printer.
  EXPECT_TRUE(Jobs().empty());
}

TEST_F(FontTextPrintDialogTest, TheSelectionAloneIsPrintedWhenChosen) {
  WriteFile("two.txt", "KEEP THIS\r\nDROP THAT");
  SetFont(u"DejaVu Sans", 14, 0);
  // Makes the scripted page setup pick the selection when it is offered.
  script_.choose_selection = true;
  // Characters 0 to 9 are "KEEP THIS".
  EXPECT_EQ(Run(u"\\two.txt", [](FontTextPrintDialog& d) { SendMessageW(d.Preview(), EM_SETSEL, 0, 9); }), IDOK);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_NE(requests_[0].flags & kPageSetupSelection, 0u) << "the selection is offered";
  std::string read = ReadPaper(Jobs().back().png);
  EXPECT_NE(read.find("KEEP THIS"), std::string::npos) << read;
  EXPECT_EQ(read.find("DROP"), std::string::npos) << read;

  // Without a selection the page setup offers none, and the whole text goes.
  requests_.clear();
  script_.choose_selection = false;
  // An empty selection, so the page setup has no selection to offer.
  EXPECT_EQ(Run(u"\\two.txt", [](FontTextPrintDialog& d) { SendMessageW(d.Preview(), EM_SETSEL, 0, 0); }), IDOK);
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].flags & kPageSetupSelection, 0u);
  // The first run's job is still listed, so this run's paper is the second.
  ASSERT_EQ(Jobs().size(), 2u);
  read = ReadPaper(Jobs().back().png);
  EXPECT_NE(read.find("DROP THAT"), std::string::npos) << read;
}

TEST_F(FontTextPrintDialogTest, EndingsWithoutAPrint) {
  WriteFile("empty.txt", "");
  WriteFile("note.txt", "note");
  struct Case {
    const char* name;
    std::u16string path;
    std::function<void(FontTextPrintDialogTest&)> prepare;
    std::vector<std::u16string> boxes;
  } const cases[] = {
      {"page setup cancelled", u"\\note.txt", [](FontTextPrintDialogTest& t) { t.PageSetup().confirm = false; }, {}},
      {"an empty file", u"\\empty.txt", nullptr, {u"Nothing to print!"}},
      {"a missing file", u"\\missing.txt", nullptr, {u"Nothing to print!"}},
      {"no ORB-60", u"\\note.txt", [](FontTextPrintDialogTest& t) { t.PageSetup().driver = u"nosuchdriver.dll"; },
       {u"Can not connect to a valid printer!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    // Resets the page setup script, so one case's changes do not carry into the next.
    script_ = PageSetupScript{};
    if (c.prepare) c.prepare(*this);
    // Every ending still returns IDOK, because the dialog closes itself instead of staying open.
    EXPECT_EQ(Run(c.path), IDOK) << "the dialog closes whatever the outcome";
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_TRUE(Jobs().empty());
    // None of these endings may leave the progress window, the job event or a disabled owner
    // behind.
    EXPECT_EQ(FindWindowW(nullptr, u"Printing\u2026"), nullptr);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
}

}  // namespace
}  // namespace vostrel::testing
