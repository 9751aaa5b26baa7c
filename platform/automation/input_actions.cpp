// Taps, characters, keys, item picks and menu commands, posted as the device's input
// arrives so that the program's loops take them.
#include "automation/automation.h"

// Hardware keys go through the window system's own key input once it has one: a key that a
// program registered as a hot key then arrives as WM_HOTKEY, as on the device.
#if __has_include("ce/user_input.h")
#include "ce/user_input.h"
#define CE_AUTOMATION_WINDOW_INPUT 1
#endif

#include "automation/list_messages.h"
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

Status Post(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!PostMessageW(hwnd, message, wparam, lparam)) return Error{GetLastError() ? GetLastError() : DWORD{ERROR_INVALID_WINDOW_HANDLE}};
  return Ok();
}

Status PostKey(HWND target, UINT virtual_key) {
  CE_TRY_STATUS(Post(target, WM_KEYDOWN, virtual_key, 1));
  return Post(target, WM_KEYUP, virtual_key, static_cast<LPARAM>(0xC0000001u));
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

// Selects the item and tells the owner, as the control does when the user picks an item.
Status PickItem(int control_id, ItemControl expected, std::u16string_view text, int index) {
  HWND control = CE_TRY(ControlOfActiveDialog(control_id));
  if (!Usable(control)) return Error{ERROR_ACCESS_DENIED};
  ItemControl kind = CE_TRY(KindOfItemControl(control));
  if (kind != expected) return Error{ERROR_NOT_SUPPORTED};
  bool combo = kind == ItemControl::ComboBox;
  if (index < 0) {
    std::u16string wanted(text);
    LRESULT found = SendMessageW(control, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                                 static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wanted.c_str()));
    if (found < 0) return Error{ERROR_INVALID_INDEX};
    index = static_cast<int>(found);
  }
  LRESULT count = SendMessageW(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  if (index >= count) return Error{ERROR_INVALID_INDEX};
  if (SendMessageW(control, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0) < 0)
    return Error{ERROR_INVALID_INDEX};
  HWND owner = GetParent(control);
  LPARAM from = reinterpret_cast<LPARAM>(control);
  WORD id = static_cast<WORD>(control_id);
  if (combo) {
    CE_TRY_STATUS(Post(owner, WM_COMMAND, MAKELONG(id, CBN_SELCHANGE), from));
    return Post(owner, WM_COMMAND, MAKELONG(id, CBN_SELENDOK), from);
  }
  if (GetWindowLongW(control, GWL_STYLE) & LBS_NOTIFY)
    return Post(owner, WM_COMMAND, MAKELONG(id, LBN_SELCHANGE), from);
  return Ok();
}

}  // namespace

Status Tap(HWND window) {
  if (!window || !user::FindWindowObject(window)) return Error{ERROR_INVALID_WINDOW_HANDLE};
  if (!Usable(window)) return Error{ERROR_ACCESS_DENIED};
  RECT client;
  GetClientRect(window, &client);
  LPARAM at = MAKELONG((client.right - client.left) / 2, (client.bottom - client.top) / 2);
  CE_TRY_STATUS(Post(window, WM_LBUTTONDOWN, MK_LBUTTON, at));
  return Post(window, WM_LBUTTONUP, 0, at);
}

Status Tap(int control_id) {
  HWND control = CE_TRY(ControlOfActiveDialog(control_id));
  return Tap(control);
}

Status TapPoint(POINT screen) {
  HWND window = WindowAtPoint(screen);
  if (!window) return Error{ERROR_INVALID_WINDOW_HANDLE};
  POINT client = screen;
  ScreenToClient(window, &client);
  LPARAM at = MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
  CE_TRY_STATUS(Post(window, WM_LBUTTONDOWN, MK_LBUTTON, at));
  return Post(window, WM_LBUTTONUP, 0, at);
}

Status TypeText(std::u16string_view text) {
  for (char16_t ch : text)
    if (ch < 0x20 && ch != 8) return Error{ERROR_INVALID_PARAMETER};
  HWND target = CE_TRY(KeyboardTarget());
  for (char16_t ch : text) CE_TRY_STATUS(Post(target, WM_CHAR, ch, 1));
  return Ok();
}

Status PressKey(UINT virtual_key) {
  if (virtual_key == 0 || virtual_key > 0xFE) return Error{ERROR_INVALID_PARAMETER};
  HWND target = CE_TRY(KeyboardTarget());
  return PostKey(target, virtual_key);
}

Status PressHardwareKey(int number) {
  if (number < 1 || number > 4) return Error{ERROR_INVALID_PARAMETER};
#ifdef CE_AUTOMATION_WINDOW_INPUT
  ce::PressHardwareKey(static_cast<UINT>(0xC0 + number));
  return Ok();
#else
  return PressKey(static_cast<UINT>(0xC0 + number));
#endif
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
  return Post(window, WM_COMMAND, MAKELONG(static_cast<WORD>(command), 0), 0);
}

void AnswerNextMessageBox(int button) { user::AnswerNextMessageBox(button); }

}  // namespace ce::automation
