// What the page-setup, open and save dialogs share: a modal run from an in-memory template,
// full-screen placement, and the caller's hook procedure, which sees WM_INITDIALOG (with the
// caller's record as lParam) and then every message before the dialog's own handling.
#pragma once

#include <string>
#include <vector>

#include "ce/user.h"

namespace ce::commdlg {

using HookProc = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

class CommonDialog {
 public:
  CommonDialog(const CommonDialog&) = delete;
  CommonDialog& operator=(const CommonDialog&) = delete;

  // Runs the dialog modally over `owner`: IDOK, IDCANCEL, or -1 when it could not be made. A dialog destroyed under its loop (a hook that lets WM_CLOSE destroy
  // it) counts as cancelled.
  int Run(HWND owner, const std::vector<BYTE>& dialog_template);

 protected:
  CommonDialog(HookProc hook, LPARAM hook_param) : hook_(hook), hook_param_(hook_param) {}
  virtual ~CommonDialog() = default;

  // Fills the controls; the dialog is already full-screen. TRUE: focus the first control.
  virtual BOOL OnInitDialog(HWND dialog) = 0;
  // The dialog's own handling of every later message (the dialog procedure's answer).
  virtual BOOL OnMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) = 0;

 private:
  static BOOL CALLBACK Procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
  BOOL Initialise(HWND dialog, WPARAM wparam);

  HookProc hook_;
  LPARAM hook_param_;
  bool hook_started_ = false;
};

// Helpers of the dialogs' handlers.
std::u16string ControlText(HWND dialog, int id);
void ShowControl(HWND dialog, int id, bool shown);
void EnableControl(HWND dialog, int id, bool enabled);

}  // namespace ce::commdlg
