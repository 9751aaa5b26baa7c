// The font editor (dialog 105): characters drawn with the stylus on the "SYMBOLDRAW" grid,
// the grid's tools, ".fnt" files through the open and save dialogs, and the exact bytes a
// download sends to the virtual ORB-60, which then prints the drawn glyphs in text mode.
#include <algorithm>
#include <cstring>

#include "applet/tests/applet_fixture.h"
#include "ce/gdi_platform.h"
#include "testing/golden.h"
#include "testing/printed_paper.h"

namespace applet::testing {
namespace {

namespace fs = std::filesystem;

// Control and command ids of the main dialog and the editor, as the scripts address them.
constexpr int kRefresh = 1059;
constexpr UINT kAdvancedButton = 40016, kFontEditorCommand = 40005;
constexpr int kRadioA = 1018, kRadioB = 1019, kGrid = 1020, kCodes = 1021;
constexpr int kClear = 1023, kFill = 1024, kRevert = 1025, kInvert = 1026, kNull = 1027;
constexpr int kLoad = 1028, kSave = 1029, kNew = 1030, kDownload = 1031, kBox = 1032;
// These are SDM_GETBITS and SDM_ISCHANGED (WM_USER 0x400 + 101 and + 110), sent straight to the
// grid window.
constexpr UINT kGetBits = 1125, kIsChanged = 1134;
constexpr BYTE kFeed = 34;  // the main dialog's auto feed as it opens
const ce::automation::WindowMatch kEditor{u"Font Editor", u"#32770"};
const char16_t kResetQuestion[] = u"Do You want to reset downloadable font first?";
const char16_t kDiscardFont[] = u"Are You sure to discard font changes?";
const char16_t kTestQuestion[] = u"Are You want to print test of downloaded symbols?";

// Turns a check into the Status a script step returns; a false check fails the step with
// ERROR_INVALID_DATA.
ce::Status Expect(bool holds) { return holds ? ce::Ok() : ce::Status(ce::Error{ERROR_INVALID_DATA}); }

HWND Editor() { return ce::automation::FindWindowMatching(kEditor); }
HWND GridWindow() { return GetDlgItem(Editor(), kGrid); }
bool Checked(int id) { return IsDlgButtonChecked(Editor(), id) == BST_CHECKED; }

// A cell of the grid, as the user sees it: the grid is `width` cells wide.
struct Cell {
  int column, row;
};
using Drawing = std::vector<Cell>;

// The grid's cell size, as it computes it from its creation size.
int CellSize(int width, int height) {
  // Mirrors the grid's own cell computation from its window size, so taps land where the grid
  // places its cells. For example, a 200 x 288 window with 12 x 24 cells gives min(16, 12) = 12.
  RECT r{};
  GetWindowRect(GridWindow(), &r);
  return std::min((r.right - r.left) / width, (r.bottom - r.top) / height);
}

ce::Status TapGrid(int x, int y) {
  POINT at{x, y};
  // Grid client coordinates become screen coordinates, because taps are given on the screen.
  ClientToScreen(GridWindow(), &at);
  return ce::automation::TapPoint(at);
}

// Adds one step per cell, each tapping that cell's centre. The cell size is read when the step
// runs, not when the script is built; the defaults are font A's 12 x 24 grid.
void Draw(Script& script, const Drawing& cells, int width = 12, int height = 24) {
  for (const Cell& c : cells)
    script.Do("tap cell " + std::to_string(c.column) + "," + std::to_string(c.row), [=] {
      const int cell = CellSize(width, height);
      return TapGrid(c.column * cell + cell / 2, c.row * cell + cell / 2);
    });
}

// The grid packed as font A's glyph bytes (2 a row) or font B's (1 a row).
Bytes GridBytes(int row_bytes, int rows) {
  Bytes bits(size_t(row_bytes) * rows, 0);
  // A high word of 0 asks for bits of set cells, row_bytes bytes per row.
  SendMessageW(GridWindow(), kGetBits, MAKELONG(row_bytes, 0), reinterpret_cast<LPARAM>(bits.data()));
  return bits;
}
int SetCells(const Bytes& bits) {
  int n = 0;
  // Every set bit is one set cell, so counting bits counts cells.
  for (BYTE b : bits) n += __builtin_popcount(b);
  return n;
}

// Font A glyph bytes with the given cells set: dot 0 in bit 7, dots 8-11 in the second byte.
Bytes GlyphA(const Drawing& cells) {
  Bytes glyph(48, 0);
  // Two bytes per row for 24 rows gives 48 bytes. Column 11 of row 0 sets 0x10 in byte 1.
  for (const Cell& c : cells) glyph[size_t(c.row) * 2 + c.column / 8] |= uint8_t(0x80 >> (c.column % 8));
  return glyph;
}

// Three corners and cells in both bytes of a row, so both halves of the packing are exercised.
const Drawing kLetter = {{0, 0}, {11, 0}, {5, 12}, {6, 12}, {0, 23}, {9, 20}};

class FontEditorTest : public AppletTest {
 protected:
  static void OpenEditor(Script& script) {
    // Refresh runs first, and only then is the Font Editor command required to be enabled.
    script.WaitForWindow(kMainDialog).Tap(kRefresh).WaitForWindow(kMainDialog);
    script.Do("Advanced > Font Editor... enabled",
              [] { return Expect(!(MenuState(Popup(kAdvancedButton), kFontEditorCommand) & MF_GRAYED)); })
        .ChooseMenuCommand(kFontEditorCommand)
        .WaitForWindow(kEditor);
  }
  // The code list starts at 32, so code 65 is item 33.
  static void PickCode(Script& script, int code) { script.PickItem(kCodes, code - 32).WaitForWindow(kEditor); }
  static void Download(Script& script, int reset_answer, int test_answer) {
    // A download asks two questions in order: reset the downloadable font first, then print a test
    // of the downloaded symbols.
    script.Tap(kDownload)
        .ExpectMessageBox(kResetQuestion)
        .AnswerMessageBox(reset_answer)
        .ExpectMessageBox(kTestQuestion)
        .AnswerMessageBox(test_answer)
        .WaitForWindow(kEditor);
  }
  // Leaves the editor, answering Yes if it asks about unsaved changes, and the applet.
  static void CloseAll(Script& script) {
    script.ChooseMenuCommand(IDCANCEL).WaitForWindow(kMainDialog).ChooseMenuCommand(IDCANCEL);
  }
  fs::path HostDocument(const char* name) const { return device_.HostPath(std::string("My Documents/") + name); }
};

Bytes Defined65(const Drawing& cells) {
  // The expected font A definition: 0x1B 0x26 0x32, code 65 given twice, then its 48 glyph bytes.
  Bytes bytes = {0x1B, 0x26, 0x32, 0x41, 0x41};
  Bytes glyph = GlyphA(cells);
  bytes.insert(bytes.end(), glyph.begin(), glyph.end());
  return bytes;
}

Bytes TestLine(bool kanji, BYTE font) {
  // Fixed bytes end in the font byte; the 0x22 after 0x1B 0x4A has the same value as kFeed.
  Bytes bytes = {0x1B, 0x4A, 0x22, 0x1B, 0x25, 0x01, 0x1B, 0x56, 0x00, 0x1B, 0x7B, 0x00, 0x1B,
                 0x20, 0x00, 0x1D, 0x4C, 0x00, 0x00, 0x1B, 0x33, 0x00, 0x1B, 0x21, font};
  if (kanji) bytes.insert(bytes.end(), {0x1C, 0x2E, 0x1C, 0x43, 0x00});
  // Every code from 0x20 to 0xFF appears once, 224 bytes in all, followed by a line feed and a
  // feed of kFeed.
  for (int c = 0x20; c <= 0xFF; ++c) bytes.push_back(BYTE(c));
  bytes.insert(bytes.end(), {0x0A, 0x1B, 0x4A, kFeed});
  return bytes;
}

TEST_F(FontEditorTest, DownloadSendsTheDefinedCharactersAndWhatTheQuestionsAdd) {
  const struct Case {
    const char* name;
    bool draw;
    int reset, test;
    bool kanji;
    Bytes expected;  // empty: nothing sent
  } kCases[] = {
      {"code 65 only, both No", true, IDNO, IDNO, false, Defined65(kLetter)},
      {"code 65 only, both Yes on a Kanji printer", true, IDYES, IDYES, true,
       [] {
         // A reset answered Yes puts 0x1B 0x26 0x30 before the definitions, and the test line
         // follows them.
         Bytes b = {0x1B, 0x26, 0x30};
         Bytes d = Defined65(kLetter), t = TestLine(true, 0);
         b.insert(b.end(), d.begin(), d.end());
         b.insert(b.end(), t.begin(), t.end());
         return b;
       }()},
      {"both Yes without Kanji", true, IDYES, IDYES, false,
       [] {
         Bytes b = {0x1B, 0x26, 0x30};
         Bytes d = Defined65(kLetter), t = TestLine(false, 0);
         b.insert(b.end(), d.begin(), d.end());
         b.insert(b.end(), t.begin(), t.end());
         return b;
       }()},
      {"nothing defined, both No", false, IDNO, IDNO, false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The printer's Kanji capability decides whether the test line carries the five extra bytes.
    ChangePrinter([&](orb60::PrinterState& s) { s.Set(orb60::Capability::kKanji, c.kanji); });
    // Each case opens the applet afresh on the same device, so jobs are counted against those
    // already there.
    const size_t jobs_before = JobBytes().size();
    ce::ClearRecordedBeeps();
    Script script;
    OpenEditor(script);
    if (c.draw) {
      PickCode(script, 65);
      Draw(script, kLetter);
    }
    Download(script, c.reset, c.test);
    script.ChooseMenuCommand(IDCANCEL).WaitForWindow(kMainDialog).ChooseMenuCommand(IDCANCEL);
    RunApplet(script);
    const std::vector<Bytes> jobs = JobBytes();
    // With nothing defined no job is printed, yet a question beep is recorded, showing the
    // questions were still asked.
    if (c.expected.empty()) {
      EXPECT_EQ(jobs.size(), jobs_before);
      const std::vector<UINT> beeps = ce::RecordedBeeps();
      EXPECT_NE(std::find(beeps.begin(), beeps.end(), UINT(MB_ICONQUESTION)), beeps.end());
    } else {
      ASSERT_EQ(jobs.size(), jobs_before + 1);
      EXPECT_EQ(jobs.back(), c.expected);
    }
  }
}

// A download ends the need to ask: leaving the editor then asks nothing; an edit after it
// asks again, and No keeps the editor open.
TEST_F(FontEditorTest, UnsentChangesAreAskedAboutWhenLeaving) {
  Script script;
  OpenEditor(script);
  PickCode(script, 65);
  Draw(script, {{3, 3}});
  // Answering No to the discard question leaves the editor open with the edit kept.
  script.ChooseMenuCommand(IDCANCEL).ExpectMessageBox(kDiscardFont).AnswerMessageBox(IDNO).WaitForWindow(kEditor);
  Download(script, IDNO, IDNO);
  // After the download, the same Cancel asks nothing.
  script.ChooseMenuCommand(IDCANCEL).WaitForWindow(kMainDialog).ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  ASSERT_EQ(JobBytes().size(), 1u);
}

TEST_F(FontEditorTest, GridToolsAndTheGridsEdges) {
  Script script;
  OpenEditor(script);
  PickCode(script, 65);
  // Fill sets 12 * 24 = 288 cells and Invert clears them. Revert returns to the empty saved copy.
  // Box sets 2 * 12 + 2 * 22 = 68 border cells, and on font B's 8 x 16 grid it sets 2 * 8 + 2 * 14
  // = 44.
  script
      .Do("a tap on the right edge line",
          [] {
            const int cell = CellSize(12, 24);
            // x = cell * 12 is the first pixel past the last column, which the grid refuses.
            return TapGrid(cell * 12, cell / 2);
          })
      .Do("changes nothing",
          [] { return Expect(SendMessageW(GridWindow(), kIsChanged, 0, 0) == 0 && SetCells(GridBytes(2, 24)) == 0); })
      .Do("a tap on the last dot inside",
          [] {
            const int cell = CellSize(12, 24);
            // The last pixel of cell (11, 23).
            return TapGrid(cell * 12 - 1, cell * 24 - 1);
          })
      .Do("toggles the bottom right cell", [] {
        const Bytes bits = GridBytes(2, 24);
        // Byte 47 is row 23's second byte, and 0x10 there is column 11.
        return Expect(bits[47] == 0x10 && SetCells(bits) == 1);
      })
      .Tap(kFill)
      .Do("Fill sets all 288 cells", [] { return Expect(SetCells(GridBytes(2, 24)) == 288); })
      .Tap(kInvert)
      .Do("Invert clears them", [] { return Expect(SetCells(GridBytes(2, 24)) == 0); })
      .Tap(kRevert)
      .Do("Revert: the character as selected, empty",
          [] { return Expect(SetCells(GridBytes(2, 24)) == 0 && SendMessageW(GridWindow(), kIsChanged, 0, 0) == 0); })
      .Tap(kBox)
      .Do("Box on 12 x 24: 68 cells", [] { return Expect(SetCells(GridBytes(2, 24)) == 68); })
      .Tap(kClear)
      .Do("Clear", [] { return Expect(SetCells(GridBytes(2, 24)) == 0); })
      // Font changed (by the edits): choosing B asks; No keeps font A and its check.
      .Tap(kRadioB)
      .ExpectMessageBox(kDiscardFont)
      .AnswerMessageBox(IDNO)
      .WaitForWindow(kEditor)
      .Do("still font A", [] { return Expect(Checked(kRadioA) && !Checked(kRadioB)); })
      .Tap(kRadioB)
      .ExpectMessageBox(kDiscardFont)
      .AnswerMessageBox(IDYES)
      .WaitForWindow(kEditor)
      .Do("font B", [] { return Expect(Checked(kRadioB) && !Checked(kRadioA)); })
      .Tap(kBox)
      .Do("Box on an empty 8 x 16 grid sets 44 cells", [] { return Expect(SetCells(GridBytes(1, 16)) == 44); })
      .Do("Box again clears them", [] {
        // 1133 is SDM_BOX (WM_USER + 109) sent directly. Box toggles, so a second pass clears the
        // 44 cells.
        SendMessageW(GridWindow(), 1133, 0, 0);
        return Expect(SetCells(GridBytes(1, 16)) == 0);
      });
  // The font was changed, so Cancel asks to discard, and Yes leaves the editor.
  script.ChooseMenuCommand(IDCANCEL).ExpectMessageBox(kDiscardFont).AnswerMessageBox(IDYES).WaitForWindow(kMainDialog);
  script.ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  // Nothing was downloaded, so no job exists.
  EXPECT_TRUE(JobBytes().empty());
}

// Selecting an undefined code after editing another keeps the edit in the font and shows an
// empty grid; selecting the edited one again shows it; Null makes it undefined.
TEST_F(FontEditorTest, CodesKeepTheirGlyphsAndNullUndefinesThem) {
  Script script;
  OpenEditor(script);
  PickCode(script, 66);
  Draw(script, {{1, 1}, {2, 2}});
  PickCode(script, 67);
  // Code 67 is undefined, so its grid is empty while 66 keeps its drawing in the font.
  script.Do("an empty grid for 67", [] { return Expect(SetCells(GridBytes(2, 24)) == 0); });
  PickCode(script, 66);
  script.Do("66 as drawn", [] { return Expect(GridBytes(2, 24) == GlyphA({{1, 1}, {2, 2}})); });
  PickCode(script, 200);
  Draw(script, {{4, 4}});
  // Code 200 is drawn and then nulled, so it must not reach the download.
  script.Tap(kNull)
      .ExpectMessageBox(u"Are You sure to discard symbol changes?")
      .AnswerMessageBox(IDYES)
      .WaitForWindow(kEditor);
  Download(script, IDNO, IDNO);
  script.ChooseMenuCommand(IDCANCEL).WaitForWindow(kMainDialog).ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  ASSERT_EQ(JobBytes().size(), 1u);
  // Only code 66 is defined, so it appears as both code bytes.
  Bytes expected = {0x1B, 0x26, 0x32, 66, 66};
  Bytes glyph = GlyphA({{1, 1}, {2, 2}});
  expected.insert(expected.end(), glyph.begin(), glyph.end());
  EXPECT_EQ(JobBytes()[0], expected) << "only 66: 200 was nulled";
}

TEST_F(FontEditorTest, FontFilesHaveTheirExactSizesAndOthersAreRefused) {
  // A font B file with code 33 defined: a bar in rows 2 and 13.
  Bytes font_b(3808, 0);
  // Records of 17 bytes (the code, then 16 row bytes) for 224 codes make 3808 bytes; record 1 is
  // defined as code 33.
  font_b[1 * 17] = 33;
  // Row bytes sit at 1 + row. 0xFF sets 8 cells in row 2 and 0x81 sets 2 in row 13, 10 in all.
  font_b[1 * 17 + 1 + 2] = 0xFF;
  font_b[1 * 17 + 1 + 13] = 0x81;
  std::ofstream(HostDocument("small.fnt"), std::ios::binary)
      .write(reinterpret_cast<const char*>(font_b.data()), std::streamsize(font_b.size()));
  // One byte more than a font B file, so the size matches neither font.
  Bytes odd(3809, 0);
  std::ofstream(HostDocument("odd.fnt"), std::ios::binary)
      .write(reinterpret_cast<const char*>(odd.data()), std::streamsize(odd.size()));

  Script script;
  OpenEditor(script);
  PickCode(script, 65);
  Draw(script, kLetter);
  script.Tap(kSave).ChooseFile(u"\\My Documents\\letter.fnt").WaitForWindow(kEditor);
  script.Tap(kLoad)
      .ChooseFile(u"\\My Documents\\odd.fnt")
      .WaitForWindow(kEditor)
      .Do("3809 bytes refused with the error beep; font A stays", [] {
        const std::vector<UINT> beeps = ce::RecordedBeeps();
        // The MB_ICONHAND beep marks the refusal, and the loaded font is unchanged.
        return Expect(!beeps.empty() && beeps.back() == MB_ICONHAND && Checked(kRadioA));
      });
  script.Tap(kLoad).ChooseFile(u"\\My Documents\\small.fnt").WaitForWindow(kEditor);
  script.Do("font B and its 8 x 16 grid", [] { return Expect(Checked(kRadioB) && !Checked(kRadioA)); });
  PickCode(script, 33);
  script.Do("code 33 as the file has it", [] {
    Bytes bits = GridBytes(1, 16);
    return Expect(bits[2] == 0xFF && bits[13] == 0x81 && SetCells(bits) == 10);
  });
  script
      .Do("a tap beside font B's 8 cells",
          [] {
            const int cell = CellSize(8, 16);
            // cell * 8 lies just past font B's last column.
            return TapGrid(cell * 8, cell / 2);
          })
      .Do("is off the grid", [] { return Expect(SetCells(GridBytes(1, 16)) == 10); });
  // A reset answered Yes for font B sends 0x1B 0x26 0x31 first.
  Download(script, IDYES, IDNO);
  script.Tap(kLoad).ChooseFile(u"\\My Documents\\letter.fnt").WaitForWindow(kEditor);
  script.Do("font A again", [] { return Expect(Checked(kRadioA)); });
  Download(script, IDNO, IDNO);
  // New gives an empty font, whose download sends no job.
  script.Tap(kNew);
  Download(script, IDNO, IDNO);
  script.ChooseMenuCommand(IDCANCEL).WaitForWindow(kMainDialog).ChooseMenuCommand(IDCANCEL);
  RunApplet(script);

  std::ifstream saved(HostDocument("letter.fnt"), std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  // 224 records of 49 bytes (the code and 48 glyph bytes) make 10976. Code 65 goes in record 65 -
  // 32 = 33, at offset 33 * 49 = 1617.
  Bytes expected_file(10976, 0);
  expected_file[33 * 49] = 65;
  const Bytes glyph = GlyphA(kLetter);
  std::copy(glyph.begin(), glyph.end(), expected_file.begin() + 33 * 49 + 1);
  EXPECT_EQ(file, expected_file) << "record 33 holds code 65 and its glyph, nothing else is set";

  const std::vector<Bytes> jobs = JobBytes();
  ASSERT_EQ(jobs.size(), 2u) << "the new, empty font sends nothing";
  // Font B uses 0x31 for the reset and 0x33 for the definition, then code 33 twice, then record
  // 1's glyph bytes at offsets 18 to 33.
  Bytes expected_b = {0x1B, 0x26, 0x31, 0x1B, 0x26, 0x33, 33, 33};
  expected_b.insert(expected_b.end(), font_b.begin() + 18, font_b.begin() + 34);
  EXPECT_EQ(jobs[0], expected_b);
  EXPECT_EQ(jobs[1], Defined65(kLetter));
}

// The corners and a bar across row 10: its inked part is the whole 12 x 24 cell.
const std::vector<std::string> kDrawnA = [] {
  std::vector<std::string> rows(24, std::string(12, '.'));
  // The corner cells pin the bounding box of the ink to the full 12 x 24 cell.
  rows[0][0] = rows[0][11] = rows[23][0] = rows[23][11] = 'X';
  for (int x = 2; x < 10; ++x) rows[10][x] = 'X';
  return rows;
}();

Drawing CellsOf(const std::vector<std::string>& rows) {
  Drawing cells;
  for (int y = 0; y < int(rows.size()); ++y)
    for (int x = 0; x < int(rows[y].size()); ++x)
      if (rows[y][x] == 'X') cells.push_back({x, y});
  return cells;
}

// The inked part of a printed roll, one string a row.
std::vector<std::string> InkedCells(const fs::path& png) {
  ce::testing::PrintedPaper paper(png);
  // The box starts inverted (left and top at the maximum, right and bottom at -1), so a page with
  // no dark pixel yields no rows.
  int left = paper.Width(), top = paper.Height(), right = -1, bottom = -1;
  for (int y = 0; y < paper.Height(); ++y)
    for (int x = 0; x < paper.Width(); ++x)
      if (paper.Dark(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  std::vector<std::string> rows;
  for (int y = top; y <= bottom; ++y) {
    std::string row;
    for (int x = left; x <= right; ++x) row += paper.Dark(x, y) ? 'X' : '.';
    rows.push_back(row);
  }
  return rows;
}

// End to end: a character drawn in the editor and downloaded is what Vostrel's text mode then
// prints for its code, with the downloadable font A chosen in "Text Format".
TEST_F(FontEditorTest, ADrawnCharacterIsWhatVostrelPrintsInTextMode) {
  Script script;
  OpenEditor(script);
  PickCode(script, 'A');
  Draw(script, CellsOf(kDrawnA));
  Download(script, IDNO, IDNO);
  CloseAll(script);
  RunApplet(script);
  ASSERT_EQ(JobBytes().size(), 1u);

  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel\\Text Format", 0, nullptr, 0, 0, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  // Under Vostrel's Text Format settings, a Font value of 2 selects downloadable font A, as the
  // constant's name has it.
  const DWORD downloadable_a = 2;
  RegSetValueExW(key, u"Font", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&downloadable_a), sizeof downloadable_a);
  RegCloseKey(key);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  void* text = LocalAlloc(LPTR, 4);
  // The letter A and its terminator as two UTF-16 units, 4 bytes.
  std::memcpy(text, u"A", 4);
  SetClipboardData(CF_UNICODETEXT, text);
  CloseClipboard();

  const fs::path scratch = ce::testing::MakeScratchFolder("font-vostrel");
  // The Vostrel script picks Clipboard text in control 1012, taps a point in the Text printing
  // window, accepts page setup, then chooses menu command 32780 back in the main window.
  std::ofstream(scratch / "print.txt") << "timeout 20\n"
                                          "wait window \"Vostrel ver 1.2\"\n"
                                          "tap 1012\n"
                                          "pick 1012 \"Clipboard text\"\n"
                                          "wait window \"Text printing\"\n"
                                          "tap 227 13\n"
                                          "pagesetup ok\n"
                                          "wait window \"Vostrel ver 1.2\"\n"
                                          "menu 32780\n";
  ASSERT_EQ(RunVostrel(device_.Root(), scratch / "print.txt"), 0);
  const std::vector<orb60::PrintedJob> jobs = orb60::ListJobs(device_.Root() / ".orb60");
  // Two jobs: the download and the printed text.
  ASSERT_EQ(jobs.size(), 2u);
  // The ink's bounding box must equal the drawing row for row, so each dot prints as exactly one
  // pixel.
  EXPECT_EQ(InkedCells(jobs.back().png), kDrawnA);
}

// What a person sees: the editor with a character drawn on font A's grid.
TEST_F(FontEditorTest, LooksAsDrawn) {
  const fs::path shot = device_.HostPath("font_editor.png");
  Script script;
  OpenEditor(script);
  PickCode(script, 65);
  Draw(script, kLetter);
  // Box toggles the border over the letter. kLetter's corners (0,0), (11,0) and (0,23) turn clear,
  // while the rest of the border turns set.
  script.Tap(kBox).SaveScreenshot(shot);
  script.ChooseMenuCommand(IDCANCEL).ExpectMessageBox(kDiscardFont).AnswerMessageBox(IDYES).WaitForWindow(kMainDialog);
  script.ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  ce::testing::ExpectMatchesGolden(shot, CE_GOLDEN_DIR, "applet_font_editor");
}

}  // namespace
}  // namespace applet::testing
