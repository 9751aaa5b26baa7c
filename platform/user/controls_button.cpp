// The button family: push and default push buttons, check boxes (plain, automatic, three
// states), radio buttons (plain and automatic, in groups), group boxes and owner-drawn
// buttons, with their states, notifications, dialog codes and the flat look.
#include <algorithm>

#include "ce/user_hit_test.h"
#include "user/control_support.h"

namespace ce::user {
namespace {

// Side of the square check box and of the radio circle, in pixels.
constexpr int kBoxSize = 13;  // check boxes and radio circles
// Pixels between the box and its label.
constexpr int kLabelGap = 4;

struct ButtonState {
  // Holds BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; BM_GETSTATE returns it ORed with the
  // bits in `state`.
  UINT check = BST_UNCHECKED;
  UINT state = 0;  // BST_PUSHED, BST_FOCUS
  // Set by WM_SETFONT through DefControlProc; null means the control font.
  HFONT font = nullptr;
  HANDLE image = nullptr;
};

// BS_TYPEMASK picks the button type out of the style; the other style bits are flags.
DWORD TypeOf(const Window& window) { return window.style & BS_TYPEMASK; }

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheckBox(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

// The group runs from the WS_GROUP item at or before this one up to the next WS_GROUP item.
void UncheckOtherRadios(HWND hwnd) {
  // Walks back through the previous siblings to the first one with WS_GROUP, or to the first
  // sibling when none has it; start is where the group begins.
  HWND start = hwnd;
  for (HWND at = hwnd; at; at = GetWindow(at, GW_HWNDPREV)) {
    start = at;
    if (GetWindowLongW(at, GWL_STYLE) & WS_GROUP) break;
  }
  for (HWND at = start; at; at = GetWindow(at, GW_HWNDNEXT)) {
    // The group ends before the next WS_GROUP sibling after start.
    if (at != start && (GetWindowLongW(at, GWL_STYLE) & WS_GROUP)) break;
    if (at == hwnd) continue;
    auto other = FindWindowObject(at);
    // Only automatic radio buttons of the BUTTON class are unchecked, each through BM_SETCHECK so
    // that it repaints itself; plain radio buttons are left to the parent.
    if (other && IsClass(at, u"BUTTON") && TypeOf(*other) == BS_AUTORADIOBUTTON &&
        SendMessageW(at, BM_GETCHECK, 0, 0) != BST_UNCHECKED)
      SendMessageW(at, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(Window& window) {
  HWND hwnd = window.hwnd;
  // A disabled button neither changes nor notifies.
  if (window.style & WS_DISABLED) return;
  ButtonState& state = ControlState<ButtonState>(window);
  switch (TypeOf(window)) {
    case BS_AUTOCHECKBOX:
      SendMessageW(hwnd, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Cycles 0 -> 1 -> 2 -> 0, that is unchecked, checked, indeterminate, then unchecked again.
      SendMessageW(hwnd, BM_SETCHECK, (state.check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      // This button is checked before the others are cleared; UncheckOtherRadios skips hwnd
      // itself.
      SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      UncheckOtherRadios(hwnd);
      break;
    default:
      break;
  }
  // Every type reaches this line, push buttons included; plain check boxes and radio buttons
  // change only when the parent sends BM_SETCHECK.
  NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(Window& window, bool pushed) {
  ButtonState& state = ControlState<ButtonState>(window);
  UINT before = state.state;
  if (pushed)
    state.state |= BST_PUSHED;
  else
    state.state &= ~BST_PUSHED;
  // Repaints only when the pushed bit actually changed, so repeated moves while the button is held
  // do not redraw it.
  if (before != state.state) RequestRepaint(window.hwnd);
}

LRESULT DialogCode(const Window& window) {
  switch (TypeOf(window)) {
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

LRESULT SetCheck(Window& window, WPARAM wparam) {
  DWORD type = TypeOf(window);
  if (!IsCheckBox(type) && !IsRadio(type)) return 0;
  ButtonState& state = ControlState<ButtonState>(window);
  // Indeterminate is kept only for three-state types; any other nonzero value becomes checked, so
  // sending 2 to a plain check box checks it.
  UINT check = (wparam == BST_INDETERMINATE && (type == BS_3STATE || type == BS_AUTO3STATE))
                   ? BST_INDETERMINATE
                   : (wparam ? BST_CHECKED : BST_UNCHECKED);
  if (check != state.check) {
    state.check = check;
    RequestRepaint(window.hwnd);
  }
  return 0;
}

void ButtonUp(Window& window, LPARAM lparam) {
  HWND hwnd = window.hwnd;
  ButtonState& state = ControlState<ButtonState>(window);
  // Read before SetPushed clears it. A stylus that left the button has already cleared it, so no
  // click follows.
  bool pushed = (state.state & BST_PUSHED) != 0;
  SetPushed(window, false);
  if (GetCapture() == hwnd) ReleaseCapture();
  RECT client;
  GetClientRect(hwnd, &client);
  // A click needs both the pushed state and a release inside the client area.
  if (pushed && PtInRect(&client, PointOf(lparam))) Click(window);
}

void ButtonDown(Window& window) {
  HWND hwnd = window.hwnd;
  if (TypeOf(window) == BS_GROUPBOX) return;
  // The capture sends the moves and the release here even when they happen off the button.
  SetCapture(hwnd);
  SetFocus(hwnd);
  SetPushed(window, true);
}

// While the stylus is held, the button shows pushed only while it stays over it.
void StylusMove(Window& window, LPARAM lparam) {
  // Moves count only while this button holds the capture, that is, between press and release.
  if (GetCapture() != window.hwnd) return;
  RECT client;
  GetClientRect(window.hwnd, &client);
  SetPushed(window, PtInRect(&client, PointOf(lparam)));
}

void FocusChange(Window& window, bool focused) {
  ButtonState& state = ControlState<ButtonState>(window);
  // Losing the focus also clears the pushed bit, so a button held down by the space key does not
  // stay pushed.
  if (focused)
    state.state |= BST_FOCUS;
  else
    state.state &= ~(BST_FOCUS | BST_PUSHED);
  RequestRepaint(window.hwnd);
  // BN_SETFOCUS and BN_KILLFOCUS go to the parent only with BS_NOTIFY.
  if (window.style & BS_NOTIFY) NotifyParent(window.hwnd, focused ? BN_SETFOCUS : BN_KILLFOCUS);
}

// Drawing -----------------------------------------------------------------------------------

UINT TextFormat(const Window& window, UINT horizontal_default) {
  UINT format = DT_SINGLELINE | DT_VCENTER;
  // BS_CENTER covers both the BS_LEFT and BS_RIGHT bits, so this mask tells left, right, centre or
  // neither; neither gives the caller's default.
  switch (window.style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= horizontal_default; break;
  }
  // Multiline text wraps from the top: single-line and vertical centring are dropped in favour of
  // DT_WORDBREAK.
  if (window.style & BS_MULTILINE) format = (format & ~(DT_SINGLELINE | DT_VCENTER)) | DT_WORDBREAK;
  return format;
}

void PaintOwnerDrawn(Window& window, HDC dc) {
  ButtonState& state = ControlState<ButtonState>(window);
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(window.id);
  item.itemAction = ODA_DRAWENTIRE;
  if (state.state & BST_PUSHED) item.itemState |= ODS_SELECTED;
  if (state.state & BST_FOCUS) item.itemState |= ODS_FOCUS;
  if (window.style & WS_DISABLED) item.itemState |= ODS_DISABLED;
  item.hwndItem = window.hwnd;
  item.hDC = dc;
  GetClientRect(window.hwnd, &item.rcItem);
  // The parent draws everything and the control paints nothing itself; the item rectangle is the
  // whole client area and the action is always ODA_DRAWENTIRE.
  SendMessageW(GetParent(window.hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void PaintPush(Window& window, HDC dc, const RECT& client) {
  ButtonState& state = ControlState<ButtonState>(window);
  bool pushed = state.state & BST_PUSHED;
  // A pushed button draws inverted: black ground with a white label.
  pushed ? FillBlack(dc, client) : FillWhite(dc, client);
  FrameBlack(dc, client);
  // A default push button gets a second frame one pixel inside the first.
  if (TypeOf(window) == BS_DEFPUSHBUTTON) FrameBlack(dc, {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1});
  Ink ink = (window.style & WS_DISABLED) ? Ink::Gray : pushed ? Ink::White : Ink::Black;
  DrawLabel(dc, state.font, window.text, client, TextFormat(window, DT_CENTER), ink);
  // The focus rectangle is left out while pushed; otherwise it sits 3 pixels inside the edge.
  if ((state.state & BST_FOCUS) && !pushed)
    DrawDottedFocus(dc, {client.left + 3, client.top + 3, client.right - 3, client.bottom - 3});
}

void DrawTick(HDC dc, int left, int top) {
  // A tick of two strokes, two pixels thick, inside the 13 x 13 box.
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  // The second pass repeats the strokes one pixel lower: from (3, 6) down to (5, 8), then up to
  // (10, 3), inside the box.
  for (int thick = 0; thick < 2; ++thick) {
    MoveToEx(dc, left + 3, top + 6 + thick, nullptr);
    LineTo(dc, left + 5, top + 8 + thick);
    LineTo(dc, left + 10, top + 3 + thick);
  }
  SelectObject(dc, old);
}

void PaintCheckOrRadio(Window& window, HDC dc, const RECT& client) {
  ButtonState& state = ControlState<ButtonState>(window);
  FillWhite(dc, client);
  bool left_text = window.style & BS_LEFTTEXT;
  // The box is centred vertically: for a 20-pixel client, top = (20 - 13) / 2 = 3.
  int top = client.top + (client.bottom - client.top - kBoxSize) / 2;
  // BS_LEFTTEXT puts the box at the right edge and the label to its left.
  int left = left_text ? client.right - kBoxSize : client.left;
  RECT box{left, top, left + kBoxSize, top + kBoxSize};
  bool pushed = state.state & BST_PUSHED;
  if (IsRadio(TypeOf(window))) {
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(pushed ? BLACK_BRUSH : WHITE_BRUSH));
    Ellipse(dc, box.left, box.top, box.right, box.bottom);
    if (state.check == BST_CHECKED) {
      SelectObject(dc, GetStockObject(pushed ? WHITE_BRUSH : BLACK_BRUSH));
      SelectObject(dc, GetStockObject(pushed ? WHITE_PEN : BLACK_PEN));
      // The dot is inset 4 pixels on each side, giving 5 by 5 in the 13-pixel circle; pushed swaps
      // black and white.
      Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
    }
    SelectObject(dc, old_brush);
    SelectObject(dc, old_pen);
  } else {
    pushed ? FillBlack(dc, box) : FillWhite(dc, box);
    FrameBlack(dc, box);
    if (state.check == BST_CHECKED) DrawTick(dc, box.left, box.top);
    if (state.check == BST_INDETERMINATE)
      FillBlack(dc, {box.left + 3, box.top + 3, box.right - 3, box.bottom - 3});
    // Pushed with a mark, the inside of the frame is inverted, so the tick or square shows white
    // on black.
    if (pushed && state.check != BST_UNCHECKED) InvertArea(dc, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
  }
  RECT text = client;
  if (left_text)
    text.right = box.left - kLabelGap;
  else
    text.left = box.right + kLabelGap;
  Ink ink = (window.style & WS_DISABLED) ? Ink::Gray : Ink::Black;
  DrawLabel(dc, state.font, window.text, text, TextFormat(window, DT_LEFT), ink);
  if (state.state & BST_FOCUS && !window.text.empty()) {
    // The focus rectangle surrounds the text's width plus two pixels, capped to the label area.
    int width = std::min<int>(TextWidth(state.font, window.text) + 2, text.right - text.left + 1);
    int height = LineHeight(state.font);
    int y = client.top + (client.bottom - client.top - height) / 2;
    DrawDottedFocus(dc, {text.left - 1, y - 1, text.left - 1 + width, y + height + 1});
  }
}

void PaintGroupBox(Window& window, HDC dc, const RECT& client) {
  ButtonState& state = ControlState<ButtonState>(window);
  int height = LineHeight(state.font);
  RECT frame = client;
  // The frame starts half a line down, so its top edge runs through the middle of the caption.
  frame.top += height / 2;
  FrameBlack(dc, frame);
  if (window.text.empty()) return;
  int width = TextWidth(state.font, window.text);
  // The caption starts 6 pixels in, with 4 pixels of room, and stops 2 pixels short of the right
  // edge; its white fill hides the frame line behind the text.
  RECT label{client.left + 6, client.top, client.left + 6 + width + 4, client.top + height};
  label.right = std::min(label.right, client.right - 2);
  FillWhite(dc, label);
  Ink ink = (window.style & WS_DISABLED) ? Ink::Gray : Ink::Black;
  DrawLabel(dc, state.font, window.text, {label.left + 2, label.top, label.right, label.bottom}, DT_LEFT | DT_SINGLELINE, ink);
}

void Paint(Window& window, HDC dc) {
  RECT client;
  GetClientRect(window.hwnd, &client);
  DWORD type = TypeOf(window);
  if (type == BS_OWNERDRAW)
    PaintOwnerDrawn(window, dc);
  else if (type == BS_GROUPBOX)
    PaintGroupBox(window, dc, client);
  else if (IsCheckBox(type) || IsRadio(type))
    PaintCheckOrRadio(window, dc, client);
  else
    PaintPush(window, dc, client);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto window = FindWindowObject(hwnd);
  if (!window) return 0;
  // The state record is made on the first message, before any case uses it.
  ButtonState& state = ControlState<ButtonState>(*window);
  switch (message) {
    case WM_GETDLGCODE:
      return DialogCode(*window);
    case WM_NCHITTEST:
      // A group box only frames: taps go through to the controls inside it.
      if (TypeOf(*window) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProcW(hwnd, message, wparam, lparam);
    case BM_GETCHECK:
      return state.check;
    case BM_SETCHECK:
      return SetCheck(*window, wparam);
    case BM_GETSTATE:
      return state.check | state.state;
    case BM_SETSTATE:
      SetPushed(*window, wparam != 0);
      return 0;
    case BM_SETSTYLE:
      // Only the low 16 bits, the button style, are replaced; the WS_ bits in the high word stay.
      window->style = (window->style & ~0xFFFFu) | (static_cast<DWORD>(wparam) & 0xFFFF);
      if (LOWORD(lparam)) RequestRepaint(hwnd);
      return 0;
    case BM_CLICK:
      Click(*window);
      return 0;
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(state.image);
    case BM_SETIMAGE: {
      HANDLE old = state.image;
      state.image = reinterpret_cast<HANDLE>(lparam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_KEYDOWN:
      // Space pushes the button; its release clicks only if the button is still pushed, which a
      // focus change may have cleared.
      if (wparam == VK_SPACE) SetPushed(*window, true);
      return 0;
    case WM_KEYUP:
      if (wparam == VK_SPACE && (state.state & BST_PUSHED)) {
        SetPushed(*window, false);
        Click(*window);
      }
      return 0;
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS a quick second tap arrives as a double click, which is treated as another
    // press.
    case WM_LBUTTONDBLCLK:
      ButtonDown(*window);
      return 0;
    case WM_MOUSEMOVE:
      StylusMove(*window, lparam);
      return 0;
    case WM_LBUTTONUP:
      ButtonUp(*window, lparam);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam names the window taking the capture; losing it to another window unpushes the
      // button without a click.
      if (reinterpret_cast<HWND>(lparam) != hwnd) SetPushed(*window, false);
      return 0;
    case WM_SETFOCUS:
      FocusChange(*window, true);
      return 0;
    case WM_KILLFOCUS:
      FocusChange(*window, false);
      return 0;
    default:
      return DefControlProc(hwnd, message, wparam, lparam, state.font,
                            [&](HDC dc) { Paint(*window, dc); });
  }
}

}  // namespace

void RegisterButtonClass() {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = ButtonProc;
  wc.lpszClassName = u"BUTTON";
  (void)AddBuiltInClass(wc, 0x0080);
}

}  // namespace ce::user
