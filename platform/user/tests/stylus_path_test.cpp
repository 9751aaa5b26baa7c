// A person's stylus and keys through the display's own event layer (SDL with its offscreen
// video driver, events pushed as the desktop delivers them): controls framed by a group box,
// a drop-down list tapped and dragged, and windows that never take the activation.
#include <SDL.h>

#include <cstring>

#include "testing/display_events.h"
#include "user/controls_listbox.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

using ce::testing::MiddleOf;
using ce::testing::MiddleOfItem;
using ce::testing::PushKey;
using ce::testing::PushStylus;
using ce::testing::PushTap;

struct Owner {
  static inline std::vector<WORD> notifications;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COMMAND && lparam) notifications.push_back(HIWORD(wparam));
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

class StylusPathTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    Owner::notifications.clear();
    ASSERT_TRUE(ce::testing::AskForOffscreenDisplay());
    WNDCLASSW wc{};
    wc.lpfnWndProc = Owner::Proc;
    wc.lpszClassName = u"Owner";
    ASSERT_NE(RegisterClassW(&wc), 0);
    owner_ = CreateWindowExW(0, u"Owner", u"Owner", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
    if (!IsDisplayOpen()) GTEST_SKIP() << "SDL has no video driver without a desktop";
  }
  void TearDown() override {
    SetDisplayMode(DisplayMode::Headless);
    UserTest::TearDown();
  }

  HWND Child(const char16_t* cls, const char16_t* text, DWORD style, RECT r, int id) {
    HWND hwnd = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, owner_, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                                nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }

  // Lets the program take what the display has: the queue's waits poll the display.
  static void Settle() {
    for (int round = 0; round < 5; ++round) {
      MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
      PumpWaiting();
    }
  }
  static void Tap(POINT screen) {
    PushTap(screen);
    Settle();
  }

  HWND MakeCombo() {
    HWND combo = Child(u"COMBOBOX", u"", CBS_DROPDOWNLIST | WS_TABSTOP, {20, 20, 140, 120}, 1003);
    for (const char16_t* item : {u"Left", u"Center in Page", u"Right"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    return combo;
  }

  HWND owner_ = nullptr;
};

TEST_F(StylusPathTest, ControlsInsideAGroupBoxTakeTheStylus) {
  // The group box is made first, so it lies above the buttons it frames.
  Child(u"BUTTON", u"Stretch picture", BS_GROUPBOX, {10, 10, 200, 120}, 1001);
  HWND none = Child(u"BUTTON", u"None", BS_AUTORADIOBUTTON | WS_GROUP, {20, 30, 180, 50}, 1072);
  HWND width = Child(u"BUTTON", u"Width only", BS_AUTORADIOBUTTON, {20, 60, 180, 80}, 1075);
  SendMessageW(none, BM_SETCHECK, BST_CHECKED, 0);
  Settle();

  EXPECT_EQ(WindowFromPoint(MiddleOf(width)), width);
  Tap(MiddleOf(width));
  EXPECT_EQ(SendMessageW(width, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(none, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // The frame itself, away from the buttons, leaves the stylus to the window below.
  EXPECT_EQ(WindowFromPoint(POINT{15, 26 + 100}), owner_);
}

TEST_F(StylusPathTest, ATappedItemOfADroppedListIsPicked) {
  HWND combo = MakeCombo();
  Settle();
  Tap(MiddleOf(combo));
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) << "the tap on the field drops the list";
  EXPECT_EQ(GetFocus(), combo);
  Owner::notifications.clear();

  Tap(MiddleOfItem(DroppedListOf(combo), 2));
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
  const std::vector<WORD> expected{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP};
  EXPECT_EQ(Owner::notifications, expected);
  EXPECT_EQ(GetActiveWindow(), owner_) << "the list never takes the activation";
  EXPECT_EQ(GetFocus(), combo);

  // The keyboard still reaches the combo box.
  PushKey(SDLK_UP);
  Settle();
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(StylusPathTest, DraggingFromTheFieldAndReleasingOnAnItemPicksIt) {
  HWND combo = MakeCombo();
  Settle();
  PushStylus(SDL_MOUSEBUTTONDOWN, MiddleOf(combo));
  Settle();
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  POINT item = MiddleOfItem(DroppedListOf(combo), 1);
  PushStylus(SDL_MOUSEMOTION, item);
  PushStylus(SDL_MOUSEBUTTONUP, item);
  Settle();
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_NE(std::find(Owner::notifications.begin(), Owner::notifications.end(), CBN_SELENDOK),
            Owner::notifications.end());
}

TEST_F(StylusPathTest, ATapOutsideTheDroppedListClosesItWithoutAPick) {
  HWND combo = MakeCombo();
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  Settle();
  Tap(MiddleOf(combo));
  ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  Owner::notifications.clear();
  Tap(POINT{200, 280});
  EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  const std::vector<WORD> expected{CBN_SELENDCANCEL, CBN_CLOSEUP};
  EXPECT_EQ(Owner::notifications, expected);
}

TEST_F(StylusPathTest, AWindowThatNeverActivatesLeavesTheFocusWhereItWas) {
  HWND edit = Child(u"EDIT", u"", WS_BORDER, {20, 20, 200, 40}, 1001);
  HWND bar = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, u"Owner", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 26,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  Tap(MiddleOf(edit));
  ASSERT_EQ(GetFocus(), edit);
  Tap(POINT{100, 10});
  EXPECT_EQ(GetActiveWindow(), owner_);
  EXPECT_EQ(GetFocus(), edit);
  PushKey(SDLK_a);
  Settle();
  WCHAR text[8] = {};
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(std::u16string(text), u"a") << "the keyboard still reaches the dialog";
}

// Typing at the desktop's keyboard: letters and digits come as keys, what else the keyboard
// types (punctuation, a shifted digit's symbol, an accented letter) as its text; each
// character reaches the edit once.
TEST_F(StylusPathTest, TheKeyboardTypesEveryCharacterOnce) {
  HWND edit = Child(u"EDIT", u"", WS_BORDER, {20, 20, 200, 40}, 1001);
  Tap(MiddleOf(edit));
  ASSERT_EQ(GetFocus(), edit);
  auto press = [](SDL_Keycode key, Uint16 mod, const char* text) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
    if (text) {
      SDL_Event typed{};
      typed.type = SDL_TEXTINPUT;
      std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
      SDL_PushEvent(&typed);
    }
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
  };
  press(SDLK_m, 0, "m");
  press(SDLK_PERIOD, 0, ".");
  press(SDLK_f, 0, "f");
  press(SDLK_1, KMOD_LSHIFT, "!");
  press(SDLK_2, 0, "2");
  press(SDLK_SPACE, 0, " ");
  press(SDLK_UNKNOWN, 0, "\xC3\xA9");  // a letter the key names do not cover
  press(SDLK_MINUS, 0, "-");
  Settle();
  WCHAR text[32] = {};
  GetWindowTextW(edit, text, 32);
  EXPECT_EQ(std::u16string(text), u"m.f!2 \u00E9-");
}

}  // namespace
}  // namespace ce::user::testing
