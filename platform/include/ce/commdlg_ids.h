// The control ids of the common dialogs (page setup, open and save): the dialogs give their
// controls these ids, and the automation that drives them knows a dialog by them, not by its
// caption.
#pragma once

#include "ce/user.h"

namespace ce::common_dialog_ids {

// The page-setup dialog. It is known by its two orientation buttons.
inline constexpr int kPageSetupPrinter = 0x0470;    // combo box: the printer
inline constexpr int kPageSetupPortrait = 0x0420;   // radio button
inline constexpr int kPageSetupLandscape = 0x0421;  // radio button
// Radio buttons of the range to print; present (visible and enabled) only when the caller
// offers printing the selection.
inline constexpr int kPageSetupRangeAll = 0x0422;
inline constexpr int kPageSetupRangeSelection = 0x0423;
// Edit controls of the margins.
inline constexpr int kPageSetupMarginLeft = 0x0483;
inline constexpr int kPageSetupMarginTop = 0x0484;
inline constexpr int kPageSetupMarginRight = 0x0485;
inline constexpr int kPageSetupMarginBottom = 0x0486;

// The open and save dialogs. They are known by the file name edit and the file list.
inline constexpr int kFileName = 0x0480;    // edit: the name or path typed or picked
inline constexpr int kFileList = 0x0460;    // list of the folder's files
inline constexpr int kFileType = 0x0470;    // combo box: the type filter
inline constexpr int kFileFolder = 0x0471;  // combo box: the folder

// Both confirm with IDOK and close with IDCANCEL, as push buttons of those ids.
inline constexpr int kConfirm = IDOK;
inline constexpr int kCancel = IDCANCEL;

// Their captions.
inline constexpr const char16_t* kPageSetupCaption = u"Page Setup";
inline constexpr const char16_t* kOpenCaption = u"Open";
inline constexpr const char16_t* kSaveCaption = u"Save As";

}  // namespace ce::common_dialog_ids
