/*
 * Runs the printer setup dialog. On WM_INITDIALOG it fills the printer and port lists from
 * HKEY_LOCAL_MACHINE\Printers, sets the settable controls to their defaults and, when a printer is
 * listed and the control panel key opens, loads the remembered printer's settings without
 * connecting. List changes, the refresh button and Activate all call SavePrinterSettings on the
 * current AppletState printer key before they load or send anything, so the values shown always go
 * back under the printer they came from. Each printer and port list item owns a heap copy of its
 * text as item data, and EndSetupDialog frees those copies. OK stores the chosen name as the
 * control panel key's default value and as Printers\DefaultPrinter, while Cancel and WM_CLOSE only
 * release what the dialog holds.
 */
#include "applet/printer_setup_dialog.h"

#include "applet/applet_ids.h"
#include "applet/applet_shared.h"
#include "applet/applet_state.h"
#include "applet/printer_commands.h"
#include "applet/printer_link.h"
#include "applet/printer_settings.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/resources.h"
#include "ce/gdi.h"
#include "ce/registry.h"
#include "ce/text.h"

namespace applet {
namespace {

// Sizes are in WCHARs except kPortDataBytes, which is the byte size handed to RegEnumValueW.
constexpr int kNameChars = 128;
constexpr int kPortValueNameChars = 260;
constexpr int kPortDataBytes = 256;
constexpr int kListTextChars = 64;
constexpr DWORD kTextCentredOneLine = 0x825;  // DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX
constexpr COLORREF kActivateOutline = RGB(192, 192, 192);

// The copy is owned by whoever keeps the pointer and must be released with delete[];
// FreeItemCopies does that for copies kept as combo item data.
WCHAR* CopyText(const WCHAR* text) {
  size_t length = wcslen(text);
  auto* copy = new WCHAR[length + 1];
  wcscpy(copy, text);
  return copy;
}

void AddStringItem(HWND dialog, int id, UINT string_id) {
  WCHAR text[kListTextChars] = {};
  // When the string cannot be loaded, the item shows the resource number in decimal instead, so
  // the list still gets one entry per id and the default index chosen later still points at the
  // same position.
  if (LoadAppletString(string_id, text, kListTextChars) <= 0) swprintf(text, kListTextChars, u"%u", string_id);
  SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// The loaded string is a printf format taking one int. For example "Darker %d%%" with shown 30
// gives "Darker 30%". The signed step is stored as the item's data, so darker items carry negative
// values.
void AddBrightnessItem(HWND dialog, UINT string_id, int shown, int data) {
  WCHAR format[kListTextChars] = {};
  WCHAR text[kListTextChars] = {};
  LoadAppletString(string_id, format, kListTextChars);
  swprintf(text, kListTextChars, format, shown);
  LRESULT item = SendDlgItemMessageW(dialog, kBrightnessList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendDlgItemMessageW(dialog, kBrightnessList, CB_SETITEMDATA, item, data);
}

// Every subkey of HKLM\Printers except empty names, "Ports" and "Settings" becomes a printer
// entry. Enumeration stops at the first call that does not succeed, including a name that does not
// fit kNameChars.
void FillPrinterList(HWND dialog) {
  HWND list = GetDlgItem(dialog, kPrinterList);
  HKEY printers = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers", 0, 0, &printers) == ERROR_SUCCESS) {
    for (DWORD index = 0;; ++index) {
      WCHAR name[kNameChars] = {};
      DWORD length = kNameChars;
      if (RegEnumKeyExW(printers, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (!name[0] || wcscmp(name, u"Ports") == 0 || wcscmp(name, u"Settings") == 0) continue;
      LRESULT item = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      // The lists are sorted (CBS_SORT), so the data goes to the index CB_ADDSTRING returned and
      // not to the enumeration index. A failed add gets no copy.
      if (item >= 0) SendMessageW(list, CB_SETITEMDATA, item, reinterpret_cast<LPARAM>(CopyText(name)));
    }
    RegCloseKey(printers);
  }
  FitDropWidth(list, NoDc::Leave);
}

// Ports are the REG_SZ values under HKLM\Printers\Ports, and the entry text is the value's data,
// not its name. Unlike the printer loop, a value that fails to read, is of another type or is
// empty is skipped, and only ERROR_NO_MORE_ITEMS ends the loop.
void FillPortList(HWND dialog) {
  HWND list = GetDlgItem(dialog, kPortList);
  HKEY ports = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\Ports", 0, 0, &ports) == ERROR_SUCCESS) {
    for (DWORD index = 0;; ++index) {
      WCHAR name[kPortValueNameChars] = {};
      // 128 WCHARs hold the 256 bytes RegEnumValueW may write. The one extra zeroed WCHAR keeps
      // the text terminated even when the stored data fills the buffer without a terminator.
      WCHAR data[kPortDataBytes / 2 + 1] = {};
      DWORD name_length = kPortValueNameChars, type = 0, size = kPortDataBytes;
      LONG read = RegEnumValueW(ports, index, name, &name_length, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
      if (read == ERROR_NO_MORE_ITEMS) break;
      if (read != ERROR_SUCCESS || type != REG_SZ || !data[0]) continue;
      LRESULT item = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(data));
      if (item >= 0) SendMessageW(list, CB_SETITEMDATA, item, reinterpret_cast<LPARAM>(CopyText(data)));
    }
    RegCloseKey(ports);
  }
  FitDropWidth(list, NoDc::Leave);
}

void FreeItemCopies(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  // Walks from the last item to the first, deleting each non-zero item data and setting it to 0,
  // so a second call on the same list deletes nothing twice.
  for (int i = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
    LRESULT data = SendMessageW(list, CB_GETITEMDATA, i, 0);
    if (data && data != CB_ERR) delete[] reinterpret_cast<WCHAR*>(data);
    SendMessageW(list, CB_SETITEMDATA, i, 0);
  }
}

void InitSetupDialog(HWND dialog) {
  AppletState& state = State();
  // main_dialog is set before anything else so the shared state names this dialog during the calls
  // below; EndSetupDialog and RunPrinterSetupDialog later test it.
  state.main_dialog = dialog;
  // The template's "Activate" button is never shown.
  ShowWindow(GetDlgItem(dialog, kActivateButton), SW_HIDE);
  AppendModelToTitle(dialog);
  state.main_menu_bar = InitPocketDialog(dialog, FullScreen::Yes, InputPanel::Down, kMainMenu);
  AddCommandBarButtons(state.main_menu_bar, CancelButton::Without);
  SHDoneButton(dialog, SHDB_HIDE);

  // Six density entries in resource order, with the fourth (index 3) selected as the default.
  for (UINT id = kFirstDensityString; id < kFirstDensityString + 6; ++id) AddStringItem(dialog, kDensityList, id);
  SendDlgItemMessageW(dialog, kDensityList, CB_SETCURSEL, 3, 0);
  FitDropWidth(GetDlgItem(dialog, kDensityList), NoDc::Leave);
  // UDM_SETRANGE takes the upper limit in the low word and the lower limit in the high word, so
  // MAKELONG(60, 1) allows 1 to 60 minutes with 10 as the start.
  SendDlgItemMessageW(dialog, kAutoOffUpDown, UDM_SETRANGE, 0, MAKELONG(60, 1));
  SendDlgItemMessageW(dialog, kAutoOffUpDown, UDM_SETPOS, 0, MAKELONG(10, 0));
  for (UINT id = kFirstHeaderString; id < kFirstHeaderString + 5; ++id) AddStringItem(dialog, kHeaderList, id);
  SendDlgItemMessageW(dialog, kHeaderList, CB_SETCURSEL, 0, 0);
  FitDropWidth(GetDlgItem(dialog, kHeaderList), NoDc::Leave);
  // Gives eleven brightness entries in the order shown, because this list has no CBS_SORT: Darker
  // 50% down to 10% with data -50 to -10, Normal with 0, then Lighter 10% to 50% with data 10 to
  // 50. Data 0 then selects Normal.
  for (int step = 50; step >= 10; step -= 10) AddBrightnessItem(dialog, kDarkerString, step, -step);
  AddBrightnessItem(dialog, kNormalBrightnessString, 0, 0);
  for (int step = 10; step <= 50; step += 10) AddBrightnessItem(dialog, kLighterString, step, step);
  SelectComboByData(dialog, kBrightnessList, 0);
  FitDropWidth(GetDlgItem(dialog, kBrightnessList), NoDc::Leave);
  // Auto feed ranges from 0 to 255 and starts at 34.
  SendDlgItemMessageW(dialog, kAutoFeedUpDown, UDM_SETRANGE, 0, MAKELONG(255, 0));
  SendDlgItemMessageW(dialog, kAutoFeedUpDown, UDM_SETPOS, 0, MAKELONG(34, 0));

  WCHAR* none = nullptr;
  // With a buffer length of 0, LoadStringW stores a read-only pointer to the resource text in
  // `none` instead of copying it, so nothing here needs freeing.
  LoadStringW(state.instance, kNoValueString, reinterpret_cast<LPWSTR>(&none), 0);
  WCHAR* prompt = nullptr;
  LoadStringW(state.instance, kPushRefreshString, reinterpret_cast<LPWSTR>(&prompt), 0);
  SetDlgItemTextW(dialog, kBatteryText, none);
  SetDlgItemTextW(dialog, kTemperatureText, none);
  SetDlgItemTextW(dialog, kStatusText, prompt);
  // The settable controls start disabled. SavePrinterSettings stores only from enabled controls,
  // so these defaults are never written until something enables them.
  EnablePrinterControls(dialog, false);

  FillPrinterList(dialog);
  FillPortList(dialog);
  HWND printers = GetDlgItem(dialog, kPrinterList);
  bool no_printers = SendMessageW(printers, CB_GETCOUNT, 0, 0) <= 0;
  if (!no_printers) {
    SendMessageW(printers, CB_SETCURSEL, 0, 0);
    // The first printer is selected only as a fallback. If the control panel key can neither be
    // created nor opened, the dialog is treated as having no printers.
    no_printers = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer", 0, nullptr, 0, 0, nullptr,
                                  &state.control_panel_key, nullptr) != ERROR_SUCCESS;
  }
  // With no printers, the list is disabled, the status shows the message and no printer key is
  // opened, so printer_key stays null.
  if (no_printers) {
    EnableWindow(printers, FALSE);
    WCHAR text[kListTextChars] = {};
    LoadAppletString(kNoPrintersString, text, kListTextChars);
    SetDlgItemTextW(dialog, kStatusText, text);
    SHDoneButton(dialog, SHDB_SHOW);
    return;
  }
  // The size leaves out one WCHAR so that even a value filling the buffer keeps the terminating
  // zero from the fill below.
  DWORD type = 0, size = sizeof state.printer_name - sizeof(WCHAR);
  std::fill(std::begin(state.printer_name), std::end(state.printer_name), 0);
  // The key's default value holds the printer remembered by OK. When it is missing, not REG_SZ or
  // empty, a fixed default name is used.
  if (RegQueryValueExW(state.control_panel_key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(state.printer_name),
                       &size) != ERROR_SUCCESS ||
      type != REG_SZ || !state.printer_name[0])
    wcscpy(state.printer_name, u"ORB-60");
  // CB_SELECTSTRING with -1 searches the whole list for an entry beginning with the name. When
  // nothing matches, the first entry stays selected but no settings are loaded.
  if (SendMessageW(printers, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(state.printer_name)) <
      0) {
    SHDoneButton(dialog, SHDB_SHOW);
    return;
  }
  // Passing false only shows the stored values; the printer is reached later through Refresh or a
  // list change.
  state.printer_key = LoadPrinterSettings(state.printer_name, dialog, false);
  SHDoneButton(dialog, SHDB_SHOW);
}

void DrawRefreshButton(const DRAWITEMSTRUCT& item) {
  AppletState& state = State();
  // The icon is loaded on the first paint and kept in the shared state for every later paint.
  if (!state.refresh_icon)
    state.refresh_icon = static_cast<HICON>(
        LoadImageW(state.instance, MAKEINTRESOURCEW(kRefreshIcon), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  HDC dc = item.hDC;
  int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // While pressed the box is filled with the button face colour, otherwise with the window colour.
  // SaveDC and RestoreDC put back the pen and brush selected here.
  const int colour = (item.itemState & ODS_SELECTED) ? COLOR_BTNFACE : COLOR_WINDOW;
  SelectObject(dc, GetSysColorBrush(colour | SYS_COLOR_INDEX_FLAG));
  Rectangle(dc, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
  if (state.refresh_icon) DrawIconEx(dc, 1, 1, state.refresh_icon, 0, 0, 0, nullptr, DI_NORMAL);
  RestoreDC(dc, saved);
}

void DrawActivateButton(const DRAWITEMSTRUCT& item) {
  AppletState& state = State();
  // The outline pen is created once and reused; it is used only while the button is pressed.
  if (!state.activate_pen) state.activate_pen = CreatePen(PS_SOLID, 0, kActivateOutline);
  HDC dc = item.hDC;
  int saved = SaveDC(dc);
  FillRect(dc, &item.rcItem, GetSysColorBrush(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG));
  int text_colour = COLOR_WINDOWTEXT;
  HGDIOBJ pen = GetStockObject(BLACK_PEN);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Disabled draws grey text on a hollow black outline. Pressed fills with the highlight colour
  // and uses highlight text and the light outline. Otherwise the text is black on a hollow black
  // outline.
  if (item.itemState & ODS_DISABLED) {
    text_colour = COLOR_GRAYTEXT;
  } else if (item.itemState & ODS_SELECTED) {
    SelectObject(dc, GetSysColorBrush(COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG));
    text_colour = COLOR_HIGHLIGHTTEXT;
    pen = state.activate_pen;
  }
  SelectObject(dc, pen);
  RoundRect(dc, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom, 10, 10);
  WCHAR text[32] = {};
  // Only the first 31 characters of the caption are drawn.
  GetWindowTextW(item.hwndItem, text, 32);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(text_colour));
  RECT area = item.rcItem;
  DrawTextW(dc, text, -1, &area, kTextCentredOneLine);
  RestoreDC(dc, saved);
}

// Cancel, WM_CLOSE and the end of OK.
void EndSetupDialog(HWND dialog, INT_PTR result) {
  AppletState& state = State();
  // The item copies are freed while the lists still exist, before EndDialog lets the dialog be
  // destroyed.
  FreeItemCopies(dialog, kPortList);
  FreeItemCopies(dialog, kPrinterList);
  EndDialog(dialog, result);
  // Clearing main_dialog tells RunPrinterSetupDialog that this cleanup already ran, so it does not
  // close the keys a second time.
  state.main_dialog = nullptr;
  if (state.control_panel_key) RegCloseKey(state.control_panel_key);
  if (state.printer_key) RegCloseKey(state.printer_key);
  state.control_panel_key = nullptr;
  state.printer_key = nullptr;
  state.main_menu_bar = nullptr;
}

void CloseWithOk(HWND dialog) {
  AppletState& state = State();
  // The byte count includes the terminator. For example, a two-character name gives (2 + 1) * 2 =
  // 6 bytes.
  const DWORD name_bytes = static_cast<DWORD>((wcslen(state.printer_name) + 1) * sizeof(WCHAR));
  if (state.control_panel_key && state.printer_name[0])
    RegSetValueExW(state.control_panel_key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(state.printer_name),
                   name_bytes);
  // Saving closes the printer's key before the dialog ends, so OK keeps the values the controls
  // show.
  SavePrinterSettings(state.printer_key, dialog, CloseKey::Yes);
  HKEY printers = nullptr;
  if (state.printer_name[0] && RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers", 0, 0, &printers) == ERROR_SUCCESS) {
    RegSetValueExW(printers, u"DefaultPrinter", 0, REG_SZ, reinterpret_cast<const BYTE*>(state.printer_name),
                   name_bytes);
    RegCloseKey(printers);
  }
  EndSetupDialog(dialog, IDOK);
}

void ChangePrinter(HWND dialog) {
  AppletState& state = State();
  // The old printer's values are saved and its key closed before the name changes, so they are not
  // stored under the newly chosen printer.
  SavePrinterSettings(state.printer_key, dialog, CloseKey::Yes);
  HWND list = GetDlgItem(dialog, kPrinterList);
  LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
  std::fill(std::begin(state.printer_name), std::end(state.printer_name), 0);
  // The name is read only when it fits with room for its terminator. Otherwise it stays empty and
  // no printer key is loaded.
  if (selected >= 0 && SendMessageW(list, CB_GETLBTEXTLEN, selected, 0) < kPrinterNameChars)
    SendMessageW(list, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(state.printer_name));
  if (state.printer_name[0]) state.printer_key = LoadPrinterSettings(state.printer_name, dialog, true);
}

void OnCommand(HWND dialog, WORD command, WORD code) {
  AppletState& state = State();
  // Pending paints are handled first, so the dialog is redrawn before a possibly slow save, load
  // or send.
  UpdateWindow(dialog);
  switch (command) {
    case IDOK:
      CloseWithOk(dialog);
      break;
    case IDCANCEL:
      EndSetupDialog(dialog, IDCANCEL);
      break;
    case kPrinterList:
      if (code == CBN_SELCHANGE) ChangePrinter(dialog);
      break;
    case kPortList:
      if (code == CBN_SELCHANGE) ChangePrinterPort(dialog);
      break;
    case kRefreshButton:
      if (code == BN_CLICKED) {
        // Refresh saves and closes the key, then reloads with connect true so the status is read
        // from the printer again.
        SavePrinterSettings(state.printer_key, dialog, CloseKey::Yes);
        state.printer_key = LoadPrinterSettings(state.printer_name, dialog, true);
      }
      break;
    case kActivateButton:
      if (code == BN_CLICKED) {
        static const BYTE kNothing[1] = {0};
        // The key stays open (CloseKey::No) because SendPrinterCommand is handed the same key. A
        // single zero byte is sent, followed by a refresh.
        SavePrinterSettings(state.printer_key, dialog, CloseKey::No);
        SendPrinterCommand(dialog, state.printer_name, state.printer_key, kNothing, 1, Refresh::Yes);
      }
      break;
    case kHelpCommand:
      // Help goes through WM_HELP so the same handler below shows the overview page.
      PostMessageW(dialog, WM_HELP, 0, 0);
      break;
    default:
      // Every other command, including menu items, goes to RunMenuCommand.
      RunMenuCommand(dialog, command);
      break;
  }
}

}  // namespace

BOOL CALLBACK PrinterSetupDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  AppletState& state = State();
  // The test requires leave_message to be non-zero, so message 0 never matches. When it arrives,
  // the dialog closes itself and the thread's message loop is told to quit.
  if (state.leave_message && message == state.leave_message) {
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    PostQuitMessage(0);
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG:
      InitSetupDialog(dialog);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      // Only owner-drawn buttons are handled; anything else gets the default drawing.
      if (!item || item->CtlType != ODT_BUTTON) return FALSE;
      if (item->CtlID == kRefreshButton) DrawRefreshButton(*item);
      if (item->CtlID == kActivateButton) DrawActivateButton(*item);
      return TRUE;
    }
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_CLOSE:
      EndSetupDialog(dialog, IDCANCEL);
      return TRUE;
    case WM_HELP:
      ShowAppletHelp(u"overview");
      return TRUE;
    case WM_DESTROY:
      if (state.main_menu_bar) DestroyWindow(state.main_menu_bar);
      state.main_menu_bar = nullptr;
      // FALSE lets default processing of WM_DESTROY go on after the menu bar is gone.
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR RunPrinterSetupDialog(HWND owner) {
  INT_PTR result = DialogBoxParamW(State().instance, MAKEINTRESOURCEW(kMainTemplate), owner, PrinterSetupDialog, 0);
  // A quit can end the dialog's loop before its WM_CLOSE came through: what it held goes now,
  // storing nothing, as with Cancel.
  AppletState& state = State();
  // If main_dialog is still set, EndSetupDialog never ran, so the keys are closed here and every
  // dialog handle in the shared state is cleared, including sub_dialog.
  if (state.main_dialog) {
    if (state.control_panel_key) RegCloseKey(state.control_panel_key);
    if (state.printer_key) RegCloseKey(state.printer_key);
    state.control_panel_key = nullptr;
    state.printer_key = nullptr;
    state.main_dialog = nullptr;
    state.sub_dialog = nullptr;
    state.main_menu_bar = nullptr;
  }
  return result;
}

}  // namespace applet
