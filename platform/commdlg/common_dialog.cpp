/*
 * Runs a common dialog modally from an in-memory template. Messages go to the caller's hook once
 * it has seen WM_INITDIALOG, and then to the subclass's handler. A process-wide list pairs each
 * open dialog window with its object. Initialise adds the pair on WM_INITDIALOG, Procedure looks
 * it up for later messages and drops it on WM_NCDESTROY, and Run removes any entry left for its
 * object once the modal loop returns. Run also restores the taskbar's text and re-enables the
 * top-level owner afterwards.
 */
#include "commdlg/common_dialog.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ce/aygshell.h"
#include "rc/dialog_template.h"

namespace ce::commdlg {
namespace {

// The dialogs now open (nested runs are possible: a hook may open another one).
std::vector<std::pair<HWND, CommonDialog*>>& OpenDialogs() {
  // A function-local static, so the list is built on first use and shared by nested runs on any
  // dialog.
  static std::vector<std::pair<HWND, CommonDialog*>> open;
  return open;
}

CommonDialog* Find(HWND dialog) {
  for (auto& [hwnd, self] : OpenDialogs())
    if (hwnd == dialog) return self;
  return nullptr;
}

void Forget(HWND dialog) {
  auto& open = OpenDialogs();
  open.erase(std::remove_if(open.begin(), open.end(), [dialog](const auto& entry) { return entry.first == dialog; }),
             open.end());
}

// Climbs while the window has WS_CHILD, giving the first non-child ancestor, or null if the parent
// chain runs out.
HWND TopLevelOf(HWND window) {
  while (window && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
  return window;
}

}  // namespace

int CommonDialog::Run(HWND owner, const std::vector<BYTE>& dialog_template) {
  HWND top = owner && IsWindow(owner) ? TopLevelOf(owner) : nullptr;
  bool owner_was_enabled = top && IsWindowEnabled(top);
  // The navigation bar shows the dialog's title while it is open, and the owner's again after.
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  std::u16string title(256, u'\0');
  // GetWindowTextW returns how many characters it copied; a negative result is clamped to zero,
  // and the string is cut to that length so c_str() later gives exactly the saved title.
  title.resize(taskbar ? static_cast<size_t>(std::max(GetWindowTextW(taskbar, title.data(), 256), 0)) : 0);
  int result = DialogBoxIndirectParamW(nullptr, rc::AsDialogTemplate(dialog_template), owner,
                                       &CommonDialog::Procedure, reinterpret_cast<LPARAM>(this));
  // A dialog destroyed under its own loop does not give its owner back.
  if (owner_was_enabled && IsWindow(top) && !IsWindowEnabled(top)) EnableWindow(top, TRUE);
  if (taskbar && IsWindow(taskbar)) SetWindowTextW(taskbar, title.c_str());
  auto& open = OpenDialogs();
  // Matches on the object rather than the handle, since the window is gone by now and its handle
  // can no longer be checked.
  open.erase(std::remove_if(open.begin(), open.end(), [this](const auto& entry) { return entry.second == this; }),
             open.end());
  // A dialog destroyed under its own loop comes back as zero, which is reported as cancelled.
  if (result == 0) return IDCANCEL;
  return result;
}

BOOL CommonDialog::Initialise(HWND dialog, WPARAM wparam) {
  OpenDialogs().emplace_back(dialog, this);
  SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  SHInitDialog(&init);
  BOOL focus_first = OnInitDialog(dialog);
  if (!hook_) return focus_first;
  hook_started_ = true;
  UINT_PTR answer = hook_(dialog, WM_INITDIALOG, wparam, hook_param_);
  // With a hook, its answer alone decides whether the first control gets focus, and OnInitDialog's
  // return value is dropped.
  return answer ? TRUE : FALSE;
}

BOOL CALLBACK CommonDialog::Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_INITDIALOG carries the object that Run passed as lParam. Messages before it find no entry
  // and get FALSE.
  if (message == WM_INITDIALOG) return reinterpret_cast<CommonDialog*>(lparam)->Initialise(dialog, wparam);
  CommonDialog* self = Find(dialog);
  if (!self) return FALSE;
  // The entry is dropped first, but self is still in hand, so the hook still sees this last
  // message.
  if (message == WM_NCDESTROY) Forget(dialog);
  if (self->hook_ && self->hook_started_) {
    UINT_PTR answer = self->hook_(dialog, message, wparam, lparam);
    // The hook may have destroyed the dialog, and then nothing more may touch it.
    if (!IsWindow(dialog)) return FALSE;
    if (answer) {
      // The hook's answer is the dialog's answer to the message.
      SetWindowLongPtrW(dialog, DWL_MSGRESULT, static_cast<LONG_PTR>(answer));
      return static_cast<BOOL>(answer);
    }
  }
  // After WM_NCDESTROY the subclass handler is not called.
  if (message == WM_NCDESTROY) return FALSE;
  return self->OnMessage(dialog, message, wparam, lparam);
}

std::u16string ControlText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return {};
  int length = GetWindowTextLengthW(control);
  if (length <= 0) return {};
  // One extra character for the terminator that GetWindowTextW writes, e.g. length 5 gives a
  // buffer of 6.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  int got = GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

void ShowControl(HWND dialog, int id, bool shown) {
  if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void EnableControl(HWND dialog, int id, bool enabled) {
  if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, enabled ? TRUE : FALSE);
}

}  // namespace ce::commdlg
