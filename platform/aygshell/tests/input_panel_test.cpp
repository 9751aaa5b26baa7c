/*
 * Tests the input panel state kept by the shell: the SIPINFO record read and written through
 * SHSipInfo, the notices sent on change, the SHSipPreference moves, the SIPPREF control, and how
 * SHInitDialog sizes a dialog around the panel and the bars. On this 240 by 320 screen the taskbar
 * ends at y 26, the panel spans y 214 to 294 when up, and the menu bar starts at 294. Every
 * expected rectangle follows from those edges.
 */
#include <cstring>

#include "aygshell/input_panel.h"
#include "aygshell/tests/shell_fixture.h"

namespace ce::aygshell::testing {
namespace {

using InputPanelTest = ShellTest;

// Reads the panel state through SipGetInfo rather than SHSipInfo. A failed read is reported, and
// the zeroed flags then give false.
bool PanelShown() {
  SIPINFO info{};
  info.cbSize = sizeof info;
  EXPECT_TRUE(SipGetInfo(&info));
  return info.fdwFlags & SIPF_ON;
}

TEST_F(InputPanelTest, RecordRoundTripSwitchesThePanelOff) {
  // What the busy dialogs do: read with 225, clear the flags, write back with 224.
  for (DWORD size : {DWORD{SIPINFO_HANDHELD_SIZE}, DWORD{sizeof(SIPINFO)}}) {
    SCOPED_TRACE(size);
    SIPINFO up{};
    up.cbSize = sizeof up;
    up.fdwFlags = SIPF_ON | SIPF_DOCKED;
    ASSERT_TRUE(SipSetInfo(&up));
    SIPINFO info;
    // Filling the record with 0xCC shows which fields the read overwrites; every checked field
    // must come back with a real value.
    std::memset(&info, 0xCC, sizeof info);
    info.cbSize = size;
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    EXPECT_EQ(info.cbSize, size);
    EXPECT_EQ(info.fdwFlags, static_cast<DWORD>(SIPF_ON | SIPF_DOCKED));
    // The panel is 80 pixels high, from 214 to 294. The visible desktop runs from the taskbar's
    // bottom at 26 to the panel's top at 214.
    EXPECT_EQ(info.rcSipRect.top, 214);
    EXPECT_EQ(info.rcSipRect.bottom, 294);
    EXPECT_EQ(info.rcVisibleDesktop.top, 26);
    EXPECT_EQ(info.rcVisibleDesktop.bottom, 214);
    EXPECT_EQ(info.dwImDataSize, 0u);
    // pvImData is checked only when the caller's size covers it.
    if (size == sizeof(SIPINFO)) {
      EXPECT_EQ(info.pvImData, nullptr);
    }
    // Writing the record back with no flags lowers the panel.
    info.fdwFlags = 0;
    ASSERT_TRUE(SHSipInfo(SPI_SETSIPINFO, 0, &info, 0));
    EXPECT_FALSE(PanelShown());
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
    EXPECT_EQ(info.fdwFlags, 0u);
    EXPECT_EQ(info.rcVisibleDesktop.bottom, 294) << "down to the menu bar";
  }
}

TEST_F(InputPanelTest, BadRequestsAreRefused) {
  SIPINFO info{};
  // 40 matches neither accepted size, so even a read is refused with ERROR_INVALID_PARAMETER.
  info.cbSize = 40;
  EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, nullptr, 0));
  info.cbSize = SIPINFO_HANDHELD_SIZE;
  // 226 is neither the get nor the set action, 0x100 is not a known flag and 7 is not accepted by
  // SipShowIM; each call is refused.
  EXPECT_FALSE(SHSipInfo(226, 0, &info, 0));
  info.fdwFlags = 0x100;
  EXPECT_FALSE(SHSipInfo(SPI_SETSIPINFO, 0, &info, 0));
  EXPECT_FALSE(SipShowIM(7));
}

TEST_F(InputPanelTest, PanelChangesAreAnnounced) {
  HWND window = MakeWindow();
  // Empties the posted queue first, so only messages caused by the two calls below are counted.
  TakePosted();
  SipShowIM(SIPF_ON);
  SipShowIM(SIPF_ON);  // no change, no news
  // Exactly one WM_SETTINGCHANGE is posted, to the window, with SPI_SETSIPINFO as its wparam.
  EXPECT_EQ(TakePosted(WM_SETTINGCHANGE),
            (std::vector<PostedMessage>{{window, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0}}));
}

TEST_F(InputPanelTest, PreferenceMovesThePanel) {
  HWND window = MakeWindow();
  struct Step {
    SIPSTATE state;
    bool shown;
  } steps[] = {{SIP_UP, true}, {SIP_UNCHANGED, true}, {SIP_FORCEDOWN, false},
               {SIP_UP, true}, {SIP_DOWN, false},     {SIP_INPUTDIALOG, false}};
  // The steps run in order and each starts from the state the one before left. SIP_UNCHANGED keeps
  // the panel up, SIP_FORCEDOWN and SIP_DOWN lower it, and SIP_INPUTDIALOG leaves a lowered panel
  // down.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.state);
    ASSERT_TRUE(SHSipPreference(window, step.state));
    EXPECT_EQ(PanelShown(), step.shown);
  }
  // A state outside the enum and a handle that names no window are both refused.
  EXPECT_FALSE(SHSipPreference(window, static_cast<SIPSTATE>(9)));
  EXPECT_FALSE(SHSipPreference(reinterpret_cast<HWND>(0x4321), SIP_UP));
}

TEST_F(InputPanelTest, SipPrefControlKeepsThePanelDown) {
  // SHInitExtraControls registers the SIPPREF class, so it must run before CreateWindowExW.
  ASSERT_TRUE(SHInitExtraControls());
  HWND dialog = MakeWindow();
  // Raising the panel first makes its drop observable when the control is created.
  SipShowIM(SIPF_ON);
  HWND control = CreateWindowExW(0, u"SIPPREF", u"", WS_CHILD, 0, 0, 0, 0, dialog, nullptr, nullptr, nullptr);
  ASSERT_NE(control, nullptr) << "error " << GetLastError();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(State().wishes[dialog].sip_preference, SIP_DOWN);
}

TEST_F(InputPanelTest, InitDialogPlacesTheDialogBetweenTheBars) {
  struct Case {
    DWORD flags;
    bool panel_up_before;
    RECT place;
    bool done_button;
    bool panel_up_after;
  } cases[] = {
      // The applet's full-screen dialogs: flags 15.
      {SHIDIF_DONEBUTTON | SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN, true, {0, 26, 240, 294}, true, false},
      {SHIDIF_DONEBUTTON | SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN, true, {0, 26, 240, 294}, true, true},
      {SHIDIF_SIZEDLG, true, {0, 26, 240, 214}, false, true},
      {SHIDIF_SIZEDLG, false, {0, 26, 240, 294}, false, false},
      {SHIDIF_FULLSCREENNOMENUBAR, false, {0, 26, 240, 320}, false, false},
      {0, false, {10, 40, 110, 140}, false, false},
  };
  // With SHIDIF_SIZEDLGFULLSCREEN the dialog reaches the menu bar's top at 294 even with the panel
  // up. SHIDIF_SIZEDLG alone stops at the panel's top, 214, when the panel is up.
  // SHIDIF_FULLSCREENNOMENUBAR goes to the screen's bottom, 320.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    HWND dialog = MakeWindow(u"Dialog");
    // Position 10,40 with size 100 by 100 gives the rectangle 10,40,110,140, which the flags-0
    // case expects unchanged.
    MoveWindow(dialog, 10, 40, 100, 100, FALSE);
    SipShowIM(c.panel_up_before ? SIPF_ON : SIPF_OFF);
    SHINITDLGINFO init{SHIDIM_FLAGS, dialog, c.flags};
    ASSERT_TRUE(SHInitDialog(&init));
    RECT place{};
    GetWindowRect(dialog, &place);
    EXPECT_EQ(place.left, c.place.left);
    EXPECT_EQ(place.top, c.place.top);
    EXPECT_EQ(place.right, c.place.right);
    EXPECT_EQ(place.bottom, c.place.bottom);
    EXPECT_EQ((GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN) != 0, c.done_button);
    EXPECT_EQ(PanelShown(), c.panel_up_after);
    // Destroying each dialog keeps the next case from sharing its window.
    DestroyWindow(dialog);
  }
  // Without SHIDIM_FLAGS in the mask the call fails even though flags are given.
  SHINITDLGINFO no_mask{0, MakeWindow(), SHIDIF_DONEBUTTON};
  EXPECT_FALSE(SHInitDialog(&no_mask));
  SHINITDLGINFO no_window{SHIDIM_FLAGS, reinterpret_cast<HWND>(0x4321), 0};
  EXPECT_FALSE(SHInitDialog(&no_window));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
}  // namespace ce::aygshell::testing
