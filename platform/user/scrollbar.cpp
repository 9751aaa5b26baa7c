// The scroll bar record, its layout and stylus handling, the windows' own bars and the
// scroll-bar API.
#include "user/scrollbar.h"

#include <algorithm>
#include <array>
#include <map>

#include "user/control_support.h"

namespace ce::user {

namespace {

constexpr int kMinThumb = 8;

int Length(const RECT& rect, Orientation orientation) {
  return orientation == Orientation::Vertical ? rect.bottom - rect.top : rect.right - rect.left;
}
int Breadth(const RECT& rect, Orientation orientation) {
  return orientation == Orientation::Vertical ? rect.right - rect.left : rect.bottom - rect.top;
}
int Along(POINT point, Orientation orientation) { return orientation == Orientation::Vertical ? point.y : point.x; }

// A span [from, to) along the bar as a rectangle across it.
RECT Span(const RECT& bar, Orientation orientation, int from, int to) {
  if (orientation == Orientation::Vertical) return {bar.left, bar.top + from, bar.right, bar.top + to};
  return {bar.left + from, bar.top, bar.left + to, bar.bottom};
}

}  // namespace

// Returns the highest position at which the last page still fits: max minus (page - 1), never
// below min. For example, min 0, max 99 and page 10 give 90, and page 0 gives 99.
int MaxScrollPos(const ScrollBarState& state) {
  int page = std::max<int>(static_cast<int>(state.page) - 1, 0);
  return std::max(state.min, state.max - page);
}

// The range is empty when max <= min. Otherwise a page of 0 always needs the bar, and a larger
// page needs it only while it is no wider than max - min. The comparison is done in 64 bits so
// that wide ranges cannot overflow.
bool ScrollBarNeeded(const ScrollBarState& state) {
  if (state.max <= state.min) return false;
  return state.page == 0 || static_cast<int64_t>(state.page) <= static_cast<int64_t>(state.max) - state.min;
}

// Applies range, then page, then position, in that order, and returns the resulting position. The
// position is clamped again even when SIF_POS is absent, so narrowing the range or growing the
// page can move it.
int ApplyScrollInfo(ScrollBarState& state, const SCROLLINFO& info) {
  if (info.fMask & SIF_RANGE) {
    // A range reversed or wider than the handheld allows is refused, the rest still applies.
    if (info.nMin <= info.nMax && static_cast<int64_t>(info.nMax) - info.nMin < 0x80000000LL) {
      state.min = info.nMin;
      state.max = info.nMax;
    }
  }
  if (info.fMask & SIF_PAGE) state.page = info.nPage;
  // The page is capped at the number of positions. For example, min 0 and max 9 give a span of 10,
  // so a page of 25 becomes 10.
  int64_t span = static_cast<int64_t>(state.max) - state.min + 1;
  if (static_cast<int64_t>(state.page) > span) state.page = static_cast<UINT>(span);
  if (info.fMask & SIF_POS) state.pos = info.nPos;
  state.pos = std::clamp(state.pos, state.min, MaxScrollPos(state));
  // Setting any of these fields drops a pending thumb-track position, so the track again equals
  // pos.
  if (info.fMask & (SIF_POS | SIF_RANGE | SIF_PAGE)) state.track = state.pos;
  return state.pos;
}

// Arrows are squares of the bar's breadth, but at most half its length each. When the bar is not
// needed, is disabled or has a track shorter than kMinThumb, the thumb is left as an empty
// rectangle. For example, a vertical bar 16 by 200 with range 0..99, page 10 and pos 45 gives
// arrows of 16, a track of 168, a thumb of 16, a travel of 152, and a thumb at 92..108.
ScrollBarLayout LayOutScrollBar(const ScrollBarState& state, const RECT& bar, Orientation orientation) {
  ScrollBarLayout layout{};
  layout.bar = bar;
  int length = Length(bar, orientation);
  int arrow = std::min(Breadth(bar, orientation), length / 2);
  layout.first_arrow = Span(bar, orientation, 0, arrow);
  layout.second_arrow = Span(bar, orientation, length - arrow, length);
  int track = length - 2 * arrow;
  if (!ScrollBarNeeded(state) || !state.enabled || track < kMinThumb) return layout;
  int64_t span = static_cast<int64_t>(state.max) - state.min + 1;
  // A page of 0 has no proportion, so the thumb takes the minimum length.
  int thumb = state.page ? static_cast<int>(track * static_cast<int64_t>(state.page) / span) : kMinThumb;
  thumb = std::clamp(thumb, kMinThumb, track);
  int travel = track - thumb;
  int range = MaxScrollPos(state) - state.min;
  // While the thumb is dragged, it is drawn at the dragged position rather than the committed one.
  int pos = state.held_code == SB_THUMBTRACK ? state.track : state.pos;
  int offset = range > 0 ? static_cast<int>(static_cast<int64_t>(travel) * (pos - state.min) / range) : 0;
  layout.thumb = Span(bar, orientation, arrow + offset, arrow + offset + thumb);
  return layout;
}

namespace {

// Only the low 16 bits of pos fit in the message's high word. control is the lParam and is nullptr
// for a window's own bars.
void SendScroll(HWND target, HWND control, Orientation orientation, int code, int pos) {
  UINT message = orientation == Orientation::Vertical ? WM_VSCROLL : WM_HSCROLL;
  SendMessageW(target, message, MAKELONG(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(control));
}

// Inverts the offset formula of LayOutScrollBar with rounding to the nearest position. drag_offset
// keeps the grabbed point of the thumb under the stylus. For example, travel 152, range 90 and a
// thumb start of 76 give (76*90 + 76) / 152 = 45.
int TrackPosition(const ScrollBarState& state, const ScrollBarLayout& layout, Orientation orientation, POINT point) {
  int arrow = Length(layout.first_arrow, orientation);
  int thumb = Length(layout.thumb, orientation);
  int travel = Length(layout.bar, orientation) - 2 * arrow - thumb;
  int range = MaxScrollPos(state) - state.min;
  // With no room to travel or nothing to scroll, every point maps to min.
  if (travel <= 0 || range <= 0) return state.min;
  int start = Along(point, orientation) - (orientation == Orientation::Vertical ? layout.bar.top : layout.bar.left) -
              arrow - state.drag_offset;
  start = std::clamp(start, 0, travel);
  return state.min + static_cast<int>((static_cast<int64_t>(start) * range + travel / 2) / travel);
}

}  // namespace

// A press on an arrow or on the track sends one line or page message at once. A press on the thumb
// only starts a drag. Moves during a drag send SB_THUMBTRACK with the new track position. Release
// sends SB_THUMBPOSITION after a drag, then always SB_ENDSCROLL. held_code -1 means nothing is
// held.
void ScrollBarStylus(ScrollBarState& state, const RECT& bar, Orientation orientation, UINT message, POINT point,
                     HWND target, HWND control) {
  ScrollBarLayout layout = LayOutScrollBar(state, bar, orientation);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Presses on a disabled or unneeded bar are ignored, and held_code stays unchanged.
      if (!state.enabled || !ScrollBarNeeded(state)) return;
      int code = -1;
      if (PtInRect(&layout.first_arrow, point))
        code = SB_LINEUP;
      else if (PtInRect(&layout.second_arrow, point))
        code = SB_LINEDOWN;
      else if (PtInRect(&layout.thumb, point))
        code = SB_THUMBTRACK;
      else if (PtInRect(&layout.bar, point))
        code = Along(point, orientation) < Along({layout.thumb.left, layout.thumb.top}, orientation) ? SB_PAGEUP
                                                                                                    : SB_PAGEDOWN;
      if (code < 0) return;
      state.held_code = code;
      if (code == SB_THUMBTRACK) {
        // drag_offset is the distance from the thumb's leading edge to the press point.
        state.drag_offset = Along(point, orientation) - Along({layout.thumb.left, layout.thumb.top}, orientation);
        state.track = state.pos;
        return;
      }
      // Line and page codes carry no position.
      SendScroll(target, control, orientation, code, 0);
      return;
    }
    case WM_MOUSEMOVE:
      // Moves matter only while the thumb is held.
      if (state.held_code != SB_THUMBTRACK) return;
      state.track = TrackPosition(state, layout, orientation, point);
      SendScroll(target, control, orientation, SB_THUMBTRACK, state.track);
      return;
    case WM_LBUTTONUP: {
      // A release without a matching press sends nothing.
      int held = state.held_code;
      if (held < 0) return;
      state.held_code = -1;
      if (held == SB_THUMBTRACK) {
        state.track = TrackPosition(state, layout, orientation, point);
        SendScroll(target, control, orientation, SB_THUMBPOSITION, state.track);
      }
      SendScroll(target, control, orientation, SB_ENDSCROLL, 0);
      return;
    }
    default:
      return;
  }
}

// Draws a white bar with a black frame and framed arrow boxes. The arrow triangles appear only
// when the bar is enabled and needed, and the thumb is filled black only when it is non-empty.
void PaintScrollBar(HDC dc, const ScrollBarState& state, const RECT& bar, Orientation orientation) {
  ScrollBarLayout layout = LayOutScrollBar(state, bar, orientation);
  FillWhite(dc, bar);
  FrameBlack(dc, bar);
  bool active = state.enabled && ScrollBarNeeded(state);
  for (int which = 0; which < 2; ++which) {
    const RECT& box = which ? layout.second_arrow : layout.first_arrow;
    FrameBlack(dc, box);
    if (!active) continue;
    // A small solid triangle pointing away from the middle of the bar.
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    POINT points[3];
    if (orientation == Orientation::Vertical) {
      int dir = which ? 1 : -1;
      points[0] = {cx, cy + 2 * dir};
      points[1] = {cx - 3, cy - dir};
      points[2] = {cx + 3, cy - dir};
    } else {
      int dir = which ? 1 : -1;
      points[0] = {cx + 2 * dir, cy};
      points[1] = {cx - dir, cy - 3};
      points[2] = {cx - dir, cy + 3};
    }
    // The stock pen and brush are selected for the polygon and the previous objects are restored
    // afterwards.
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, points, 3);
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
  }
  if (layout.thumb.right > layout.thumb.left) FillBlack(dc, layout.thumb);
}

// The windows' own bars ----------------------------------------------------------------------

namespace {

// Slot 1 holds the vertical bar and slot 0 the horizontal one. made records that WindowScrollBar
// has touched that slot.
struct WindowBars {
  std::array<ScrollBarState, 2> bars;
  std::array<bool, 2> made{false, false};
};

// The map is allocated once and never freed, so it remains usable for the whole process, including
// during static destruction.
std::map<HWND, WindowBars>& AllWindowBars() {
  static auto* bars = new std::map<HWND, WindowBars>;
  return *bars;
}

// Records of destroyed windows go when new ones come.
void ForgetDeadWindows() {
  // The sweep runs only when a handle without a record is looked up. Entries whose handles
  // FindWindowObject no longer finds are erased.
  auto& all = AllWindowBars();
  for (auto it = all.begin(); it != all.end();) it = FindWindowObject(it->first) ? std::next(it) : all.erase(it);
}

// Any value other than SB_VERT counts as horizontal.
DWORD StyleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }
Orientation OrientationOf(int bar) { return bar == SB_VERT ? Orientation::Vertical : Orientation::Horizontal; }

// Holds the window bar that took a press, so later moves and the release reach it wherever the
// stylus goes. A null hwnd means no bar is held.
struct Held {
  HWND hwnd = nullptr;
  int bar = 0;
};
Held& HeldBar() {
  static Held held;
  return held;
}

}  // namespace

// Creates a default record on first use and marks the slot as made. Every bar value other than
// SB_VERT uses the horizontal slot.
ScrollBarState& WindowScrollBar(HWND hwnd, int bar) {
  auto& all = AllWindowBars();
  if (!all.count(hwnd)) ForgetDeadWindows();
  WindowBars& bars = all[hwnd];
  bars.made[bar == SB_VERT] = true;
  return bars.bars[bar == SB_VERT];
}

// A bar exists when its style bit is set or when its record has ever been made, so a bar hidden
// after use still answers queries.
bool HasWindowScrollBar(HWND hwnd, int bar) {
  auto window = FindWindowObject(hwnd);
  if (!window) return false;
  if (window->style & StyleBit(bar)) return true;
  auto& all = AllWindowBars();
  auto found = all.find(hwnd);
  return found != all.end() && found->second.made[bar == SB_VERT];
}

// Returns the rectangle in window coordinates, with the window's top-left at 0,0, and an empty
// rectangle when the frame has no such bar. insets.top serves as the border width on every side.
// For example, width 100, height 80 and insets of top 2, right 18 and bottom 18 give a vertical
// bar of {82, 2, 98, 62}.
RECT WindowScrollBarRect(HWND hwnd, int bar) {
  auto window = FindWindowObject(hwnd);
  if (!window || !(FrameScrollBars(*window) & StyleBit(bar))) return {};
  RECT outer = WindowRectOnScreen(*window);
  LONG width = outer.right - outer.left, height = outer.bottom - outer.top;
  RECT insets = NonClientInsets(*window);
  int edge = insets.top;
  if (bar == SB_VERT) return {width - insets.right, edge, width - edge, height - insets.bottom};
  return {edge, height - insets.bottom, width - insets.right, height - edge};
}

// A press that lands on a bar makes it the held bar. Every later non-press message goes to that
// bar, regardless of hwnd, until WM_LBUTTONUP clears it. The function returns true when the
// message was consumed.
bool RouteStylusToWindowScrollBar(HWND hwnd, UINT message, POINT screen) {
  Held& held = HeldBar();
  if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK) {
    if (!held.hwnd) return false;
    HWND target = held.hwnd;
    int bar = held.bar;
    // The held bar is cleared first, and the release is then delivered through the local copies.
    if (message == WM_LBUTTONUP) held = {};
    auto window = FindWindowObject(target);
    // The release is still consumed when the held window has been destroyed.
    if (!window) return true;
    RECT outer = WindowRectOnScreen(*window);
    POINT point{screen.x - outer.left, screen.y - outer.top};
    ScrollBarStylus(WindowScrollBar(target, bar), WindowScrollBarRect(target, bar), OrientationOf(bar), message, point,
                    target, nullptr);
    return true;
  }
  auto window = FindWindowObject(hwnd);
  // Presses on a disabled window are not taken by its bars.
  if (!window || (window->style & WS_DISABLED)) return false;
  RECT outer = WindowRectOnScreen(*window);
  POINT point{screen.x - outer.left, screen.y - outer.top};
  for (int bar : {SB_VERT, SB_HORZ}) {
    RECT rect = WindowScrollBarRect(hwnd, bar);
    if (!PtInRect(&rect, point)) continue;
    held = {hwnd, bar};
    ScrollBarStylus(WindowScrollBar(hwnd, bar), rect, OrientationOf(bar), message, point, hwnd, nullptr);
    return true;
  }
  return false;
}

// Only bars with a non-empty rectangle are painted, in the coordinates of the window DC.
void PaintWindowScrollBars(HWND hwnd, HDC window_dc) {
  for (int bar : {SB_VERT, SB_HORZ}) {
    RECT rect = WindowScrollBarRect(hwnd, bar);
    if (rect.right > rect.left) PaintScrollBar(window_dc, WindowScrollBar(hwnd, bar), rect, OrientationOf(bar));
  }
}

namespace {

// A window's bar comes when it has something to scroll and goes when it has not, unless the
// caller asked to keep it (SIF_DISABLENOSCROLL).
void ShowOrHideWindowBar(HWND hwnd, int bar, bool keep) {
  // The window's frame is recomputed through SWP_FRAMECHANGED only when the style bit actually
  // changes.
  auto window = FindWindowObject(hwnd);
  if (!window) return;
  bool needed = ScrollBarNeeded(WindowScrollBar(hwnd, bar));
  DWORD style = window->style;
  if (needed)
    style |= StyleBit(bar);
  else if (!keep)
    style &= ~StyleBit(bar);
  if (style == window->style) return;
  window->style = style;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void RedrawWindowBar(HWND hwnd) {
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  PaintWindowScrollBars(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

// Window bars and the SCROLLBAR control answer through one entry.
Result<int> SetInfo(HWND hwnd, int bar, const SCROLLINFO& info, BOOL redraw) {
  // For SB_CTL the control itself handles the request, with redraw passed as wParam. Window bars
  // are shown or hidden only when range or page changed, so a position-only change never alters
  // the frame.
  auto window = FindWindowObject(hwnd);
  if (!window) return Error{ERROR_INVALID_WINDOW_HANDLE};
  if (bar == SB_CTL) {
    if (!IsClass(hwnd, u"SCROLLBAR")) return Error{ERROR_NO_SCROLLBARS};
    return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(&info)));
  }
  if (bar != SB_HORZ && bar != SB_VERT) return Error{ERROR_INVALID_PARAMETER};
  int pos = ApplyScrollInfo(WindowScrollBar(hwnd, bar), info);
  if (info.fMask & (SIF_RANGE | SIF_PAGE)) ShowOrHideWindowBar(hwnd, bar, info.fMask & SIF_DISABLENOSCROLL);
  // A hidden window's bar is drawn when the window is: a list filled before it is shown would
  // otherwise draw its bar once for every item added.
  if (redraw && IsWindowVisible(hwnd)) RedrawWindowBar(hwnd);
  return pos;
}

Result<SCROLLINFO> GetInfo(HWND hwnd, int bar) {
  auto window = FindWindowObject(hwnd);
  if (!window) return Error{ERROR_INVALID_WINDOW_HANDLE};
  // A SCROLLBAR control is always asked for all fields, and the caller's mask is applied later by
  // GetScrollInfo.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (bar == SB_CTL) {
    if (!IsClass(hwnd, u"SCROLLBAR")) return Error{ERROR_NO_SCROLLBARS};
    SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
  }
  if (bar != SB_HORZ && bar != SB_VERT) return Error{ERROR_INVALID_PARAMETER};
  // A window bar that was never made and lacks its style bit reports ERROR_NO_SCROLLBARS.
  if (!HasWindowScrollBar(hwnd, bar)) return Error{ERROR_NO_SCROLLBARS};
  const ScrollBarState& state = WindowScrollBar(hwnd, bar);
  info.nMin = state.min;
  info.nMax = state.max;
  info.nPage = state.page;
  info.nPos = state.pos;
  // nTrackPos differs from nPos only during a thumb drag.
  info.nTrackPos = state.held_code == SB_THUMBTRACK ? state.track : state.pos;
  return info;
}

}  // namespace

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

extern "C" int SetScrollInfo(HWND hwnd, int fnBar, LPCSCROLLINFO lpsi, BOOL fRedraw) {
  // cbSize must match exactly. On failure the function records the error and returns 0.
  if (!lpsi || lpsi->cbSize != sizeof(SCROLLINFO)) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  auto pos = SetInfo(hwnd, fnBar, *lpsi, fRedraw);
  if (!pos) return Fail<int>(pos.code(), 0);
  return *pos;
}

extern "C" BOOL GetScrollInfo(HWND hwnd, int fnBar, LPSCROLLINFO lpsi) {
  // At least one SIF_ALL bit is required, and only the requested fields are written back.
  if (!lpsi || lpsi->cbSize != sizeof(SCROLLINFO) || !(lpsi->fMask & SIF_ALL)) return Fail(ERROR_INVALID_PARAMETER);
  auto info = GetInfo(hwnd, fnBar);
  if (!info) return Fail(info.code());
  if (lpsi->fMask & SIF_RANGE) {
    lpsi->nMin = info->nMin;
    lpsi->nMax = info->nMax;
  }
  if (lpsi->fMask & SIF_PAGE) lpsi->nPage = info->nPage;
  if (lpsi->fMask & SIF_POS) lpsi->nPos = info->nPos;
  if (lpsi->fMask & SIF_TRACKPOS) lpsi->nTrackPos = info->nTrackPos;
  return TRUE;
}

extern "C" int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  auto before = GetInfo(hWnd, nBar);
  // A window without bars still gets its position stored, since SetInfo creates the record. The
  // previous position then reads as 0.
  if (!before && before.code() != ERROR_NO_SCROLLBARS) return Fail<int>(before.code(), 0);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, nPos, 0};
  auto set = SetInfo(hWnd, nBar, info, bRedraw);
  if (!set) return Fail<int>(set.code(), 0);
  return before ? before->nPos : 0;
}

extern "C" int GetScrollPos(HWND hWnd, int nBar) {
  auto info = GetInfo(hWnd, nBar);
  if (!info) return Fail<int>(info.code(), 0);
  return info->nPos;
}

extern "C" BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  // The range rule of ApplyScrollInfo is checked here first, so a refused range reports an error
  // instead of being silently skipped.
  if (nMinPos > nMaxPos || static_cast<int64_t>(nMaxPos) - nMinPos >= 0x80000000LL)
    return Fail(ERROR_INVALID_PARAMETER);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  auto set = SetInfo(hWnd, nBar, info, bRedraw);
  if (!set) return Fail(set.code());
  return TRUE;
}

extern "C" BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  if (!lpMinPos || !lpMaxPos) return Fail(ERROR_INVALID_PARAMETER);
  auto info = GetInfo(hWnd, nBar);
  if (!info) {
    *lpMinPos = *lpMaxPos = 0;
    return Fail(info.code());
  }
  *lpMinPos = info->nMin;
  *lpMaxPos = info->nMax;
  return TRUE;
}

extern "C" BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  if (wBar == SB_CTL) {
    // The control window is shown without being activated.
    ShowWindow(hWnd, bShow ? SW_SHOWNA : SW_HIDE);
    return TRUE;
  }
  DWORD bits = wBar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : wBar == SB_VERT ? WS_VSCROLL : wBar == SB_HORZ ? WS_HSCROLL : 0;
  if (!bits) return Fail(ERROR_INVALID_PARAMETER);
  DWORD style = bShow ? (window->style | bits) : (window->style & ~bits);
  // Records are created so that bars shown or hidden here count as made for later queries.
  if (bits & WS_VSCROLL) WindowScrollBar(hWnd, SB_VERT);
  if (bits & WS_HSCROLL) WindowScrollBar(hWnd, SB_HORZ);
  if (style != window->style) {
    window->style = style;
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  return TRUE;
}

extern "C" BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  // Only ESB_DISABLE_BOTH disables a bar. Every other value enables both arrows.
  bool enable = wArrows != ESB_DISABLE_BOTH;
  if (wSBflags == SB_CTL) {
    EnableWindow(hWnd, enable);
    return TRUE;
  }
  if (wSBflags == SB_VERT || wSBflags == SB_BOTH) WindowScrollBar(hWnd, SB_VERT).enabled = enable;
  if (wSBflags == SB_HORZ || wSBflags == SB_BOTH) WindowScrollBar(hWnd, SB_HORZ).enabled = enable;
  // Both window bars are repainted whatever wSBflags named, even when the window is hidden.
  RedrawWindowBar(hWnd);
  return TRUE;
}
