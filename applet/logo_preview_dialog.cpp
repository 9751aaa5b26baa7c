/*
 * Runs the modeless logo preview. At the start it reads the picture's bitmap record, presets the
 * black-and-white and fit boxes from whether the picture is already 1 bit per pixel and within the
 * logo limits, and shows the original in the view. Each click on either box converts the original
 * afresh, frees the previous conversion and shows the new one; Download is offered only while both
 * boxes are checked. The caller's variable stays reachable through the shared applet state until
 * the end. On Download it receives the shown bitmap; on Cancel or close both bitmaps are freed and
 * it is cleared.
 */
#include "applet/logo_preview_dialog.h"

#include "applet/applet_ids.h"
#include "applet/applet_shared.h"
#include "applet/applet_state.h"
#include "applet/logo_record.h"
#include "applet/sub_dialog.h"
#include "ce/aygshell.h"
#include "kit/raster.h"

namespace applet {
namespace {

// True only for a non-null handle whose whole BITMAP record was read; any other result counts as
// failure.
bool ReadBitmap(HBITMAP bitmap, BITMAP* record) {
  return bitmap && GetObjectW(bitmap, sizeof *record, record) == static_cast<int>(sizeof *record);
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Download needs a picture that is both 1-bit and fitted, so the OK button and the done button
// follow the same condition.
void ShowDownload(HWND dialog, bool black_and_white, bool stretch) {
  EnableWindow(GetDlgItem(dialog, IDOK), black_and_white && stretch);
  SHDoneButton(dialog, black_and_white && stretch ? SHDB_SHOW : SHDB_HIDE);
}

// With a null pointer or an unreadable bitmap the dialog still opens, but the boxes, Download and
// the view keep their template state.
void InitLogoPreview(HWND dialog, HBITMAP* picture) {
  BeginSubDialog(dialog, &State().logo_menu_bar, CancelButton::With);
  State().logo_picture = picture;
  BITMAP record{};
  if (!picture || !ReadBitmap(*picture, &record)) return;
  const bool one_bit = record.bmPlanes * record.bmBitsPixel == 1;
  // A condition that already holds is checked and disabled, because unchecking it could only hide
  // Download; one that does not hold starts unchecked and enabled for the user to check.
  CheckDlgButton(dialog, kLogoBlackWhiteCheck, one_bit ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, kLogoBlackWhiteCheck), !one_bit);
  const bool fits = record.bmWidth <= kLogoMaxWidth && record.bmHeight <= kLogoMaxHeight;
  CheckDlgButton(dialog, kLogoStretchCheck, fits ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(dialog, kLogoStretchCheck), !fits);
  ShowDownload(dialog, one_bit, fits);
  EnableWindow(GetDlgItem(dialog, kLogoView), TRUE);
  SendDlgItemMessageW(dialog, kLogoView, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(*picture));
}

HBITMAP ShownImage(HWND dialog) {
  return reinterpret_cast<HBITMAP>(SendDlgItemMessageW(dialog, kLogoView, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// Always converts from the original kept in the state, not from the shown bitmap, so each result
// depends only on the two boxes.
void Reconvert(HWND dialog) {
  const bool black_and_white = Checked(dialog, kLogoBlackWhiteCheck);
  const bool stretch = Checked(dialog, kLogoStretchCheck);
  HBITMAP* variable = State().logo_picture;
  HBITMAP picture = variable ? *variable : nullptr;
  BITMAP record{};
  if (!ReadBitmap(picture, &record)) return;
  long width = record.bmWidth, height = record.bmHeight;
  // Scales with rounding and keeps the aspect. A 768×300 picture becomes 384×150 in the first step
  // ((300·384+384)/768 = 150); a 200×494 one becomes 100×247 in the second. Unstretched sizes may
  // exceed the limits, but Download is hidden then.
  if (stretch) {
    if (width > kLogoMaxWidth) {
      height = (height * kLogoMaxWidth + width / 2) / width;
      width = kLogoMaxWidth;
    }
    if (height > kLogoMaxHeight) {
      width = (width * kLogoMaxHeight + height / 2) / height;
      height = kLogoMaxHeight;
    }
  }
  HBITMAP shown = ShownImage(dialog);
  // The previous conversion is freed before the new one replaces it; the original is never freed
  // here, since the next conversion needs it.
  if (shown && shown != picture) DeleteObject(shown);
  BeginWaitCursor();
  HBITMAP converted = kit::applet::ConvertBitmap(dialog, picture, static_cast<int>(width), static_cast<int>(height),
                                                 black_and_white ? kit::BlackAndWhite::Yes : kit::BlackAndWhite::No);
  SendDlgItemMessageW(dialog, kLogoView, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(converted));
  ShowDownload(dialog, black_and_white, stretch);
  EndWaitCursor();
}

void EndLogoPreview(HWND dialog, WORD button) {
  HBITMAP shown = ShownImage(dialog);
  // The view must not keep showing a bitmap that is freed (or handed on) now.
  SendDlgItemMessageW(dialog, kLogoView, STM_SETIMAGE, IMAGE_BITMAP, 0);
  HBITMAP* variable = State().logo_picture;
  HBITMAP picture = variable ? *variable : nullptr;
  // On Download the shown conversion becomes the caller's bitmap and the original is freed, except
  // when nothing was converted and the original itself is shown.
  if (button == IDOK) {
    if (picture && picture != shown) DeleteObject(picture);
    if (variable) *variable = shown;
  } else {
    // Cancel frees both without freeing the same handle twice when the original is the one shown.
    if (picture) DeleteObject(picture);
    if (shown && shown != picture) DeleteObject(shown);
    if (variable) *variable = nullptr;
  }
  // Cleared so that the state no longer points at the caller's variable once the dialog ends.
  State().logo_picture = nullptr;
  EndSubDialog(dialog, button);
}

}  // namespace

// OK, Cancel and WM_CLOSE all end through EndLogoPreview, so the bitmaps are settled on every way
// out; all other messages, and commands not handled here, go to the shared sub-dialog handler with
// the logo menu bar.
BOOL CALLBACK LogoPreviewDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      InitLogoPreview(dialog, reinterpret_cast<HBITMAP*>(lparam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kLogoBlackWhiteCheck:
        case kLogoStretchCheck:
          // Only BN_CLICKED reconverts; other notifications from the boxes are consumed without
          // effect.
          if (HIWORD(wparam) == BN_CLICKED) Reconvert(dialog);
          return TRUE;
        case IDOK:
        case IDCANCEL:
          EndLogoPreview(dialog, LOWORD(wparam));
          return TRUE;
        default:
          break;
      }
      break;
    case WM_CLOSE:
      EndLogoPreview(dialog, IDCANCEL);
      return TRUE;
    default:
      break;
  }
  return HandleSubDialogMessage(dialog, message, wparam, &State().logo_menu_bar, u"logo") ? TRUE : FALSE;
}

}  // namespace applet
