// Combo boxes: a selection field with a drop-down button, and a LISTBOX popup under it that
// holds the items (sorted with CBS_SORT), their data, searches and selection. Notifications:
// CBN_DROPDOWN before the list shows (the parent may still fill it), CBN_SELCHANGE as the
// user moves the selection, then CBN_SELENDOK or CBN_SELENDCANCEL and CBN_CLOSEUP as it goes.
#include <algorithm>

#include "user/control_support.h"
#include "user/controls_listbox.h"

namespace ce::user {
namespace {

// Width of the drop-down button at the right of the field.
constexpr int kButtonWidth = 13;
constexpr int kFieldPadding = 6;  // around the text of the selection field

struct ComboState {
  // The LISTBOX popup that holds the items; it is null if creation failed or after WM_DESTROY, and
  // ToList then answers CB_ERR.
  HWND list = nullptr;
  bool dropped = false;
  bool focused = false;
  int dropped_width = 0;  // 0: as wide as the combo box
  int list_height = 0;    // the height the template gave, less the field
  // 0 means not yet measured; FieldHeight fills it from the font.
  int field_height = 0;
  HFONT font = nullptr;
  bool extended_ui = false;
  LRESULT notified_index = -1;  // the selection the parent last heard of while dropped
};

// The low two bits of the style hold the type: CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST.
DWORD TypeOf(const Window& window) { return window.style & 3; }

LRESULT ToList(ComboState& state, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!state.list) return CB_ERR;
  return SendMessageW(state.list, message, wparam, lparam);
}

int FieldHeight(ComboState& state) {
  // Measured once per font: a 13-pixel line gives 13 + 6 = 19. WM_SETFONT resets it to 0.
  if (state.field_height <= 0) state.field_height = LineHeight(state.font) + kFieldPadding;
  return state.field_height;
}

// The selection field shows the selected item's text, which is also the window's text.
void SyncText(Window& window) {
  ComboState& state = ControlState<ComboState>(window);
  // A drop-down combo that has text of its own and no selection keeps that text; otherwise the
  // text follows the selection and is emptied when there is none.
  if (TypeOf(window) == CBS_DROPDOWN && window.text.size() && ToList(state, LB_GETCURSEL, 0, 0) < 0) return;
  LRESULT index = ToList(state, LB_GETCURSEL, 0, 0);
  std::u16string text;
  if (index >= 0) {
    LRESULT length = ToList(state, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length > 0) {
      // One extra character for the terminating null that LB_GETTEXT writes, then trimmed back to
      // the length.
      text.resize(static_cast<size_t>(length) + 1);
      ToList(state, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
      text.resize(static_cast<size_t>(length));
    }
  }
  window.text = text;
  RequestRepaint(window.hwnd);
}

int DroppedWidth(const Window& window, const ComboState& state) {
  // dropped_width can only widen the list; the combo's own width is the minimum.
  return std::max<int>(state.dropped_width, window.rect.right - window.rect.left);
}

RECT DroppedRect(Window& window) {
  ComboState& state = ControlState<ComboState>(window);
  RECT outer = WindowRectOnScreen(window);
  int item = static_cast<int>(std::max<LRESULT>(ToList(state, LB_GETITEMHEIGHT, 0, 0), 1));
  int count = static_cast<int>(std::max<LRESULT>(ToList(state, LB_GETCOUNT, 0, 0), 1));
  // Tall enough for every item plus 2 for the border, no taller than the template allowed, and
  // never less than one item. With 16-pixel items, 3 items and list_height 100, height = min(100,
  // 50) = 50; an empty list counts as one item, giving 18.
  int height = std::min(state.list_height, count * item + 2);
  height = std::max(height, item + 2);
  // The list stays on the screen: no wider than it, and moved left as far as it must.
  int screen_width = GetSystemMetrics(SM_CXSCREEN);
  int width = std::min(DroppedWidth(window, state), screen_width);
  // With a 240-pixel screen and a 100-pixel list, a combo at x = 200 drops its list at x = 140.
  int left = std::max(0, std::min<int>(outer.left, screen_width - width));
  RECT rect{left, outer.bottom, left + width, outer.bottom + height};
  // A list that would leave the screen opens above the field instead.
  if (rect.bottom > GetSystemMetrics(SM_CYSCREEN) && outer.top - height >= 0) {
    rect.top = outer.top - height;
    rect.bottom = outer.top;
  }
  return rect;
}

void DropDown(Window& window) {
  ComboState& state = ControlState<ComboState>(window);
  if (state.dropped || TypeOf(window) == CBS_SIMPLE || !state.list) return;
  HWND hwnd = window.hwnd;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // The parent may fill the list now: its size is taken afterwards.
  NotifyParent(hwnd, CBN_DROPDOWN);
  // The parent may have destroyed the combo or its list while handling CBN_DROPDOWN.
  if (!IsWindow(hwnd) || !IsWindow(state.list)) return;
  state.dropped = true;
  // This is the baseline for ComboListSelectionMoved: the parent hears CBN_SELCHANGE only when the
  // selection differs from it.
  state.notified_index = ToList(state, LB_GETCURSEL, 0, 0);
  RECT rect = DroppedRect(window);
  SetWindowPos(state.list, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  LRESULT current = ToList(state, LB_GETCURSEL, 0, 0);
  // Scrolls the list so that the current item is the first one visible.
  if (current >= 0) ToList(state, LB_SETTOPINDEX, static_cast<WPARAM>(current), 0);
  // The list takes the capture, so taps go to it even outside its area.
  SetCapture(state.list);
  RequestRepaint(hwnd);
}

void CloseUp(Window& window, Choice choice) {
  ComboState& state = ControlState<ComboState>(window);
  if (!state.dropped) return;
  HWND hwnd = window.hwnd;
  // Cleared before any notification, so a CloseUp reentered from the parent's handler returns at
  // once.
  state.dropped = false;
  NotifyParent(hwnd, choice == Choice::Accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  // The parent may destroy the combo on CBN_SELENDOK or CBN_SELENDCANCEL; the list is then not
  // hidden here and no CBN_CLOSEUP follows.
  if (!IsWindow(hwnd)) return;
  if (GetCapture() == state.list) ReleaseCapture();
  ShowWindow(state.list, SW_HIDE);
  RequestRepaint(hwnd);
  NotifyParent(hwnd, CBN_CLOSEUP);
}

LRESULT SetCurrent(Window& window, WPARAM index) {
  ComboState& state = ControlState<ComboState>(window);
  LRESULT result = ToList(state, LB_SETCURSEL, index, 0);
  SyncText(window);
  // Any negative answer from the list maps to CB_ERR; the text is synced even on failure.
  return result < 0 ? CB_ERR : result;
}

// A selection moved by the user.
void UserMovedSelection(Window& window) {
  SyncText(window);
  NotifyParent(window.hwnd, CBN_SELCHANGE);
}

void Key(Window& window, WPARAM key) {
  ComboState& state = ControlState<ComboState>(window);
  if (key == VK_F4) {
    // F4 toggles the list; closing it this way accepts the selection.
    state.dropped ? CloseUp(window, Choice::Accept) : DropDown(window);
    return;
  }
  if (state.dropped) {
    // The list has the capture but keys come to the focus: hand them over.
    SendMessageW(state.list, WM_KEYDOWN, key, 0);
    return;
  }
  // While closed, only these keys move the selection; any other key is ignored.
  if (key != VK_UP && key != VK_DOWN && key != VK_HOME && key != VK_END && key != VK_PRIOR && key != VK_NEXT) return;
  LRESULT before = ToList(state, LB_GETCURSEL, 0, 0);
  LRESULT count = ToList(state, LB_GETCOUNT, 0, 0);
  if (count <= 0) return;
  LRESULT after = before;
  switch (key) {
    // With no selection, both up and down start at item 0.
    case VK_UP: after = before < 0 ? 0 : before - 1; break;
    case VK_DOWN: after = before < 0 ? 0 : before + 1; break;
    case VK_HOME:
    case VK_PRIOR: after = 0; break;
    default: after = count - 1; break;
  }
  // Clamped to the items: with 5 items, down from 4 gives 5, clamped back to 4, which equals
  // before, so nothing changes and no CBN_SELCHANGE is sent.
  after = std::clamp<LRESULT>(after, 0, count - 1);
  if (after == before) return;
  ToList(state, LB_SETCURSEL, static_cast<WPARAM>(after), 0);
  UserMovedSelection(window);
}

LRESULT CopyItemText(ComboState& state, WPARAM index, LPARAM buffer) {
  LRESULT result = ToList(state, LB_GETTEXT, index, buffer);
  return result < 0 ? CB_ERR : result;
}

LRESULT Create(Window& window, const CREATESTRUCTW* cs) {
  ComboState& state = ControlState<ComboState>(window);
  HWND hwnd = window.hwnd;
  // The list is a popup rather than a child, so it can reach past the combo's parent; the combo
  // style flags map onto their list counterparts.
  DWORD list_style = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
  if (window.style & CBS_SORT) list_style |= LBS_SORT;
  if (window.style & CBS_OWNERDRAWFIXED) list_style |= LBS_OWNERDRAWFIXED;
  if (window.style & CBS_OWNERDRAWVARIABLE) list_style |= LBS_OWNERDRAWVARIABLE;
  if (window.style & CBS_HASSTRINGS) list_style |= LBS_HASSTRINGS;
  if (window.style & CBS_DISABLENOSCROLL) list_style |= LBS_DISABLENOSCROLL;
  int width = cs ? cs->cx : window.rect.right - window.rect.left;
  // Created 1 pixel high and hidden, with the combo passed as its owner; DropDown sizes and shows
  // it.
  state.list = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"LISTBOX", nullptr, list_style, 0, 0, width, 1,
                               hwnd, nullptr, window.instance, nullptr);
  // Returning -1 from WM_CREATE makes window creation fail.
  if (!state.list) return -1;
  AttachListToCombo(state.list, hwnd);
  // The template's height covers the dropped list; the box itself keeps the field's height.
  int given = cs ? cs->cy : window.rect.bottom - window.rect.top;
  int field = FieldHeight(state);
  // A template height of 80 with a 19-pixel field leaves 61 for the list; a height below the field
  // leaves 0.
  state.list_height = std::max(given - field, 0);
  RECT insets = NonClientInsets(window);
  // The outer height is the field plus the non-client insets, so the client area is exactly the
  // field.
  SetWindowPos(hwnd, nullptr, 0, 0, width, field + insets.top + insets.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

void Paint(Window& window, HDC dc) {
  ComboState& state = ControlState<ComboState>(window);
  RECT client;
  GetClientRect(window.hwnd, &client);
  FillWhite(dc, client);
  FrameBlack(dc, client);
  RECT button{client.right - kButtonWidth, client.top, client.right, client.bottom};
  // The button shows inverted while the list is open.
  if (state.dropped) FillBlack(dc, button);
  FrameBlack(dc, button);
  // The triangle of the drop-down button.
  int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  // A 7-pixel-wide triangle pointing down, centred in the button.
  POINT points[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(state.dropped ? WHITE_PEN : BLACK_PEN));
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(state.dropped ? WHITE_BRUSH : BLACK_BRUSH));
  Polygon(dc, points, 3);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  RECT field{client.left + 2, client.top + 2, button.left - 1, client.bottom - 2};
  // Focus shows as the selected text highlighted; with no text there is nothing to
  // highlight, and the dotted focus rectangle shows where the focus is.
  bool focus = state.focused && !state.dropped;
  bool highlight = focus && !window.text.empty();
  if (highlight) FillBlack(dc, field);
  if (focus && !highlight) DrawDottedFocus(dc, field);
  Ink ink = (window.style & WS_DISABLED) ? Ink::Gray : highlight ? Ink::White : Ink::Black;
  DrawLabel(dc, state.font, window.text, {field.left + 1, field.top, field.right, field.bottom},
            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, ink);
}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto window = FindWindowObject(hwnd);
  if (!window) return 0;
  ComboState& state = ControlState<ComboState>(*window);
  switch (message) {
    case WM_CREATE:
      return Create(*window, reinterpret_cast<const CREATESTRUCTW*>(lparam));
    case WM_DESTROY:
      // The list popup is destroyed with the combo; clearing the handle makes later messages
      // answer CB_ERR.
      if (state.list) DestroyWindow(state.list);
      state.list = nullptr;
      return 0;
    case WM_GETDLGCODE:
      // While the list is open, DLGC_WANTMESSAGE asks the dialog for every key, so Enter and
      // Escape reach the combo instead of closing the dialog.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (state.dropped ? DLGC_WANTMESSAGE : 0);
    case CB_ADDSTRING:
      return ToList(state, LB_ADDSTRING, 0, lparam);
    case CB_INSERTSTRING:
      return ToList(state, LB_INSERTSTRING, wparam, lparam);
    case CB_DELETESTRING: {
      LRESULT result = ToList(state, LB_DELETESTRING, wparam, 0);
      // The deleted item may have been the selected one, so the text is refreshed.
      SyncText(*window);
      return result;
    }
    case CB_RESETCONTENT:
      ToList(state, LB_RESETCONTENT, 0, 0);
      SyncText(*window);
      return CB_OKAY;
    case CB_GETCOUNT:
      return ToList(state, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
      return ToList(state, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL:
      return SetCurrent(*window, wparam);
    case CB_GETLBTEXT:
      return CopyItemText(state, wparam, lparam);
    case CB_GETLBTEXTLEN:
      return ToList(state, LB_GETTEXTLEN, wparam, 0);
    case CB_GETITEMDATA:
      return ToList(state, LB_GETITEMDATA, wparam, 0);
    case CB_SETITEMDATA:
      return ToList(state, LB_SETITEMDATA, wparam, lparam) < 0 ? CB_ERR : CB_OKAY;
    case CB_FINDSTRING:
      return ToList(state, LB_FINDSTRING, wparam, lparam);
    case CB_FINDSTRINGEXACT:
      return ToList(state, LB_FINDSTRINGEXACT, wparam, lparam);
    case CB_SELECTSTRING: {
      // A prefix search through the list, then the match is selected as with CB_SETCURSEL.
      LRESULT found = ToList(state, LB_FINDSTRING, wparam, lparam);
      if (found < 0) return CB_ERR;
      return SetCurrent(*window, static_cast<WPARAM>(found));
    }
    case CB_INITSTORAGE:
      return ToList(state, LB_INITSTORAGE, wparam, lparam);
    case CB_GETTOPINDEX:
      return ToList(state, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
      return ToList(state, LB_SETTOPINDEX, wparam, 0) < 0 ? CB_ERR : 0;
    case CB_SHOWDROPDOWN:
      // Hiding the list through this message counts as a cancel.
      wparam ? DropDown(*window) : CloseUp(*window, Choice::Cancel);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return state.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lparam);
      if (!rect) return CB_ERR;
      *rect = DroppedRect(*window);
      return TRUE;
    }
    case CB_GETDROPPEDWIDTH:
      return DroppedWidth(*window, state);
    case CB_SETDROPPEDWIDTH:
      // Accepts 0 to 32767; the answer is the width actually used, never less than the combo's own
      // width.
      if (static_cast<int>(wparam) < 0 || wparam >= 32768) return CB_ERR;
      state.dropped_width = static_cast<int>(wparam);
      return DroppedWidth(*window, state);
    case CB_GETITEMHEIGHT:
      // Index -1 means the selection field rather than the list items.
      if (static_cast<int>(wparam) == -1) return FieldHeight(state);
      return ToList(state, LB_GETITEMHEIGHT, wparam, 0);
    case CB_SETITEMHEIGHT:
      if (static_cast<int>(wparam) == -1) {
        // The field height must be 1 to 255; it is set without resizing the window.
        if (LOWORD(lparam) == 0 || LOWORD(lparam) > 255) return CB_ERR;
        state.field_height = LOWORD(lparam);
        return 0;
      }
      return ToList(state, LB_SETITEMHEIGHT, wparam, lparam);
    case CB_SETEXTENDEDUI:
      state.extended_ui = wparam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return state.extended_ui;
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
    case CB_LIMITTEXT:
      // There is no edit field: a drop-down list refuses these with CB_ERR, and the other types
      // answer 0.
      return TypeOf(*window) == CBS_DROPDOWNLIST ? CB_ERR : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A tap on the combo closes an open list as a cancel, or opens a closed one.
      if (state.dropped) {
        CloseUp(*window, Choice::Cancel);
      } else {
        DropDown(*window);
        // Runs only when the list actually opened, since DropDown may have returned early.
        if (state.dropped) TrackStylusFromCombo(state.list);
      }
      return 0;
    case WM_KEYDOWN:
      Key(*window, wparam);
      return 0;
    case WM_SETFOCUS:
      state.focused = true;
      RequestRepaint(hwnd);
      NotifyParent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus while the list is open cancels the selection.
      if (state.dropped) CloseUp(*window, Choice::Cancel);
      state.focused = false;
      RequestRepaint(hwnd);
      NotifyParent(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      state.font = reinterpret_cast<HFONT>(wparam);
      state.field_height = 0;
      // The list gets the same font, and the field is measured again on next use.
      ToList(state, WM_SETFONT, wparam, lparam);
      if (LOWORD(lparam)) RequestRepaint(hwnd);
      return 0;
    case WM_SETTEXT:
      if (TypeOf(*window) == CBS_DROPDOWNLIST) {
        // A drop-down list can only show one of its items: the text must match an item exactly
        // (searched from the start with -1), or CB_ERR is returned and nothing changes.
        LRESULT found = ToList(state, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lparam);
        if (found < 0) return CB_ERR;
        SetCurrent(*window, static_cast<WPARAM>(found));
        return TRUE;
      }
      DefWindowProcW(hwnd, message, wparam, lparam);
      RequestRepaint(hwnd);
      return TRUE;
    default:
      return DefControlProc(hwnd, message, wparam, lparam, state.font,
                            [&](HDC dc) { Paint(*window, dc); });
  }
}

}  // namespace

void ComboListDone(HWND combo, Choice choice) {
  if (auto window = FindWindowObject(combo)) CloseUp(*window, choice);
}

void ComboListSelectionMoved(HWND combo) {
  auto window = FindWindowObject(combo);
  if (!window) return;
  ComboState& state = ControlState<ComboState>(*window);
  LRESULT index = ToList(state, LB_GETCURSEL, 0, 0);
  // Repeated moves over the same item give the parent only one CBN_SELCHANGE.
  if (index == state.notified_index) return;
  state.notified_index = index;
  UserMovedSelection(*window);
}

HWND DroppedListOf(HWND combo) {
  auto window = FindWindowObject(combo);
  // The class check keeps ControlState from creating or reading a ComboState on a window of
  // another class.
  if (!window || !IsClass(combo, u"COMBOBOX")) return nullptr;
  return ControlState<ComboState>(*window).list;
}

void RegisterComboBoxClass() {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = ComboBoxProc;
  wc.lpszClassName = u"COMBOBOX";
  (void)AddBuiltInClass(wc, kComboBoxAtom);
}

}  // namespace ce::user
