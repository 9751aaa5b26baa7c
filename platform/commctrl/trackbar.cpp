// The trackbar ("msctls_trackbar32"): a thumb on a channel over a range of positions, with
// line and page steps, tick marks set by the program (kept in ascending order), a selection
// range, and scroll messages to the parent for every move the user makes.
#include <algorithm>

#include "commctrl/control_support.h"

namespace ce::commctrl {
namespace {

// Each trackbar window has a TrackbarState reached through StateOf, and TrackbarProc handles its
// messages, rejecting every one with a DefWindowProcW call when no state exists. Pixel geometry is
// never stored: Measure derives the channel and the end coordinates from the client size on every
// call, and CoordinateOf and PositionAt map between positions and pixels along it. A mouse press
// takes the focus and capture and either starts a thumb drag or pages once. Mouse moves report
// TB_THUMBTRACK during a thumb drag, and release reports TB_THUMBPOSITION and TB_ENDTRACK. Keys
// step by line or page and report TB_ENDTRACK on key up.
enum class Drag { None, Thumb, Channel };

struct TrackbarState {
  // After RangeChanged, min is never above max, and pos is clamped into the range by RangeChanged
  // and TBM_SETPOS.
  LONG min = 0;
  LONG max = 100;
  LONG pos = 0;
  LONG line = 1;
  LONG page = 20;
  bool auto_page = true;  // the page follows the range until the program sets one
  // Read only by MakeAutoTicks; zero or a negative value leaves no automatic ticks.
  LONG frequency = 1;
  // Not clamped to the range; Paint draws the selection only with TBS_ENABLESELRANGE and when
  // sel_end is above sel_start.
  LONG sel_start = 0;
  LONG sel_end = 0;
  int thumb_length = 0;  // 0: from the window's size
  std::vector<DWORD> tics;  // positions, ascending
  Drag drag = Drag::None;
};

// Caps both the generated ticks and those added by TBM_SETTIC, bounding the vector however small
// the frequency or large the range.
constexpr size_t kMaxTics = 4096;
// The thumb's extent along the channel; integer halving gives 5 pixels on each side of the
// position's coordinate.
constexpr int kThumbWidth = 11;
constexpr int kChannelMargin = 2;

bool Vertical(HWND hwnd) { return (StyleOf(hwnd) & TBS_VERT) != 0; }

// Ticks of TBS_AUTOTICKS: one every `frequency` positions inside the range.
void MakeAutoTicks(HWND hwnd, TrackbarState& s) {
  // Without TBS_AUTOTICKS the list is left alone; with it, any ticks set by the program are
  // discarded and regenerated.
  if (!(StyleOf(hwnd) & TBS_AUTOTICKS)) return;
  s.tics.clear();
  if (s.frequency <= 0) return;
  // The ends are excluded because Paint draws them anyway: range 0..10 with frequency 3 gives 3, 6
  // and 9.
  for (LONG p = s.min + s.frequency; p < s.max && s.tics.size() < kMaxTics; p += s.frequency)
    s.tics.push_back(static_cast<DWORD>(p));
}

void RangeChanged(HWND hwnd, TrackbarState& s) {
  // Keeps min no greater than max after a set-min or set-max that crossed the other end.
  if (s.max < s.min) std::swap(s.min, s.max);
  s.pos = std::clamp(s.pos, s.min, s.max);
  // The default range 0..100 gives the default page of 20; a range of 0..3 gives 0, raised to 1.
  if (s.auto_page) s.page = std::max<LONG>((s.max - s.min) / 5, 1);
  MakeAutoTicks(hwnd, s);
}

LRESULT SetTic(TrackbarState& s, LONG position) {
  if (position < s.min || position > s.max || s.tics.size() >= kMaxTics) return FALSE;
  // upper_bound keeps the list ascending and places a duplicate after its equals, so duplicates
  // are kept; comparing as LONG sorts negative positions, stored as DWORD, before positive ones.
  auto at = std::upper_bound(s.tics.begin(), s.tics.end(), static_cast<DWORD>(position),
                             [](DWORD a, DWORD b) { return static_cast<LONG>(a) < static_cast<LONG>(b); });
  s.tics.insert(at, static_cast<DWORD>(position));
  return TRUE;
}

LRESULT GetTic(const TrackbarState& s, WPARAM index) {
  // An index past the list gives -1.
  if (index >= s.tics.size()) return -1;
  return static_cast<LONG>(s.tics[index]);
}

// The ends count as ticks too, unless the trackbar shows none.
LRESULT TicCount(HWND hwnd, const TrackbarState& s) {
  if (StyleOf(hwnd) & TBS_NOTICKS) return 0;
  // The two added ticks are min and max, which Paint always marks.
  return static_cast<LRESULT>(s.tics.size() + 2);
}

// Geometry along the channel: `along` is x for horizontal bars, y for vertical ones.
struct Geometry {
  RECT channel;
  int first;  // coordinate of the minimum
  int last;   // coordinate of the maximum
  int thumb_breadth;
};

// For a horizontal 100×20 client: thumb is 12, first 7, last 92. The middle is 10 with TBS_BOTH,
// 12 with TBS_TOP, or 8 otherwise. The channel is then 4 pixels across it.
Geometry Measure(HWND hwnd, const TrackbarState& s) {
  RECT client{};
  GetClientRect(hwnd, &client);
  bool vertical = Vertical(hwnd);
  int length = vertical ? client.bottom : client.right;
  int breadth = vertical ? client.right : client.bottom;
  int thumb = s.thumb_length > 0 ? s.thumb_length : std::max(breadth - 8, 6);
  Geometry g{};
  g.thumb_breadth = thumb;
  g.first = kThumbWidth / 2 + kChannelMargin;
  // The max keeps last at or above first for tiny windows, so the mapping never runs backwards.
  g.last = std::max(g.first, length - kThumbWidth / 2 - kChannelMargin - 1);
  int middle = (StyleOf(hwnd) & TBS_BOTH) ? breadth / 2 : ((StyleOf(hwnd) & TBS_TOP) ? breadth - thumb / 2 - 2 : thumb / 2 + 2);
  if (vertical)
    g.channel = RECT{middle - 2, g.first - 2, middle + 2, g.last + 3};
  else
    g.channel = RECT{g.first - 2, middle - 2, g.last + 3, middle + 2};
  return g;
}

int CoordinateOf(const Geometry& g, const TrackbarState& s, LONG position) {
  // An empty range puts every position at the minimum's coordinate and avoids dividing by zero.
  if (s.max <= s.min) return g.first;
  // The product is taken in long long so wide ranges cannot overflow int: with first 7, last 92
  // and range 0..100, position 50 lands at 7 + 4250/100 = 49.
  return g.first + static_cast<int>(static_cast<long long>(position - s.min) * (g.last - g.first) / (s.max - s.min));
}

LONG PositionAt(const Geometry& g, const TrackbarState& s, int coordinate) {
  if (g.last <= g.first) return s.min;
  long long span = s.max - s.min;
  // Clamping pins drags beyond either end of the channel to min or max.
  long long offset = std::clamp(coordinate, g.first, g.last) - g.first;
  // Adding half the pixel span rounds to the nearest position: with first 7, last 92 and range
  // 0..100, pixel 10 gives (300 + 42) / 85 = 4 where truncation would give 3.
  return static_cast<LONG>(s.min + (offset * span + (g.last - g.first) / 2) / (g.last - g.first));
}

RECT ThumbRect(HWND hwnd, const TrackbarState& s) {
  Geometry g = Measure(hwnd, s);
  int at = CoordinateOf(g, s, s.pos);
  bool vertical = Vertical(hwnd);
  int middle = vertical ? (g.channel.left + g.channel.right) / 2 : (g.channel.top + g.channel.bottom) / 2;
  int half = g.thumb_breadth / 2;
  // The thumb is centred across the channel and spans 11 pixels along it, from at - 5 to at + 6.
  if (vertical) return RECT{middle - half, at - kThumbWidth / 2, middle - half + g.thumb_breadth, at + kThumbWidth / 2 + 1};
  return RECT{at - kThumbWidth / 2, middle - half, at + kThumbWidth / 2 + 1, middle - half + g.thumb_breadth};
}

LRESULT TicCoordinate(HWND hwnd, const TrackbarState& s, WPARAM index) {
  // Only the listed ticks have an index here; the ends do not.
  if (index >= s.tics.size()) return -1;
  return CoordinateOf(Measure(hwnd, s), s, static_cast<LONG>(s.tics[index]));
}

void NotifyScroll(HWND hwnd, const TrackbarState& s, WORD code, bool with_position) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  // The position rides in the high word truncated to 16 bits; without it the high word is zero.
  // lparam carries the trackbar so the parent can tell it from a scroll bar.
  WPARAM wparam = with_position ? MAKELONG(code, static_cast<WORD>(s.pos)) : code;
  SendMessageW(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, wparam, reinterpret_cast<LPARAM>(hwnd));
}

// Moves by `delta` and reports `code`; at the end already, nothing moves and nothing is said.
void MoveBy(HWND hwnd, TrackbarState& s, LONG delta, WORD code) {
  LONG target = std::clamp(s.pos + delta, s.min, s.max);
  // The end check comes before the move so a key at an end neither repaints nor reports.
  if ((delta < 0 && s.pos == s.min) || (delta > 0 && s.pos == s.max)) return;
  s.pos = target;
  RequestRepaint(hwnd);
  NotifyScroll(hwnd, s, code, false);
}

void MoveTo(HWND hwnd, TrackbarState& s, LONG target, WORD code) {
  // Home at the minimum or End at the maximum sends nothing.
  if (s.pos == target) return;
  s.pos = target;
  RequestRepaint(hwnd);
  NotifyScroll(hwnd, s, code, false);
}

bool IsStepKey(WPARAM key) {
  switch (key) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
      return true;
    default:
      return false;
  }
}

LRESULT KeyDown(HWND hwnd, TrackbarState& s, WPARAM key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP:
      MoveBy(hwnd, s, -s.line, TB_LINEUP);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      MoveBy(hwnd, s, s.line, TB_LINEDOWN);
      break;
    case VK_PRIOR:
      MoveBy(hwnd, s, -s.page, TB_PAGEUP);
      break;
    case VK_NEXT:
      MoveBy(hwnd, s, s.page, TB_PAGEDOWN);
      break;
    case VK_HOME:
      MoveTo(hwnd, s, s.min, TB_TOP);
      break;
    case VK_END:
      MoveTo(hwnd, s, s.max, TB_BOTTOM);
      break;
    default:
      // Other keys go to DefWindowProcW with an lparam of zero.
      return DefWindowProcW(hwnd, WM_KEYDOWN, key, 0);
  }
  return 0;
}

LRESULT KeyUp(HWND hwnd, const TrackbarState& s, WPARAM key) {
  // TB_ENDTRACK follows every step key's release, including one that moved nothing.
  if (IsStepKey(key)) NotifyScroll(hwnd, s, TB_ENDTRACK, false);
  return 0;
}


void Press(HWND hwnd, TrackbarState& s, POINT point) {
  if (!IsWindowEnabled(hwnd)) return;
  SetFocus(hwnd);
  SetCapture(hwnd);
  // A press on the thumb only starts a drag; nothing moves until the mouse does.
  if (RECT thumb = ThumbRect(hwnd, s); PtInRect(&thumb, point)) {
    s.drag = Drag::Thumb;
    return;
  }
  // A channel press pages once toward the click; Track ignores Drag::Channel, so the thumb does
  // not follow the mouse.
  s.drag = Drag::Channel;
  Geometry g = Measure(hwnd, s);
  int at = Vertical(hwnd) ? point.y : point.x;
  if (at < CoordinateOf(g, s, s.pos))
    MoveBy(hwnd, s, -s.page, TB_PAGEUP);
  else
    MoveBy(hwnd, s, s.page, TB_PAGEDOWN);
}

void Track(HWND hwnd, TrackbarState& s, POINT point) {
  if (s.drag != Drag::Thumb) return;
  // Track moves by whole positions, so reports go out only when the rounded position changes.
  LONG target = PositionAt(Measure(hwnd, s), s, Vertical(hwnd) ? point.y : point.x);
  if (target == s.pos) return;
  s.pos = target;
  RequestRepaint(hwnd);
  NotifyScroll(hwnd, s, TB_THUMBTRACK, true);
}

void Release(HWND hwnd, TrackbarState& s) {
  // Makes a second button-up or WM_CANCELMODE after a release send nothing.
  if (s.drag == Drag::None) return;
  Drag was = s.drag;
  s.drag = Drag::None;
  if (GetCapture() == hwnd) ReleaseCapture();
  RequestRepaint(hwnd);
  // Only a thumb drag reports its final position; both kinds end with TB_ENDTRACK.
  if (was == Drag::Thumb) NotifyScroll(hwnd, s, TB_THUMBPOSITION, true);
  NotifyScroll(hwnd, s, TB_ENDTRACK, false);
}

// Draws in layers: background, channel, selection, tick marks, and the thumb last over the rest.
void Paint(HWND hwnd, const TrackbarState& s, HDC dc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  FillSolid(dc, client, SystemColor(COLOR_BTNFACE));
  Geometry g = Measure(hwnd, s);
  FillSolid(dc, g.channel, SystemColor(COLOR_WINDOW));
  FrameSolid(dc, g.channel, SystemColor(COLOR_BTNSHADOW));
  DWORD style = StyleOf(hwnd);
  bool vertical = Vertical(hwnd);
  if ((style & TBS_ENABLESELRANGE) && s.sel_end > s.sel_start) {
    int a = CoordinateOf(g, s, s.sel_start), b = CoordinateOf(g, s, s.sel_end);
    RECT sel = vertical ? RECT{g.channel.left + 1, a, g.channel.right - 1, b + 1}
                        : RECT{a, g.channel.top + 1, b + 1, g.channel.bottom - 1};
    FillSolid(dc, sel, SystemColor(COLOR_HIGHLIGHT));
  }
  RECT thumb = ThumbRect(hwnd, s);
  if (!(style & TBS_NOTICKS)) {
    // The ends are always marked, matching the two extra ticks TicCount reports.
    std::vector<LONG> marks{s.min, s.max};
    for (DWORD t : s.tics) marks.push_back(static_cast<LONG>(t));
    COLORREF ink = SystemColor(COLOR_BTNTEXT);
    for (LONG mark : marks) {
      int at = CoordinateOf(g, s, mark);
      bool end = mark == s.min || mark == s.max;
      // The ends get 4-pixel marks and other ticks 3-pixel ones, set 2 pixels out from the thumb's
      // edges.
      int size = end ? 4 : 3;
      // With TBS_BOTH, marks go on both sides; TBS_TOP alone puts them only before the thumb, and
      // no side flag puts them only after it.
      bool after = !(style & TBS_TOP) || (style & TBS_BOTH);
      bool before = (style & TBS_TOP) || (style & TBS_BOTH);
      if (vertical) {
        if (after) FillSolid(dc, RECT{thumb.right + 2, at, thumb.right + 2 + size, at + 1}, ink);
        if (before) FillSolid(dc, RECT{thumb.left - 2 - size, at, thumb.left - 2, at + 1}, ink);
      } else {
        if (after) FillSolid(dc, RECT{at, thumb.bottom + 2, at + 1, thumb.bottom + 2 + size}, ink);
        if (before) FillSolid(dc, RECT{at, thumb.top - 2 - size, at + 1, thumb.top - 2}, ink);
      }
    }
  }
  if (!(style & TBS_NOTHUMB)) {
    // The thumb is drawn darker while it is being dragged.
    FillSolid(dc, thumb, SystemColor(s.drag == Drag::Thumb ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    FrameSolid(dc, thumb, SystemColor(IsWindowEnabled(hwnd) ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT));
  }
}

LRESULT CopyRect(const RECT& rect, LPARAM lparam) {
  // A null lparam writes nothing; the result is zero either way.
  if (lparam) *reinterpret_cast<RECT*>(lparam) = rect;
  return 0;
}

LRESULT CALLBACK TrackbarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto s = StateOf<TrackbarState>(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_CREATE:
      // Builds the automatic ticks for the default range 0..100 when TBS_AUTOTICKS is set.
      MakeAutoTicks(hwnd, *s);
      return 0;
    case TBM_GETPOS:
      return s->pos;
    case TBM_SETPOS:
      // A nonzero wparam asks for a repaint; the position is clamped either way.
      s->pos = std::clamp(static_cast<LONG>(lparam), s->min, s->max);
      if (wparam) RequestRepaint(hwnd);
      return 0;
    case TBM_GETRANGEMIN:
      return s->min;
    case TBM_GETRANGEMAX:
      return s->max;
    case TBM_SETRANGE:
      // The range arrives as two signed 16-bit halves, minimum low and maximum high.
      s->min = static_cast<short>(LOWORD(lparam));
      s->max = static_cast<short>(HIWORD(lparam));
      RangeChanged(hwnd, *s);
      if (wparam) RequestRepaint(hwnd);
      return 0;
    case TBM_SETRANGEMIN:
      // The single-end setters take the full 32-bit value but do not repaint.
      s->min = static_cast<LONG>(lparam);
      RangeChanged(hwnd, *s);
      return 0;
    case TBM_SETRANGEMAX:
      s->max = static_cast<LONG>(lparam);
      RangeChanged(hwnd, *s);
      return 0;
    case TBM_GETTIC:
      return GetTic(*s, wparam);
    case TBM_SETTIC:
      // The repaint is requested even when SetTic rejects the position.
      RequestRepaint(hwnd);
      return SetTic(*s, static_cast<LONG>(lparam));
    case TBM_CLEARTICS:
      s->tics.clear();
      if (wparam) RequestRepaint(hwnd);
      return 0;
    case TBM_GETNUMTICS:
      return TicCount(hwnd, *s);
    case TBM_GETPTICS:
      // The pointer is into the vector and stays valid only until the tick list next changes; an
      // empty list gives null.
      return s->tics.empty() ? 0 : reinterpret_cast<LRESULT>(s->tics.data());
    case TBM_GETTICPOS:
      return TicCoordinate(hwnd, *s, wparam);
    case TBM_SETTICFREQ:
      s->frequency = static_cast<LONG>(wparam);
      MakeAutoTicks(hwnd, *s);
      return 0;
    case TBM_SETPAGESIZE: {
      LONG old = s->page;
      // -1 returns the page to following the range, and RangeChanged recomputes it, also
      // reclamping pos and rebuilding automatic ticks.
      if (static_cast<LONG>(lparam) == -1) {
        s->auto_page = true;
        RangeChanged(hwnd, *s);
      } else {
        s->page = static_cast<LONG>(lparam);
        s->auto_page = false;
      }
      return old;
    }
    case TBM_GETPAGESIZE:
      return s->page;
    case TBM_SETLINESIZE: {
      LONG old = s->line;
      s->line = static_cast<LONG>(lparam);
      return old;
    }
    case TBM_GETLINESIZE:
      return s->line;
    case TBM_SETSEL:
      // Like TBM_SETRANGE, the selection arrives as signed 16-bit halves; none of the selection
      // setters repaint.
      s->sel_start = static_cast<short>(LOWORD(lparam));
      s->sel_end = static_cast<short>(HIWORD(lparam));
      return 0;
    case TBM_SETSELSTART:
      s->sel_start = static_cast<LONG>(lparam);
      return 0;
    case TBM_SETSELEND:
      s->sel_end = static_cast<LONG>(lparam);
      return 0;
    case TBM_GETSELSTART:
      return s->sel_start;
    case TBM_GETSELEND:
      return s->sel_end;
    case TBM_CLEARSEL:
      s->sel_start = s->sel_end = 0;
      return 0;
    case TBM_GETTHUMBRECT:
      return CopyRect(ThumbRect(hwnd, *s), lparam);
    case TBM_GETCHANNELRECT:
      return CopyRect(Measure(hwnd, *s).channel, lparam);
    case TBM_SETTHUMBLENGTH:
      // A negative length becomes 0, which brings back the size derived from the window.
      s->thumb_length = std::max(static_cast<int>(wparam), 0);
      return 0;
    case TBM_GETTHUMBLENGTH:
      return Measure(hwnd, *s).thumb_breadth;
    case WM_GETDLGCODE:
      // Asks a dialog to pass arrow keys through to KeyDown.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      return KeyDown(hwnd, *s, wparam);
    case WM_KEYUP:
      return KeyUp(hwnd, *s, wparam);
    case WM_LBUTTONDOWN:
      // Casting through short sign-extends, so points left of or above the window during capture
      // stay negative.
      Press(hwnd, *s, POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
      return 0;
    case WM_MOUSEMOVE:
      Track(hwnd, *s, POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
      return 0;
    case WM_LBUTTONUP:
    // Losing the mode ends a drag just as a button release does, including its reports.
    case WM_CANCELMODE:
      Release(hwnd, *s);
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintMessage(hwnd, message, wparam, [&](HDC dc) { Paint(hwnd, *s, dc); });
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

void RegisterTrackbarClass() {
  WNDCLASSW wc{};
  // The redraw styles matter because every coordinate is derived from the client size.
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TrackbarProc;
  wc.lpszClassName = TRACKBAR_CLASSW;
  RegisterClassW(&wc);
}

}  // namespace ce::commctrl
