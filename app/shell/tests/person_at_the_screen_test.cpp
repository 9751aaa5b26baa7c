// Vostrel used as a person uses it: every tap and key goes in as the desktop's mouse and key
// events into the display (SDL, offscreen), and takes the whole way from there: hit testing,
// activation, capture, focus, the drop-down lists and the taskbar's buttons.
#include "app/res/main_dialog_ids.h"
#include "app/res/picture_print_ids.h"
#include "app/res/text_format_ids.h"
#include "app/textmode/text_format_settings.h"
#include "ce/commctrl.h"
#include "ce/commdlg_ids.h"
#include "app/shell/tests/shell_fixture.h"
#include "automation/automation.h"
#include "driver/virtual/virtual_printer.h"
#include "testing/display_events.h"
#include "user/controls_listbox.h"
#include "user/menu.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;
using ce::testing::MiddleOf;
using ce::testing::MiddleOfItem;
using ce::testing::PushTap;

// Caption of the preview that the picture picker opens.
constexpr char16_t kPictureCaption[] = u"Picture printing preview";
// Entry of the picture picker that is tapped; no test here writes this file.
constexpr char16_t kSamplePicture[] = u"\\My Documents\\Logo.png";
// The caption's "ok": the right end of the taskbar.
constexpr POINT kCaptionOk{227, 13};

// The lookup happens when it is called, so inside a Do step it finds the control of the dialog
// active at that moment.
HWND ControlOfActiveDialog(int id) {
  return ce::automation::FindControl(ce::automation::ActiveDialog(), id);
}

// The menu bar serving the dialog: a window of its own that the dialog owns.
HWND MenuBarOf(HWND dialog) {
  struct Search {
    HWND dialog;
    HWND bar = nullptr;
  } search{dialog};
  EnumWindows(
      [](HWND hwnd, LPARAM lparam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lparam);
        WCHAR name[64] = {};
        GetClassNameW(hwnd, name, 64);
        if (std::u16string_view(name) != MENUBAR_CLASSW || GetWindow(hwnd, GW_OWNER) != s->dialog) return TRUE;
        s->bar = hwnd;
        // FALSE stops EnumWindows at the first match.
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.bar;
}

// Integer division rounds down, e.g. left 10 and right 15 give 12.
POINT MiddleOfRect(RECT r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

bool Dropped(int combo_id) {
  HWND combo = ControlOfActiveDialog(combo_id);
  // A missing control counts as not dropped.
  return combo && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0);
}

class PersonAtTheScreenTest : public ScreenShellTest {
 protected:
  // A tap on the control's middle, as the mouse gives it.
  static void TapControl(Script& script, int id) {
    // The control is looked up when the step runs; if it is missing, the step fails with
    // ERROR_CONTROL_ID_NOT_FOUND.
    script.Do("tap " + std::to_string(id) + " with the stylus", [id] {
      HWND control = ControlOfActiveDialog(id);
      if (!control) return ce::Status(ce::Error{ERROR_CONTROL_ID_NOT_FOUND});
      PushTap(MiddleOf(control));
      return ce::Ok();
    });
  }
  // Drops the combo box with a tap and taps the item in its list.
  static void TapItem(Script& script, int combo_id, std::u16string item) {
    TapControl(script, combo_id);
    // The item is captured by value because the step runs after TapItem returns; Dropped is passed
    // as the step's condition, so the list must be down after the first tap.
    script.Do(
        "tap the item with the stylus",
        [combo_id, item] {
          HWND list = ce::user::DroppedListOf(ControlOfActiveDialog(combo_id));
          // A start index of -1 searches the whole list; a missing item gives a negative index and
          // ERROR_INVALID_INDEX.
          LRESULT index = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(item.c_str()));
          if (index < 0) return ce::Status(ce::Error{ERROR_INVALID_INDEX});
          PushTap(MiddleOfItem(list, static_cast<int>(index)));
          return ce::Ok();
        },
        [combo_id] { return Dropped(combo_id); });
  }

  // Drops the combo box with a tap and taps the item after the selected one.
  static void TapNextItem(Script& script, int combo_id) {
    TapControl(script, combo_id);
    script.Do(
        "tap the next item with the stylus",
        [combo_id] {
          HWND combo = ControlOfActiveDialog(combo_id);
          // With no selection CB_GETCURSEL gives -1, so the first item is tapped; with 5 items and
          // item 4 selected, next is 5 and the step fails.
          LRESULT next = SendMessageW(combo, CB_GETCURSEL, 0, 0) + 1;
          if (next >= SendMessageW(combo, CB_GETCOUNT, 0, 0)) return ce::Status(ce::Error{ERROR_INVALID_INDEX});
          HWND list = ce::user::DroppedListOf(combo);
          // A person taps only what the screen shows.
          RECT dropped{};
          GetWindowRect(list, &dropped);
          // A list reaching past either edge of the screen fails the step with
          // ERROR_INVALID_PARAMETER.
          if (dropped.left < 0 || dropped.right > GetSystemMetrics(SM_CXSCREEN))
            return ce::Status(ce::Error{ERROR_INVALID_PARAMETER});
          PushTap(MiddleOfItem(list, static_cast<int>(next)));
          return ce::Ok();
        },
        [combo_id] { return Dropped(combo_id); });
  }
  // Taps a button of the active dialog's menu bar, then the entry of the menu it opens.
  static void TapMenuCommand(Script& script, int button, UINT command) {
    script.Do("tap the menu bar's button", [button] {
      HWND bar = MenuBarOf(ce::automation::ActiveDialog());
      RECT r{};
      // TB_GETRECT takes the button's command id and gives client coordinates, which are turned
      // into screen coordinates below.
      if (!bar || !SendMessageW(bar, TB_GETRECT, static_cast<WPARAM>(button), reinterpret_cast<LPARAM>(&r)))
        return ce::Status(ce::Error{ERROR_CONTROL_ID_NOT_FOUND});
      POINT at = MiddleOfRect(r);
      ClientToScreen(bar, &at);
      PushTap(at);
      return ce::Ok();
    });
    script.Do(
        "tap the menu's entry",
        [command] {
          // The optional is dereferenced only after the condition below has seen the menu item on
          // screen.
          PushTap(MiddleOfRect(*ce::user::ShownMenuItemRect(command)));
          return ce::Ok();
        },
        [command] { return ce::user::ShownMenuItemRect(command).has_value(); });
  }
  // The page-setup dialog's own OK button.
  static void ConfirmPageSetupByTap(Script& script) {
    // The tap waits for the page-setup dialog's caption before looking for its OK control.
    script.WaitForWindow({ce::common_dialog_ids::kPageSetupCaption});
    TapControl(script, ce::common_dialog_ids::kConfirm);
  }
  // The caption's "ok" or "X" on the taskbar.
  static void TapCaptionButton(Script& script) {
    script.Do("tap the caption's button", [] {
      PushTap(kCaptionOk);
      return ce::Ok();
    });
  }

  // Printed jobs are read from the virtual printer's folder under the device root.
  std::vector<orb60::PrintedJob> Jobs() const { return orb60::ListJobs(device_.Root() / ".orb60"); }
};

TEST_F(PersonAtTheScreenTest, PicturePrintedWithTheStylusOnly) {
  Script script;
  script.Timeout(20000).WaitForWindow({kMainCaption});
  TapItem(script, res::kPicturePicker, kSamplePicture);
  script.WaitForWindow({kPictureCaption});
  TapControl(script, res::kStretchWidthRadio);
  script.ExpectChecked(res::kStretchWidthRadio, BST_CHECKED);
  TapItem(script, res::kHorizontalAlignCombo, u"Right");
  script.ExpectText(res::kHorizontalAlignCombo, u"Right");
  TapItem(script, res::kVerticalAlignCombo, u"Bottom");
  script.ExpectText(res::kVerticalAlignCombo, u"Bottom");
  TapCaptionButton(script);
  // Tapping the caption's "ok" brings up page setup; confirming it prints and closes the preview.
  ConfirmPageSetupByTap(script);
  script.WaitUntilClosed({kPictureCaption}).WaitForWindow({kMainCaption});
  TapMenuCommand(script, res::kOtherButton, res::kExitCommand);
  RunApplication(u"", script);

  std::vector<orb60::PrintedJob> jobs = Jobs();
  // Exactly one job, and its PNG must exist.
  ASSERT_EQ(jobs.size(), 1u) << "a receipt came out";
  EXPECT_TRUE(fs::exists(jobs[0].png));
  ce::fw::Profile profile = StoredProfile();
  // The stored numbers stand for the choices tapped, as the messages name them.
  EXPECT_EQ(profile.GetInt(u"Picture", u"Stretch", -1), 1u) << "Width only";
  EXPECT_EQ(profile.GetInt(u"Picture", u"HAlign", -1), 2u) << "Right";
  EXPECT_EQ(profile.GetInt(u"Picture", u"VAlign", -1), 2u) << "Bottom";
}

TEST_F(PersonAtTheScreenTest, TabControlsInsideTheirGroupBoxTakeTheStylus) {
  LRESULT before = -1, after_up_down = -1, after_slider = -1, ticks_before = -1, ticks_after = -1,
          ticks_deleted = -1;
  auto slider = [] { return ControlOfActiveDialog(res::kTabSlider); };
  LRESULT code_page_before = -1, code_page_picked = -1;
  UINT code_page_of_pick = 0;
  Script script;
  script.Timeout(20000).WaitForWindow({kMainCaption});
  TapMenuCommand(script, res::kOtherButton, res::kTextFormattingCommand);
  script.WaitForWindow({u"Text formatting"}).Do("note the code page", [&] {
    code_page_before = SendMessageW(ControlOfActiveDialog(res::kCodePageList), CB_GETCURSEL, 0, 0);
    return ce::Ok();
  });
  // The code-page list asks for more than the screen's width: it drops on the screen.
  TapNextItem(script, res::kCodePageList);
  script.Do("note the code page picked", [&] {
    HWND list = ControlOfActiveDialog(res::kCodePageList);
    code_page_picked = SendMessageW(list, CB_GETCURSEL, 0, 0);
    // The code page number of the picked entry is its item data, which the profile must hold after
    // the dialog closes.
    code_page_of_pick = static_cast<UINT>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(code_page_picked), 0));
    return ce::Ok();
  });
  script
      .Do("tap the up-down's forward arrow", [&] {
        before = SendMessageW(slider(), TBM_GETPOS, 0, 0);
        HWND up_down = ControlOfActiveDialog(res::kTabPositionUpDown);
        RECT r{};
        GetWindowRect(up_down, &r);
        bool across = (GetWindowLongW(up_down, GWL_STYLE) & UDS_HORZ) != 0;
        // A horizontal up-down is tapped 3 pixels inside its right end, a vertical one 3 pixels
        // below its top, where the forward arrow lies.
        PushTap(across ? POINT{r.right - 3, (r.top + r.bottom) / 2} : POINT{(r.left + r.right) / 2, r.top + 3});
        return ce::Ok();
      })
      .Do("tap the slider right of its thumb", [&] {
        after_up_down = SendMessageW(slider(), TBM_GETPOS, 0, 0);
        RECT r{};
        GetWindowRect(slider(), &r);
        // Six pixels inside the slider's right end, beside the thumb, so the tap pages the slider
        // towards it.
        PushTap(POINT{r.right - 6, (r.top + r.bottom) / 2});
        return ce::Ok();
      })
      .Do("note the slider", [&] {
        after_slider = SendMessageW(slider(), TBM_GETPOS, 0, 0);
        ticks_before = SendMessageW(slider(), TBM_GETNUMTICS, 0, 0);
        return ce::Ok();
      });
  TapControl(script, res::kAddTabButton);
  script.Do("count the ticks", [&] {
    ticks_after = SendMessageW(slider(), TBM_GETNUMTICS, 0, 0);
    return ce::Ok();
  });
  TapControl(script, res::kDeleteTabButton);
  script.Do("count the ticks again", [&] {
    ticks_deleted = SendMessageW(slider(), TBM_GETNUMTICS, 0, 0);
    return ce::Ok();
  });
  TapCaptionButton(script);
  script.WaitUntilClosed({u"Text formatting"});
  TapMenuCommand(script, res::kOtherButton, res::kExitCommand);
  RunApplication(u"", script);
  // One tap of the up-down must move the slider position by exactly one.
  EXPECT_EQ(after_up_down, before + 1) << "the up-down moves the slider by one";
  EXPECT_GT(after_slider, after_up_down) << "a tap beside the thumb pages towards it";
  EXPECT_EQ(ticks_after, ticks_before + 1) << "\"Add Tab\" adds a stop";
  EXPECT_EQ(ticks_deleted, ticks_before) << "\"Del Tab\" takes it away";
  EXPECT_EQ(code_page_picked, code_page_before + 1) << "the tapped code page is selected";
  ce::fw::Profile profile = StoredProfile();
  EXPECT_EQ(profile.GetInt(kTextFormatSection, text_format_keys::kCodePage, 0), code_page_of_pick);
  // A missing key gives an empty vector, which fails the assertion below.
  std::vector<BYTE> tabs = profile.GetBinary(kTextFormatSection, text_format_keys::kTabulators).value_or(std::vector<BYTE>{});
  ASSERT_FALSE(tabs.empty());
  // The stored stops are bytes; the value after_slider - 1 must not be among them once the added
  // stop is deleted.
  EXPECT_EQ(std::find(tabs.begin(), tabs.end(), static_cast<BYTE>(after_slider - 1)), tabs.end())
      << "the stop added and deleted again is not kept";
}

}  // namespace
}  // namespace vostrel::testing
