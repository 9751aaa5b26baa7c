// What the busy indicator's tests share: a device and an empty window system per test, a
// program string table and a second module with a table of its own (the applet's), a busy
// dialog, a main window with a title, and a command bar whose buttons are recorded.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ce/commctrl.h"
#include "ce/modules.h"
#include "kernel/builtin_modules.h"
#include "kernel/resource_registry.h"
#include "kit/busy.h"
#include "testing/test_device.h"
#include "user/message_box_hook.h"
#include "user/window.h"

namespace kit::testing {

inline constexpr UINT kConnecting = 111;
inline constexpr UINT kLongText = 140;
inline constexpr UINT kExactFit = 141;
inline constexpr char16_t kAppletModule[] = u"busyapplet.dll";

// A command bar of `count` buttons (commands 100, 101, ...) that answers the toolbar's button
// messages; the button at `unfetchable` cannot be fetched.
struct FakeCommandBar {
  static inline int count = 0;
  static inline int unfetchable = -1;
  static inline std::map<int, bool> enabled;  // command -> enabled

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case TB_BUTTONCOUNT: return count;
      case TB_GETBUTTON: {
        int index = static_cast<int>(wparam);
        if (index < 0 || index >= count || index == unfetchable) return FALSE;
        auto* button = reinterpret_cast<TBBUTTON*>(lparam);
        *button = TBBUTTON{};
        button->idCommand = 100 + index;
        return TRUE;
      }
      case TB_ENABLEBUTTON:
        enabled[static_cast<int>(wparam)] = LOWORD(lparam) != 0;
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

class BusyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ce::user::ResetProcessState();
    ce::ResourceTable table;
    table.AddStrings({{kConnecting, u"Connecting\u2026"},
                      {kLongText, u"A text much longer than the room that the navigation bar keeps for it"},
                      {kExactFit, u"12345678901234567890123456789012345678901234567890123456"}});
    ce::RegisterProgramResources(std::move(table));
    ce::ResourceTable applet;
    applet.AddStrings({{kConnecting, u"Reading status"}});
    ce::RegisterBuiltinModule(kAppletModule, {}, std::move(applet));

    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"BusyWindow";
    RegisterClassW(&wc);
    wc.lpfnWndProc = FakeCommandBar::Proc;
    wc.lpszClassName = u"FakeCommandBar";
    RegisterClassW(&wc);
    FakeCommandBar::count = 0;
    FakeCommandBar::unfetchable = -1;
    FakeCommandBar::enabled.clear();

    main_ = CreateWindowExW(0, u"BusyWindow", u"Vostrel", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                            nullptr, nullptr, nullptr);
    dialog_ = CreateWindowExW(0, u"BusyWindow", u"Print text", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, main_,
                              nullptr, nullptr, nullptr);
  }
  void TearDown() override { ce::user::ResetProcessState(); }

  HWND MakeCommandBar(int buttons) {
    FakeCommandBar::count = buttons;
    for (int i = 0; i < buttons; ++i) FakeCommandBar::enabled[100 + i] = true;
    return CreateWindowExW(0, u"FakeCommandBar", u"", WS_CHILD | WS_VISIBLE, 0, 294, 240, 26, dialog_, nullptr,
                           nullptr, nullptr);
  }
  // The shell makes its taskbar when first asked to show something.
  HWND MakeTaskbar() {
    SHSetNavBarText(main_, u"Vostrel");
    return FindWindowW(TASKBAR_CLASSW, nullptr);
  }
  static std::u16string NavBarText() {
    WCHAR text[128] = {};
    GetWindowTextW(FindWindowW(TASKBAR_CLASSW, nullptr), text, 128);
    return text;
  }
  static HINSTANCE Program() { return GetModuleHandleW(nullptr); }

  ce::testing::TestDevice device_;
  HWND main_ = nullptr;
  HWND dialog_ = nullptr;
};

}  // namespace kit::testing
