// The page-setup dialog driven as the user would, through the automation actions.
#include <vector>

#include "ce/aygshell.h"
#include "commdlg/tests/commdlg_fixture.h"
#include "commdlg/tests/golden_screen.h"

namespace ce::commdlg::testing {
namespace {

using automation::DialogAnswer;
using automation::PageOrientation;
using automation::PageRange;
using automation::PageSetupChoice;

constexpr DWORD kMarginsGiven = 0x200B;  // minimum margins, margins, hundredths of mm, hook

// Records carry the hook flag, and a missing hook fails with CDERR_NOHOOK, so every record gets
// this one; it hands each message to DefWindowProcW.
UINT_PTR CALLBACK PassingHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(dialog, message, wparam, lparam);
}

// A record filled the way the print application fills it: the handheld's size, the caller's
// flags with the margins given, its hook, its margins.
PAGESETUPDLGW PrintRecord(DWORD flags, RECT margins = {}) {
  PAGESETUPDLGW record{};
  record.lStructSize = PAGESETUPDLGW_HANDHELD_SIZE;
  // The given margins are always ORed in, so a record made here always has the hook flag; a test
  // that wants no hook clears it afterwards.
  record.Flags = flags | kMarginsGiven;
  record.lpfnPageSetupHook = PassingHook;
  record.rtMargin = margins;
  return record;
}

using PageSetupTest = CommonDialogTest;

TEST_F(PageSetupTest, ConfirmedChoicesComeBackInTheRecordAndItsBlocks) {
  struct Case {
    const char* name;
    DWORD flags;
    PageSetupChoice choice;
    BOOL result;
    bool selection;  // PSD_SELECTION on return
    short orientation;
  };
  // An empty choice keeps the range as offered, which is the selection when PSD_SELECTION is
  // given; a cancel leaves PSD_SELECTION as it was given.
  const Case cases[] = {
      {"selection chosen", 0x310 | PSD_SELECTION, {PageRange::Selection}, TRUE, true, DMORIENT_PORTRAIT},
      {"whole range chosen", 0x310 | PSD_SELECTION, {PageRange::All}, TRUE, false, DMORIENT_PORTRAIT},
      {"selection kept as offered", 0x10 | PSD_SELECTION, {}, TRUE, true, DMORIENT_PORTRAIT},
      {"no selection to offer", 0x10, {PageRange::All}, TRUE, false, DMORIENT_PORTRAIT},
      {"landscape", 0x10000010, {PageRange::AsOffered, PageOrientation::Landscape}, TRUE, false, DMORIENT_LANDSCAPE},
      {"cancelled", 0x310 | PSD_SELECTION, {PageRange::Selection, PageOrientation::AsOffered, DialogAnswer::Cancel}, FALSE,
       true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The left margin of 100 must come back unchanged, on cancel too.
    PAGESETUPDLGW record = PrintRecord(c.flags, {100, 0, 0, 0});
    Script script;
    script.ConfirmPageSetup(c.choice);
    EXPECT_EQ(RunScripted(script, [&] { return PageSetupDlgW(&record); }), c.result);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ((record.Flags & PSD_SELECTION) != 0, c.selection);
    EXPECT_EQ(record.rtMargin.left, 100);
    // A cancelled dialog allocates neither block.
    if (!c.result) {
      EXPECT_EQ(record.hDevMode, nullptr);
      EXPECT_EQ(record.hDevNames, nullptr);
      continue;
    }
    ASSERT_NE(record.hDevMode, nullptr);
    EXPECT_EQ(DevModeOf(record.hDevMode)->dmOrientation, c.orientation);
    EXPECT_EQ(std::u16string(DevModeOf(record.hDevMode)->dmDeviceName), u"ORB-60");
    EXPECT_EQ(DevModeOf(record.hDevMode)->dmSize, sizeof(DEVMODEW));
    // Both readings of the offsets must give the same names.
    for (OffsetCount count : {OffsetCount::Characters, OffsetCount::Bytes}) {
      DeviceNames names = ReadDeviceNames(record.hDevNames, count);
      EXPECT_EQ(names.device, u"ORB-60");
      EXPECT_EQ(names.port, u"VIRTUAL:");
      EXPECT_EQ(names.driver, u"orb60.dll");
      // The fixture's default printer is marked as the default.
      EXPECT_EQ(names.default_mark, DN_DEFAULTPRN);
    }
    EXPECT_TRUE(record.Flags & PSD_INHUNDREDTHSOFMILLIMETERS);
    // The roll is 384 dots at 203 dpi, 1.892 inches or 48.05 mm, so portrait width is 4805; in
    // landscape x gives the receipt length, 20020.
    EXPECT_EQ(record.ptPaperSize.x, c.orientation == DMORIENT_PORTRAIT ? 4805 : 20020);
    // The caller owns the returned blocks and must free them.
    FreeBlocks(record);
  }
}

TEST_F(PageSetupTest, TheRangeIsOfferedOnlyWithASelection) {
  struct Case {
    const char* name;
    DWORD flags;
    bool shown, enabled;
  };
  // The selection button is shown only with PSD_SELECTION and enabled unless PSD_DISABLEPRINTRANGE
  // is also given.
  const Case cases[] = {
      {"selection", PSD_SELECTION, true, true},
      {"no selection", 0, false, false},
      {"print range disabled", 0x10000010, false, false},
      {"selection, range disabled", PSD_DISABLEPRINTRANGE | PSD_SELECTION, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PAGESETUPDLGW record = PrintRecord(c.flags);
    Script script;
    script.Do("look", [&] {
      HWND dialog = automation::FindPageSetupDialog();
      HWND selection = GetDlgItem(dialog, ids::kPageSetupRangeSelection);
      EXPECT_EQ(IsWindowVisible(selection) != 0, c.shown);
      EXPECT_EQ(IsWindowEnabled(selection) != 0, c.enabled);
      if (c.shown) {
        // When it is offered, the selection starts checked.
        EXPECT_EQ(IsDlgButtonChecked(dialog, ids::kPageSetupRangeSelection), UINT{BST_CHECKED});
      }
      return Ok();
    });
    script.ConfirmPageSetup({PageRange::AsOffered, PageOrientation::AsOffered, DialogAnswer::Cancel});
    EXPECT_FALSE(RunScripted(script, [&] { return PageSetupDlgW(&record); }));
  }
  // Asking for the selection where none is offered leaves the dialog open.
  PAGESETUPDLGW record = PrintRecord(0x10);
  Script script;
  script.ConfirmPageSetup({PageRange::Selection});
  // Started directly, because this script is expected to stop on its failing step rather than
  // finish.
  script.Start();
  EXPECT_FALSE(PageSetupDlgW(&record));
  EXPECT_EQ(script.FailureText(), "line 1: pagesetup selection ok: the window does not offer that");
}

TEST_F(PageSetupTest, MarginsAreShownAndEditedMarginsComeBack) {
  // RECT order is left, top, right, bottom: 100 shows as "1.00", 512 as "5.12", 0 as "0.00".
  PAGESETUPDLGW record = PrintRecord(0, {100, 0, 512, 0});
  Script script;
  script.ExpectText(ids::kPageSetupMarginLeft, u"1.00")
      .ExpectText(ids::kPageSetupMarginRight, u"5.12")
      .ExpectText(ids::kPageSetupMarginTop, u"0.00")
      .Do("edit margins", [] {
        HWND dialog = automation::FindPageSetupDialog();
        // "2.5" reads back as 250 and "10" as 1000; the right box keeps 512 because it is
        // untouched.
        SetDlgItemTextW(dialog, ids::kPageSetupMarginLeft, u"2.5");
        SetDlgItemTextW(dialog, ids::kPageSetupMarginBottom, u"10");
        return Ok();
      })
      .ConfirmPageSetup({});
  ASSERT_TRUE(RunScripted(script, [&] { return PageSetupDlgW(&record); }));
  EXPECT_EQ(record.rtMargin.left, 250);
  EXPECT_EQ(record.rtMargin.top, 0);
  EXPECT_EQ(record.rtMargin.right, 512);
  EXPECT_EQ(record.rtMargin.bottom, 1000);
  FreeBlocks(record);

  // Disabled margins come back as given, whatever the boxes say.
  record = PrintRecord(PSD_DISABLEMARGINS, {100, 0, 0, 0});
  Script disabled;
  disabled.Do("look", [] {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(automation::FindPageSetupDialog(), ids::kPageSetupMarginLeft)));
    return Ok();
  }).ConfirmPageSetup({});
  ASSERT_TRUE(RunScripted(disabled, [&] { return PageSetupDlgW(&record); }));
  // With PSD_DISABLEMARGINS the left box is disabled and the given 100 returns.
  EXPECT_EQ(record.rtMargin.left, 100);
  FreeBlocks(record);
}

TEST_F(PageSetupTest, MarginsThatCannotBeTakenKeepTheDialogOpen) {
  struct Case {
    const char* name;
    const char16_t* left;
    const char16_t* right;
  };
  // The last case totals 30 + 20 = 50 mm, 5000, more than the 4805 width of the roll.
  const Case cases[] = {
      {"not a number", u"1.5mm", u"0"},
      {"negative", u"-1", u"0"},
      {"too many decimals", u"1.005", u"0"},
      {"wider than the roll", u"30", u"20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PAGESETUPDLGW record = PrintRecord(0);
    Script script;
    script.Do("edit", [&] {
      HWND dialog = automation::FindPageSetupDialog();
      SetDlgItemTextW(dialog, ids::kPageSetupMarginLeft, c.left);
      SetDlgItemTextW(dialog, ids::kPageSetupMarginRight, c.right);
      return Ok();
    });
    script.ConfirmPageSetup({});
    // A refused OK leaves the dialog up, so it is found and then cancelled.
    script.Do("still open", [] { return automation::FindPageSetupDialog() ? Ok() : Status(Error{ERROR_INVALID_WINDOW_HANDLE}); });
    script.ConfirmPageSetup({PageRange::AsOffered, PageOrientation::AsOffered, DialogAnswer::Cancel});
    EXPECT_FALSE(RunScripted(script, [&] { return PageSetupDlgW(&record); }));
  }
}

TEST_F(PageSetupTest, MinimumMarginsHoldTheMarginsUp) {
  PAGESETUPDLGW record = PrintRecord(0, {0, 0, 50, 0});
  // Minimum margins lift smaller ones: left 0 rises to 200 and shows "2.00", right 50 rises to
  // 100.
  record.rtMinMargin = {200, 0, 100, 0};
  Script script;
  script.ExpectText(ids::kPageSetupMarginLeft, u"2.00").ConfirmPageSetup({});
  ASSERT_TRUE(RunScripted(script, [&] { return PageSetupDlgW(&record); }));
  EXPECT_EQ(record.rtMargin.left, 200);
  EXPECT_EQ(record.rtMargin.right, 100);
  FreeBlocks(record);
}

TEST_F(PageSetupTest, AnotherPrinterCanBeChosen) {
  PAGESETUPDLGW record = PrintRecord(0x10);
  Script script;
  script.PickItem(ids::kPageSetupPrinter, u"Spare").ConfirmPageSetup({});
  ASSERT_TRUE(RunScripted(script, [&] { return PageSetupDlgW(&record); }));
  DeviceNames names = ReadDeviceNames(record.hDevNames, OffsetCount::Characters);
  EXPECT_EQ(names.device, u"Spare");
  EXPECT_EQ(names.port, u"COM1: 9600");
  // The spare printer is not the default, so the block has no default mark.
  EXPECT_EQ(names.default_mark, 0);
  EXPECT_EQ(std::u16string(DevModeOf(record.hDevMode)->dmDeviceName), u"Spare");

  // Given back, the blocks open the dialog on that printer and orientation.
  DEVMODEW* mode = static_cast<DEVMODEW*>(record.hDevMode);
  mode->dmOrientation = DMORIENT_LANDSCAPE;
  Script again;
  again.ExpectText(ids::kPageSetupPrinter, u"Spare")
      .ExpectChecked(ids::kPageSetupLandscape, BST_CHECKED)
      .ConfirmPageSetup({});
  ASSERT_TRUE(RunScripted(again, [&] { return PageSetupDlgW(&record); }));
  EXPECT_EQ(ReadDeviceNames(record.hDevNames, OffsetCount::Characters).device, u"Spare");
  FreeBlocks(record);
}

TEST_F(PageSetupTest, ReturnDefaultTakesTheDefaultPrinterWithoutADialog) {
  // PSD_RETURNDEFAULT fills the blocks for whichever printer "DefaultPrinter" names, with no
  // dialog and so no script.
  for (const char16_t* wanted : {u"ORB-60", u"Spare"}) {
    SetText(u"Printers", u"DefaultPrinter", wanted);
    PAGESETUPDLGW record{};
    // The full record size is accepted as well as the handheld one.
    record.lStructSize = sizeof record;
    record.Flags = PSD_RETURNDEFAULT | kMarginsGiven;
    record.lpfnPageSetupHook = PassingHook;
    ASSERT_TRUE(PageSetupDlgW(&record));
    EXPECT_EQ(ReadDeviceNames(record.hDevNames, OffsetCount::Characters).device, wanted);
    EXPECT_EQ(ReadDeviceNames(record.hDevNames, OffsetCount::Characters).default_mark, DN_DEFAULTPRN);
    EXPECT_EQ(DevModeOf(record.hDevMode)->dmOrientation, DMORIENT_PORTRAIT);
    FreeBlocks(record);
  }
}

TEST_F(PageSetupTest, BadRecordsGiveTheDocumentedErrors) {
  HLOCAL block = LocalAlloc(LPTR, sizeof(DEVMODEW));
  // The header's three offsets are 4 characters, byte 8, where "Gone" and its zero fill 10 bytes,
  // so every name reads "Gone", a printer the registry lacks.
  DEVNAMES unknown_names[8] = {{4, 4, 4, 0}};
  const char16_t* missing = u"Gone";
  std::memcpy(&unknown_names[0] + 1, missing, 10);
  HLOCAL names_block = LocalAlloc(LPTR, sizeof unknown_names);
  std::memcpy(names_block, unknown_names, sizeof unknown_names);
  struct Case {
    const char* name;
    std::function<void(PAGESETUPDLGW&)> spoil;
    DWORD error;
  };
  const Case cases[] = {
      {"size", [](PAGESETUPDLGW& r) { r.lStructSize = 80; }, CDERR_STRUCTSIZE},
      {"hook missing", [](PAGESETUPDLGW& r) { r.lpfnPageSetupHook = nullptr; }, CDERR_NOHOOK},
      {"template", [](PAGESETUPDLGW& r) { r.Flags |= PSD_ENABLEPAGESETUPTEMPLATE; }, CDERR_NOTEMPLATE},
      {"default with a block", [&](PAGESETUPDLGW& r) { r.Flags |= PSD_RETURNDEFAULT; r.hDevMode = block; }, PDERR_RETDEFFAILURE},
      {"block that is none", [](PAGESETUPDLGW& r) { r.hDevMode = reinterpret_cast<HGLOBAL>(0x1234); }, CDERR_MEMLOCKFAILURE},
      {"unknown printer", [&](PAGESETUPDLGW& r) { r.hDevNames = names_block; }, PDERR_PRINTERNOTFOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PAGESETUPDLGW record = PrintRecord(0);
    c.spoil(record);
    EXPECT_FALSE(PageSetupDlgW(&record));
    EXPECT_EQ(CommDlgExtendedError(), c.error);
  }
  EXPECT_FALSE(PageSetupDlgW(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), DWORD{CDERR_INITIALIZATION});
  LocalFree(block);
  LocalFree(names_block);

  // Deleting both printer keys leaves no devices; TearDown and the next SetUp rebuild them.
  for (const char16_t* name : {u"Printers\\ORB-60", u"Printers\\Spare"}) RegDeleteKeyW(HKEY_LOCAL_MACHINE, name);
  PAGESETUPDLGW record = PrintRecord(0);
  EXPECT_FALSE(PageSetupDlgW(&record));
  EXPECT_EQ(CommDlgExtendedError(), DWORD{PDERR_NODEVICES});
}

// The hook's view: WM_INITDIALOG first, with the caller's record, then every message.
struct HookLog {
  std::vector<UINT> messages;
  LPARAM init_param = 0;
  HWND dialog = nullptr;
};
HookLog& Seen() {
  static HookLog log;
  return log;
}

// Records the dialog handle as well, besides each message and the WM_INITDIALOG parameter.
UINT_PTR CALLBACK RecordingHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  Seen().messages.push_back(message);
  if (message == WM_INITDIALOG) {
    Seen().init_param = lparam;
    Seen().dialog = dialog;
  }
  return 0;
}

// What the print application's hook does: marks the dialog, hides the input panel, brings
// the dialog forward, hides the input-panel button, and lets the default window procedure
// answer every message.
UINT_PTR CALLBACK ApplicationHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // Sets the extended-style bit 0x40000000 that the "marked" step checks.
    SetWindowLongW(dialog, GWL_EXSTYLE, GetWindowLongW(dialog, GWL_EXSTYLE) | 0x40000000);
    SipShowIM(SIPF_OFF);
    SetForegroundWindow(dialog);
    SHFullScreen(dialog, SHFS_HIDESIPBUTTON);
  }
  // Each message's result is whatever DefWindowProcW returns.
  return DefWindowProcW(dialog, message, wparam, lparam);
}

TEST_F(PageSetupTest, TheHookSeesWmInitDialogFirstThenEveryMessage) {
  Seen() = HookLog{};
  PAGESETUPDLGW record = PrintRecord(PSD_SELECTION);
  record.lpfnPageSetupHook = RecordingHook;
  record.lCustData = 77;
  Script script;
  script.ConfirmPageSetup({PageRange::All});
  ASSERT_TRUE(RunScripted(script, [&] { return PageSetupDlgW(&record); }));
  ASSERT_FALSE(Seen().messages.empty());
  EXPECT_EQ(Seen().messages.front(), UINT{WM_INITDIALOG});
  EXPECT_EQ(Seen().init_param, reinterpret_cast<LPARAM>(&record));
  auto count = [](UINT m) { return std::count(Seen().messages.begin(), Seen().messages.end(), m); };
  EXPECT_EQ(count(WM_INITDIALOG), 1);
  // At least the range tap and the OK arrive as commands.
  EXPECT_GE(count(WM_COMMAND), 2) << "the range tap and OK";
  // The last message the hook sees is WM_NCDESTROY, so it sees the dialog's whole life.
  EXPECT_EQ(Seen().messages.back(), UINT{WM_NCDESTROY});
  FreeBlocks(record);

  // Without the hook flag the hook is not called.
  Seen() = HookLog{};
  record = PrintRecord(0);
  // PrintRecord always adds the hook flag, so it is cleared here while a hook is still set.
  record.Flags &= ~DWORD{PSD_ENABLEPAGESETUPHOOK};
  record.lpfnPageSetupHook = RecordingHook;
  Script plain;
  plain.ConfirmPageSetup({});
  ASSERT_TRUE(RunScripted(plain, [&] { return PageSetupDlgW(&record); }));
  EXPECT_TRUE(Seen().messages.empty());
  FreeBlocks(record);
}

TEST_F(PageSetupTest, AHookThatPassesEverythingOnStillConfirmsCancelsAndCloses) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Owner";
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(0, u"Owner", u"Owner", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                               nullptr, nullptr);
  // The owner is made a full-screen handheld dialog, as the print application's window is.
  SHINITDLGINFO init{SHIDIM_FLAGS, owner, SHIDIF_SIZEDLGFULLSCREEN};
  ASSERT_TRUE(SHInitDialog(&init));
  // The navigation bar's title names the active dialog, which the checks before and after each
  // case read.
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  struct Case {
    const char* name;
    std::function<void(Script&)> act;
    BOOL result;
  };
  const Case cases[] = {
      {"confirmed", [](Script& s) { s.ConfirmPageSetup({PageRange::Selection}); }, TRUE},
      {"cancelled", [](Script& s) { s.ConfirmPageSetup({PageRange::All, PageOrientation::AsOffered, DialogAnswer::Cancel}); },
       FALSE},
      {"closed", [](Script& s) {
         // A posted WM_CLOSE ends the dialog like a cancel, so the call gives FALSE.
         s.Do("close", [] { return PostMessageW(automation::FindPageSetupDialog(), WM_CLOSE, 0, 0) ? Ok() : Status(Error{1}); });
       },
       FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PAGESETUPDLGW record = PrintRecord(0x310 | PSD_SELECTION, {100, 0, 0, 0});
    record.hwndOwner = owner;
    record.lpfnPageSetupHook = ApplicationHook;
    Script script;
    script.Do("marked", [taskbar] {
      WCHAR title[32] = {};
      GetWindowTextW(taskbar, title, 32);
      EXPECT_EQ(std::u16string(title), u"Page Setup");
      EXPECT_TRUE(GetWindowLongW(automation::FindPageSetupDialog(), GWL_EXSTYLE) & 0x40000000);
      return Ok();
    });
    c.act(script);
    EXPECT_EQ(RunScripted(script, [&] { return PageSetupDlgW(&record); }), c.result);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The owner is disabled while the dialog runs and must be enabled again afterwards.
    EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is given back";
    WCHAR title[32] = {};
    GetWindowTextW(taskbar, title, 32);
    EXPECT_EQ(std::u16string(title), u"Owner") << "the navigation bar names the owner again";
    EXPECT_EQ(automation::FindPageSetupDialog(), nullptr);
    if (c.result) {
      // Confirming the selection leaves PSD_SELECTION set.
      EXPECT_TRUE(record.Flags & PSD_SELECTION);
    }
    FreeBlocks(record);
  }
}

TEST_F(PageSetupTest, ScreenShowsTheFlatHandheldDialog) {
  PAGESETUPDLGW record = PrintRecord(PSD_SELECTION, {100, 0, 0, 0});
  Script script;
  script.Do("picture", [] {
    ExpectScreen("page_setup");
    return Ok();
  }).ConfirmPageSetup({});
  ASSERT_TRUE(RunScripted(script, [&] { return PageSetupDlgW(&record); }));
  FreeBlocks(record);
}

}  // namespace
}  // namespace ce::commdlg::testing
