// The text formatting dialog driven through its own loop: what it shows from the stored
// settings, what confirming stores (read back as the text job reads it, and encoded as the
// job sends it), the framework's range checks, the code-page list with and without the
// multi-language service, the tab stops on the slider, and the picture a person sees.
#include <filesystem>

#include "app/printlink/printer_session.h"
#include "app/res/main_dialog_ids.h"
#include "app/textmode/tests/text_format_fixture.h"
#include "app/textmode/text_format_settings.h"
#include "app/textmode/text_setup.h"
#include "kernel/builtin_modules.h"
#include "testing/golden.h"
#include "user/screenshot.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;
using Bytes = std::vector<BYTE>;

// Folder of the reference screenshots, taken from the CE_GOLDEN_DIR macro.
const std::filesystem::path kGoldenDir = CE_GOLDEN_DIR;

// Focuses a control of the open dialog and presses keys in it, as the user would.
void PressKeys(Script& script, int control_id, std::initializer_list<UINT> keys) {
  // The control is looked up when the script runs this step, inside the dialog's loop. A missing
  // control returns ERROR_FILE_NOT_FOUND as the step's status instead of sending the keys to
  // whatever has focus.
  script.Do("focus", [control_id]() -> ce::Status {
    HWND control = ce::automation::FindControl(ce::automation::ActiveDialog(), control_id);
    if (!control) return ce::Status(ce::Error{ERROR_FILE_NOT_FOUND});
    SetFocus(control);
    return ce::Ok();
  });
  // The keys go to the focused control, which is why the focus step is queued first.
  for (UINT key : keys) script.PressKey(key);
}

// Puts a text into a (read-only) number box, as a damaged program state would.
void ForceText(Script& script, int control_id, std::u16string text) {
  // SetWindowTextW gets past the read-only style and the ES_NUMBER filter that typing would meet.
  // This lets out-of-range or empty values reach the check on confirm. The text is captured by
  // value because the step runs later.
  script.Do("force text", [control_id, text]() -> ce::Status {
    HWND control = ce::automation::FindControl(ce::automation::ActiveDialog(), control_id);
    if (!control) return ce::Status(ce::Error{ERROR_FILE_NOT_FOUND});
    SetWindowTextW(control, text.c_str());
    return ce::Ok();
  });
}

// Encodes the settings as the text job sends them. The flag's second field marks the Kanji
// capability as known, so only the first decides.
Bytes SetupFor(const TextFormatSettings& settings, bool kanji = false) {
  KanjiFlag flag{kanji, true};
  return EncodeTextSetup(settings, flag, TextSetupPrinter{});
}

// Compares field by field the twelve settings the dialog edits. The code page is checked
// separately through the "Code Page" value.
bool SameSettings(const TextFormatSettings& a, const TextFormatSettings& b) {
  return a.font == b.font && a.left_position == b.left_position && a.width == b.width && a.height == b.height &&
         a.charset == b.charset && a.space == b.space && a.left_space == b.left_space && a.bold == b.bold &&
         a.underline == b.underline && a.double_width == b.double_width && a.double_height == b.double_height &&
         a.tabulators == b.tabulators;
}

using TextFormatDialogTest = TextFormatTest;

TEST_F(TextFormatDialogTest, OpensWithTheDefaultsAndCancelStoresNothing) {
  int result = RunDialog([&](Script& script, TextFormatDialog& dialog) {
    Look(script, [&] {
      HWND fonts = dialog.GetDlgItem(res::kFontList);
      EXPECT_EQ(ComboItems(fonts), (std::vector<std::u16string>{u"Font A", u"Font B", u"Downloadable A",
                                                                 u"Downloadable B", u"Japanese"}))
          << "no printer information yet: Japanese stays";
      EXPECT_EQ(SelectedText(fonts), u"Font A");
      // 1252 is the test device's ANSI code page. The service is present, so the entry carries the
      // service's name.
      EXPECT_EQ(SelectedCodePage(dialog.GetDlgItem(res::kCodePageList)), 1252u) << "the ANSI code page";
      EXPECT_EQ(SelectedText(dialog.GetDlgItem(res::kCodePageList)), u"Western European (Windows) / 1252");
      struct Number {
        int id;
        std::u16string text;
      } const numbers[] = {{res::kLeftSpaceEdit, u"0"}, {res::kRightSpaceEdit, u"0"}, {res::kLeftMarginEdit, u"0"},
                           {res::kWidthEdit, u"384"},   {res::kLineHeightEdit, u"34"}};
      for (const Number& number : numbers) {
        HWND edit = dialog.GetDlgItem(number.id);
        EXPECT_EQ(TextOf(edit), number.text) << number.id;
        // Every number box is read-only and numeric, so its value changes only through its arrows.
        EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) << number.id;
        EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_NUMBER) << number.id;
      }
      // The default font is Font A, and left space is enabled only for the Japanese font (4).
      EXPECT_FALSE(IsWindowEnabled(dialog.GetDlgItem(res::kLeftSpaceEdit))) << "Kanji spacing: font 4 only";
      EXPECT_FALSE(IsWindowEnabled(dialog.GetDlgItem(res::kLeftSpaceUpDown)));
      EXPECT_EQ(ComboItems(dialog.GetDlgItem(res::kCharsetList)).size(), 14u);
      EXPECT_EQ(SelectedText(dialog.GetDlgItem(res::kCharsetList)), u"U.S.A.");
      for (int check : {res::kBoldCheck, res::kUnderlineCheck, res::kDoubleWidthCheck, res::kDoubleHeightCheck})
        EXPECT_EQ(SendMessageW(dialog.GetDlgItem(check), BM_GETCHECK, 0, 0), BST_UNCHECKED) << check;
      // The default stops 8, 16, 24 ... as far as font A's 32 positions reach.
      HWND slider = dialog.GetDlgItem(res::kTabSlider);
      // A tick sits at stop column + 1: the default stops 8, 16, 24 give 9, 17, 25. A stop at 32
      // would need position 33, beyond Font A's range of 1 to 32, so it is not shown.
      EXPECT_EQ(TicksOf(slider), (std::vector<int>{9, 17, 25}));
      EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), 1);
      EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 32);
      EXPECT_EQ(SendMessageW(slider, TBM_GETPAGESIZE, 0, 0), 8);
      // The page size of 8 matches the spacing of the default stops.
      EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 9) << "the thumb on the first tick";
      EXPECT_EQ(TextOf(dialog.GetDlgItem(res::kTabPositionEdit)), u"9");
      // The menu bar: "Help" and "  X  Cancel".
      HWND bar = dialog.MenuBar();
      ASSERT_NE(bar, nullptr);
      ASSERT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
      const std::pair<int, std::u16string> buttons[] = {{res::kHelpCommand, u"Help"}, {IDCANCEL, u"  X  Cancel"}};
      for (int i = 0; i < 2; ++i) {
        TBBUTTON button{};
        // Buttons are read by index, but their labels by command id.
        SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        EXPECT_EQ(button.idCommand, buttons[i].first);
        WCHAR label[32] = {};
        SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(button.idCommand), reinterpret_cast<LPARAM>(label));
        EXPECT_EQ(std::u16string(label), buttons[i].second);
      }
    });
    // Changes the user then cancels go nowhere; help leaves the dialog open.
    script.PickItem(res::kFontList, u"Font B").Tap(res::kBoldCheck).PickItem(res::kCodePageList, u"Cyrillic (Windows) / 1251");
    script.ChooseMenuCommand(res::kHelpCommand).ExpectChecked(res::kBoldCheck, BST_CHECKED).ChooseMenuCommand(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(SectionHasAnyValue()) << "cancel stores nothing";
  // The translation page is set from the value read at opening. Picking 1251 in the list does not
  // change it before a confirm.
  EXPECT_EQ(g_translation_code_page, 1252u) << "the current code page is the one read at opening";
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(TextFormatDialogTest, OpensWithTheStoredSettingsAndConfirmKeepsThem) {
  // Font 1 shows as Font B and charset 13 as "Korea". The stored stops 4, 10, 41 become ticks 5,
  // 11, 42, and 41 still fits Font B's 42 positions.
  Store(u"Font", 1);
  Store(u"Code Page", 437);
  Store(u"Left Space", 5);
  Store(u"Space", 7);
  Store(u"Left Position", 100);
  Store(u"Width", 300);
  Store(u"Height", 40);
  Store(u"Charset", 13);
  Store(u"Bold", 1);
  Store(u"Underline", 0);
  Store(u"Double Width", 1);
  Store(u"Double Height", 1);
  StoreTabs(TabBytes({4, 10, 41}));
  const TextFormatSettings stored = ReadTextFormatSettings(Profile());

  int result = RunDialog([&](Script& script, TextFormatDialog& dialog) {
    Look(script, [&] {
      EXPECT_EQ(SelectedText(dialog.GetDlgItem(res::kFontList)), u"Font B");
      // The service's name differs from the table's "OEM - United States".
      EXPECT_EQ(SelectedText(dialog.GetDlgItem(res::kCodePageList)), u"OEM United States / 437");
      EXPECT_EQ(g_translation_code_page, 437u);
      EXPECT_EQ(TextOf(dialog.GetDlgItem(res::kLeftSpaceEdit)), u"5");
      EXPECT_EQ(TextOf(dialog.GetDlgItem(res::kRightSpaceEdit)), u"7");
      EXPECT_EQ(TextOf(dialog.GetDlgItem(res::kLeftMarginEdit)), u"100");
      EXPECT_EQ(TextOf(dialog.GetDlgItem(res::kWidthEdit)), u"300");
      EXPECT_EQ(TextOf(dialog.GetDlgItem(res::kLineHeightEdit)), u"40");
      EXPECT_EQ(SendMessageW(dialog.GetDlgItem(res::kWidthUpDown), UDM_GETPOS32, 0, 0), 300);
      EXPECT_EQ(SelectedText(dialog.GetDlgItem(res::kCharsetList)), u"Korea");
      EXPECT_EQ(SendMessageW(dialog.GetDlgItem(res::kBoldCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
      EXPECT_EQ(SendMessageW(dialog.GetDlgItem(res::kUnderlineCheck), BM_GETCHECK, 0, 0), BST_UNCHECKED);
      EXPECT_EQ(SendMessageW(dialog.GetDlgItem(res::kDoubleWidthCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
      EXPECT_EQ(SendMessageW(dialog.GetDlgItem(res::kDoubleHeightCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
      HWND slider = dialog.GetDlgItem(res::kTabSlider);
      EXPECT_EQ(TicksOf(slider), (std::vector<int>{5, 11, 42})) << "font B: 42 positions";
      EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 42);
    });
    script.ChooseMenuCommand(IDOK);
  });
  EXPECT_EQ(result, IDOK);
  const TextFormatSettings confirmed = ReadTextFormatSettings(Profile());
  // A confirm without changes writes back what was read, which is checked both as read and as
  // encoded.
  EXPECT_TRUE(SameSettings(confirmed, stored));
  EXPECT_EQ(Profile().GetInt(u"Text Format", u"Code Page", 0), 437u);
  EXPECT_EQ(g_translation_code_page, 437u);
  EXPECT_EQ(SetupFor(confirmed), SetupFor(stored));
}

TEST_F(TextFormatDialogTest, ConfirmStoresExactlyTheChosenSettings) {
  int result = RunDialog([&](Script& script, TextFormatDialog&) {
    script.PickItem(res::kFontList, u"Font B")
        .PickItem(res::kCodePageList, u"Cyrillic (Windows) / 1251")
        .PickItem(res::kCharsetList, u"Germany")
        .Tap(res::kBoldCheck)
        .Tap(res::kUnderlineCheck);
    // The right space goes from 0 to 2, the width from 384 to 383 and the line height from 34 to
    // 33. Font B is index 1 and "Germany" is charset 2.
    PressKeys(script, res::kRightSpaceEdit, {VK_UP, VK_UP});
    PressKeys(script, res::kWidthEdit, {VK_DOWN});
    PressKeys(script, res::kLineHeightEdit, {VK_DOWN});
    script.ExpectText(res::kRightSpaceEdit, u"2").ExpectText(res::kWidthEdit, u"383").ChooseMenuCommand(IDOK);
  });
  ASSERT_EQ(result, IDOK);
  TextFormatSettings expected;
  expected.font = 1;
  expected.space = 2;
  expected.width = 383;
  expected.height = 33;
  expected.charset = 2;
  expected.bold = 1;
  expected.underline = 1;
  // The default stops that font A's slider showed at opening.
  expected.tabulators = TabBytes({8, 16, 24});
  const TextFormatSettings stored = ReadTextFormatSettings(Profile());
  EXPECT_TRUE(SameSettings(stored, expected));
  EXPECT_EQ(Profile().GetInt(u"Text Format", u"Code Page", 0), 1251u);
  EXPECT_EQ(g_translation_code_page, 1251u);
  // The stored stops always take 32 bytes, whatever their number.
  EXPECT_EQ(Profile().GetBinary(u"Text Format", u"Tabulators")->size(), 32u);
  // The block ends with the tab command 0x1B 0x44, the stops 8, 16, 24 and a closing zero, the
  // same tail the DelTab test checks.
  const Bytes block = {0x1B, 0x25, 0x00, 0x1B, 0x56, 0x00, 0x1B, 0x7B, 0x00, 0x1B, 0x2D, 0x02,
                       0x1D, 0x4C, 0x00, 0x00, 0x1D, 0x57, 0x7F, 0x01, 0x1B, 0x33, 0x21, 0x1B,
                       0x52, 0x02, 0x1B, 0x21, 0x89, 0x1B, 0x20, 0x02, 0x1B, 0x44, 0x08, 0x10, 0x18, 0x00};
  EXPECT_EQ(SetupFor(stored), block);
}

TEST_F(TextFormatDialogTest, AValueOutOfRangeKeepsTheDialogOpenWithTheFrameworksMessage) {
  struct Case {
    int edit;
    std::u16string text;
    std::u16string message;
  } const cases[] = {
      {res::kLeftSpaceEdit, u"64", u"Please enter an integer between 0 and 63."},
      {res::kRightSpaceEdit, u"64", u"Please enter an integer between 0 and 63."},
      {res::kLeftMarginEdit, u"385", u"Please enter an integer between 0 and 384."},
      {res::kWidthEdit, u"-1", u"Please enter an integer between 0 and 384."},
      {res::kLineHeightEdit, u"256", u"Please enter an integer between 0 and 255."},
      {res::kLineHeightEdit, u"", u"Please enter an integer."},
  };
  // The Japanese font enables the left-space box, so its range is checked too.
  Store(u"Font", 4);  // "Left space:" is open to the user only for Japanese
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    HWND focused = nullptr;
    int result = RunDialog([&](Script& script, TextFormatDialog& dialog) {
      // The forced text reaches the framework's range check on confirm. After its message is
      // answered the dialog must still be showing, and the focus must be on the offending box.
      ForceText(script, c.edit, c.text);
      script.ChooseMenuCommand(IDOK).ExpectMessageBox(c.message).AnswerMessageBox(IDOK);
      script.WaitForWindow({kTextFormatCaption});
      // This is set only when the focus lies on the box under test.
      Look(script, [&] { focused = GetFocus() == dialog.GetDlgItem(c.edit) ? GetFocus() : nullptr; });
      script.ChooseMenuCommand(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL) << "still open after the message";
    EXPECT_NE(focused, nullptr) << "the box gets the focus";
    // 777 as the default shows that no code page was written.
    EXPECT_EQ(Profile().GetInt(u"Text Format", u"Code Page", 777), 777u) << "nothing stored";
    EXPECT_FALSE(Profile().GetBinary(u"Text Format", u"Tabulators").has_value());
  }
}

TEST_F(TextFormatDialogTest, CodePageListWithAndWithoutTheMultiLanguageService) {
  struct Case {
    const char* name;
    bool hide_service;
    std::u16string ansi_item;
    bool lists_unicode;  // the service adds pages the system does not enumerate (UCS-2)
  } const cases[] = {
      {"service", false, u"Western European (Windows) / 1252", true},
      {"no service", true, u"ANSI - Latin I / 1252", false},
  };
  // The system's own enumeration, against which the list's first entries are matched.
  std::vector<std::u16string> system_pages = *SystemCodePages();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ce::HiddenModule> hidden;
    if (c.hide_service) hidden.emplace(u"mlang.dll");
    std::vector<std::u16string> items;
    std::vector<UINT> pages;
    RunDialog([&](Script& script, TextFormatDialog& dialog) {
      Look(script, [&] {
        HWND list = dialog.GetDlgItem(res::kCodePageList);
        items = ComboItems(list);
        for (size_t i = 0; i < items.size(); ++i)
          pages.push_back(static_cast<UINT>(SendMessageW(list, CB_GETITEMDATA, i, 0)));
        EXPECT_EQ(SelectedText(list), c.ansi_item);
        EXPECT_GT(SendMessageW(list, CB_GETDROPPEDWIDTH, 0, 0), 0);
      });
      script.ChooseMenuCommand(IDCANCEL);
    });
    // The system's pages come first, in its order. Each entry's number as text must equal the
    // system string, and its text must end in " / " plus that number.
    ASSERT_GE(pages.size(), system_pages.size());
    for (size_t i = 0; i < system_pages.size(); ++i) {
      // The system's pages first, in its order, each "<name> / <number>".
      std::string digits = std::to_string(pages[i]);
      EXPECT_EQ(system_pages[i], std::u16string(digits.begin(), digits.end()));
      EXPECT_TRUE(items[i].ends_with(u" / " + system_pages[i])) << i;
    }
    // The Unicode pages 1200 and 1201 appear only through the service.
    EXPECT_EQ(std::ranges::count(pages, 1200u), c.lists_unicode ? 1 : 0);
    EXPECT_EQ(std::ranges::count(pages, 1201u), c.lists_unicode ? 1 : 0);
    EXPECT_EQ(std::ranges::count(pages, kUserDefinedCodePage), 0);
    for (UINT page : kTabledCodePages) EXPECT_EQ(std::ranges::count(pages, page), 1) << page;
    // Without the service the count equals the system's count, while each tabled page appears
    // once. So on this device every tabled page is already among the enumerated ones.
    const size_t added_by_service = c.hide_service ? 0 : 2;  // 1200, 1201
    EXPECT_EQ(pages.size(), system_pages.size() + added_by_service);
  }
}

TEST_F(TextFormatDialogTest, AStoredCodePageNoLongerOnTheSystemOpensOnTheAnsiCodePage) {
  struct Case {
    int stored;
    UINT selected;
  } const cases[] = {{54321, 1252}, {1200, 1252}, {0, 1252}, {866, 866}, {932, 932}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Store(u"Code Page", c.stored);
    UINT shown = 0;
    RunDialog([&](Script& script, TextFormatDialog& dialog) {
      Look(script, [&] { shown = SelectedCodePage(dialog.GetDlgItem(res::kCodePageList)); });
      script.ChooseMenuCommand(IDOK);
    });
    EXPECT_EQ(shown, c.selected);
    EXPECT_EQ(g_translation_code_page, c.selected);
    EXPECT_EQ(Profile().GetInt(u"Text Format", u"Code Page", 0), c.selected);
  }
}

// The Japanese font is dropped only when the printer is known to lack Kanji. A stored font 4 then
// becomes 0 on confirm.
TEST_F(TextFormatDialogTest, TheFontListOffersJapaneseUnlessThePrinterLacksKanji) {
  struct Case {
    const char* name;
    KanjiFlag flag;
    size_t fonts;
    DWORD stored_after_confirm;  // "Font" was 4 before
  } const cases[] = {
      {"not known yet", KanjiFlag{false, false}, 5, 4},
      {"Kanji printer", KanjiFlag{true, true}, 5, 4},
      {"no Kanji", KanjiFlag{false, true}, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store(u"Font", 4);
    // The flag's fields are {kanji, known}: {false, false} means nothing is known yet.
    ProgramKanjiFlag() = c.flag;
    size_t fonts = 0;
    bool kanji_spacing = false;
    RunDialog([&](Script& script, TextFormatDialog& dialog) {
      Look(script, [&] {
        fonts = ComboItems(dialog.GetDlgItem(res::kFontList)).size();
        kanji_spacing = IsWindowEnabled(dialog.GetDlgItem(res::kLeftSpaceEdit));
      });
      script.ChooseMenuCommand(IDOK);
    });
    EXPECT_EQ(fonts, c.fonts);
    EXPECT_EQ(kanji_spacing, c.stored_after_confirm == 4) << "left space only for Japanese";
    EXPECT_EQ(ReadTextFormatSettings(Profile()).font, c.stored_after_confirm);
  }
}

// Opening a printer DC with the default printer caches its information. The dialog must read the
// Kanji capability from that cache and mark it known.
TEST_F(TextFormatDialogTest, TheKanjiFlagIsLearntFromTheCachedPrinterInformation) {
  HDC dc = OpenPrinterDC(owner_, nullptr, nullptr, nullptr, nullptr, kPageSetupReturnDefault, nullptr);
  ASSERT_NE(dc, nullptr);
  DeleteDC(dc);
  const PrinterInfo* info = GetPrinterInfo(nullptr);
  ASSERT_NE(info, nullptr);
  size_t fonts = 0;
  RunDialog([&](Script& script, TextFormatDialog& dialog) {
    Look(script, [&] { fonts = ComboItems(dialog.GetDlgItem(res::kFontList)).size(); });
    script.ChooseMenuCommand(IDCANCEL);
  });
  EXPECT_TRUE(ProgramKanjiFlag().known);
  EXPECT_EQ(ProgramKanjiFlag().kanji, info->HasCapability(kCapKanji));
  EXPECT_EQ(fonts, info->HasCapability(kCapKanji) ? 5u : 4u);
}

// Column 40 fits Font B's 42 positions but not Font A's 32. Switching back to Font A before
// confirming drops that stop from what is stored.
TEST_F(TextFormatDialogTest, ATabBeyondFontAsRangeStaysWithFontBAndGoesWithFontA) {
  struct Case {
    const char* name;
    bool back_to_font_a;
    Bytes stored;
  } const cases[] = {
      {"font B keeps it", false, TabBytes({8, 16, 24, 40})},
      {"font A drops it", true, TabBytes({8, 16, 24})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> ticks_b;
    RunDialog([&](Script& script, TextFormatDialog& dialog) {
      script.PickItem(res::kFontList, u"Font B");
      // End moves the thumb to 42 and Left to 41, which is column 40.
      PressKeys(script, res::kTabSlider, {VK_END, VK_LEFT});  // position 41: column 40
      script.ExpectText(res::kTabPositionEdit, u"41").Tap(res::kAddTabButton);
      Look(script, [&] { ticks_b = TicksOf(dialog.GetDlgItem(res::kTabSlider)); });
      if (c.back_to_font_a) script.PickItem(res::kFontList, u"Font A");
      script.ChooseMenuCommand(IDOK);
    });
    EXPECT_EQ(ticks_b, (std::vector<int>{9, 17, 25, 41}));
    EXPECT_EQ(Profile().GetBinary(u"Text Format", u"Tabulators"), std::optional<Bytes>(c.stored));
  }
}

// Del on a tick removes that stop; anywhere else it asks a question. Yes resets to 8, 16, 24, No
// clears all, and Cancel keeps the stops. The stored 100 is gone in every case because it lies
// beyond Font A's range.
TEST_F(TextFormatDialogTest, DelTabRemovesTheTabUnderTheThumbOrAsksWhatToDoWithAll) {
  struct Case {
    const char* name;
    std::initializer_list<UINT> keys;  // moving the thumb (it starts on the first tick, 9)
    int answer;                        // 0: no question expected
    Bytes stored;
    Bytes tab_commands;
  } const cases[] = {
      {"thumb on a tab", {}, 0, TabBytes({16, 24}), {0x1B, 0x44, 16, 24, 0x00}},
      {"no tab, reset", {VK_RIGHT}, IDYES, TabBytes({8, 16, 24}), {0x1B, 0x44, 8, 16, 24, 0x00}},
      {"no tab, remove all", {VK_RIGHT}, IDNO, TabBytes({}), {0x1B, 0x44, 0x00}},
      {"no tab, cancel", {VK_RIGHT}, IDCANCEL, TabBytes({8, 16, 24}), {0x1B, 0x44, 8, 16, 24, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreTabs(TabBytes({8, 16, 24, 100}));
    RunDialog([&](Script& script, TextFormatDialog&) {
      if (c.keys.size()) PressKeys(script, res::kTabSlider, c.keys);
      script.Tap(res::kDeleteTabButton);
      if (c.answer) {
        script.ExpectMessageBox(u"Do You want to Reset (push YES) ot Remove (push NO) all tabs?")
            .AnswerMessageBox(c.answer)
            .WaitForWindow({kTextFormatCaption});
      }
      script.ChooseMenuCommand(IDOK);
    });
    const TextFormatSettings stored = ReadTextFormatSettings(Profile());
    EXPECT_EQ(stored.tabulators, std::optional<Bytes>(c.stored));
    const Bytes block = SetupFor(stored);
    // Compares only the block's tail: 0x1B 0x44, the stops, then a closing zero.
    EXPECT_EQ(Bytes(block.end() - static_cast<std::ptrdiff_t>(c.tab_commands.size()), block.end()), c.tab_commands);
  }
}

TEST_F(TextFormatDialogTest, TheQuestionOfDelTabIsAYesNoCancelQuestionOnTop) {
  std::vector<ce::user::MessageBoxRecord> seen;
  RunDialog([&](Script& script, TextFormatDialog&) {
    // The observer is installed inside the running dialog. It records each box and answers it with
    // IDCANCEL so the loop can go on.
    script.Do("watch boxes", [&] {
      ce::user::SetMessageBoxObserver([&](const ce::user::MessageBoxRecord& record) {
        seen.push_back(record);
        PostMessageW(record.box, WM_COMMAND, IDCANCEL, 0);
      });
      return ce::Ok();
    });
    // Home moves to position 1 (column 0), where no stop exists, so Del must ask.
    PressKeys(script, res::kTabSlider, {VK_HOME});
    script.Tap(res::kDeleteTabButton).ChooseMenuCommand(IDCANCEL);
  });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, u"Vostrel");
  // The default button is the third, Cancel.
  EXPECT_EQ(seen[0].type, UINT(MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3 | MB_SETFOREGROUND));
}

// Add Tab refuses a stop that already exists, and refuses position 1 (column 0), each time with a
// beep. Moving right from 9 to 10 adds column 9.
TEST_F(TextFormatDialogTest, AddTabRefusesADuplicateA33rdTabAndColumnZeroWithABeep) {
  struct Case {
    const char* name;
    Bytes stored;
    std::initializer_list<UINT> keys;  // on the slider, before Add Tab
    std::vector<int> ticks;            // afterwards
    size_t beeps;
  } const cases[] = {
      {"new position", TabBytes({8}), {VK_RIGHT}, {9, 10}, 0},
      {"duplicate", TabBytes({8}), {}, {9}, 1},
      {"column zero", TabBytes({8}), {VK_HOME}, {9}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreTabs(c.stored);
    // Beeps accumulate across runs, so each case starts from none.
    ce::ClearRecordedBeeps();
    std::vector<int> ticks;
    RunDialog([&](Script& script, TextFormatDialog& dialog) {
      if (c.keys.size()) PressKeys(script, res::kTabSlider, c.keys);
      script.Tap(res::kAddTabButton);
      Look(script, [&] { ticks = TicksOf(dialog.GetDlgItem(res::kTabSlider)); });
      script.ChooseMenuCommand(IDCANCEL);
    });
    EXPECT_EQ(ticks, c.ticks);
    EXPECT_EQ(ce::RecordedBeeps().size(), c.beeps);
  }
}

TEST_F(TextFormatDialogTest, ThirtyTwoTabsAreTheMost) {
  Store(u"Font", 1);
  Bytes full(32);
  // Stops 1 to 32 take ticks 2 to 33, all within Font B's 42 positions.
  for (int i = 0; i < 32; ++i) full[static_cast<size_t>(i)] = static_cast<BYTE>(i + 1);  // ticks 2 ... 33
  StoreTabs(full);
  std::vector<int> ticks;
  RunDialog([&](Script& script, TextFormatDialog& dialog) {
    // End puts the thumb on 42, a free position, so only the limit of 32 can refuse the stop.
    PressKeys(script, res::kTabSlider, {VK_END});
    script.Tap(res::kAddTabButton);
    Look(script, [&] { ticks = TicksOf(dialog.GetDlgItem(res::kTabSlider)); });
    script.ChooseMenuCommand(IDOK);
  });
  EXPECT_EQ(ticks.size(), 32u);
  EXPECT_EQ(ce::RecordedBeeps().size(), 1u);
  // With all 32 bytes used, no closing zero follows.
  EXPECT_EQ(Profile().GetBinary(u"Text Format", u"Tabulators"), std::optional<Bytes>(full)) << "no ending 0 needed";
}

// The slider and its position box follow each other. Right twice moves 9 to 11, and three Ups in
// the box move both to 14. End stops at Font A's 32, and a further Up changes neither.
TEST_F(TextFormatDialogTest, TheSliderAndItsPositionBoxFollowEachOther) {
  RunDialog([&](Script& script, TextFormatDialog& dialog) {
    PressKeys(script, res::kTabSlider, {VK_RIGHT, VK_RIGHT});
    script.ExpectText(res::kTabPositionEdit, u"11");
    PressKeys(script, res::kTabPositionEdit, {VK_UP, VK_UP, VK_UP});
    Look(script, [&] { EXPECT_EQ(SendMessageW(dialog.GetDlgItem(res::kTabSlider), TBM_GETPOS, 0, 0), 14); });
    script.ExpectText(res::kTabPositionEdit, u"14");
    PressKeys(script, res::kTabSlider, {VK_END});
    script.ExpectText(res::kTabPositionEdit, u"32");
    PressKeys(script, res::kTabPositionEdit, {VK_UP});  // at the end: neither moves
    Look(script, [&] { EXPECT_EQ(SendMessageW(dialog.GetDlgItem(res::kTabSlider), TBM_GETPOS, 0, 0), 32); });
    script.ExpectText(res::kTabPositionEdit, u"32").ChooseMenuCommand(IDCANCEL);
  });
}

// The screenshot is compared with the reference image. The scratch folder is then removed through
// the error_code overload, so a failed removal does not throw.
TEST_F(TextFormatDialogTest, ScreenShowsTheDialogAsAPersonSeesIt) {
  const std::filesystem::path scratch = ce::testing::MakeScratchFolder("vostrel_text_format");
  const std::filesystem::path shot = scratch / "text_format_dialog.png";
  RunDialog([&](Script& script, TextFormatDialog&) { script.SaveScreenshot(shot).ChooseMenuCommand(IDCANCEL); });
  ce::testing::ExpectMatchesGolden(shot, kGoldenDir, "text_format_dialog");
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
}

}  // namespace
}  // namespace vostrel::testing
