// List boxes: strings with item data, sorted or in order, single or multiple selection, tab
// stops, item rectangles, the vertical scroll bar, stylus and keys, owner-drawn items, and
// LBN_ notifications to the parent (or, as a combo box's list, reports to the combo box).
#include <algorithm>
#include <vector>

#include "ce/text.h"
#include "user/control_support.h"
#include "user/controls_listbox.h"
#include "user/scrollbar.h"

namespace ce::user {
namespace {

// Upper limit on items: Insert refuses to go past it with LBN_ERRSPACE, and LB_INITSTORAGE refuses
// a reservation that would exceed it.
constexpr size_t kMaxItems = 32767;
constexpr int kDefaultTabStop = 32;  // dialog units: eight average characters

// One entry of the list. A list without strings keeps its add lparam in data and leaves text
// empty. The selected flag is only read by multiple-selection styles; single-selection lists use
// ListBoxState::current instead.
struct ListItem {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

// Per-window state, fetched through ControlState by each handler; combo is set by
// AttachListToCombo and changes where notifications, owner-draw requests and stylus releases go.
struct ListBoxState {
  std::vector<ListItem> items;
  int current = -1;  // the single selection, or the caret of a multiple-selection list
  // Index of the first item shown; all row positions and hit tests are offset by it.
  int top = 0;
  // Zero or less means not measured yet; ItemHeight fills it in from the font on first use.
  int item_height = 0;
  HFONT font = nullptr;
  std::vector<int> tab_stops;  // dialog units; empty: every kDefaultTabStop
  HWND combo = nullptr;
  // True from a stylus down (or TrackStylusFromCombo) until the release, so moves and the release
  // are only acted on inside a tap.
  bool tracking = false;
  // Set by WM_SETFOCUS and cleared by WM_KILLFOCUS; Paint uses it to draw the caret's focus
  // rectangle.
  bool focused = false;
};

// Both multiple-selection styles keep per-item selected flags; every other style uses only
// current.
bool Multiple(const Window& window) { return window.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool Sorted(const Window& window) { return window.style & LBS_SORT; }
bool OwnerDrawn(const Window& window) { return window.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// An owner-drawn list keeps strings only with LBS_HASSTRINGS; otherwise the lparam of an add is
// stored as the item's data.
bool HasStrings(const Window& window) { return !OwnerDrawn(window) || (window.style & LBS_HASSTRINGS); }

int Count(const ListBoxState& state) { return static_cast<int>(state.items.size()); }
// Casting to int first turns an index of -1 sent as a WPARAM back into a negative number, so it
// fails the lower bound.
bool Valid(const ListBoxState& state, WPARAM index) {
  return static_cast<int>(index) >= 0 && static_cast<int>(index) < Count(state);
}

// WM_SETFONT resets the height to zero for lists that are not owner-drawn, so the next call here
// measures the new font and caches the result.
int ItemHeight(Window& window) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  if (state.item_height <= 0) state.item_height = LineHeight(state.font);
  return state.item_height;
}

// Counts whole rows only, and never fewer than one, so page steps and the scroll page are never
// zero. For example, a 100-pixel client with 16-pixel rows gives 6; the partly shown seventh row
// is not counted.
int VisibleCount(Window& window) {
  RECT client;
  GetClientRect(window.hwnd, &client);
  return std::max(1, static_cast<int>(client.bottom / ItemHeight(window)));
}

// In a combo box's list only LBN_SELCHANGE goes on, as ComboListSelectionMoved, and every other
// code is dropped. Otherwise focus changes always reach the parent, and the other codes only with
// LBS_NOTIFY.
void Notify(Window& window, WORD code) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  if (state.combo) {
    if (code == LBN_SELCHANGE) ComboListSelectionMoved(state.combo);
    return;
  }
  if ((window.style & LBS_NOTIFY) || code == LBN_SETFOCUS || code == LBN_KILLFOCUS) NotifyParent(window.hwnd, code);
}

void UpdateScrollBar(Window& window) {
  // Does nothing for a list with neither the WS_VSCROLL style nor a vertical scroll bar.
  if (!(window.style & WS_VSCROLL) && !HasWindowScrollBar(window.hwnd, SB_VERT)) return;
  ListBoxState& state = ControlState<ListBoxState>(window);
  // The range runs over item indices, with the page set to the visible count and the position to
  // top. Clamping the maximum at 0 keeps an empty list at 0..0.
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(Count(state) - 1, 0),
                  static_cast<UINT>(VisibleCount(window)), state.top, 0};
  if (window.style & LBS_DISABLENOSCROLL) info.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(window.hwnd, SB_VERT, &info, TRUE);
}

void SetTop(Window& window, int top) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  // Clamping keeps the last page full: with 10 items and 4 visible rows, top can be at most 6. An
  // unchanged top skips the scroll-bar update and the repaint.
  top = std::clamp(top, 0, std::max(0, Count(state) - VisibleCount(window)));
  if (top == state.top) return;
  state.top = top;
  UpdateScrollBar(window);
  RequestRepaint(window.hwnd);
}

// Scrolls as little as possible. An item above top becomes the top row, and one below the last
// visible row becomes the bottom row: top 0 with 4 visible and index 7 gives top 4. A negative
// index (no selection) leaves the view alone.
void MakeVisible(Window& window, int index) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  if (index < 0) return;
  if (index < state.top)
    SetTop(window, index);
  else if (index >= state.top + VisibleCount(window))
    SetTop(window, index - VisibleCount(window) + 1);
}

// Case-blind comparison, the order of sorted lists.
int Compare(const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()); }

// Case-blind prefix test for LB_FINDSTRING, comparing characters through towupper; an empty prefix
// matches every item.
bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (towupper(text[i]) != towupper(prefix[i])) return false;
  return true;
}

// Returns the new item's index, LB_ERR for an index past the end, or LB_ERRSPACE at kMaxItems. In
// a sorted insert the index argument is ignored. In an unsorted one, -1 or an index equal to the
// count appends.
LRESULT Insert(Window& window, int index, LPARAM lparam, bool sorted) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  if (state.items.size() >= kMaxItems) {
    Notify(window, static_cast<WORD>(LBN_ERRSPACE));
    return LB_ERRSPACE;
  }
  ListItem item;
  if (HasStrings(window)) {
    auto* text = reinterpret_cast<LPCWSTR>(lparam);
    // A null pointer or an integer-resource value gives an empty string and is never read as text.
    item.text = (text && !IS_INTRESOURCE(text)) ? ToU16(text) : std::u16string();
  } else {
    item.data = static_cast<ULONG_PTR>(lparam);
  }
  if (sorted) {
    // Lists are mostly filled in order: one comparison with the last item finds the end.
    auto less = [](const ListItem& a, const ListItem& b) { return Compare(a.text, b.text) < 0; };
    // upper_bound puts a new item after any that compare equal, so duplicates keep the order they
    // were added in. Adding "b" to a, b, c: less(b, c) holds, so the search runs and gives index
    // 2.
    auto at = state.items.empty() || !less(item, state.items.back())
                  ? state.items.end()
                  : std::upper_bound(state.items.begin(), state.items.end(), item, less);
    index = static_cast<int>(at - state.items.begin());
  } else if (index < 0) {
    index = Count(state);
  } else if (index > Count(state)) {
    return LB_ERR;
  }
  state.items.insert(state.items.begin() + index, std::move(item));
  // An insert at or before the current item pushes it down one, so current stays on the same item.
  if (state.current >= index) ++state.current;
  UpdateScrollBar(window);
  RequestRepaint(window.hwnd);
  return index;
}

LRESULT Delete(Window& window, WPARAM index) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  if (!Valid(state, index)) return LB_ERR;
  int at = static_cast<int>(index);
  // Owner-drawn lists tell the parent, with the item's data, while the item is still in the list.
  if (OwnerDrawn(window)) {
    DELETEITEMSTRUCT deleted{ODT_LISTBOX, static_cast<UINT>(window.id), static_cast<UINT>(at), window.hwnd,
                             state.items[at].data};
    SendMessageW(GetParent(window.hwnd), WM_DELETEITEM, window.id, reinterpret_cast<LPARAM>(&deleted));
  }
  state.items.erase(state.items.begin() + at);
  // Deleting the current item leaves no selection; deleting one above it moves current up one so
  // it stays on the same item.
  if (state.current == at)
    state.current = -1;
  else if (state.current > at)
    --state.current;
  // This only keeps top inside the item range; the full-page clamp of SetTop applies at the next
  // WM_SIZE or scroll.
  state.top = std::clamp(state.top, 0, std::max(0, Count(state) - 1));
  UpdateScrollBar(window);
  RequestRepaint(window.hwnd);
  return Count(state);
}

// Deletes from the back one item at a time, so owner-drawn parents get WM_DELETEITEM for every
// item.
void Reset(Window& window) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  while (!state.items.empty()) Delete(window, state.items.size() - 1);
  state.current = -1;
  state.top = 0;
  UpdateScrollBar(window);
}

// Searches after `start` (-1: from the first), going round once.
LRESULT Find(const ListBoxState& state, WPARAM start, LPARAM lparam, bool exact) {
  auto* text = reinterpret_cast<LPCWSTR>(lparam);
  if (!text || IS_INTRESOURCE(text) || state.items.empty()) return LB_ERR;
  std::u16string wanted = ToU16(text);
  int count = Count(state);
  // A start outside the list, including -1, begins at item 0. Otherwise the search begins just
  // after start and wraps, so start itself is tested last: with 5 items and start 3, the order is
  // 4, 0, 1, 2, 3.
  int first = (static_cast<int>(start) < 0 || static_cast<int>(start) >= count) ? 0 : static_cast<int>(start) + 1;
  for (int step = 0; step < count; ++step) {
    int index = (first + step) % count;
    const std::u16string& item = state.items[index].text;
    if (exact ? Compare(item, wanted) == 0 : StartsWith(item, wanted)) return index;
  }
  return LB_ERR;
}

// Selection: LB_SETCURSEL leaves the parent uninformed; the stylus and keys tell it.
LRESULT SetCurrent(Window& window, WPARAM wparam) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  int index = static_cast<int>(wparam);
  // Refused in multiple-selection lists. An out-of-range index such as -1 clears the selection and
  // still returns LB_ERR.
  if (Multiple(window)) return LB_ERR;
  bool valid = Valid(state, wparam);
  int before = state.current;
  state.current = valid ? index : -1;
  if (valid) MakeVisible(window, index);
  // The repaint happens only when the selection changed; scrolling into view may still have
  // happened.
  if (before != state.current) RequestRepaint(window.hwnd);
  return valid ? index : LB_ERR;
}

// wparam says whether to select and lparam gives the index. An index of -1 sets every item and
// leaves the caret where it is; a single index also moves the caret there.
LRESULT SetSelected(Window& window, WPARAM select, LPARAM lparam) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  if (!Multiple(window)) return LB_ERR;
  int index = static_cast<int>(lparam);
  if (index == -1) {
    for (ListItem& item : state.items) item.selected = select != 0;
  } else {
    if (!Valid(state, static_cast<WPARAM>(index))) return LB_ERR;
    state.items[index].selected = select != 0;
    state.current = index;
  }
  RequestRepaint(window.hwnd);
  return 0;
}

LRESULT ItemRect(Window& window, WPARAM index, RECT* rect) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  // An empty list still answers for index 0, so callers can place the first row.
  if (!rect || (!Valid(state, index) && !(index == 0 && state.items.empty()))) return LB_ERR;
  RECT client;
  GetClientRect(window.hwnd, &client);
  int height = ItemHeight(window);
  // Positions are relative to the scrolled top, so items above it get a negative top: top 2,
  // height 16, index 5 gives 48..64.
  int top = (static_cast<int>(index) - state.top) * height;
  *rect = {0, top, client.right, top + height};
  return 0;
}

// Returns the index in the low word, with the high word 1 when the point is outside the client or
// below the last item. A point above the client counts as the first shown row.
LRESULT ItemFromPoint(Window& window, POINT point) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  RECT client;
  GetClientRect(window.hwnd, &client);
  bool outside = !PtInRect(&client, point);
  // For example, top 3 with 16-pixel rows and y 40 gives 3 + 40/16 = 5.
  int index = state.top + std::max<int>(point.y, 0) / ItemHeight(window);
  // An empty list answers item 0 with the outside flag set.
  if (state.items.empty()) return MAKELONG(0, 1);
  if (index >= Count(state)) {
    index = Count(state) - 1;
    outside = true;
  }
  return MAKELONG(index, outside ? 1 : 0);
}

LRESULT SetTabStops(Window& window, WPARAM count, LPARAM lparam) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  // Only LBS_USETABSTOPS lists accept tab stops. The old stops are cleared first, so a count of
  // zero restores the default spacing of kDefaultTabStop.
  if (!(window.style & LBS_USETABSTOPS)) return FALSE;
  state.tab_stops.clear();
  auto* stops = reinterpret_cast<const INT*>(lparam);
  if (count > 0 && !stops) return FALSE;
  // At most 256 stops are read. A single value becomes the spacing of every stop, at least one
  // unit.
  count = std::min<WPARAM>(count, 256);
  for (WPARAM i = 0; i < count; ++i) state.tab_stops.push_back(stops[i]);
  if (count == 1) state.tab_stops = {std::max(stops[0], 1)};  // one value: a stop every so many units
  RequestRepaint(window.hwnd);
  return TRUE;
}

// The next tab stop after x, in pixels.
int NextTabStop(const ListBoxState& state, int x) {
  // Converts dialog units to pixels as units × kTabStopBaseUnit / 4, so the default 32 units is 48
  // pixels.
  auto pixels = [](int units) { return units * kTabStopBaseUnit / 4; };
  // With several stops, the first stop beyond x is taken. Past the last one, the stops continue
  // every kDefaultTabStop.
  if (state.tab_stops.size() > 1) {
    for (int stop : state.tab_stops)
      if (pixels(stop) > x) return pixels(stop);
  }
  int every = pixels(state.tab_stops.size() == 1 ? state.tab_stops[0] : kDefaultTabStop);
  if (state.tab_stops.size() > 1) every = pixels(kDefaultTabStop);
  every = std::max(every, 1);
  // Moves to the next multiple strictly beyond x: with a spacing of 48, x 47 gives 48 and x 48
  // gives 96.
  return (x / every + 1) * every;
}

// Stylus and keys ------------------------------------------------------------------------------

void ChooseByUser(Window& window, int index) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  // Out-of-range indices and LBS_NOSEL lists change nothing. The parent is not told here; callers
  // send LBN_SELCHANGE themselves.
  if (index < 0 || index >= Count(state)) return;
  if (window.style & LBS_NOSEL) return;
  // LBS_MULTIPLESEL toggles the tapped item, LBS_EXTENDEDSEL selects only that item, and other
  // styles move the single selection. The caret follows in every case.
  if (window.style & LBS_MULTIPLESEL) {
    state.items[index].selected = !state.items[index].selected;
    state.current = index;
  } else if (window.style & LBS_EXTENDEDSEL) {
    for (ListItem& item : state.items) item.selected = false;
    state.items[index].selected = true;
    state.current = index;
  } else {
    state.current = index;
  }
  MakeVisible(window, index);
  RequestRepaint(window.hwnd);
}

void StylusDown(Window& window, LPARAM lparam) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  POINT point = PointOf(lparam);
  RECT client;
  GetClientRect(window.hwnd, &client);
  // A combo box's list keeps the capture after a release outside it, so a later tap outside
  // arrives here and closes the list without a choice.
  if (state.combo && !PtInRect(&client, point)) {
    ComboListDone(state.combo, Choice::Cancel);
    return;
  }
  // A standalone list takes the focus; a combo box's list leaves it with the combo box.
  if (!state.combo) SetFocus(window.hwnd);
  LRESULT hit = ItemFromPoint(window, point);
  // A tap below the last item selects nothing, but tracking and capture still start.
  if (!HIWORD(hit)) ChooseByUser(window, LOWORD(hit));
  state.tracking = true;
  SetCapture(window.hwnd);
}

void StylusMove(Window& window, LPARAM lparam) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  // Dragging moves the selection only in single-selection lists, and only onto a different item,
  // so the stylus resting on one row does not repaint on every move.
  if (!state.tracking || Multiple(window)) return;
  LRESULT hit = ItemFromPoint(window, PointOf(lparam));
  if (!HIWORD(hit) && LOWORD(hit) != state.current) ChooseByUser(window, LOWORD(hit));
}

void StylusUp(Window& window, LPARAM lparam) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  if (!state.tracking) return;
  state.tracking = false;
  // In a combo box, a release inside the list reports the item, then accepts it. A release outside
  // keeps the capture and the open list.
  if (state.combo) {
    // A release on an item picks it; anywhere else the list stays open and keeps the stylus,
    // so that the next tap outside it closes it.
    RECT client;
    GetClientRect(window.hwnd, &client);
    if (PtInRect(&client, PointOf(lparam))) {
      ComboListSelectionMoved(state.combo);
      ComboListDone(state.combo, Choice::Accept);
    }
    return;
  }
  if (GetCapture() == window.hwnd) ReleaseCapture();
  // A standalone list sends LBN_SELCHANGE once per tap, whether or not the selection changed.
  Notify(window, LBN_SELCHANGE);
}

void Key(Window& window, WPARAM key) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  if (state.items.empty()) return;
  int page = VisibleCount(window);
  // No selection counts as item 0, and up or down from no selection lands on item 0.
  int from = std::max(state.current, 0);
  int to = from;
  switch (key) {
    case VK_UP: to = state.current < 0 ? 0 : from - 1; break;
    case VK_DOWN: to = state.current < 0 ? 0 : from + 1; break;
    // Page keys move one row less than a page, so the row at the edge stays in view: with 5
    // visible rows, VK_NEXT from 2 goes to 6.
    case VK_PRIOR: to = from - page + 1; break;
    case VK_NEXT: to = from + page - 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = Count(state) - 1; break;
    case VK_SPACE:
      // Space toggles the caret's item, and only in LBS_MULTIPLESEL lists.
      if (window.style & LBS_MULTIPLESEL) {
        ChooseByUser(window, from);
        Notify(window, LBN_SELCHANGE);
      }
      return;
    case VK_RETURN:
      if (state.combo) ComboListDone(state.combo, Choice::Accept);
      return;
    case VK_ESCAPE:
      if (state.combo) ComboListDone(state.combo, Choice::Cancel);
      return;
    default:
      return;
  }
  to = std::clamp(to, 0, Count(state) - 1);
  // Landing on the current item, for example at either end, sends no notification.
  if (to == state.current) return;
  // In LBS_MULTIPLESEL lists the keys move only the caret; the selection changes only with space
  // or the stylus.
  if (window.style & LBS_MULTIPLESEL) {
    state.current = to;
    MakeVisible(window, to);
    RequestRepaint(window.hwnd);
    return;
  }
  ChooseByUser(window, to);
  Notify(window, LBN_SELCHANGE);
}

// Each request goes through SetTop, which clamps it. SB_BOTTOM passes the count and lets the clamp
// choose the last full page.
LRESULT OnVScroll(Window& window, WPARAM wparam) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  int page = VisibleCount(window);
  switch (LOWORD(wparam)) {
    case SB_LINEUP: SetTop(window, state.top - 1); break;
    case SB_LINEDOWN: SetTop(window, state.top + 1); break;
    case SB_PAGEUP: SetTop(window, state.top - page); break;
    case SB_PAGEDOWN: SetTop(window, state.top + page); break;
    case SB_TOP: SetTop(window, 0); break;
    case SB_BOTTOM: SetTop(window, Count(state)); break;
    case SB_THUMBTRACK:
    // The thumb position arrives in the high word and is read as a signed short.
    case SB_THUMBPOSITION: SetTop(window, static_cast<short>(HIWORD(wparam))); break;
    default: break;
  }
  return 0;
}

// Drawing -------------------------------------------------------------------------------------

void DrawItemText(HDC dc, const ListBoxState& state, const std::u16string& text, RECT rect, bool tabs, Ink ink) {
  // Text is inset 2 pixels from the row's left edge.
  if (!tabs) {
    DrawLabel(dc, state.font, text, {rect.left + 2, rect.top, rect.right, rect.bottom},
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, ink);
    return;
  }
  int x = 2;
  size_t start = 0;
  // Draws each tab-separated piece, then jumps past its end to the next tab stop: "a\tb" draws a
  // at 2 and b at NextTabStop(2 + width of a). A trailing tab ends with an empty piece.
  while (start <= text.size()) {
    size_t tab = text.find(u'\t', start);
    std::u16string_view piece = std::u16string_view(text).substr(start, tab == std::u16string::npos ? text.npos : tab - start);
    DrawLabel(dc, state.font, piece, {rect.left + x, rect.top, rect.right, rect.bottom},
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, ink);
    if (tab == std::u16string::npos) break;
    x = NextTabStop(state, x + TextWidth(state.font, piece));
    start = tab + 1;
  }
}

void Paint(Window& window, HDC dc) {
  ListBoxState& state = ControlState<ListBoxState>(window);
  RECT client;
  GetClientRect(window.hwnd, &client);
  FillWhite(dc, client);
  int height = ItemHeight(window);
  bool disabled = window.style & WS_DISABLED;
  // Rows are drawn from top down and stop at the first one that starts below the client.
  for (int index = state.top; index < Count(state); ++index) {
    RECT rect{0, (index - state.top) * height, client.right, (index - state.top + 1) * height};
    if (rect.top >= client.bottom) break;
    const ListItem& item = state.items[index];
    // Multiple-selection lists show their per-item flags; other lists highlight only the current
    // item.
    bool selected = Multiple(window) ? item.selected : index == state.current;
    // Only the caret of a focused standalone list gets the focus mark.
    bool focus = state.focused && index == state.current && !state.combo;
    // Owner-drawn items are drawn entirely by the combo box when one is attached, and by the
    // parent otherwise; nothing else is drawn for them here.
    if (OwnerDrawn(window)) {
      DRAWITEMSTRUCT draw{ODT_LISTBOX, static_cast<UINT>(window.id), static_cast<UINT>(index), ODA_DRAWENTIRE,
                          0, window.hwnd, dc, rect, item.data};
      if (selected) draw.itemState |= ODS_SELECTED;
      if (focus) draw.itemState |= ODS_FOCUS;
      if (disabled) draw.itemState |= ODS_DISABLED;
      SendMessageW(state.combo ? state.combo : GetParent(window.hwnd), WM_DRAWITEM, window.id,
                   reinterpret_cast<LPARAM>(&draw));
      continue;
    }
    // A selected item is drawn as white text on black. Disabled lists use gray text but keep the
    // black highlight.
    if (selected) FillBlack(dc, rect);
    Ink ink = disabled ? Ink::Gray : selected ? Ink::White : Ink::Black;
    DrawItemText(dc, state, item.text, rect, window.style & LBS_USETABSTOPS, ink);
    if (focus) DrawDottedFocus(dc, rect);
  }
}

// Copies the text and a terminating zero, and returns the length without the zero. The buffer must
// hold LB_GETTEXTLEN + 1 characters, because no size is passed.
LRESULT CopyText(const ListBoxState& state, WPARAM index, LPARAM buffer) {
  if (!Valid(state, index)) return LB_ERR;
  const std::u16string& text = state.items[index].text;
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (!out) return LB_ERR;
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return static_cast<LRESULT>(text.size());
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto window = FindWindowObject(hwnd);
  if (!window) return 0;
  ListBoxState& state = ControlState<ListBoxState>(*window);
  switch (message) {
    case WM_CREATE:
      UpdateScrollBar(*window);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
      // LB_ADDSTRING sorts only in LBS_SORT lists, and LB_INSERTSTRING never sorts.
      return Insert(*window, -1, lparam, Sorted(*window));
    case LB_INSERTSTRING:
      return Insert(*window, static_cast<int>(wparam), lparam, false);
    case LB_DELETESTRING:
      return Delete(*window, wparam);
    case LB_RESETCONTENT:
      Reset(*window);
      return 0;
    case LB_GETCOUNT:
      return Count(state);
    case LB_GETTEXT:
      return CopyText(state, wparam, lparam);
    case LB_GETTEXTLEN:
      return Valid(state, wparam) ? static_cast<LRESULT>(state.items[wparam].text.size()) : LB_ERR;
    case LB_GETITEMDATA:
      if (!Valid(state, wparam)) return LB_ERR;
      return static_cast<LRESULT>(state.items[wparam].data);
    case LB_SETITEMDATA:
      if (!Valid(state, wparam)) return LB_ERR;
      state.items[wparam].data = static_cast<ULONG_PTR>(lparam);
      return TRUE;
    case LB_SETCURSEL:
      return SetCurrent(*window, wparam);
    case LB_GETCURSEL:
      // Returns -1 when nothing is selected; in multiple-selection lists this is the caret.
      return state.current;
    case LB_SETSEL:
      return SetSelected(*window, wparam, lparam);
    case LB_GETSEL:
      if (!Valid(state, wparam)) return LB_ERR;
      return Multiple(*window) ? state.items[wparam].selected : static_cast<int>(wparam) == state.current;
    case LB_GETSELCOUNT:
      if (!Multiple(*window)) return LB_ERR;
      return std::count_if(state.items.begin(), state.items.end(), [](const ListItem& i) { return i.selected; });
    case LB_GETSELITEMS: {
      if (!Multiple(*window)) return LB_ERR;
      auto* out = reinterpret_cast<INT*>(lparam);
      int n = 0;
      // Stops after wparam entries or at the end of the list; a null buffer yields 0.
      for (int i = 0; i < Count(state) && n < static_cast<int>(wparam) && out; ++i)
        if (state.items[i].selected) out[n++] = i;
      return n;
    }
    case LB_GETCARETINDEX:
      // Reports item 0 when there is no caret yet.
      return std::max(state.current, 0);
    case LB_SETCARETINDEX:
      if (!Valid(state, wparam)) return LB_ERR;
      state.current = static_cast<int>(wparam);
      MakeVisible(*window, state.current);
      return 0;
    case LB_FINDSTRING:
      return Find(state, wparam, lparam, false);
    case LB_FINDSTRINGEXACT:
      return Find(state, wparam, lparam, true);
    case LB_SELECTSTRING: {
      LRESULT found = Find(state, wparam, lparam, false);
      if (found == LB_ERR) return LB_ERR;
      SetCurrent(*window, static_cast<WPARAM>(found));
      return found;
    }
    case LB_GETTOPINDEX:
      return state.top;
    case LB_SETTOPINDEX:
      // An empty list accepts 0 as the top index.
      if (!Valid(state, wparam) && !(wparam == 0 && state.items.empty())) return LB_ERR;
      SetTop(*window, static_cast<int>(wparam));
      return 0;
    case LB_GETITEMRECT:
      return ItemRect(*window, wparam, reinterpret_cast<RECT*>(lparam));
    case LB_ITEMFROMPOINT:
      return ItemFromPoint(*window, PointOf(lparam));
    case LB_GETITEMHEIGHT:
      return ItemHeight(*window);
    case LB_SETITEMHEIGHT:
      // The height comes from the low word of lparam and must be 1 to 255; wparam is not read.
      if (LOWORD(lparam) == 0 || LOWORD(lparam) > 255) return LB_ERR;
      state.item_height = LOWORD(lparam);
      UpdateScrollBar(*window);
      RequestRepaint(hwnd);
      return 0;
    case LB_SETTABSTOPS:
      return SetTabStops(*window, wparam, lparam);
    case LB_INITSTORAGE:
      // Returns the capacity after the reservation, which can exceed the number asked for.
      if (state.items.size() + wparam > kMaxItems) return LB_ERRSPACE;
      state.items.reserve(state.items.size() + wparam);
      return static_cast<LRESULT>(state.items.capacity());
    case WM_LBUTTONDOWN:
      StylusDown(*window, lparam);
      return 0;
    case WM_LBUTTONDBLCLK:
      // A double tap is handled as a tap and then reported as LBN_DBLCLK, except in a combo box's
      // list.
      StylusDown(*window, lparam);
      if (!state.combo) Notify(*window, LBN_DBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      StylusMove(*window, lparam);
      return 0;
    case WM_LBUTTONUP:
      StylusUp(*window, lparam);
      return 0;
    case WM_KEYDOWN:
      Key(*window, wparam);
      return 0;
    case WM_VSCROLL:
      return OnVScroll(*window, wparam);
    case WM_SIZE:
      // A resize changes the visible count, so top is clamped again.
      SetTop(*window, state.top);
      UpdateScrollBar(*window);
      return 0;
    case WM_SETFOCUS:
      state.focused = true;
      RequestRepaint(hwnd);
      Notify(*window, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state.focused = false;
      RequestRepaint(hwnd);
      Notify(*window, LBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wparam);
      // Owner-drawn lists keep the height they were given, because the font does not decide their
      // row height.
      if (!OwnerDrawn(*window)) state.item_height = 0;
      UpdateScrollBar(*window);
      // The low word of lparam asks for a redraw.
      if (LOWORD(lparam)) RequestRepaint(hwnd);
      return 0;
    case WM_DESTROY:
      // Emptying the list on destroy gives owner-drawn parents WM_DELETEITEM for every item.
      Reset(*window);
      return 0;
    default:
      // Painting and every other message go to DefControlProc, with Paint as the drawing step.
      return DefControlProc(hwnd, message, wparam, lparam, state.font,
                            [&](HDC dc) { Paint(*window, dc); });
  }
}

}  // namespace

// The stylus that dropped the list is still down, so tracking and capture start here without a
// down event, and StylusMove and StylusUp handle the rest of that tap.
void TrackStylusFromCombo(HWND list) {
  auto window = FindWindowObject(list);
  if (!window) return;
  ControlState<ListBoxState>(*window).tracking = true;
  SetCapture(list);
}

// An unknown list handle is ignored.
void AttachListToCombo(HWND list, HWND combo) {
  if (auto window = FindWindowObject(list)) ControlState<ListBoxState>(*window).combo = combo;
}

void RegisterListBoxClass() {
  WNDCLASSW wc{};
  // CS_DBLCLKS makes double taps arrive as WM_LBUTTONDBLCLK.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = ListBoxProc;
  wc.lpszClassName = u"LISTBOX";
  (void)AddBuiltInClass(wc, 0x0083);
}

}  // namespace ce::user
