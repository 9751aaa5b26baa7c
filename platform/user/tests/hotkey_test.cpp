// Hot keys: registration rules, device-wide ownership between processes, and the hardware
// keys arriving as WM_HOTKEY (in this process or in the process that holds them).
#include "user/tests/clipboard_hotkey_processes.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

// Registers and releases hot keys on two visible popups of one class, whose procedure logs
// WM_HOTKEY, WM_KEYDOWN and WM_KEYUP. The tests check refusals with their error codes, where
// presses of a hardware key are delivered, and a key held by a second process. SetUp gives focus
// to first_, so a key nobody holds is expected there, while a hot key goes to the window that
// registered it. The cross-process test starts a second process with the test name
// HotKeyChild.HoldsKey3UntilItArrives and the role hotkey-holder. kCaptureId is a base id, and the
// tests add the key code to it.
constexpr int kCaptureId = 0x8763;

struct HotKeyLog {
  // The log is static because a window procedure gets no pointer to the test; SetUp clears it.
  static inline std::vector<MSG> got;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_HOTKEY || message == WM_KEYDOWN || message == WM_KEYUP)
      got.push_back(MSG{hwnd, message, wparam, lparam, 0, {}});
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

class HotKeyTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    SetDisplayMode(DisplayMode::Headless);
    HotKeyLog::got.clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = HotKeyLog::Proc;
    wc.lpszClassName = u"HotKeyWindow";
    ASSERT_NE(RegisterClassW(&wc), 0);
    first_ = Make();
    second_ = Make();
    // first_ holds the focus, so keys that no hot key catches show up there.
    SetFocus(first_);
    PumpWaiting();
  }
  static HWND Make() {
    HWND hwnd = CreateWindowExW(0, u"HotKeyWindow", u"Keys", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }
  HWND first_ = nullptr;
  HWND second_ = nullptr;
};

TEST_F(HotKeyTest, AKeyIsHeldByOneWindowUntilReleased) {
  ASSERT_TRUE(RegisterHotKey(first_, kCaptureId + 0xC1, MOD_WIN, 0xC1));
  // A hot key is a key code plus modifiers, and the pair held by first_ is refused to any other
  // window with ERROR_HOTKEY_ALREADY_REGISTERED.
  EXPECT_FALSE(RegisterHotKey(second_, 7, MOD_WIN, 0xC1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_ALREADY_REGISTERED));
  // MOD_KEYUP is not part of a key's identity, so even the holder cannot register the pair a
  // second time.
  EXPECT_FALSE(RegisterHotKey(first_, kCaptureId + 0xC1, MOD_WIN | MOD_KEYUP, 0xC1))
      << "asking for releases too is the same key";
  EXPECT_TRUE(RegisterHotKey(second_, 7, MOD_ALT, 0xC1)) << "other modifiers make another key";

  // Unregistering an id the window never registered fails.
  EXPECT_FALSE(UnregisterHotKey(second_, 8));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOTKEY_NOT_REGISTERED));
  EXPECT_TRUE(UnregisterHotKey(first_, kCaptureId + 0xC1));
  EXPECT_TRUE(RegisterHotKey(second_, 9, MOD_WIN, 0xC1));

  DestroyWindow(second_);
  // Destroying second_ freed both of its keys, including MOD_WIN with 0xC1 under id 9, so first_
  // can take that pair again.
  EXPECT_TRUE(RegisterHotKey(first_, 1, MOD_WIN, 0xC1)) << "a destroyed window's keys are free";
  EXPECT_TRUE(RegisterHotKey(first_, kCaptureId, MOD_WIN, 0)) << "key code 0 is a key like any";

  // Registration fails for a handle that names no window, and for modifiers of 0x80.
  EXPECT_FALSE(RegisterHotKey(reinterpret_cast<HWND>(0x4321), 1, MOD_WIN, 0xC2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(RegisterHotKey(first_, 1, 0x80, 0xC2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(HotKeyTest, HardwareKeysArriveAsHotKeysOrAsKeys) {
  struct Case {
    const char* name;
    UINT modifiers;  // 0: not registered
    std::vector<MSG> expected;
  };
  const UINT vk = 0xC2;
  // The id is kCaptureId plus the key code.
  const WPARAM id = kCaptureId + vk;
  const Case cases[] = {
      {"registered: a hot key on the press only", MOD_WIN, {{nullptr, WM_HOTKEY, id, MAKELONG(MOD_WIN, vk)}}},
      {"registered with releases",
       MOD_WIN | MOD_KEYUP,
       {{nullptr, WM_HOTKEY, id, MAKELONG(MOD_WIN, vk)}, {nullptr, WM_HOTKEY, id, MAKELONG(MOD_WIN | MOD_KEYUP, vk)}}},
      {"not registered: keys to the focus", 0, {{nullptr, WM_KEYDOWN, vk, 1}, {nullptr, WM_KEYUP, vk, 0}}},
      {"other modifiers do not catch it", MOD_ALT, {{nullptr, WM_KEYDOWN, vk, 1}, {nullptr, WM_KEYUP, vk, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HotKeyLog::got.clear();
    // Modifiers of 0 mean the case registers nothing.
    if (c.modifiers) {
      ASSERT_TRUE(RegisterHotKey(second_, static_cast<int>(id), c.modifiers, vk));
    }
    // A hardware press is caught only by a MOD_WIN registration, as the MOD_ALT case shows.
    PressHardwareKey(vk);
    PumpWaiting();
    ASSERT_EQ(HotKeyLog::got.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const MSG& want = c.expected[i];
      const MSG& got = HotKeyLog::got[i];
      EXPECT_EQ(got.message, want.message) << i;
      EXPECT_EQ(got.wParam, want.wParam) << i;
      if (want.message == WM_HOTKEY) {
        EXPECT_EQ(got.hwnd, second_) << "the window that registered it, not the focus";
        EXPECT_EQ(got.lParam, want.lParam) << i;
      } else {
        EXPECT_EQ(got.hwnd, first_);
        // Only bit 31 of a key's lParam is compared: it is set on the release and clear on the
        // press.
        EXPECT_EQ((got.lParam & 0x80000000) != 0, want.message == WM_KEYUP);
      }
    }
    // The key is unregistered so that the next case starts with it free.
    if (c.modifiers) UnregisterHotKey(second_, static_cast<int>(id));
  }
}

// The second process holds Key 3; the first is refused it, and pressing it in the first
// process reaches the holder.
// A key pressed as a hot key stays one until released, even when its holder lets it go in
// between: the release never reaches the focus window as a lone WM_KEYUP.
TEST_F(HotKeyTest, ReleaseOfAHotKeyPressIsNoKeyOfTheFocus) {
  // The press happens while second_ holds the key and the release comes after second_ lets it go.
  // The release gives no hot key, since MOD_KEYUP was not asked for, and no WM_KEYUP reaches
  // first_.
  ASSERT_TRUE(RegisterHotKey(second_, 5, MOD_WIN, 0xC2));
  InjectKey(0xC2, KeyAction::Down);
  ASSERT_TRUE(UnregisterHotKey(second_, 5));
  InjectKey(0xC2, KeyAction::Up);
  PumpWaiting();
  ASSERT_EQ(HotKeyLog::got.size(), 1u);
  EXPECT_EQ(HotKeyLog::got[0].message, static_cast<UINT>(WM_HOTKEY));
  // The next press, with nobody holding the key, is a key again, release included.
  PressHardwareKey(0xC2);
  PumpWaiting();
  // Three entries in all: the earlier hot key, then a press and a release to the focus.
  ASSERT_EQ(HotKeyLog::got.size(), 3u);
  EXPECT_EQ(HotKeyLog::got[1].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(HotKeyLog::got[2].message, static_cast<UINT>(WM_KEYUP));
}

TEST_F(HotKeyTest, KeyHeldByAnotherProcessIsRefusedAndReachesItsHolder) {
  ChildProcess child("HotKeyChild.HoldsKey3UntilItArrives", "hotkey-holder");
  ASSERT_TRUE(child.Started());
  // Polls until this process is refused the key, which shows the child has registered it. A
  // successful try is undone at once so the child can still take the key. If the child ends first,
  // polling stops and the assertion below fails.
  bool refused = PumpUntilTrue([&] {
    if (!child.Running()) return true;
    if (RegisterHotKey(first_, 1, MOD_WIN, 0xC3)) {
      UnregisterHotKey(first_, 1);
      return false;
    }
    return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
  });
  ASSERT_TRUE(refused && child.Running()) << "the second process never took the key";
  PressHardwareKey(0xC3);
  PumpWaiting();
  // Nothing reaches first_, the focus here; the child ends only after its hot key has arrived.
  EXPECT_TRUE(HotKeyLog::got.empty()) << "the key went to its holder, not to the focus here";
  EXPECT_TRUE(child.EndedWell());
  EXPECT_TRUE(RegisterHotKey(first_, 1, MOD_WIN, 0xC3)) << "an ended process holds nothing";
}

TEST(HotKeyChild, HoldsKey3UntilItArrives) {
  // This test runs only when started as the hotkey-holder process.
  if (ChildRole() != "hotkey-holder") GTEST_SKIP() << "runs as the second process of another test";
  WNDCLASSW wc{};
  wc.lpfnWndProc = HotKeyLog::Proc;
  wc.lpszClassName = u"HotKeyHolder";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND hwnd = CreateWindowExW(0, u"HotKeyHolder", u"Holder", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(RegisterHotKey(hwnd, kCaptureId + 0xC3, MOD_WIN, 0xC3));
  // Pumps until the procedure has logged its first message.
  ASSERT_TRUE(PumpUntilTrue([] { return !HotKeyLog::got.empty(); }));
  const MSG& got = HotKeyLog::got.front();
  EXPECT_EQ(got.message, static_cast<UINT>(WM_HOTKEY));
  EXPECT_EQ(got.wParam, static_cast<WPARAM>(kCaptureId + 0xC3));
  EXPECT_EQ(got.lParam, MAKELONG(MOD_WIN, 0xC3));
  ResetProcessState();
}

}  // namespace
}  // namespace ce::user::testing
