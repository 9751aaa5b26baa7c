// Dialogs made from templates, the default dialog procedure, modal runs and the dialog-item
// helpers.
#include "user/dialog.h"

#include <algorithm>
#include <climits>

#include "ce/resources.h"
#include "user/controls.h"
#include "user/message_queue.h"

namespace ce::user {

// Every message to the dialog class goes through DefDlgProcW.
LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefDlgProcW(hwnd, message, wparam, lparam);
}

void RegisterDialogClass() {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DialogClassProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = u"#32770";
  (void)AddBuiltInClass(wc, 0x8002);
}

// Null when the window is unknown or has no dialog state.
DialogState* DialogOf(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  return window ? window->dialog.get() : nullptr;
}

namespace {

constexpr LONG kUnitsMax = 0x7FFF;

// Creates the dialog state on first use.
DialogState& EnsureDialog(Window& window) {
  if (!window.dialog) window.dialog = std::make_unique<DialogState>();
  return *window.dialog;
}

// Computes units * base / divisor, rounded half away from zero and clamped to ±0x7FFF. With base 6
// and divisor 4: 3 units gives 18, (18+2)/4 = 5, and -3 gives -5.
LONG ToPixels(LONG units, int base, int divisor) {
  int64_t product = static_cast<int64_t>(units) * base;
  // Rounded half away from zero, as the handheld's MulDiv does.
  int64_t rounded = product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
  return static_cast<LONG>(std::clamp<int64_t>(rounded, -kUnitsMax, kUnitsMax));
}

// Asks the control itself through WM_GETDLGCODE; either push-button bit counts.
bool IsPushButton(HWND hwnd) {
  LRESULT code = SendMessageW(hwnd, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The default push button follows the focus among push buttons, and goes back to the
// dialog's default id when the focus leaves them.
void UpdateDefaultButton(HWND dialog, HWND focus) {
  DialogState* state = DialogOf(dialog);
  if (!state) return;
  HWND wanted = nullptr;
  if (focus && IsChild(dialog, focus) && IsPushButton(focus))
    wanted = focus;
  else if (state->default_id)
    wanted = GetDlgItem(dialog, state->default_id);
  // A default id that names something other than a push button means no default button.
  if (wanted && !IsPushButton(wanted)) wanted = nullptr;
  // Every other child that shows the default style is reset to a plain push button.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    LRESULT code = SendMessageW(child, WM_GETDLGCODE, 0, 0);
    if ((code & DLGC_DEFPUSHBUTTON) && child != wanted)
      SendMessageW(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  // The wanted button is restyled only while it is still non-default.
  if (wanted && (SendMessageW(wanted, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
    SendMessageW(wanted, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// Controls that report DLGC_HASSETSEL get all their text selected (0, -1) before taking focus.
void FocusControl(HWND dialog, HWND control) {
  if (!control) return;
  if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
  SetFocus(control);
  UpdateDefaultButton(dialog, control);
}

// Remembers the focus only when it lies inside the dialog.
void SaveFocus(HWND dialog) {
  DialogState* state = DialogOf(dialog);
  HWND focus = GetFocus();
  if (state && focus && IsChild(dialog, focus)) state->saved_focus = focus;
}

// Falls back to the first tab item when the saved control is gone, outside the dialog, disabled or
// hidden.
void RestoreFocus(HWND dialog) {
  DialogState* state = DialogOf(dialog);
  if (!state) return;
  HWND target = state->saved_focus;
  if (!target || !IsChild(dialog, target) || !IsWindowEnabled(target) ||
      !(GetWindowLongW(target, GWL_STYLE) & WS_VISIBLE))
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target && GetFocus() != target) SetFocus(target);
}

LRESULT DefaultDialogProcessing(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  DialogState* state = DialogOf(hwnd);
  switch (message) {
    // Saves focus on deactivation and restores it on activation.
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE)
        SaveFocus(hwnd);
      else
        RestoreFocus(hwnd);
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(hwnd);
      return 0;
    case WM_SHOWWINDOW:
      if (!wparam) SaveFocus(hwnd);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    // Close becomes a posted IDCANCEL click. A disabled Cancel button blocks it, and with no
    // Cancel button it is posted with a null control handle.
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      PostMessageW(hwnd, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID:
      // The id goes in the low word and DC_HASDEFID in the high word; 0 means no default id.
      if (state && state->default_id) return MAKELONG(state->default_id, DC_HASDEFID);
      return 0;
    case DM_SETDEFID:
      if (state) {
        state->default_id = static_cast<int>(wparam);
        UpdateDefaultButton(hwnd, GetFocus());
      }
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target;
      // A nonzero low word of lparam means wparam is the control itself; otherwise a nonzero
      // wparam steps backward through the tab order.
      if (LOWORD(lparam))
        target = reinterpret_cast<HWND>(wparam);
      else
        target = GetNextDlgTabItem(hwnd, GetFocus(), wparam ? TRUE : FALSE);
      if (target && (target == hwnd || IsChild(hwnd, target))) FocusControl(hwnd, target);
      return 0;
    }
    case WM_GETDLGCODE:
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

// For these messages DefDlgProcW returns the dialog procedure's own return value rather than
// msg_result.
bool ReturnsBoolDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

Result<HWND> CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& tmpl, HWND owner,
                                      DLGPROC proc, LPARAM param) {
  // Without DS_SETFONT the face is measured at 8 points.
  BaseUnits units = DialogFontBaseUnits(tmpl.font_face, (tmpl.style & DS_SETFONT) ? tmpl.point_size : 8);
  // Horizontal units divide by 4 and vertical by 8. With base 6x13, cx 100 gives 150 pixels and cy
  // 50 gives 650/8, rounded to 81.
  LONG width = ToPixels(tmpl.cx, units.x, 4), height = ToPixels(tmpl.cy, units.y, 8);
  LONG x = ToPixels(tmpl.x, units.x, 4), y = ToPixels(tmpl.y, units.y, 8);
  // The dialog is built and initialized hidden, and shown at the end only if the template asked
  // for it.
  DWORD style = tmpl.style & ~static_cast<DWORD>(WS_VISIBLE);

  // The template gives the client area; borders come around it.
  Window probe;
  // This throwaway Window with the same styles and caption bar gives the non-client insets before
  // the real window exists.
  probe.style = style;
  probe.ex_style = tmpl.ex_style;
  probe.dialog = std::make_unique<DialogState>();
  probe.dialog->caption_bar = tmpl.caption_bar;
  RECT insets = NonClientInsets(probe);
  width += insets.left + insets.right;
  height += insets.top + insets.bottom;
  // Only non-child dialogs are moved: centered on the screen, or offset by the owner's client
  // origin unless DS_ABSALIGN is set.
  if (!(style & WS_CHILD)) {
    if (style & (DS_CENTER | DS_CENTERMOUSE)) {
      x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
      y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    } else if (owner && !(style & DS_ABSALIGN)) {
      POINT origin{0, 0};
      ClientToScreen(owner, &origin);
      x += origin.x;
      y += origin.y;
    }
  }

  // Uses the template's class name, then its class atom, and otherwise the standard dialog class.
  LPCWSTR class_name = WC_DIALOG;
  if (!tmpl.class_name.empty())
    class_name = tmpl.class_name.c_str();
  else if (tmpl.class_atom)
    class_name = MAKEINTATOM(tmpl.class_atom);
  HWND hwnd = CreateWindowExW(tmpl.ex_style, class_name, tmpl.title.c_str(), style, x, y, width, height,
                              owner, nullptr, instance, nullptr);
  // A zero last error is reported as an invalid parameter.
  if (!hwnd) return Error{GetLastError() ? GetLastError() : DWORD{ERROR_INVALID_PARAMETER}};
  auto window = FindWindowObject(hwnd);
  DialogState& state = EnsureDialog(*window);
  state.caption_bar = tmpl.caption_bar;  // before anything asks for the client area
  // The base units are kept for later conversions of dialog units.
  state.base_x = units.x;
  state.base_y = units.y;

  for (const DialogItem& item : tmpl.items) {
    LPCWSTR item_class = item.class_name.empty() ? ControlClassOfAtom(item.class_atom) : item.class_name.c_str();
    LPCWSTR item_title = item.title_is_ordinal ? MAKEINTRESOURCEW(item.title_ordinal) : item.title.c_str();
    // Item creation data is passed as the creation parameter, or null when empty.
    LPVOID data = item.creation_data.empty() ? nullptr : const_cast<uint8_t*>(item.creation_data.data());
    HWND control = CreateWindowExW(
        item.ex_style | WS_EX_NOPARENTNOTIFY, item_class, item_title, item.style | WS_CHILD,
        ToPixels(item.x, units.x, 4), ToPixels(item.y, units.y, 8), ToPixels(item.cx, units.x, 4),
        ToPixels(item.cy, units.y, 8), hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)),
        instance, data);
    if (!control) {
      // With DS_NOFAILCREATE a failed item is skipped; otherwise the whole dialog is destroyed and
      // the item's error is returned.
      if (tmpl.style & DS_NOFAILCREATE) continue;
      DWORD code = GetLastError();
      DestroyWindow(hwnd);
      return Error{code ? code : DWORD{ERROR_INVALID_PARAMETER}};
    }
    // The first item that reports itself as default push button becomes the default id, unless one
    // is already set.
    if (DialogState* s = DialogOf(hwnd); s && !s->default_id &&
                                         (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      s->default_id = item.id;
  }

  // Until this line state.proc is null, so messages from item creation go only to the default
  // processing.
  if (DialogState* s = DialogOf(hwnd)) s->proc = proc;
  HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  // A nonzero answer asks for focus on the first tab item, looked up again because the procedure
  // may have changed the controls.
  LRESULT focus_first = SendMessageW(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  // The procedure may have destroyed the dialog during WM_INITDIALOG.
  if (!IsWindow(hwnd)) return Error{ERROR_INVALID_WINDOW_HANDLE};
  if (focus_first) {
    first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (first) FocusControl(hwnd, first);
  }
  // Records the initial focus so that a later WM_ACTIVATE restores it.
  if (DialogState* s = DialogOf(hwnd)) {
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd, focus)) s->saved_focus = focus;
  }
  if (tmpl.style & DS_SETFOREGROUND) SetForegroundWindow(hwnd);
  // Not shown if EndDialog already ran during WM_INITDIALOG.
  if ((tmpl.style & WS_VISIBLE) && DialogOf(hwnd) && !DialogOf(hwnd)->ended) ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

// Returns the owner only if this call disabled it, so an owner that was already disabled is not
// enabled again afterwards.
HWND DisableOwnerForModal(HWND owner) {
  if (!owner || !IsWindowEnabled(owner)) return nullptr;
  EnableWindow(owner, FALSE);
  return owner;
}

int RunModalDialog(HWND dialog, HWND disabled_owner) {
  auto& queue = MessageQueue::Instance();
  DialogState* state = DialogOf(dialog);
  // Without dialog state the owner is given back and -1 is returned.
  if (!state) {
    if (disabled_owner && IsWindow(disabled_owner)) EnableWindow(disabled_owner, TRUE);
    return -1;
  }
  // EndDialog during WM_INITDIALOG has given the owner back already.
  if (!state->ended) state->disabled_owner = disabled_owner;
  if (!state->ended && !IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  for (;;) {
    // State is fetched again each turn, because dispatching may destroy the dialog.
    state = DialogOf(dialog);
    if (!state || state->ended) break;
    MSG msg;
    // With an empty queue the loop blocks until input or until EndDialog wakes it.
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      queue.WaitForInput(QS_ALLINPUT, INFINITE);
      continue;
    }
    if (msg.message == WM_QUIT) {
      // Every loop below the quit must end too: hand it on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // IsDialogMessageW gets each message first, for dialog keyboard handling.
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  int result = 0;
  state = DialogOf(dialog);
  if (state) {
    // The result is 0 when the loop ended without EndDialog, e.g. on WM_QUIT.
    result = state->ended ? state->result : 0;
    if (state->disabled_owner) {
      EnableWindow(state->disabled_owner, TRUE);
      state->disabled_owner = nullptr;
    }
    // The owner is enabled before the dialog is destroyed.
    DestroyWindow(dialog);
  }
  return result;
}

namespace {

Result<DialogTemplate> TemplateOfResource(HINSTANCE instance, LPCWSTR name) {
  HRSRC info = FindResourceW(instance, name, MAKEINTRESOURCEW(5));  // RT_DIALOG
  if (!info) return Error{GetLastError() ? GetLastError() : DWORD{ERROR_RESOURCE_NAME_NOT_FOUND}};
  HGLOBAL data = LoadResource(instance, info);
  DWORD size = SizeofResource(instance, info);
  auto* bytes = data ? static_cast<const uint8_t*>(LockResource(data)) : nullptr;
  if (!bytes || !size) return Error{ERROR_RESOURCE_DATA_NOT_FOUND};
  return ParseDialogTemplate(bytes, size);
}

// Uses the top-level ancestor of parent, so passing a child window disables its whole top-level
// window.
HWND OwnerForModal(HWND parent) {
  if (!parent || !IsWindow(parent)) return nullptr;
  return TopLevelOf(parent);
}

// An in-memory template carries no size; it is read up to this bound.
constexpr size_t kIndirectTemplateLimit = 1024 * 1024;

// The modeless and the modal way to make a dialog, whichever way its template came.
HWND CreateDialogOrFail(HINSTANCE instance, const Result<DialogTemplate>& tmpl, HWND parent, DLGPROC procedure,
                        LPARAM init_param) {
  // Failures set the last error through Fail and return null.
  if (!tmpl) return Fail<HWND>(tmpl.code(), nullptr);
  auto created = CreateDialogFromTemplate(instance, *tmpl, parent, procedure, init_param);
  if (!created) return Fail<HWND>(created.code(), nullptr);
  return *created;
}

int RunDialogOrFail(HINSTANCE instance, const Result<DialogTemplate>& tmpl, HWND parent, DLGPROC procedure,
                    LPARAM init_param) {
  // Failures return -1.
  if (!tmpl) return Fail<int>(tmpl.code(), -1);
  HWND owner = OwnerForModal(parent);
  // The owner is disabled before the dialog exists: WM_INITDIALOG already sees it so.
  HWND disabled = DisableOwnerForModal(owner);
  auto created = CreateDialogFromTemplate(instance, *tmpl, owner, procedure, init_param);
  if (!created) {
    // The owner disabled above is given back when creation fails.
    if (disabled) EnableWindow(disabled, TRUE);
    return Fail<int>(created.code(), -1);
  }
  return RunModalDialog(*created, disabled);
}

Result<DialogTemplate> TemplateInMemory(LPCDLGTEMPLATEW in_memory) {
  // The in-memory template is parsed up to kIndirectTemplateLimit bytes.
  return ParseDialogTemplate(reinterpret_cast<const uint8_t*>(in_memory), kIndirectTemplateLimit);
}

}  // namespace

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

// The dialog procedure runs first, with msg_result reset to 0. If it handles the message, the
// result is its BOOL for ReturnsBoolDirectly messages or when the dialog is gone, and otherwise
// the msg_result it set. An unhandled message on a destroyed dialog returns 0, and anything else
// goes to default processing.
extern "C" LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto window = FindWindowObject(hDlg);
  if (!window) return 0;
  DialogState& state = EnsureDialog(*window);
  if (DLGPROC proc = state.proc) {
    state.msg_result = 0;
    BOOL handled = proc(hDlg, Msg, wParam, lParam);
    DialogState* after = DialogOf(hDlg);
    if (handled) {
      if (ReturnsBoolDirectly(Msg) || !after) return handled;
      return after->msg_result;
    }
    if (!after) return 0;
  }
  return DefaultDialogProcessing(hDlg, Msg, wParam, lParam);
}

extern "C" HWND CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate,
                                           HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return CreateDialogOrFail(hInstance, TemplateInMemory(lpTemplate), hWndParent, lpDialogFunc, dwInitParam);
}

extern "C" int DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return RunDialogOrFail(hInstance, TemplateInMemory(hDialogTemplate), hWndParent, lpDialogFunc, dwInitParam);
}

extern "C" HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                                   DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return CreateDialogOrFail(hInstance, TemplateOfResource(hInstance, lpTemplateName), hWndParent, lpDialogFunc,
                            dwInitParam);
}

extern "C" int DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return RunDialogOrFail(hInstance, TemplateOfResource(hInstance, lpTemplateName), hWndParent, lpDialogFunc,
                         dwInitParam);
}

// Only marks the dialog ended and hides it without activating. RunModalDialog destroys it once its
// loop sees ended, and Wake rouses that loop from WaitForInput.
extern "C" BOOL EndDialog(HWND hDlg, int nResult) {
  DialogState* state = DialogOf(hDlg);
  if (!state) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  state->ended = true;
  state->result = nResult;
  // The owner comes back before the dialog goes, so that it takes the activation.
  if (state->disabled_owner) {
    HWND owner = state->disabled_owner;
    state->disabled_owner = nullptr;
    if (IsWindow(owner)) EnableWindow(owner, TRUE);
  }
  if (IsWindowVisible(hDlg))
    SetWindowPos(hDlg, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  MessageQueue::Instance().Wake();
  return TRUE;
}

extern "C" HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  auto window = GetWindowObject(hDlg);
  if (!window) return nullptr;
  // The first pass wants the full id to match. The second compares only the low 16 bits, so
  // request 5 finds a control with id 0x10005.
  for (HWND child : window->children) {
    auto c = FindWindowObject(child);
    if (c && static_cast<int>(static_cast<WORD>(c->id)) == static_cast<int>(static_cast<WORD>(nIDDlgItem)) &&
        c->id == static_cast<UINT_PTR>(static_cast<UINT>(nIDDlgItem)))
      return child;
  }
  for (HWND child : window->children) {
    auto c = FindWindowObject(child);
    if (c && static_cast<WORD>(c->id) == static_cast<WORD>(nIDDlgItem)) return child;
  }
  // The last error is ERROR_CONTROL_ID_NOT_FOUND when no child matches.
  return Fail<HWND>(ERROR_CONTROL_ID_NOT_FOUND, nullptr);
}

extern "C" int GetDlgCtrlID(HWND hWnd) {
  auto window = GetWindowObject(hWnd);
  if (!window) return 0;
  // Windows without WS_CHILD have id 0 here.
  if (!(window->style & WS_CHILD)) return 0;
  return static_cast<int>(window->id);
}

extern "C" BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) return FALSE;
  return SetWindowTextW(item, lpString);
}

extern "C" UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax) {
  // The buffer is emptied first, so a missing item leaves an empty string.
  if (lpString && cchMax > 0) lpString[0] = 0;
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) return 0;
  return static_cast<UINT>(GetWindowTextW(item, lpString, cchMax));
}

extern "C" BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned) {
  char16_t text[16];
  char digits[16];
  // In signed mode the value is printed as int, e.g. 0xFFFFFFFF gives "-1". 16 chars hold
  // "-2147483648".
  if (bSigned)
    snprintf(digits, sizeof digits, "%d", static_cast<int>(uValue));
  else
    snprintf(digits, sizeof digits, "%u", uValue);
  size_t i = 0;
  for (; digits[i]; ++i) text[i] = static_cast<char16_t>(digits[i]);
  text[i] = 0;
  return SetDlgItemTextW(hDlg, nIDDlgItem, text);
}

extern "C" UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  if (lpTranslated) *lpTranslated = FALSE;
  WCHAR text[64];
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) return 0;
  GetWindowTextW(item, text, 64);
  size_t i = 0;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  bool negative = false;
  if (text[i] == u'-' || text[i] == u'+') {
    negative = text[i] == u'-';
    // A minus sign fails in unsigned mode, returning 0 with lpTranslated left FALSE.
    if (negative && !bSigned) return 0;
    ++i;
  }
  if (text[i] < u'0' || text[i] > u'9') return 0;
  uint64_t value = 0;
  for (; text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(text[i] - u'0');
    // Anything above 32 bits fails at once.
    if (value > 0xFFFFFFFFull) return 0;
  }
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  // Any other trailing character fails the whole parse.
  if (text[i] != 0) return 0;
  if (bSigned) {
    // The signed range is -2147483648..2147483647, e.g. " -12 " returns 0xFFFFFFF4 as UINT.
    if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) return 0;
    if (lpTranslated) *lpTranslated = TRUE;
    int64_t signed_value = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    return static_cast<UINT>(static_cast<int32_t>(signed_value));
  }
  if (lpTranslated) *lpTranslated = TRUE;
  return static_cast<UINT>(value);
}

extern "C" LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  if (!item) return 0;
  return SendMessageW(item, Msg, wParam, lParam);
}

extern "C" BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
  HWND item = GetDlgItem(hDlg, nIDButton);
  if (!item) return FALSE;
  SendMessageW(item, BM_SETCHECK, uCheck, 0);
  return TRUE;
}

extern "C" UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  HWND item = GetDlgItem(hDlg, nIDButton);
  if (!item) return 0;
  return static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0));
}

extern "C" BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  if (!GetWindowObject(hDlg)) return FALSE;
  // Reversed bounds are swapped. Ids with no control are skipped, and at most 0x10000 ids are
  // visited.
  if (nIDFirstButton > nIDLastButton) std::swap(nIDFirstButton, nIDLastButton);
  for (int id = nIDFirstButton; id <= nIDLastButton && id - nIDFirstButton < 0x10000; ++id) {
    HWND item = GetDlgItem(hDlg, id);
    if (item) SendMessageW(item, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  // The last error is cleared, so lookups of missing ids leave no error behind.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}
