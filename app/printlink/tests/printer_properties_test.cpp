// The printer properties ("About printer") over an owner window, with the ORB-60 on the virtual
// printer: what the printer reports (identity, capabilities, switches, the stored "JIS
// Default"), the off-line dialog after "Can not connect to a valid printer!", the cached record
// used without contacting the printer, check marks a tap cannot change, and the picture a
// person sees.
#include <filesystem>

#include "app/printlink/printer_properties_dialog.h"
#include "app/printlink/tests/printlink_fixture.h"
#include "app/res/printer_properties_ids.h"
#include "automation/automation.h"
#include "automation/script.h"
#include "ce/commctrl.h"
#include "framework/application.h"
#include "testing/golden.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

// Drives the printer properties dialog through a script over the fixture's owner window and checks
// what it shows against the virtual ORB-60's state. Each test first shapes the printer with
// ChangePrinter or the registry. ShowProperties then waits for the window captioned kCaption, runs
// the test's look steps and closes it with OK while ShowPrinterProperties is still running. The
// helpers read controls of the active dialog, so they only work inside a script step, and message
// boxes and page-setup requests are checked in the fixture's boxes_ and requests_ once the dialog
// has closed.
const std::filesystem::path kGoldenDir = CE_GOLDEN_DIR;
constexpr char16_t kCaption[] = u"About printer";
constexpr char16_t kOffLine[] = u"Printer is off line.";
// One check per capability in the list; ExpectOffLine compares against this many cleared checks,
// so a list of any other length fails it.
constexpr int kCapabilities = 11;

class PrinterPropertiesTest : public PrintLinkTest {
 protected:
  void SetUp() override {
    PrintLinkTest::SetUp();
    app_.SetRegistryKey(u"Merilon");
  }

  static void SetJisDefault(DWORD value) {
    HKEY key = nullptr;
    // ASSERT_EQ here returns only from this helper, not from the calling test, so a failed key
    // creation still lets the test go on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    RegSetValueExW(key, u"JIS Default", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }

  // Runs the menu command with `look` once the dialog is there, then closes it with OK.
  void ShowProperties(const std::function<void(Script&, HWND)>& look) {
    // The script is built and started before `show` runs, and the dialog's modal loop lets it act;
    // looks get a null HWND here and find the dialog through Dialog().
    RunScripted(kCaption, [&](Script& script) { look(script, nullptr); }, IDOK, [&] {
      ShowPrinterProperties(owner_, nullptr);
      return 0;
    });
  }
  static HWND Dialog() { return ce::automation::ActiveDialog(); }
  static HWND Item(int id) { return GetDlgItem(Dialog(), id); }
  static std::u16string TextOf(int id) {
    WCHAR text[128] = {};
    GetWindowTextW(Item(id), text, 128);
    return text;
  }
  static std::vector<bool> Checks() {
    std::vector<bool> checks;
    HWND list = Item(res::kCapabilityList);
    // One entry per list item, in item order, true when the item's check state is non-zero.
    for (int i = 0; i < ListView_GetItemCount(list); ++i) checks.push_back(ListView_GetCheckState(list, i) != 0);
    return checks;
  }
  static void ExpectOffLine() {
    EXPECT_EQ(TextOf(res::kIdentityText), kOffLine);
    EXPECT_EQ(Checks(), std::vector<bool>(kCapabilities, false));
    // Off line, the list and the switch group with its label are disabled, and each switch check
    // from the first through JIS Default is both disabled and cleared.
    for (int id : {int(res::kCapabilityList), int(res::kSwitchesGroup), int(res::kSwitchesOnLabel)})
      EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
    for (int id = res::kFirstSwitchCheck; id <= res::kJisDefaultCheck; ++id) {
      EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
      EXPECT_EQ(IsDlgButtonChecked(Dialog(), id), UINT(BST_UNCHECKED)) << id;
    }
    EXPECT_EQ(TextOf(res::kVersionText), u"QAVO Vostrel ver 1.2 (563)");
  }

  // Caches the record as an earlier print would.
  void CacheRecord() {
    // Opening with kPageSetupReturnDefault asks for no dialog, and a good open fills the
    // information cache that GetPrinterInfo(nullptr) then returns.
    HDC dc = OpenPrinterDC(owner_, nullptr, nullptr, nullptr, nullptr, kPageSetupReturnDefault, nullptr);
    ASSERT_NE(dc, nullptr);
    DeleteDC(dc);
    ASSERT_NE(GetPrinterInfo(nullptr), nullptr);
  }

  ce::fw::Application app_{u"Vostrel"};
};

TEST_F(PrinterPropertiesTest, ShowsWhatThePrinterReportsAboutItself) {
  ChangePrinter([](orb60::PrinterState& s) {
    s.capabilities = 0;
    s.Set(orb60::Capability::kCardReader, true);
    s.Set(orb60::Capability::kKanji, true);
    s.Set(orb60::Capability::kBlackMark, true);
    s.Set(orb60::Capability::kBarcodeReader, true);
    s.switches = 0b1000101;
  });
  SetJisDefault(1);
  ShowProperties([&](Script& script, HWND) {
    script.Do("look", [&] {
      EXPECT_EQ(TextOf(res::kIdentityText), u"ORB-60 Virtual  Firm. 200");
      EXPECT_EQ(TextOf(res::kVersionText), u"QAVO Vostrel ver 1.2 (563)");
      // Eleven checks, one per capability; the four capabilities set above are the four true
      // entries.
      EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, false, true, false, false, false, false, true, true}));
      HWND list = Item(res::kCapabilityList);
      WCHAR text[64] = {};
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = 64;
      // LVM_GETITEMTEXTW takes the item index as wParam and fills the buffer named in the LVITEMW;
      // item 2 is the third capability.
      SendMessageW(list, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&item));
      EXPECT_EQ(std::u16string(text), u"Three Head MC Reader at Once");
      // Both bits of 0x24 must be set in the list's extended style, not just one of them.
      EXPECT_EQ(ListView_GetExtendedListViewStyle(list) & 0x24, 0x24u);
      // The first seven follow 0b1000101 from its lowest bit, with bits 0, 2 and 6 set; the eighth
      // is checked with JIS Default stored as 1 above.
      const bool expected_switches[] = {true, false, true, false, false, false, true, true};
      for (int i = 0; i < 8; ++i)
        EXPECT_EQ(IsDlgButtonChecked(Dialog(), res::kFirstSwitchCheck + i), UINT(expected_switches[i])) << i;
      EXPECT_TRUE(IsWindowEnabled(list));
      return ce::Ok();
    });
  });
  EXPECT_TRUE(boxes_.empty());
  // Exactly one page-setup request: the properties dialog opens the printer once to read it.
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].flags & kPageSetupReturnDefault, kPageSetupReturnDefault) << "no page-setup dialog";
}

TEST_F(PrinterPropertiesTest, OffLineSaysSoAndDisablesEverything) {
  script_.driver = u"otherprinter.dll";  // answers, but as no ORB-60
  size_t boxes_before_dialog = 0;
  ShowProperties([&](Script& script, HWND) {
    script.Do("look", [&] {
      boxes_before_dialog = boxes_.size();
      ExpectOffLine();
      return ce::Ok();
    });
  });
  // The one box was already shown and closed by the fixture before the dialog appeared.
  EXPECT_EQ(boxes_before_dialog, 1u);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Can not connect to a valid printer!"});
}

TEST_F(PrinterPropertiesTest, ARecordWithoutIdentityCountsAsNone) {
  ChangePrinter([](orb60::PrinterState& s) {
    // Every switch and capability bit is set, yet an empty identity still makes the dialog show
    // the off-line state.
    s.identity.clear();
    s.switches = 0x7F;
    s.capabilities = 0x7FF;
  });
  ShowProperties([&](Script& script, HWND) {
    script.Do("look", [&] {
      ExpectOffLine();
      return ce::Ok();
    });
  });
  // Unlike the printer that is no ORB-60, this case shows no message box.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PrinterPropertiesTest, TheCachedRecordIsShownWithoutContactingThePrinter) {
  CacheRecord();
  // Cleared so that only the properties dialog's own requests are counted below.
  requests_.clear();
  script_.driver = u"otherprinter.dll";  // the ORB-60 is gone now
  ShowProperties([&](Script& script, HWND) {
    script.Do("look", [&] {
      EXPECT_EQ(TextOf(res::kIdentityText), u"ORB-60 Virtual  Firm. 200");
      return ce::Ok();
    });
  });
  // No page-setup request at all: the dialog used the record cached by CacheRecord instead of
  // opening the printer.
  EXPECT_TRUE(requests_.empty());
  EXPECT_TRUE(boxes_.empty());
}

// The centre of an item's check box on the screen.
POINT CheckBoxPoint(HWND list, int item) {
  RECT box{};
  box.left = LVIR_ICON;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&box));
  POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  // Turned from the list's client coordinates into screen coordinates for TapPoint.
  ClientToScreen(list, &centre);
  return centre;
}

TEST_F(PrinterPropertiesTest, TappingACapabilityLeavesItUnchanged) {
  ChangePrinter([](orb60::PrinterState& s) {
    s.capabilities = 0;
    s.Set(orb60::Capability::kCardReader, true);
  });
  ShowProperties([&](Script& script, HWND) {
    // Item 0 starts cleared and item 1 checked, so both directions of a change are tried.
    for (int item : {0, 1}) {
      script.Do("tap the check box", [item] {
        POINT at = CheckBoxPoint(Item(res::kCapabilityList), item);
        return ce::automation::TapPoint(at);
      });
    }
    script.Do("look", [&] {
      // Unchanged after both taps: only the card reader's check at index 1.
      EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, false, false, false, false, false, false, false, false}));
      return ce::Ok();
    });
  });
}

TEST_F(PrinterPropertiesTest, ScreenShowsTheDialogAsAPersonSeesIt) {
  const std::filesystem::path scratch = ce::testing::MakeScratchFolder("vostrel_properties");
  const std::filesystem::path shot = scratch / "printer_properties_dialog.png";
  ChangePrinter([](orb60::PrinterState& s) {
    s.Set(orb60::Capability::kCardReader, true);
    s.Set(orb60::Capability::kBlackMark, true);
    s.switches = 0b0000011;
  });
  // The screenshot is taken while the dialog is up, before the scripted OK closes it.
  ShowProperties([&](Script& script, HWND) { script.SaveScreenshot(shot); });
  ce::testing::ExpectMatchesGolden(shot, kGoldenDir, "printer_properties_dialog");
  std::error_code ec;
  // The error_code overload keeps a failed clean-up from throwing out of the test.
  std::filesystem::remove_all(scratch, ec);
}

}  // namespace
}  // namespace vostrel::testing
