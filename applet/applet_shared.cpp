/*
 * Shared helpers the applet's dialogs call: loading strings with their quotes removed, asking a
 * Yes/No question, the nesting count for the wait cursor, starting the help viewer, setting up a
 * handheld dialog with its menu bar and toolbar buttons, running a modeless dialog in its own
 * message loop, and sizing and selecting combo boxes. The functions take the module instance, the
 * wait-cursor count and the leave message from the single State() record. Attach must therefore
 * have filled that record before any of them runs.
 */
#include "applet/applet_shared.h"

#include "applet/applet_ids.h"
#include "applet/applet_state.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/files.h"
#include "ce/gdi.h"
#include "ce/process.h"
#include "ce/resources.h"
#include "ce/text.h"

namespace applet {
namespace {

// Buffer sizes in characters: one for question texts and titles, one for the help viewer's command
// line, and one for the longest combo item FitDropWidth will measure.
constexpr int kQuestionChars = 64;
constexpr int kHelpCommandLineChars = 128;
constexpr int kDropItemMaxChars = 255;

}  // namespace

// Quotes are removed in place by moving the kept characters to the front. For example Say "hi"
// (length 8) becomes Say hi, and 6 is returned. A string that reaches capacity - 1 may have been
// cut short, so it is returned as loaded, quotes included.
int LoadAppletString(UINT id, WCHAR* buffer, int capacity) {
  int length = LoadStringW(State().instance, id, buffer, capacity);
  if (length < 0 || length >= capacity - 1) return length;
  buffer[length] = 0;
  int kept = 0;
  for (int i = 0; i < length; ++i)
    if (buffer[i] != u'"') buffer[kept++] = buffer[i];
  buffer[kept] = 0;
  return kept;
}

bool ConfirmQuestion(HWND window, UINT text_id) {
  WCHAR text[kQuestionChars] = {};
  WCHAR title[kQuestionChars] = {};
  LoadAppletString(text_id, text, kQuestionChars);
  LoadAppletString(kAppletNameString, title, kQuestionChars);
  int answer = MessageBoxW(window, text, title, MB_YESNO | MB_ICONQUESTION);
  // Repaints the area the message box covered before the caller goes on.
  UpdateWindow(window);
  return answer == IDYES;
}

void BeginWaitCursor() { ++State().wait_cursor.count; }

void EndWaitCursor() {
  WaitCursorState& cursor = State().wait_cursor;
  // An unmatched End leaves the count at zero instead of making it negative.
  if (cursor.count > 0) --cursor.count;
}

bool ShowAppletHelp(const WCHAR* anchor) {
  WCHAR command_line[kHelpCommandLineChars] = u"file:PrinterApplet.htm";
  if (anchor && *anchor) {
    // Each wcsncat gets only the room left before the last character, so the line stays within 128
    // characters with its terminator; the anchor "font" gives file:PrinterApplet.htm#font.
    wcsncat(command_line, u"#", kHelpCommandLineChars - 1 - wcslen(command_line));
    wcsncat(command_line, anchor, kHelpCommandLineChars - 1 - wcslen(command_line));
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(u"peghelp.exe", command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process))
    return false;
  // The viewer runs on its own, and the applet never waits on it, so both handles are closed at
  // once.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

HWND InitPocketDialog(HWND dialog, FullScreen full_screen, InputPanel input_panel, UINT menu_id) {
  const bool full = full_screen == FullScreen::Yes;
  const bool panel_down = input_panel == InputPanel::Down;
  SetForegroundWindow(dialog);
  SHINITDLGINFO init{};
  init.dwMask = SHIDIM_FLAGS;
  init.hDlg = dialog;
  init.dwFlags = full ? 15 : 7;
  SHInitDialog(&init);
  // Full screen forces the input panel down and hides it. InputPanel::Down hides it too, and also
  // hides its button on the screen and on the menu bar created below.
  if (full) SHSipPreference(dialog, SIP_FORCEDOWN);
  if (full || panel_down) SipShowIM(SIPF_OFF);
  if (panel_down) {
    SetForegroundWindow(dialog);
    SHFullScreen(dialog, SHFS_HIDESIPBUTTON);
  }
  SHMENUBARINFO bar{};
  bar.cbSize = SHMENUBARINFO_HANDHELD_SIZE;
  bar.hwndParent = dialog;
  bar.dwFlags = panel_down ? SHCMBF_HIDESIPBUTTON : 0;
  // With no menu id, the bar is built from kEmptyMenu and its first button is deleted below, which
  // leaves an empty bar.
  bar.nToolBarId = menu_id ? menu_id : kEmptyMenu;
  bar.hInstRes = State().instance;
  // Returns null when the bar could not be made, so callers must check before adding buttons to
  // it.
  if (!SHCreateMenuBar(&bar) || !bar.hwndMB) return nullptr;
  SendMessageW(bar.hwndMB, TB_BUTTONSTRUCTSIZE, 20, 0);
  if (bar.nToolBarId == kEmptyMenu) SendMessageW(bar.hwndMB, TB_DELETEBUTTON, 0, 0);
  return bar.hwndMB;
}

void AddCommandBarButtons(HWND bar, CancelButton cancel) {
  if (!bar) return;
  HINSTANCE instance = State().instance;
  SendMessageW(bar, TB_LOADIMAGES, 0, -1);
  TBBUTTON buttons[2] = {};
  buttons[0].iBitmap = STD_HELP;
  buttons[0].idCommand = kHelpCommand;
  buttons[0].fsState = TBSTATE_ENABLED;
  buttons[0].fsStyle = TBSTYLE_AUTOSIZE;
  // iString is the index that TB_ADDSTRINGW returns for the string loaded from the module's
  // resources.
  buttons[0].iString = SendMessageW(bar, TB_ADDSTRINGW, reinterpret_cast<WPARAM>(instance), kHelpString);
  // The Cancel entry copies Help's state and style, then gets no image and IDCANCEL; a count of 1
  // below leaves it out while the array stays the same.
  buttons[1] = buttons[0];
  buttons[1].iBitmap = I_IMAGENONE;
  buttons[1].idCommand = IDCANCEL;
  buttons[1].iString = SendMessageW(bar, TB_ADDSTRINGW, reinterpret_cast<WPARAM>(instance), kCancelString);
  SendMessageW(bar, TB_ADDBUTTONSW, cancel == CancelButton::With ? 2 : 1, reinterpret_cast<LPARAM>(buttons));
}

INT_PTR RunModelessDialog(HINSTANCE instance, UINT template_id, HWND owner, DLGPROC procedure, LPARAM parameter) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(template_id), RT_DIALOG);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  auto* dialog_template = loaded ? static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)) : nullptr;
  HWND dialog =
      dialog_template ? CreateDialogIndirectParamW(instance, dialog_template, owner, procedure, parameter) : nullptr;
  // kSubDialogFailed covers a template that cannot be found, loaded, locked or created.
  if (!dialog) return kSubDialogFailed;

  const UINT leave = State().leave_message;
  MSG message{};
  bool quit = false;
  for (;;) {
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and both end the loop as a quit.
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      quit = true;
      break;
    }
    if (!IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // This check runs after dispatch, so the dialog has already handled a posted WM_CLOSE of its
    // own. A posted WM_CLOSE for another window, or the registered leave message, is passed on to
    // the dialog as WM_CLOSE; only the leave message also ends the outer loops.
    if (message.message == WM_CLOSE || (leave && message.message == leave)) {
      if (message.hwnd != dialog) SendMessageW(dialog, WM_CLOSE, 0, 0);
      quit = message.message == leave;
      break;
    }
    // The dialog ends itself by posting WM_USER to itself with its result in wParam.
    if (message.message == WM_USER && message.hwnd == dialog) break;
  }
  // The loops below this one end too.
  if (quit) PostQuitMessage(static_cast<int>(message.wParam));
  // A message aimed at the dialog (its WM_USER or WM_CLOSE) gives that message's wParam. A quit,
  // or a message to another window, gives kEndedFromOutside.
  INT_PTR result = message.hwnd == dialog ? static_cast<INT_PTR>(message.wParam) : kEndedFromOutside;
  DestroyWindow(dialog);
  return result;
}

void FitDropWidth(HWND combo, NoDc no_dc) {
  // The starting width is the current drop width less two edges and the scroll bar. For example, a
  // width of 100 with 2-pixel edges and a 13-pixel bar starts at 83, and an item measuring 120
  // then raises it to 120.
  int width = static_cast<int>(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0)) - 2 * GetSystemMetrics(SM_CXEDGE) -
              GetSystemMetrics(SM_CXVSCROLL);
  if (HDC dc = GetDC(combo)) {
    // The combo's own font is selected so the measurements match what the list draws; it is put
    // back before the DC is released.
    HGDIOBJ old_font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(combo, WM_GETFONT, 0, 0)));
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[kDropItemMaxChars + 1] = {};
      LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, i, 0);
      // Empty items, and items longer than the buffer, are skipped without being read.
      if (length < 1 || length > kDropItemMaxChars) continue;
      SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      SIZE size{};
      if (GetTextExtentExPointW(dc, text, static_cast<int>(length), 0, nullptr, nullptr, &size) && size.cx > width)
        width = size.cx;
    }
    if (old_font) SelectObject(dc, old_font);
    ReleaseDC(combo, dc);
  } else if (no_dc == NoDc::UseScreen) {
    width = GetSystemMetrics(SM_CXSCREEN) - GetSystemMetrics(SM_CXVSCROLL);
  }
  // The width is posted, so it takes effect after the caller's current message.
  PostMessageW(combo, CB_SETDROPPEDWIDTH, width, 0);
}

bool SelectComboByData(HWND dialog, int combo_id, LPARAM value) {
  HWND combo = GetDlgItem(dialog, combo_id);
  // A dialog without this combo counts as success, so callers need not test for controls a
  // template may lack.
  if (!combo) return true;
  // The search runs from the last item, so when several items share the data the highest index is
  // selected.
  for (int i = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
    if (static_cast<LPARAM>(SendMessageW(combo, CB_GETITEMDATA, i, 0)) == value) {
      SendMessageW(combo, CB_SETCURSEL, i, 0);
      return true;
    }
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return false;
}

void AppendModelToTitle(HWND dialog) {
  WCHAR title[64] = {};
  GetWindowTextW(dialog, title, 64);
  // The bound keeps room for the terminator in the 64-character title, so a title that is already
  // nearly full has the model name cut.
  wcsncat(title, u"ORB-60", 63 - wcslen(title));
  SetWindowTextW(dialog, title);
}

}  // namespace applet
