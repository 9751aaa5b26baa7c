// The printer open: the page-setup record it fills, what it reads back, the DCs it refuses,
// the information cache, and the stored settings.
#include "app/printlink/tests/printlink_fixture.h"

#include "ce/registry.h"
#include "kernel/builtin_modules.h"
#include "automation/automation.h"
#include "automation/script.h"
#include "kit/busy.h"

namespace vostrel::testing {
namespace {

using PrinterSessionTest = PrintLinkTest;
using ce::automation::DialogAnswer;
using ce::automation::PageOrientation;
using ce::automation::PageRange;
using ce::automation::Script;

// Covers OpenPrinterDC from the page-setup request it builds to the DC it returns, together with
// the printer information cache, the stored printer settings and the choice between the platform's
// document calls and their escape forms. Most tests steer the fixture's scripted page-setup answer
// through script_, then read requests_ and returned_blocks_ to see what the open asked for and
// released; a few swap in their own runner or the real dialog. PrinterSettingTest writes registry
// values directly and reads them back through ReadPrinterSetting. BlockFreed takes a LocalSize of
// 0 as the sign that the open released a block the answer handed over.
bool BlockFreed(HGLOBAL block) { return LocalSize(block) == 0; }

TEST_F(PrinterSessionTest, ConfirmedPageSetupGivesAnOrb60DcAndItsChoices) {
  // Sevens are written in first so the test can see that the open overwrote them; selection 1
  // offers printing the selection.
  BYTE cancelled = 7, selection = 1, portrait = 7;
  // These margins go into the request, and the script's 100, 200, 300, 400 come back out.
  RECT margins{1, 2, 3, 4};
  script_.choose_selection = true;
  HDC dc = OpenPrinterDC(owner_, nullptr, &cancelled, &selection, &portrait, 0x310, &margins);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(selection, 1);
  EXPECT_EQ(portrait, 1);
  EXPECT_EQ(margins.left, 100);
  EXPECT_EQ(margins.bottom, 400);
  ASSERT_EQ(requests_.size(), 1u);
  // The open adds 0x200B to the caller's 0x310, and 0x20000000 because a selection was offered on
  // entry.
  EXPECT_EQ(requests_[0].flags, 0x310u | 0x200Bu | 0x20000000u);
  EXPECT_EQ(requests_[0].owner, owner_);
  EXPECT_EQ(requests_[0].hook, &PageSetupHook);
  EXPECT_EQ(requests_[0].margins.right, 3);
  // Both blocks of the answer, device mode and device names, are freed by the open once the DC is
  // made.
  EXPECT_TRUE(BlockFreed(returned_blocks_[0]) && BlockFreed(returned_blocks_[1]));
  EXPECT_TRUE(IsWindowEnabled(owner_)) << "the busy indicator has ended";
  EXPECT_TRUE(boxes_.empty()) << "the open itself reports nothing";
  DeleteDC(dc);
}

TEST_F(PrinterSessionTest, OutValuesFollowTheChoice) {
  struct Case {
    short orientation;
    bool choose_selection;
    BYTE offered;
    BYTE portrait, selection;
    DWORD selection_flag;
  } cases[] = {
      {2, false, 1, 0, 0, 0x20000000},  // landscape, the whole text
      {1, false, 0, 1, 0, 0},           // nothing offered
      {3, true, 1, 1, 1, 0x20000000},   // orientation AND 1
  };
  // Each case starts with a fresh requests_, so requests_[0] is this case's request. Orientation 2
  // gives portrait 0, 1 gives 1, and 3 gives 1 since only its lowest bit counts; selection comes
  // out 1 only when it was offered and chosen, and 0x20000000 is in the request only when it was
  // offered.
  for (const Case& c : cases) {
    requests_.clear();
    script_.orientation = c.orientation;
    script_.choose_selection = c.choose_selection;
    BYTE selection = c.offered, portrait = 9;
    HDC dc = OpenPrinterDC(owner_, nullptr, nullptr, &selection, &portrait, 0x10, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(portrait, c.portrait);
    EXPECT_EQ(selection, c.selection);
    EXPECT_EQ(requests_[0].flags & 0x20000000u, c.selection_flag);
    DeleteDC(dc);
  }
}

TEST_F(PrinterSessionTest, CancelledOrIncompletePageSetupIsSilentAndFreesTheBlocks) {
  struct Case {
    const char* what;
    bool confirm, devmode, devnames;
  } cases[] = {
      {"cancelled", false, true, true},
      {"no device mode", true, false, true},
      {"no device names", true, true, false},
  };
  // returned_blocks_ holds the blocks of this case's answer; the null one of a case without device
  // mode or names is skipped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    script_.confirm = c.confirm;
    script_.devmode = c.devmode;
    script_.devnames = c.devnames;
    BYTE cancelled = 0, portrait = 9;
    EXPECT_EQ(OpenPrinterDC(owner_, nullptr, &cancelled, nullptr, &portrait, 0x10, nullptr), nullptr);
    // Every one of these is reported as a cancel, 1, unlike a printer that cannot be reached.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(portrait, 9) << "written only with a DC";
    for (HGLOBAL block : returned_blocks_)
      if (block) {
        EXPECT_TRUE(BlockFreed(block));
      }
  }
}

TEST_F(PrinterSessionTest, APrinterThatIsNoOrb60OrCannotBeOpenedGivesNoDc) {
  struct Case {
    const char16_t* driver;
    const char16_t* port;
  } cases[] = {
      {u"otherprinter.dll", u"VIRTUAL:"},  // made, but escape 8 knows nothing of 7000
      {u"nosuchdriver.dll", u"VIRTUAL:"},  // CreateDCW fails
  };
  for (const Case& c : cases) {
    script_.driver = c.driver;
    script_.port = c.port;
    BYTE cancelled = 9, portrait = 9;
    // The DC made for a foreign driver and the failed CreateDCW end the same way: no DC, the owner
    // enabled again and no cached information.
    EXPECT_EQ(OpenPrinterDC(owner_, nullptr, &cancelled, nullptr, &portrait, 0x10000010, nullptr), nullptr);
    EXPECT_EQ(cancelled, 0) << "the caller says the printer could not be reached";
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(GetPrinterInfo(nullptr), nullptr) << "no information without an ORB-60";
  }
}

TEST_F(PrinterSessionTest, HostileDeviceNamesAreRefused) {
  HGLOBAL devmode = MakeDevmode(1);
  // Twelve bytes: the 8 bytes of offsets and room for two characters, where an offset of 500
  // characters alone would need 1000 bytes.
  auto* names = static_cast<BYTE*>(LocalAlloc(LPTR, 12));
  WORD offsets[4] = {4, 500, 0x7FFF, 0};  // past the block's end
  std::memcpy(names, offsets, sizeof offsets);
  // This runner replaces the fixture's, so nothing goes to requests_ and the block handed over is
  // this hand-made one.
  SetPageSetupRunner([&](const PageSetupRequest&) {
    PageSetupAnswer answer;
    answer.confirmed = true;
    answer.devmode = devmode;
    answer.devnames = names;
    return answer;
  });
  BYTE cancelled = 9;
  EXPECT_EQ(OpenPrinterDC(owner_, nullptr, &cancelled, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(PrinterSessionTest, TheDefaultPrinterBecomesTheOrb60) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Printers", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
  // 12 bytes: the five characters of "Other" and the zero.
  RegSetValueExW(key, u"DefaultPrinter", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"Other"), 12);
  HDC dc = OpenPrinterDC(owner_, nullptr, nullptr, nullptr, nullptr, kPageSetupReturnDefault, nullptr);
  ASSERT_NE(dc, nullptr);
  WCHAR name[32] = {};
  DWORD type = 0, size = sizeof name;
  ASSERT_EQ(RegQueryValueExW(key, u"DefaultPrinter", nullptr, &type, reinterpret_cast<BYTE*>(name), &size), 0);
  RegCloseKey(key);
  EXPECT_EQ(std::u16string(name), u"ORB-60");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 14u) << "the terminating zero is counted";
  // No 0x20000000, as no selection pointer is passed; the rest is the default request with the
  // added 0x200B.
  EXPECT_EQ(requests_[0].flags, 0x400u | 0x200Bu);
  DeleteDC(dc);
}

TEST_F(PrinterSessionTest, InformationIsReadByTheFirstGoodOpenAndNeverRefreshed) {
  script_.driver = u"otherprinter.dll";
  EXPECT_EQ(OpenPrinterDC(owner_, nullptr, nullptr, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(GetPrinterInfo(nullptr), nullptr) << "a failed open leaves the cache empty";

  // The virtual printer now reports "First printer", read by the next good open.
  ChangePrinter([](orb60::PrinterState& state) { state.identity = "First printer"; });
  script_.driver = u"orb60.dll";
  HDC dc = OpenPrinterDC(owner_, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  ASSERT_NE(dc, nullptr);
  const PrinterInfo* info = GetPrinterInfo(nullptr);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->Identity().starts_with("First printer")) << info->Identity();
  DeleteDC(dc);

  ChangePrinter([](orb60::PrinterState& state) {
    state.identity = "Second printer";
    state.Set(orb60::Capability(kCapKanji), true);
  });
  // The printer now reports another identity and the Kanji capability, yet the open reuses the
  // cached record untouched.
  dc = OpenPrinterDC(owner_, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  ASSERT_NE(dc, nullptr);
  // The same pointer comes back for the DC as for nullptr earlier: one cache, not one record per
  // DC.
  EXPECT_EQ(GetPrinterInfo(dc), info);
  EXPECT_TRUE(GetPrinterInfo(dc)->Identity().starts_with("First printer")) << "never refreshed";
  EXPECT_FALSE(GetPrinterInfo(dc)->HasCapability(kCapKanji));
  DeleteDC(dc);
}

TEST_F(PrinterSessionTest, CapabilitiesUseSevenBitsPerByte) {
  PrinterInfo info;
  // Capability bits start at byte 27, seven to a byte: 0x7F sets all of 0 to 6.
  info.bytes[27] = 0x7F;
  // 0x05 sets bits 0 and 2 of the next byte, which count as capabilities 7 and 9; 11 stays clear.
  info.bytes[28] = 0x05;
  info.bytes[31] = 0xFF;
  for (int k = 0; k <= 6; ++k) EXPECT_TRUE(info.HasCapability(k)) << k;
  EXPECT_TRUE(info.HasCapability(kCapUpgradableFirmware));
  EXPECT_FALSE(info.HasCapability(kCapKorean));
  EXPECT_TRUE(info.HasCapability(kCapBlackMark));
  EXPECT_FALSE(info.HasCapability(11));
  EXPECT_EQ(info.Switches(), 0x7F);
  info.bytes.fill('A');
  EXPECT_EQ(info.Identity().size(), 27u) << "an identity without a zero ends at 27 bytes";
}

class PrinterSettingTest : public PrintLinkTest {
 protected:
  static void SetText(const char16_t* path, const char16_t* name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    // The size counts the terminating zero, (size + 1) * 2 bytes, so "3" is written as 4 bytes.
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD((text.size() + 1) * 2));
    RegCloseKey(key);
  }
  static void SetNumber(const char16_t* path, const char16_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  static void DeleteKey(const char16_t* path) { RegDeleteKeyW(HKEY_LOCAL_MACHINE, path); }
};

TEST_F(PrinterSettingTest, StoredSettingsOfThePrinterNamedByTheControlPanelKey) {
  SetNumber(u"Printers\\ORB-60", u"Auto Feed", 48);
  SetNumber(u"Printers\\ORB-60", u"JIS Default", 1);
  SetText(u"Printers\\ORB-60", u"Density Level", u"3");
  EXPECT_EQ(ReadPrinterSetting(kSettingAutoFeed), 48u);
  EXPECT_EQ(ReadPrinterSetting(kSettingJisDefault), 1u);
  EXPECT_EQ(ReadPrinterSetting(0), 0u) << "a string is no setting";
  EXPECT_EQ(ReadPrinterSetting(18), 0u) << "not stored";
  EXPECT_EQ(ReadPrinterSetting(-1), 0u);
  EXPECT_EQ(ReadPrinterSetting(19), 0u);

  // A default value naming "Other" moves every read to Printers\Other.
  SetText(u"ControlPanel\\QAVO ORB-60 Printer", nullptr, u"Other");
  SetNumber(u"Printers\\Other", u"Auto Feed", 7);
  EXPECT_EQ(ReadPrinterSetting(kSettingAutoFeed), 7u) << "the key the control panel names";
}

TEST_F(PrinterSettingTest, EverySettingReadsZeroWhenAKeyIsMissing) {
  SetNumber(u"Printers\\ORB-60", u"Auto Feed", 48);
  struct Case {
    const char* what;
    std::function<void()> breakit;
  } cases[] = {
      {"printer's key missing", [] { DeleteKey(u"Printers\\ORB-60"); }},
      {"name empty", [] { SetText(u"ControlPanel\\QAVO ORB-60 Printer", nullptr, u""); }},
      {"name not a string", [] { SetNumber(u"ControlPanel\\QAVO ORB-60 Printer", nullptr, 5); }},
      {"control-panel key missing", [] { DeleteKey(u"ControlPanel\\QAVO ORB-60 Printer"); }},
  };
  // The breaks add up: no case is undone, so each later case runs with the earlier keys already
  // broken or deleted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.breakit();
    for (int index = 0; index < static_cast<int>(PrinterSettingNames.size()); ++index)
      EXPECT_EQ(ReadPrinterSetting(index), 0u) << index;
  }
}

TEST_F(PrinterSessionTest, OneMissingDocumentCallSwitchesAllSevenToEscapes) {
  LoadPrintEntryPoints();
  ASSERT_TRUE(GetPrintEntryPoints().Complete());
  HDC dc = OpenPrinterDC(owner_, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  EXPECT_FALSE(UsesEscapeForms(GetPrintEntryPoints())) << "all seven found: the platform's own";
  DeleteDC(dc);

  // While this object lives, TransparentImage is missing from coredll.dll; the entry points must
  // be loaded again for that to be seen.
  ce::HiddenExport hidden(u"coredll.dll", "TransparentImage");
  LoadPrintEntryPoints();
  EXPECT_FALSE(GetPrintEntryPoints().Complete());
  EXPECT_NE(GetPrintEntryPoints().StartDocW, nullptr) << "the others are found";
  dc = OpenPrinterDC(owner_, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(UsesEscapeForms(GetPrintEntryPoints()));
  DeleteDC(dc);
}

// The hook hands every message to the default window procedure, as the handheld's does; the
// real page-setup dialog still confirms, cancels and closes with it.
TEST_F(PrinterSessionTest, ThePageSetupHookWorksWithTheRealDialog) {
  // Titled "Page Setup", ten characters, so WM_GETTEXTLENGTH answers 10 when the hook passes it
  // on.
  HWND plain = CreateWindowExW(0, u"OwnerWindow", u"Page Setup", WS_POPUP, 0, 0, 10, 10, owner_, nullptr, nullptr,
                               nullptr);
  EXPECT_EQ(PageSetupHook(plain, WM_GETTEXTLENGTH, 0, 0), 10u) << "the default window procedure's answer";
  DestroyWindow(plain);

  // With no runner the open shows the platform's own page-setup dialog, which the script below
  // works.
  SetPageSetupRunner(nullptr);
  struct Case {
    const char* name;
    std::function<void(Script&)> act;
    bool made;
  };
  const Case cases[] = {
      {"confirmed", [](Script& s) { s.ConfirmPageSetup({PageRange::Selection}); }, true},
      {"cancelled", [](Script& s) { s.ConfirmPageSetup({PageRange::All, PageOrientation::AsOffered, DialogAnswer::Cancel}); },
       false},
      {"closed",
       [](Script& s) {
         s.Do("close", [] {
           return PostMessageW(ce::automation::FindPageSetupDialog(), WM_CLOSE, 0, 0) ? ce::Ok() : ce::Status(ce::Error{1});
         });
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The input panel is shown first, so the marked step can see that opening the dialog put it
    // away.
    SipShowIM(SIPF_ON);
    Script script;
    // This step runs only once the page-setup dialog can be found, which the second function
    // checks.
    script.Do("marked", [] {
      HWND dialog = ce::automation::FindPageSetupDialog();
      EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & kit::kKeepDoneButtonExStyle);
      SIPINFO sip{};
      sip.cbSize = sizeof sip;
      EXPECT_TRUE(SipGetInfo(&sip));
      EXPECT_FALSE(sip.fdwFlags & SIPF_ON) << "the input panel is put away";
      EXPECT_EQ(GetForegroundWindow(), dialog);
      return ce::Ok();
    }, [] { return ce::automation::FindPageSetupDialog() != nullptr; });
    c.act(script);
    script.Start();
    BYTE cancelled = 9, selection = 1;
    RECT margins{100, 0, 0, 0};
    // Selection 1 and a left margin of 100 go in; a confirmed dialog must leave both as they were.
    HDC dc = OpenPrinterDC(owner_, nullptr, &cancelled, &selection, nullptr, 0x310, &margins);
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
    EXPECT_EQ(dc != nullptr, c.made);
    // Closing the dialog counts as a cancel, the same 1 as the Cancel button.
    EXPECT_EQ(cancelled, c.made ? 0 : 1);
    if (c.made) {
      EXPECT_EQ(selection, 1);
      EXPECT_EQ(margins.left, 100);
    }
    EXPECT_EQ(ce::automation::FindPageSetupDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    if (dc) DeleteDC(dc);
  }
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace vostrel::testing
