/*
 * Tests the notification-icon calls against the shell's taskbar state: adding, modifying and
 * deleting icon records, refusing malformed records, cutting unterminated tips, sending taps on an
 * icon to its owner as the callback message, lining icons up from the right, and handling a
 * destroyed taskbar. The fixture makes one owner window per test. Record builds a complete record
 * that each test then adjusts. State() and NotifyIconRect show what the shell kept and where it
 * drew it, and TakePosted collects the messages the shell posted.
 */
#include "aygshell/taskbar.h"
#include "aygshell/tests/shell_fixture.h"

namespace ce::aygshell::testing {
namespace {

constexpr UINT kCallback = 0x8064;  // WM_APP + 100, as the application asks

class NotifyIconTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Made after ShellTest::SetUp has reset the process and shell state, so every test starts with
    // exactly this window as the icons' owner.
    owner_ = MakeWindow(u"Vostrel ver 1.2");
  }

  // Every field except uFlags and the tip is fixed, so a test varies only the flags and whatever
  // it overwrites afterwards. The tip is copied until its first NUL; szTip starts zeroed, so
  // "Waiting" (7 characters) stays terminated at index 7.
  NOTIFYICONDATAW Record(UINT flags, const char16_t* tip = u"Waiting") {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_HANDHELD_SIZE;
    data.hWnd = owner_;
    data.uID = 1001;
    data.uFlags = flags;
    data.uCallbackMessage = kCallback;
    data.hIcon = reinterpret_cast<HICON>(0x77);
    for (size_t i = 0; tip[i] && i < 64; ++i) data.szTip[i] = tip[i];
    return data;
  }

  // Packs x = left + 3 and y = 5 with MAKELONG (x in the low word), which is how the mouse
  // messages sent to the taskbar carry a point. If no icon has that index, the EXPECT fails the
  // test and 0 is returned.
  LPARAM PointInIcon(size_t index) {
    std::optional<RECT> place = NotifyIconRect(index);
    EXPECT_TRUE(place.has_value());
    return place ? MAKELONG(place->left + 3, 5) : 0;
  }

  HWND owner_ = nullptr;
};

TEST_F(NotifyIconTest, IconIsAddedModifiedAndDeleted) {
  NOTIFYICONDATAW data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  ASSERT_EQ(State().icons.size(), 1u);
  const NotifyIcon& icon = State().icons[0];
  EXPECT_EQ(icon.owner, owner_);
  EXPECT_EQ(icon.id, 1001u);
  EXPECT_EQ(icon.callback_message, kCallback);
  EXPECT_EQ(icon.icon, reinterpret_cast<HICON>(0x77));
  EXPECT_EQ(icon.tip, u"Waiting");

  // A second add with the same owner and id is refused, so the list still holds one icon.
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data)) << "the same icon twice";

  NOTIFYICONDATAW tip_only = Record(NIF_TIP, u"Printing");
  // Zeroing the callback while leaving NIF_MESSAGE out of the flags shows that modify copies only
  // the flagged fields.
  tip_only.uCallbackMessage = 0;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &tip_only));
  EXPECT_EQ(State().icons[0].tip, u"Printing");
  EXPECT_EQ(State().icons[0].callback_message, kCallback) << "fields not flagged stay";

  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  EXPECT_TRUE(State().icons.empty());
  // Once deleted, the record is unknown, so both a second delete and a modify fail.
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &data));
}

TEST_F(NotifyIconTest, BadRecordsAreRefused) {
  NOTIFYICONDATAW data = Record(NIF_MESSAGE);
  // A size the shell does not accept is refused and sets ERROR_INVALID_PARAMETER; the full
  // structure size is accepted as well as the handheld size.
  data.cbSize = 88;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  data.cbSize = sizeof data;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data)) << "this platform's own size";
  EXPECT_FALSE(Shell_NotifyIconW(7, &data));
  // A handle that names no live window is refused, and so is a null record.
  data.hWnd = reinterpret_cast<HWND>(0x4321);
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, nullptr));
}

TEST_F(NotifyIconTest, UnterminatedTipIsCut) {
  NOTIFYICONDATAW data = Record(NIF_TIP);
  // No NUL is left anywhere in szTip; the shell keeps only the first 63 characters.
  for (WCHAR& c : data.szTip) c = u'x';
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  EXPECT_EQ(State().icons[0].tip, std::u16string(63, u'x'));
}

TEST_F(NotifyIconTest, TapSendsTheCallbackToTheOwner) {
  NOTIFYICONDATAW data = Record(NIF_MESSAGE | NIF_ICON | NIF_TIP);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  LPARAM at = PointInIcon(0);
  // Empties the queue so that only the taps below are counted.
  TakePosted();
  SendMessageW(taskbar, WM_LBUTTONDOWN, 1, at);
  SendMessageW(taskbar, WM_LBUTTONUP, 0, at);
  SendMessageW(taskbar, WM_LBUTTONDBLCLK, 1, at);
  // At x = 30 no icon is hit, so this press posts nothing. For each hit, wParam is the icon id and
  // lParam the mouse message.
  SendMessageW(taskbar, WM_LBUTTONDOWN, 1, MAKELONG(30, 5));  // beside the icon
  EXPECT_EQ(TakePosted(kCallback), (std::vector<PostedMessage>{
                                        {owner_, kCallback, 1001, WM_LBUTTONDOWN},
                                        {owner_, kCallback, 1001, WM_LBUTTONUP},
                                        {owner_, kCallback, 1001, WM_LBUTTONDBLCLK},
                                    }));
  // A disabled taskbar ignores taps, so no callback reaches the owner.
  EnableWindow(taskbar, FALSE);
  SendMessageW(taskbar, WM_LBUTTONDOWN, 1, at);
  EXPECT_TRUE(TakePosted(kCallback).empty()) << "a disabled taskbar takes no taps";
}

TEST_F(NotifyIconTest, IconsLineUpFromTheRight) {
  for (UINT id : {1u, 2u, 3u}) {
    NOTIFYICONDATAW data = Record(NIF_MESSAGE);
    data.uID = id;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  }
  // Left of the "X" of the window in front.
  ASSERT_EQ(ShownDoneButton(), DoneButton::Close);
  // The icons are placed right to left in the order they were added, 20 pixels apart: 214, 194,
  // 174. Only three exist, so index 3 has no rectangle.
  EXPECT_EQ(NotifyIconRect(0)->right, 214);
  EXPECT_EQ(NotifyIconRect(1)->right, 194);
  EXPECT_EQ(NotifyIconRect(2)->right, 174);
  EXPECT_FALSE(NotifyIconRect(3).has_value());
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  TakePosted();
  // Index 2 is the third icon added (id 3), so the callback carries wParam 3.
  SendMessageW(taskbar, WM_LBUTTONDOWN, 1, PointInIcon(2));
  EXPECT_EQ(TakePosted(kCallback), (std::vector<PostedMessage>{{owner_, kCallback, 3, WM_LBUTTONDOWN}}));
}

TEST_F(NotifyIconTest, IconsGoWithTheirTaskbar) {
  NOTIFYICONDATAW data = Record(NIF_MESSAGE);
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
  // The icons go with the destroyed taskbar.
  DestroyWindow(FindWindowW(u"HHTaskBar", nullptr));
  TakePosted();
  // The next shell call makes a new taskbar and tells the windows to put their icons back.
  NOTIFYICONDATAW again = Record(NIF_MESSAGE);
  // Modify fails because the new taskbar has no icons. The call still creates that taskbar and
  // posts TaskbarCreated to the owner with wParam and lParam 0, after which a fresh add succeeds.
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &again));
  UINT created = RegisterWindowMessageW(u"TaskbarCreated");
  EXPECT_EQ(TakePosted(created), (std::vector<PostedMessage>{{owner_, created, 0, 0}}));
  EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &again));
}

}  // namespace
}  // namespace ce::aygshell::testing
