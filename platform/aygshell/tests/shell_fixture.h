// Every shell test starts from an empty process: its own device, no windows, a shell that
// knows nothing yet.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aygshell/shell_state.h"
#include "ce/aygshell.h"
#include "ce/user.h"
#include "testing/test_device.h"
#include "user/window.h"

namespace ce::aygshell::testing {

struct PostedMessage {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  friend bool operator==(const PostedMessage&, const PostedMessage&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const PostedMessage& m) {
  return out << "{" << m.hwnd << ", 0x" << std::hex << m.message << ", 0x" << m.wparam << ", 0x"
             << m.lparam << std::dec << "}";
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ce::user::ResetProcessState();
    ResetShellState();
  }
  void TearDown() override {
    ce::user::ResetProcessState();
    ResetShellState();
  }

  // A plain visible top-level window, as a program's dialog stands for the shell.
  HWND MakeWindow(const char16_t* title = u"Window", DWORD ex_style = 0) {
    WNDCLASSW existing{};
    if (!GetClassInfoW(nullptr, u"ShellTestWindow", &existing)) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      // White, as dialogs are: the desktop does not paint through the windows above it.
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
      wc.lpszClassName = u"ShellTestWindow";
      RegisterClassW(&wc);
    }
    HWND hwnd = CreateWindowExW(ex_style, u"ShellTestWindow", title, WS_POPUP | WS_VISIBLE, 0, 26,
                                240, 268, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr) << "error " << GetLastError();
    return hwnd;
  }

  // Takes every waiting message of the given number (any number: 0) without dispatching it.
  static std::vector<PostedMessage> TakePosted(UINT only = 0) {
    std::vector<PostedMessage> taken;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Painting goes on as usual; it is made again until done.
      if (msg.message == WM_PAINT) DispatchMessageW(&msg);
      else if (!only || msg.message == only) taken.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
    }
    return taken;
  }

  static std::u16string TextOf(HWND hwnd) {
    WCHAR text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
  }

  ce::testing::TestDevice device_;
};

}  // namespace ce::aygshell::testing
