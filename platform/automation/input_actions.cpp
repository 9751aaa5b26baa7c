// Taps, characters, keys, item picks and menu commands, given as the device's input so that
// the program's loops take them as a person's.
#include "automation/automation.h"

#include <algorithm>

#include "ce/user_input.h"
#include "automation/list_messages.h"
#include "automation/pump.h"
#include "user/controls_listbox.h"
#include "user/display.h"
#include "user/message_box_hook.h"
#include "user/window.h"

namespace ce::automation {
namespace {

bool Usable(HWND hwnd) { return hwnd && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

Result<HWND> ControlOfActiveDialog(int control_id) {
  HWND dialog = ActiveDialog();
  if (!dialog) return Error{ERROR_INVALID_WINDOW_HANDLE};
  HWND control = FindControl(dialog, control_id);
  if (!control) return Error{ERROR_CONTROL_ID_NOT_FOUND};
  return control;
}

// Keys and characters go where the device sends them: the focus, else the active window.
Result<HWND> KeyboardTarget() {
  HWND focus = GetFocus();
  if (focus && user::FindWindowObject(focus)) return focus;
  HWND dialog = ActiveDialog();
  if (!dialog) return Error{ERROR_INVALID_WINDOW_HANDLE};
  return dialog;
}

// Taps and keys go in where the display puts a person's: raw input that reaches a window
// only when the program takes it, through the same hit testing, capture and focus.
void TapScreenPoint(POINT screen) {
  InjectStylus(StylusAction::Down, screen);
  InjectStylus(StylusAction::Up, screen);
}

// The middle of the part of a screen rectangle that is on the screen.
Result<POINT> MiddleOnScreen(RECT rect) {
  RECT shown{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
             std::min<LONG>(rect.right, GetSystemMetrics(SM_CXSCREEN)),
             std::min<LONG>(rect.bottom, GetSystemMetrics(SM_CYSCREEN))};
  if (shown.left >= shown.right || shown.top >= shown.bottom) return Error{ERROR_ACCESS_DENIED};
  return POINT{(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2};
}

// The middle of the window's part of the screen, if a tap there reaches the window (or one
// of its own children): a window covered there cannot be tapped by a person either.
Result<POINT> TapPointOf(HWND window) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return Error{ERROR_INVALID_WINDOW_HANDLE};
  POINT middle = CE_TRY(MiddleOnScreen(rect));
  HWND hit = WindowAtPoint(middle);
  if (hit != window && !IsChild(window, hit)) return Error{ERROR_ACCESS_DENIED};
  return middle;
}

enum class ItemControl { ComboBox, ListBox };

Result<ItemControl> KindOfItemControl(HWND control) {
  auto window = user::FindWindowObject(control);
  if (!window || !window->cls) return Error{ERROR_INVALID_WINDOW_HANDLE};
  std::u16string name = user::FoldCase(window->cls->name);
  if (name.find(u"COMBO") != std::u16string::npos) return ItemControl::ComboBox;
  if (name.find(u"LISTBOX") != std::u16string::npos) return ItemControl::ListBox;
  return Error{ERROR_NOT_SUPPORTED};
}

// Taps the item as a person does: a combo box is dropped first, then the item is tapped in
// its list; the control tells its owner as for any pick.
Status PickItem(int control_id, ItemControl expected, std::u16string_view text, int index) {
  HWND control = CE_TRY(ControlOfActiveDialog(control_id));
  if (!Usable(control)) return Error{ERROR_ACCESS_DENIED};
  ItemControl kind = CE_TRY(KindOfItemControl(control));
  if (kind != expected) return Error{ERROR_NOT_SUPPORTED};
  bool combo = kind == ItemControl::ComboBox;
  HWND list = combo ? user::DroppedListOf(control) : control;
  if (!list) return Error{ERROR_NOT_SUPPORTED};
  if (combo && !SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0)) {
    // Dropping the list is a tap of its own (its owner may fill the list then): the item is
    // looked for and tapped once the program has taken it.
    POINT at = CE_TRY(TapPointOf(control));
    TapScreenPoint(at);
    TakeWaitingMessages();
    if (!SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0)) return Error{ERROR_NOT_SUPPORTED};
  }
  if (index < 0) {
    std::u16string wanted(text);
    LRESULT found = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(wanted.c_str()));
    if (found < 0) return Error{ERROR_INVALID_INDEX};
    index = static_cast<int>(found);
  }
  if (index >= SendMessageW(list, LB_GETCOUNT, 0, 0)) return Error{ERROR_INVALID_INDEX};
  // The list shows the item first (as a person scrolls to it), then it is tapped.
  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  RECT item{};
  if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) < 0)
    return Error{ERROR_INVALID_INDEX};
  // A list wider than the screen shows only part of each item: that part is tapped.
  POINT origin{0, 0};
  ClientToScreen(list, &origin);
  item = RECT{item.left + origin.x, item.top + origin.y, item.right + origin.x, item.bottom + origin.y};
  POINT at = CE_TRY(MiddleOnScreen(item));
  if (WindowAtPoint(at) != list) return Error{ERROR_ACCESS_DENIED};
  TapScreenPoint(at);
  return Ok();
}

}  // namespace

Status Tap(HWND window) {
  if (!window || !user::FindWindowObject(window)) return Error{ERROR_INVALID_WINDOW_HANDLE};
  if (!Usable(window)) return Error{ERROR_ACCESS_DENIED};
  POINT at = CE_TRY(TapPointOf(window));
  TapScreenPoint(at);
  return Ok();
}

Status Tap(int control_id) {
  HWND control = CE_TRY(ControlOfActiveDialog(control_id));
  return Tap(control);
}

Status TapPoint(POINT screen) {
  if (!WindowAtPoint(screen)) return Error{ERROR_INVALID_WINDOW_HANDLE};
  TapScreenPoint(screen);
  return Ok();
}

Status TypeText(std::u16string_view text) {
  for (char16_t ch : text)
    if (ch < 0x20 && ch != 8) return Error{ERROR_INVALID_PARAMETER};
  CE_TRY(KeyboardTarget());
  for (char16_t ch : text) user::InjectCharacter(ch);
  return Ok();
}

Status PressKey(UINT virtual_key) {
  if (virtual_key == 0 || virtual_key > 0xFE) return Error{ERROR_INVALID_PARAMETER};
  CE_TRY(KeyboardTarget());
  ce::PressKey(virtual_key);
  return Ok();
}

Status PressHardwareKey(int number) {
  if (number < 1 || number > 4) return Error{ERROR_INVALID_PARAMETER};
  ce::PressHardwareKey(static_cast<UINT>(0xC0 + number));
  return Ok();
}

Status PickComboItem(int control_id, std::u16string_view text) {
  return PickItem(control_id, ItemControl::ComboBox, text, -1);
}
Status PickComboItem(int control_id, int index) {
  if (index < 0) return Error{ERROR_INVALID_INDEX};
  return PickItem(control_id, ItemControl::ComboBox, {}, index);
}
Status PickListItem(int control_id, std::u16string_view text) {
  return PickItem(control_id, ItemControl::ListBox, text, -1);
}
Status PickListItem(int control_id, int index) {
  if (index < 0) return Error{ERROR_INVALID_INDEX};
  return PickItem(control_id, ItemControl::ListBox, {}, index);
}

Status ChooseMenuCommand(UINT command, HWND window) {
  if (!window) window = ActiveDialog();
  if (!window || !user::FindWindowObject(window)) return Error{ERROR_INVALID_WINDOW_HANDLE};
  if (!PostMessageW(window, WM_COMMAND, MAKELONG(static_cast<WORD>(command), 0), 0)) return Error{GetLastError()};
  return Ok();
}

void AnswerNextMessageBox(int button) { user::AnswerNextMessageBox(button); }

}  // namespace ce::automation
