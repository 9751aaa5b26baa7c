/*
 * Carries out the main dialog's logo menu commands by sending short printer byte sequences through
 * SendPrinterCommand, using the printer name and key held in State(). Choosing a logo runs a file
 * dialog, loads the picture and lets LogoPreviewDialog confirm or change it. It then builds a logo
 * record with the loaded captions and the main dialog's auto-feed value, and sends it under the
 * wait cursor.
 */
#include "applet/logo_commands.h"

#include "applet/applet_ids.h"
#include "applet/applet_shared.h"
#include "applet/applet_state.h"
#include "applet/logo_preview_dialog.h"
#include "applet/logo_record.h"
#include "applet/printer_link.h"
#include "ce/commctrl.h"
#include "ce/commdlg.h"
#include "kit/picture.h"

namespace applet {
namespace {

constexpr BYTE ESC = 0x1B, GS = 0x1D;
constexpr DWORD kOpenFlags = 0x1081000;
constexpr DWORD kWarningStyle = MB_ICONEXCLAMATION | MB_SETFOREGROUND;
constexpr int kStringChars = 128;
constexpr WCHAR kPictureFilter[] =
    u"Bitmap files (*.bmp;*.2bp;*.gif;*.jpg;*.jpeg;*.jpe;*.png;*.xbm)\0"
    u"*.bmp;*.2bp;*.gif;*.jpg;*.jpeg;*.jpe;*.png;*.xbm\0";

bool Send(HWND dialog, const BYTE* bytes, int length) {
  AppletState& state = State();
  return SendPrinterCommand(dialog, state.printer_name, state.printer_key, bytes, length, Refresh::Yes);
}

// The low byte of the main dialog's auto-feed up-down, read afresh each time a command is built.
BYTE AutoFeed() {
  return static_cast<BYTE>(SendDlgItemMessageW(State().main_dialog, kAutoFeedUpDown, UDM_GETPOS, 0, 0) & 0xFF);
}

void Warn(UINT text_id) {
  WCHAR text[kStringChars] = {}, title[kStringChars] = {};
  LoadAppletString(text_id, text, kStringChars);
  LoadAppletString(kAppletNameString, title, kStringChars);
  MessageBoxW(State().main_dialog, text, title, kWarningStyle);
}

void Repaint() {
  HWND main = State().main_dialog;
  InvalidateRect(main, nullptr, TRUE);
  UpdateWindow(main);
}

LogoCaptions Captions() {
  WCHAR format[kStringChars] = {};
  WCHAR names[kLogoModes][kStringChars] = {};
  LoadAppletString(kLogoCaptionString, format, kStringChars);
  for (int m = 0; m < kLogoModes; ++m) LoadAppletString(kFirstLogoModeString + m, names[m], kStringChars);
  // Exactly four mode names are passed, each loaded from a consecutive string id.
  return MakeLogoCaptions(format, {names[0], names[1], names[2], names[3]});
}

void ChooseAndDownload(HWND dialog) {
  AppletState& state = State();
  WCHAR path[MAX_PATH] = {};
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = state.main_dialog;
  request.lpstrFilter = kPictureFilter;
  request.lpstrFile = path;
  request.nMaxFile = MAX_PATH;
  request.Flags = kOpenFlags;
  if (!GetOpenFileNameW(&request)) return;
  // Repaints the main dialog where the file dialog was, before the picture loads.
  Repaint();
  HBITMAP picture = kit::LoadPicture(path, state.instance);
  if (!picture) {
    Warn(kInvalidPictureString);
    return;
  }
  // The preview receives the address of the picture variable and may replace it or set it to null;
  // any result other than IDOK stops here.
  if (RunModelessDialog(state.instance, kLogoPreviewTemplate, state.main_dialog, LogoPreviewDialog,
                        reinterpret_cast<LPARAM>(&picture)) != IDOK)
    return;
  Repaint();
  BITMAP record{};
  // The BITMAP counts as read only when a picture is left and the call fills the whole structure.
  const bool read = picture && GetObjectW(picture, sizeof record, &record) == static_cast<int>(sizeof record);
  BeginWaitCursor();
  // Captions and the feed are fetched only when there is a bitmap to build from.
  const auto bytes = read ? BuildLogoRecord(record, Captions(), AutoFeed()) : std::nullopt;
  if (bytes) Send(dialog, bytes->data(), static_cast<int>(bytes->size()));
  EndWaitCursor();
  // The warning comes after the wait cursor ends; an unreadable bitmap also leads here.
  if (!bytes) Warn(kLogoTooBigString);
  if (picture) DeleteObject(picture);
}

}  // namespace

bool RunLogoCommand(HWND dialog, WORD command) {
  if (command == kChooseLogoCommand) {
    ChooseAndDownload(dialog);
  } else if (command == kDeleteLogoCommand) {
    // Delete sends GS '*' followed by three zero bytes.
    const BYTE bytes[] = {GS, '*', 0x00, 0x00, 0x00};
    Send(dialog, bytes, sizeof bytes);
  } else if (command >= kPrintLogoNormalCommand && command <= kPrintLogoDoubledCommand) {
    // The byte after GS '/' is the command's offset from kPrintLogoNormalCommand, so normal gives
    // 0; ESC 'J' and the auto-feed value follow.
    const BYTE bytes[] = {GS, '/', static_cast<BYTE>(command - kPrintLogoNormalCommand), ESC, 'J', AutoFeed()};
    Send(dialog, bytes, sizeof bytes);
  } else {
    // Any other command returns false so the caller can handle it.
    return false;
  }
  return true;
}

}  // namespace applet
