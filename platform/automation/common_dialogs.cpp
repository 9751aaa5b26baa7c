// The page-setup and file dialogs, found and filled by their control ids.
#include "automation/automation.h"
#include "ce/commdlg_ids.h"
#include "user/window.h"

namespace ce::automation {
namespace {

namespace ids = common_dialog_ids;

// A control counts as offered only when it exists, is visible and is enabled, so a hidden or
// greyed-out control is treated as one a person could not use.
bool Offered(HWND dialog, int control_id) {
  HWND control = FindControl(dialog, control_id);
  return control && IsWindowVisible(control) && IsWindowEnabled(control);
}

// Walks the desktop's top-level windows in z-order and returns the first visible, enabled one that
// has an object in user::FindWindowObject and holds both control ids. Two ids are enough to tell
// the kinds of dialog apart. Returns null when nothing matches.
HWND FindDialogWith(int first_id, int second_id) {
  for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
    if (!user::FindWindowObject(hwnd) || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd)) continue;
    if (FindControl(hwnd, first_id) && FindControl(hwnd, second_id)) return hwnd;
  }
  return nullptr;
}

// A missing control gives ERROR_CONTROL_ID_NOT_FOUND. Otherwise Tap's own checks decide: the
// control must be usable and reached by a tap at its middle.
Status TapControl(HWND dialog, int control_id) {
  HWND control = FindControl(dialog, control_id);
  if (!control) return Error{ERROR_CONTROL_ID_NOT_FOUND};
  return Tap(control);
}

}  // namespace

// The page-setup dialog is the one that has both the portrait and the landscape buttons.
HWND FindPageSetupDialog() { return FindDialogWith(ids::kPageSetupPortrait, ids::kPageSetupLandscape); }

// The file dialog is the one that has both a file-name field and a file list.
HWND FindFileDialog() { return FindDialogWith(ids::kFileName, ids::kFileList); }

Status ConfirmPageSetup(const PageSetupChoice& choice) {
  HWND dialog = FindPageSetupDialog();
  if (!dialog) return Error{ERROR_INVALID_WINDOW_HANDLE};
  // Cancel ignores the orientation and the range: only the cancel button is tapped.
  if (choice.answer == DialogAnswer::Cancel) return TapControl(dialog, ids::kCancel);
  // Everything is checked before anything is tapped: a refused choice leaves the dialog as
  // it was.
  if (choice.range == PageRange::Selection && !Offered(dialog, ids::kPageSetupRangeSelection))
    return Error{ERROR_NOT_SUPPORTED};
  // An orientation other than portrait or landscape maps to 0, and 0 leaves the dialog's
  // orientation as it is.
  int orientation = choice.orientation == PageOrientation::Portrait    ? ids::kPageSetupPortrait
                    : choice.orientation == PageOrientation::Landscape ? ids::kPageSetupLandscape
                                                                       : 0;
  if (orientation && !Offered(dialog, orientation)) return Error{ERROR_NOT_SUPPORTED};
  // The confirm button is checked before any tap too. A dialog that cannot be confirmed gives
  // ERROR_ACCESS_DENIED rather than ERROR_NOT_SUPPORTED, and it is left unchanged.
  if (!Offered(dialog, ids::kConfirm)) return Error{ERROR_ACCESS_DENIED};
  if (orientation) CE_TRY_STATUS(TapControl(dialog, orientation));
  if (choice.range == PageRange::Selection) CE_TRY_STATUS(TapControl(dialog, ids::kPageSetupRangeSelection));
  // Without a selection on offer the whole range is what prints.
  if (choice.range == PageRange::All && Offered(dialog, ids::kPageSetupRangeAll))
    CE_TRY_STATUS(TapControl(dialog, ids::kPageSetupRangeAll));
  // Confirm is tapped last. A tap above that fails returns its status through CE_TRY_STATUS, and
  // by then earlier taps may already have changed the dialog.
  return TapControl(dialog, ids::kConfirm);
}

Status ChooseFile(std::u16string_view path, DialogAnswer answer) {
  HWND dialog = FindFileDialog();
  if (!dialog) return Error{ERROR_INVALID_WINDOW_HANDLE};
  if (answer == DialogAnswer::Cancel) return TapControl(dialog, ids::kCancel);
  // Only confirming needs a path; cancelling has already returned above.
  if (path.empty()) return Error{ERROR_INVALID_PARAMETER};
  HWND name = FindControl(dialog, ids::kFileName);
  // The field must be enabled but need not be visible. Its text is set directly and is not typed,
  // so no character messages reach it.
  if (!name || !IsWindowEnabled(name)) return Error{ERROR_ACCESS_DENIED};
  // SetWindowTextW needs a null-terminated string, which a string_view does not promise, hence the
  // copy.
  std::u16string text(path);
  SetWindowTextW(name, text.c_str());
  return TapControl(dialog, ids::kConfirm);
}

}  // namespace ce::automation
