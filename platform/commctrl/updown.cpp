// The up-down control ("msctls_updown32"): a pair of arrows that step a position within a
// 16- or 32-bit range, ask the parent first (UDN_DELTAPOS), report the result with a scroll
// message, and show the position as text in a buddy window.
#include <algorithm>
#include <map>

#include "commctrl/control_support.h"

namespace ce::commctrl {
namespace {

// Each up-down window keeps an UpDownState reached through StateOf, and UpDownProc dispatches its
// messages. A press or an arrow key calls Step. Step reads the buddy's number, chooses a step from
// the acceleration table and the repeat count, and lets the parent alter or refuse it through
// UDN_DELTAPOS. It then applies the step with wrapping or clamping, writes the buddy and sends a
// scroll message. A held arrow repeats on a timer, first after 400 ms, then every 100 ms. Buddies
// are subclassed through one map shared by all up-downs so their arrow keys reach the up-down.
enum class Arrow { None, Up, Down };

struct UpDownState {
  // lower may lie above upper; LowEnd and HighEnd give the range's true ends whichever way it
  // runs.
  int lower = 100;  // the handheld's default range runs from 100 down to 0
  int upper = 0;
  int pos = 0;
  // Only 10 or 16; UDM_SETBASE refuses any other base.
  int base = 10;
  HWND buddy = nullptr;
  // One entry: from the start, steps of 1.
  std::vector<UDACCEL> accel{{0, 1}};
  Arrow pressed = Arrow::None;
  // Timer ticks since the press; StepSize turns it into elapsed time.
  int repeats = 0;
};

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 100;
constexpr size_t kMaxAccel = 64;

// Buddies are subclassed so that the arrow keys typed into them step the up-down.
struct BuddyLink {
  HWND updown;
  WNDPROC previous;
};
std::map<HWND, BuddyLink>& BuddyLinks() {
  // A single function-local map for the whole process, keyed by buddy window; a buddy maps to at
  // most one up-down at a time.
  static std::map<HWND, BuddyLink> links;
  return links;
}

LRESULT CALLBACK BuddyProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto found = BuddyLinks().find(hwnd);
  if (found == BuddyLinks().end()) return DefWindowProcW(hwnd, message, wparam, lparam);
  // A copy, because the calls below can erase the map entry while they run.
  BuddyLink link = found->second;
  // Arrow keys go to a live up-down with UDS_ARROWKEYS, and the buddy's own procedure never sees
  // them.
  if (message == WM_KEYDOWN && (wparam == VK_UP || wparam == VK_DOWN) && IsWindow(link.updown) &&
      (StyleOf(link.updown) & UDS_ARROWKEYS)) {
    SendMessageW(link.updown, WM_KEYDOWN, wparam, lparam);
    return 0;
  }
  if (message == WM_KEYUP && (wparam == VK_UP || wparam == VK_DOWN) && IsWindow(link.updown) &&
      (StyleOf(link.updown) & UDS_ARROWKEYS)) {
    SendMessageW(link.updown, WM_KEYUP, wparam, lparam);
    return 0;
  }
  LRESULT result = CallWindowProcW(link.previous, hwnd, message, wparam, lparam);
  // Erased after the buddy's procedure has handled its last message, so the entry does not outlive
  // the window.
  if (message == WM_NCDESTROY) BuddyLinks().erase(hwnd);
  return result;
}

void UnlinkBuddy(HWND buddy) {
  auto found = BuddyLinks().find(buddy);
  if (found == BuddyLinks().end()) return;
  // Only put the old procedure back when nobody subclassed the buddy after us.
  if (IsWindow(buddy) && GetWindowLongPtrW(buddy, GWL_WNDPROC) == reinterpret_cast<LONG_PTR>(&BuddyProc))
    SetWindowLongPtrW(buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.previous));
  BuddyLinks().erase(found);
}

void LinkBuddy(HWND updown, HWND buddy) {
  // A buddy already linked is only re-pointed, so BuddyProc is never chained to itself.
  if (BuddyLinks().count(buddy)) {
    BuddyLinks()[buddy].updown = updown;
    return;
  }
  auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(buddy, GWL_WNDPROC));
  // A buddy whose procedure cannot be read is not subclassed.
  if (!previous) return;
  BuddyLinks()[buddy] = {updown, previous};
  SetWindowLongPtrW(buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
}

int LowEnd(const UpDownState& s) { return std::min(s.lower, s.upper); }
int HighEnd(const UpDownState& s) { return std::max(s.lower, s.upper); }
bool InRange(const UpDownState& s, int value) { return value >= LowEnd(s) && value <= HighEnd(s); }
int Clamp(const UpDownState& s, int value) { return std::clamp(value, LowEnd(s), HighEnd(s)); }

// The buddy's text is read and written only with UDS_SETBUDDYINT and a live buddy.
bool IsBuddyInt(HWND hwnd, const UpDownState& s) { return s.buddy && IsWindow(s.buddy) && (StyleOf(hwnd) & UDS_SETBUDDYINT); }

std::u16string FormatPosition(HWND hwnd, const UpDownState& s) {
  std::u16string text;
  // Hex shows the bits unsigned, at least four digits with a 0x prefix: 255 becomes 0x00FF and -1
  // becomes 0xFFFFFFFF.
  if (s.base == 16) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    unsigned value = static_cast<unsigned>(s.pos);
    std::u16string hex;
    do {
      hex.insert(hex.begin(), digits[value & 15]);
      value >>= 4;
    } while (value);
    while (hex.size() < 4) hex.insert(hex.begin(), u'0');
    return u"0x" + hex;
  }
  // Widened first so that negating the smallest int cannot overflow; -1234567 becomes -1,234,567,
  // or -1234567 with UDS_NOTHOUSANDS.
  long long value = s.pos;
  bool negative = value < 0;
  unsigned long long magnitude = negative ? static_cast<unsigned long long>(-value) : static_cast<unsigned long long>(value);
  bool separators = !(StyleOf(hwnd) & UDS_NOTHOUSANDS);
  int digits = 0;
  do {
    if (separators && digits && digits % 3 == 0) text.insert(text.begin(), u',');
    text.insert(text.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
    ++digits;
  } while (magnitude);
  if (negative) text.insert(text.begin(), u'-');
  return text;
}

// The number the buddy shows, when it shows one.
bool ParseBuddyText(const std::u16string& text, int base, int* value) {
  // Accepts leading and trailing spaces, a sign, and 0x in base 16. Commas are skipped anywhere in
  // base 10. "  1,234 " gives 1234, while an empty string, "12a" in base 10 or a magnitude above
  // 0x7FFFFFFF gives false.
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (base == 16 && i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) i += 2;
  long long number = 0;
  bool any = false;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    int digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else if (c == u',' && base == 10) continue;
    else break;
    number = number * base + digit;
    if (number > 0x7FFFFFFFLL) return false;
    any = true;
  }
  while (i < text.size() && text[i] == u' ') ++i;
  if (!any || i != text.size()) return false;
  *value = static_cast<int>(negative ? -number : number);
  return true;
}

std::u16string WindowText(HWND hwnd) {
  int length = GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  // Room for the terminator; the resize then keeps only the characters actually copied.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

// Takes the buddy's number as the position; false when it shows none.
bool ReadBuddy(HWND hwnd, UpDownState& s) {
  // With no number to read there is nothing to fail, hence true.
  if (!IsBuddyInt(hwnd, s)) return true;
  int value;
  // On failure the last position stays; a parsed value is stored unclamped.
  if (!ParseBuddyText(WindowText(s.buddy), s.base, &value)) return false;
  s.pos = value;
  return true;
}

void ShowInBuddy(HWND hwnd, const UpDownState& s) {
  if (!IsBuddyInt(hwnd, s)) return;
  std::u16string text = FormatPosition(hwnd, s);
  // An unchanged position does not rewrite the buddy's text.
  if (WindowText(s.buddy) != text) SetWindowTextW(s.buddy, text.c_str());
}

// The position with its range checked; `error` tells whether it had to be corrected.
int CheckedPosition(HWND hwnd, UpDownState& s, bool* error) {
  // s.pos keeps whatever the buddy showed and only the returned value is clamped: with range
  // 0..100 and a buddy showing 150, pos becomes 150 while 100 is returned with error set.
  bool read = ReadBuddy(hwnd, s);
  int value = s.pos;
  if (!InRange(s, value)) {
    value = Clamp(s, value);
    read = false;
  }
  if (error) *error = !read;
  return value;
}

int StepSize(const UpDownState& s) {
  int step = 1;
  for (const UDACCEL& accel : s.accel)
    if (static_cast<int>(accel.nSec) * 1000 <= s.repeats * static_cast<int>(kRepeatMs)) step = static_cast<int>(accel.nInc);
  // An increment of zero still steps by 1.
  return std::max(step, 1);
}

bool Offset(HWND hwnd, UpDownState& s, int delta) {
  // Summed in long long so a step near the int limits cannot overflow.
  long long target = static_cast<long long>(s.pos) + delta;
  if (target < LowEnd(s) || target > HighEnd(s)) {
    // Wrapping jumps to the opposite end rather than carrying the remainder: range 0..10, pos 9,
    // delta +5 gives 0 with UDS_WRAP, 10 without.
    if (StyleOf(hwnd) & UDS_WRAP)
      target = target < LowEnd(s) ? HighEnd(s) : LowEnd(s);
    else
      target = target < LowEnd(s) ? LowEnd(s) : HighEnd(s);
  }
  if (target == s.pos) return false;
  s.pos = static_cast<int>(target);
  return true;
}

void NotifyScroll(HWND hwnd, const UpDownState& s, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  UINT message = (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
  // As with the trackbar, only the low 16 bits of the position fit in the high word.
  SendMessageW(parent, message, MAKELONG(code, static_cast<WORD>(s.pos)), reinterpret_cast<LPARAM>(hwnd));
}

// One step of an arrow: the up arrow moves towards the upper end of the range. The parent
// may change the step or refuse it; the scroll message goes out either way.
void Step(HWND hwnd, Arrow arrow) {
  auto s = StateOf<UpDownState>(hwnd);
  if (!s || arrow == Arrow::None) return;
  ReadBuddy(hwnd, *s);
  // The default range runs from lower 100 to upper 0, so the last factor is -1 and the up arrow's
  // step of 1 becomes -1, moving toward 0.
  int delta = StepSize(*s) * (arrow == Arrow::Up ? 1 : -1) * (s->upper < s->lower ? -1 : 1);
  NMUPDOWN change{};
  change.iPos = s->pos;
  change.iDelta = delta;
  // A nonzero reply refuses the step; otherwise the parent's iDelta is used, and any change it
  // made to iPos is ignored.
  if (!SendNotify(hwnd, GetParent(hwnd), &change.hdr, UDN_DELTAPOS)) {
    // The parent may destroy the up-down while handling the notification, so the window is checked
    // before its state is touched.
    if (!IsWindow(hwnd)) return;
    if (Offset(hwnd, *s, change.iDelta)) ShowInBuddy(hwnd, *s);
  }
  if (!IsWindow(hwnd)) return;
  NotifyScroll(hwnd, *s, SB_THUMBPOSITION);
}

RECT ArrowRect(HWND hwnd, Arrow arrow) {
  RECT client{};
  GetClientRect(hwnd, &client);
  if (StyleOf(hwnd) & UDS_HORZ) {
    int middle = client.right / 2;
    // Horizontally the up arrow is the right half; vertically it is the top half, and an odd
    // height gives the extra row to the lower arrow.
    return arrow == Arrow::Up ? RECT{middle, 0, client.right, client.bottom} : RECT{0, 0, middle, client.bottom};
  }
  int middle = client.bottom / 2;
  return arrow == Arrow::Up ? RECT{0, 0, client.right, middle} : RECT{0, middle, client.right, client.bottom};
}

Arrow ArrowAt(HWND hwnd, POINT point) {
  for (Arrow arrow : {Arrow::Up, Arrow::Down}) {
    RECT r = ArrowRect(hwnd, arrow);
    if (PtInRect(&r, point)) return arrow;
  }
  return Arrow::None;
}

// UDS_ALIGNRIGHT / UDS_ALIGNLEFT: the up-down takes its place inside the buddy's edge.
void AlignWithBuddy(HWND hwnd, const UpDownState& s) {
  DWORD style = StyleOf(hwnd);
  // Only with an alignment style and a live buddy.
  if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !s.buddy || !IsWindow(s.buddy)) return;
  HWND parent = GetParent(s.buddy);
  RECT buddy{};
  GetWindowRect(s.buddy, &buddy);
  // The buddy's screen rectangle is turned into its parent's client coordinates for SetWindowPos.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&buddy), 2);
  RECT own{};
  GetWindowRect(hwnd, &own);
  int width = own.right - own.left;
  // A zero-width up-down takes the system scroll bar width, and it is never wider than the buddy.
  if (width <= 0) width = GetSystemMetrics(SM_CXVSCROLL);
  width = std::min(width, static_cast<int>(buddy.right - buddy.left));
  int x;
  if (style & UDS_ALIGNLEFT) {
    x = buddy.left;
    buddy.left += width;
  } else {
    x = buddy.right - width;
    buddy.right -= width;
  }
  SetWindowPos(s.buddy, nullptr, buddy.left, buddy.top, buddy.right - buddy.left, buddy.bottom - buddy.top,
               SWP_NOACTIVATE | SWP_NOZORDER);
  SetWindowPos(hwnd, nullptr, x, buddy.top, width, buddy.bottom - buddy.top, SWP_NOACTIVATE | SWP_NOZORDER);
}

HWND SetBuddy(HWND hwnd, UpDownState& s, HWND buddy) {
  HWND old = s.buddy;
  // The old buddy gets its procedure back before a new one is linked; an invalid handle leaves no
  // buddy.
  if (old) UnlinkBuddy(old);
  s.buddy = (buddy && IsWindow(buddy)) ? buddy : nullptr;
  if (s.buddy) {
    LinkBuddy(hwnd, s.buddy);
    AlignWithBuddy(hwnd, s);
  }
  return old;
}

LRESULT SetRange16(UpDownState& s, LPARAM lparam) {
  // The low word is the upper end and the high word the lower end, each signed 16 bits; pos is not
  // reclamped.
  s.upper = static_cast<short>(LOWORD(lparam));
  s.lower = static_cast<short>(HIWORD(lparam));
  return 0;
}

LRESULT SetPosition(HWND hwnd, UpDownState& s, int value) {
  int old = s.pos;
  s.pos = Clamp(s, value);
  ShowInBuddy(hwnd, s);
  return old;
}

LRESULT SetAccel(UpDownState& s, WPARAM count, const UDACCEL* accel) {
  // A null table, zero entries or more than 64 are refused and the table stays as it was.
  if (!accel || count == 0 || count > kMaxAccel) return FALSE;
  s.accel.assign(accel, accel + count);
  return TRUE;
}

LRESULT GetAccel(const UpDownState& s, WPARAM count, UDACCEL* accel) {
  // Copies at most count entries and returns how many exist, so a null buffer just asks for the
  // count.
  if (accel) std::copy_n(s.accel.begin(), std::min<size_t>(count, s.accel.size()), accel);
  return static_cast<LRESULT>(s.accel.size());
}

void Press(HWND hwnd, UpDownState& s, POINT point) {
  if (!IsWindowEnabled(hwnd)) return;
  Arrow arrow = ArrowAt(hwnd, point);
  if (arrow == Arrow::None) return;
  s.pressed = arrow;
  s.repeats = 0;
  SetCapture(hwnd);
  // The first step happens at once; the timer gives the 400 ms pause before repeating.
  SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
  RequestRepaint(hwnd);
  Step(hwnd, arrow);
}

void Release(HWND hwnd, UpDownState& s) {
  // Makes a repeated release send no second SB_ENDSCROLL.
  if (s.pressed == Arrow::None) return;
  s.pressed = Arrow::None;
  KillTimer(hwnd, kRepeatTimer);
  if (GetCapture() == hwnd) ReleaseCapture();
  RequestRepaint(hwnd);
  NotifyScroll(hwnd, s, SB_ENDSCROLL);
}

void Repeat(HWND hwnd, UpDownState& s) {
  if (s.pressed == Arrow::None) return;
  // The first tick resets the same timer to the 100 ms repeat rate.
  if (s.repeats++ == 0) SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
  Step(hwnd, s.pressed);
}

LRESULT KeyDown(HWND hwnd, WPARAM key) {
  if (!(StyleOf(hwnd) & UDS_ARROWKEYS)) return 0;
  if (key == VK_UP) Step(hwnd, Arrow::Up);
  if (key == VK_DOWN) Step(hwnd, Arrow::Down);
  return 0;
}

LRESULT KeyUp(HWND hwnd, const UpDownState& s, WPARAM key) {
  if ((StyleOf(hwnd) & UDS_ARROWKEYS) && (key == VK_UP || key == VK_DOWN)) NotifyScroll(hwnd, s, SB_ENDSCROLL);
  return 0;
}

void DrawArrow(HDC dc, RECT box, Arrow arrow, bool horizontal, COLORREF color) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  // Three rows of 1, 3 and 5 pixels, centred in the box, with the single pixel as the arrow's tip.
  for (int i = 0; i < 3; ++i) {
    if (horizontal) {
      int x = arrow == Arrow::Up ? cx - 1 + i : cx + 1 - i;
      FillSolid(dc, RECT{x, cy - i, x + 1, cy + i + 1}, color);
    } else {
      int y = arrow == Arrow::Up ? cy - 1 + i : cy + 1 - i;
      FillSolid(dc, RECT{cx - i, y, cx + i + 1, y + 1}, color);
    }
  }
}

void Paint(HWND hwnd, const UpDownState& s, HDC dc) {
  bool enabled = IsWindowEnabled(hwnd);
  bool horizontal = (StyleOf(hwnd) & UDS_HORZ) != 0;
  for (Arrow arrow : {Arrow::Up, Arrow::Down}) {
    RECT box = ArrowRect(hwnd, arrow);
    bool pressed = s.pressed == arrow;
    // The pressed arrow is drawn darker.
    FillSolid(dc, box, SystemColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    FrameSolid(dc, box, SystemColor(COLOR_WINDOWFRAME));
    DrawArrow(dc, box, arrow, horizontal, SystemColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  }
}

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto s = StateOf<UpDownState>(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_CREATE:
      // The buddy is the previous window in Z order (GW_HWNDPREV).
      if (StyleOf(hwnd) & UDS_AUTOBUDDY) SetBuddy(hwnd, *s, GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    case WM_DESTROY:
      // Restores the buddy's procedure and stops a repeat still running.
      if (s->buddy) UnlinkBuddy(s->buddy);
      KillTimer(hwnd, kRepeatTimer);
      return 0;
    case UDM_SETRANGE:
      return SetRange16(*s, lparam);
    case UDM_GETRANGE:
      // Packed as UDM_SETRANGE takes it: upper low, lower high.
      return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32:
      // The 32-bit ends are stored as given; pos is not reclamped.
      s->lower = static_cast<int>(wparam);
      s->upper = static_cast<int>(lparam);
      return 0;
    case UDM_GETRANGE32:
      if (wparam) *reinterpret_cast<int*>(wparam) = s->lower;
      if (lparam) *reinterpret_cast<int*>(lparam) = s->upper;
      return 0;
    case UDM_SETPOS:
      // The 16-bit form takes a signed low word and returns only the low 16 bits of the old
      // position.
      return static_cast<WORD>(SetPosition(hwnd, *s, static_cast<short>(LOWORD(lparam))));
    case UDM_GETPOS: {
      bool error;
      int value = CheckedPosition(hwnd, *s, &error);
      // The high word is nonzero when the buddy could not be read or the position was out of
      // range.
      return MAKELONG(static_cast<WORD>(value), error ? 1 : 0);
    }
    case UDM_SETPOS32:
      return SetPosition(hwnd, *s, static_cast<int>(lparam));
    case UDM_GETPOS32: {
      bool error;
      int value = CheckedPosition(hwnd, *s, &error);
      if (lparam) *reinterpret_cast<BOOL*>(lparam) = error ? TRUE : FALSE;
      return value;
    }
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(SetBuddy(hwnd, *s, reinterpret_cast<HWND>(wparam)));
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETBASE: {
      // A base other than 10 or 16 gives 0 and changes nothing.
      if (wparam != 10 && wparam != 16) return 0;
      int old = s->base;
      // Read under the old base so the same number is rewritten in the new one: 255 shown as "255"
      // becomes "0x00FF".
      ReadBuddy(hwnd, *s);
      s->base = static_cast<int>(wparam);
      ShowInBuddy(hwnd, *s);
      return old;
    }
    case UDM_GETBASE:
      return s->base;
    case UDM_SETACCEL:
      return SetAccel(*s, wparam, reinterpret_cast<const UDACCEL*>(lparam));
    case UDM_GETACCEL:
      return GetAccel(*s, wparam, reinterpret_cast<UDACCEL*>(lparam));
    case WM_LBUTTONDOWN:
      Press(hwnd, *s, POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      Release(hwnd, *s);
      return 0;
    case WM_CAPTURECHANGED:
      // lparam is the window taking the capture; losing it to another window ends the press.
      if (reinterpret_cast<HWND>(lparam) != hwnd) Release(hwnd, *s);
      return 0;
    case WM_TIMER:
      if (wparam == kRepeatTimer) Repeat(hwnd, *s);
      return 0;
    case WM_KEYDOWN:
      return KeyDown(hwnd, wparam);
    case WM_KEYUP:
      return KeyUp(hwnd, *s, wparam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintMessage(hwnd, message, wparam, [&](HDC dc) { Paint(hwnd, *s, dc); });
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

void RegisterUpDownClass() {
  WNDCLASSW wc{};
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = UpDownProc;
  wc.lpszClassName = UPDOWN_CLASSW;
  RegisterClassW(&wc);
}

}  // namespace ce::commctrl
