/*
 * Moves the printer's parameters between its registry key under Printers and the main dialog's
 * controls and menus. Each entry of kParameters names a registry value, the control or menu that
 * shows it and how; ShowValue and ShownValue convert in the two directions. LoadPrinterSettings
 * opens the key, refreshes the status, fills each control from its DWORD value or from a bit of
 * the information record, and enables the controls only on a live connection. SavePrinterSettings
 * writes the shown values back while the controls are enabled. Changing the port writes the port,
 * saves and closes the key, then loads it again.
 */
#include "applet/printer_settings.h"

#include "applet/applet_ids.h"
#include "applet/applet_shared.h"
#include "applet/applet_state.h"
#include "applet/printer_link.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/text.h"

namespace applet {
namespace {

constexpr int kItemTextChars = 128;
constexpr int kSpeedOffset = 6;  // "COM1: " before the line speed
constexpr UINT kCheckedState = MF_CHECKED;
// A bar button shown but not enabled.
constexpr LPARAM kButtonShownDisabled = 0x40;

// How a parameter shows in the dialog.
enum class Shown { ListItem, HeaderItem, ItemData, UpDown, Check, IrdaSpeed, IrdaProtocol, Blackmark };

struct Parameter {
  int index;  // in the shared setting names
  const WCHAR* name;
  Shown shown;
  // Dialog control id; 0 for the parameters shown in menus.
  int control;
  int switch_bit;  // when the value is missing: this bit of byte 31, -1 none, -2 zero
};

constexpr int kUnchanged = -1;
constexpr int kZero = -2;

// In the order they are read.
constexpr Parameter kParameters[] = {
    {0, u"Density Level", Shown::ListItem, kDensityList, kUnchanged},
    {1, u"Auto Off Time", Shown::UpDown, kAutoOffUpDown, kUnchanged},
    {2, u"No LF Button", Shown::Check, kNoLfButtonCheck, kUnchanged},
    {3, u"Enable Header", Shown::HeaderItem, kHeaderList, kUnchanged},
    {4, u"Auto Off", Shown::Check, kAutoOffCheck, kUnchanged},
    {5, u"Brightness", Shown::ItemData, kBrightnessList, kUnchanged},
    {6, u"Slash Zero", Shown::Check, kSlashZeroCheck, 0},
    {7, u"CR like LF", Shown::Check, kCrLikeLfCheck, 1},
    {8, u"Small Default", Shown::Check, kSmallDefaultCheck, 2},
    {10, u"Suppress LB", Shown::Check, kSuppressLowBatteryCheck, 3},
    {9, u"JIS Default", Shown::Check, kJisDefaultCheck, kUnchanged},
    {11, u"Auto Feed", Shown::UpDown, kAutoFeedUpDown, kUnchanged},
    {16, u"IrDA Speed", Shown::IrdaSpeed, 0, kZero},
    {13, u"IrDA Protocol", Shown::IrdaProtocol, 0, 6},
    {17, u"Blackmark status", Shown::Blackmark, 0, kUnchanged},
};
// The order they are stored in.
constexpr int kStoreOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 13, 12, 14};

HMENU AdvancedSubmenu(UINT position) {
  HMENU advanced = MainBarPopup(kAdvancedButton);
  return advanced ? GetSubMenu(advanced, static_cast<int>(position)) : nullptr;
}

// The item's state, or none when it cannot be asked.
bool ItemState(HMENU menu, UINT command, UINT* state) {
  if (!menu) return false;
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STATE;
  if (!GetMenuItemInfoW(menu, command, FALSE, &item)) return false;
  *state = item.fState;
  return true;
}

// Exactly: a checked item that also carries any other flag, such as grayed, does not count.
bool IsCheckedExactly(HMENU menu, UINT command) {
  UINT state = 0;
  return ItemState(menu, command, &state) && state == kCheckedState;
}

// Checks one item of the pair and unchecks the other.
void CheckPair(HMENU menu, UINT first, UINT second, bool second_checked) {
  if (!menu) return;
  CheckMenuItem(menu, first, MF_BYCOMMAND | (second_checked ? MF_UNCHECKED : MF_CHECKED));
  CheckMenuItem(menu, second, MF_BYCOMMAND | (second_checked ? MF_CHECKED : MF_UNCHECKED));
}

void ShowBlackmark(HMENU more, bool on) {
  if (!more) return;
  CheckMenuItem(more, kBlackmarkActionCommand, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  EnableMenuItem(more, kFindBlackmarkCommand, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  EnableMenuItem(more, kLocateBlackmarkCommand, MF_BYCOMMAND | MF_GRAYED);
}

// ListItem selects by position and HeaderItem one position past the value, so a stored -1 selects
// the first entry. ItemData selects the entry whose data equals the value, or else the one with
// data 0.
void ShowValue(HWND dialog, const Parameter& p, DWORD value) {
  switch (p.shown) {
    case Shown::ListItem:
      SendDlgItemMessageW(dialog, p.control, CB_SETCURSEL, value, 0);
      break;
    case Shown::HeaderItem:
      SendDlgItemMessageW(dialog, p.control, CB_SETCURSEL, static_cast<WPARAM>(static_cast<int>(value) + 1), 0);
      break;
    case Shown::ItemData:
      if (!SelectComboByData(dialog, p.control, static_cast<int>(value))) SelectComboByData(dialog, p.control, 0);
      break;
    case Shown::UpDown:
      // Only the low word of the value reaches the up-down control.
      SendDlgItemMessageW(dialog, p.control, UDM_SETPOS, 0, MAKELONG(LOWORD(value), 0));
      break;
    case Shown::Check:
      CheckDlgButton(dialog, p.control, value ? BST_CHECKED : BST_UNCHECKED);
      break;
    case Shown::IrdaSpeed:
      CheckPair(AdvancedSubmenu(kIrdaSpeedPosition), kIrdaMax115200Command, kIrdaMax57600Command, value == 1);
      break;
    case Shown::IrdaProtocol:
      CheckPair(AdvancedSubmenu(kIrdaProtocolPosition), kIrdaReliableCommand, kIrdaRawCommand, value == 1);
      break;
    case Shown::Blackmark:
      ShowBlackmark(MainBarPopup(kMorePrintingButton), value != 0);
      break;
  }
}

// Inverts ShowValue: HeaderItem takes back the one added, IrDA pairs give 0 only when the first
// item is exactly checked and 1 otherwise, and Blackmark gives 1 for any state with the check
// flag.
DWORD ShownValue(HWND dialog, const Parameter& p) {
  switch (p.shown) {
    case Shown::ListItem:
      return static_cast<DWORD>(SendDlgItemMessageW(dialog, p.control, CB_GETCURSEL, 0, 0));
    case Shown::HeaderItem:
      return static_cast<DWORD>(SendDlgItemMessageW(dialog, p.control, CB_GETCURSEL, 0, 0) - 1);
    case Shown::ItemData: {
      LRESULT item = SendDlgItemMessageW(dialog, p.control, CB_GETCURSEL, 0, 0);
      return static_cast<DWORD>(SendDlgItemMessageW(dialog, p.control, CB_GETITEMDATA, item, 0));
    }
    case Shown::UpDown:
      return static_cast<DWORD>(SendDlgItemMessageW(dialog, p.control, UDM_GETPOS, 0, 0));
    case Shown::Check:
      return IsDlgButtonChecked(dialog, p.control) == BST_CHECKED ? 1 : 0;
    case Shown::IrdaSpeed:
      return IsCheckedExactly(AdvancedSubmenu(kIrdaSpeedPosition), kIrdaMax115200Command) ? 0 : 1;
    case Shown::IrdaProtocol:
      return IsCheckedExactly(AdvancedSubmenu(kIrdaProtocolPosition), kIrdaReliableCommand) ? 0 : 1;
    case Shown::Blackmark: {
      UINT state = 0;
      return ItemState(MainBarPopup(kMorePrintingButton), kBlackmarkActionCommand, &state) && (state & MF_CHECKED)
                 ? 1
                 : 0;
    }
  }
  return 0;
}

}  // namespace

HMENU MainBarPopup(UINT button_command) {
  HWND bar = State().main_menu_bar;
  // The popup behind a menu bar button, or null while there is no bar.
  return bar ? reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, button_command)) : nullptr;
}

HKEY LoadPrinterSettings(const WCHAR* printer_name, HWND dialog, bool connect) {
  WCHAR path[kItemTextChars + 1] = u"Printers\\";
  // Appends at most as many characters as the path buffer has left, so a longer printer name is
  // cut to fit.
  wcsncat(path, printer_name, kItemTextChars - wcslen(path));
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key) != ERROR_SUCCESS) {
    EnablePrinterControls(dialog, false);
    return nullptr;
  }
  // With connect false no DC is made, RefreshPrinterStatus returns kNoDc, and the stored values
  // are shown with the controls disabled.
  HDC dc = ConnectPrinter(dialog, printer_name, key, connect ? Connect::Yes : Connect::No);
  int found = RefreshPrinterStatus(dc, dialog);
  // Connected but without a status read, the key is returned open, the values are not shown and
  // ShowUnreachable leaves the controls disabled.
  if (connect && found != kStatusDone) {
    ShowUnreachable(dialog, found == kNotOrb60 ? kNotOrb60String : kNotConnectedString);
    return key;
  }
  const auto& info = State().info;
  for (const Parameter& p : kParameters) {
    DWORD value = 0, type = 0, size = sizeof value;
    if (RegQueryValueExW(key, p.name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof value) {
      ShowValue(dialog, p, value);
    } else if (p.switch_bit >= 0) {
      // A missing value with a switch bit takes that bit of byte 31 of the information record:
      // switch_bit 2 reads (info[31] >> 2) & 1. kZero shows 0, and kUnchanged leaves the control
      // as it was.
      ShowValue(dialog, p, (info[31] >> p.switch_bit) & 1);
    } else if (p.switch_bit == kZero) {
      ShowValue(dialog, p, 0);
    }
  }
  EnablePrinterControls(dialog, connect);
  return key;
}

void SavePrinterSettings(HKEY& key, HWND dialog, CloseKey close) {
  if (!key) return;
  // The density list stands for all parameter controls, which are enabled and disabled together;
  // while they are disabled nothing is written.
  if (IsWindowEnabled(GetDlgItem(dialog, kDensityList))) {
    for (int position : kStoreOrder) {
      // kStoreOrder holds positions in kParameters: JIS Default is written before Suppress LB and
      // IrDA Protocol before IrDA Speed, which puts the writes in order of the shared index; each
      // of the 15 entries is written once.
      const Parameter& p = kParameters[position];
      DWORD value = ShownValue(dialog, p);
      RegSetValueExW(key, p.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
  }
  // With CloseKey::Yes the caller's key is closed and set to null through the reference.
  if (close == CloseKey::Yes) {
    RegCloseKey(key);
    key = nullptr;
  }
}

void EnablePrinterControls(HWND dialog, bool enable) {
  static constexpr int kControls[] = {kDensityList,    kAutoOffUpDown, kNoLfButtonCheck, kHeaderList,   kAutoOffEdit,
                                      kAutoOffCheck,   kBrightnessList, kSlashZeroCheck, kCrLikeLfCheck, kSmallDefaultCheck,
                                      kSuppressLowBatteryCheck, kAutoFeedUpDown, kAutoFeedEdit, kActivateButton};
  for (int id : kControls) EnableWindow(GetDlgItem(dialog, id), enable);
  const auto& info = State().info;
  const bool kanji = HasCapability(info, kKanjiCapability);
  // kJisDefaultCheck also needs the kanji capability, so it is handled apart from the list.
  EnableWindow(GetDlgItem(dialog, kJisDefaultCheck), enable && kanji);

  if (HWND bar = State().main_menu_bar) {
    for (UINT button : {kAdvancedButton, kMorePrintingButton, kLogoButton})
      PostMessageW(bar, TB_SETSTATE, button, enable ? TBSTATE_ENABLED : kButtonShownDisabled);
  }
  if (HMENU advanced = MainBarPopup(kAdvancedButton)) {
    // Positions, not commands: the IrDA protocol submenu needs the kanji capability, and the speed
    // submenu a firmware number of at least kIrdaSpeedFirmware.
    EnableMenuItem(advanced, kIrdaProtocolPosition, MF_BYPOSITION | (enable && kanji ? MF_ENABLED : MF_GRAYED));
    const bool irda_speed = enable && FirmwareNumber(info) >= kIrdaSpeedFirmware;
    EnableMenuItem(advanced, kIrdaSpeedPosition, MF_BYPOSITION | (irda_speed ? MF_ENABLED : MF_GRAYED));
  }
  if (HMENU more = MainBarPopup(kMorePrintingButton)) {
    const bool black_mark = enable && HasCapability(info, kBlackMarkCapability);
    EnableMenuItem(more, kBlackmarkActionCommand, MF_BYCOMMAND | (black_mark ? MF_ENABLED : MF_GRAYED));
    UINT state = 0;
    const bool checked = ItemState(more, kBlackmarkActionCommand, &state) && (state & MF_CHECKED);
    // Find is enabled only while the black-mark item is both available and checked; Locate stays
    // grayed, as in the black-mark toggle.
    EnableMenuItem(more, kFindBlackmarkCommand, MF_BYCOMMAND | (black_mark && checked ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(more, kLocateBlackmarkCommand, MF_BYCOMMAND | MF_GRAYED);
  }
}

// Searches from the last entry down and selects the first one whose item data string equals the
// port. Without the list it reports success; with no match it clears the selection and reports
// failure, which ConnectPrinter takes as no printer.
bool SelectPortEntry(HWND dialog, int list_id, const WCHAR* port) {
  HWND list = GetDlgItem(dialog, list_id);
  if (!list) return true;
  for (int i = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
    auto* entry = reinterpret_cast<const WCHAR*>(SendMessageW(list, CB_GETITEMDATA, i, 0));
    if (entry && entry != reinterpret_cast<const WCHAR*>(CB_ERR) && wcscmp(entry, port) == 0)
      return SendMessageW(list, CB_SETCURSEL, i, 0) == i;
  }
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return false;
}

bool SwitchPortSpeed(HWND dialog, int list_id, int speed) {
  HWND list = GetDlgItem(dialog, list_id);
  LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
  // The selected text must fit the buffer together with its terminator.
  if (selected < 0 || SendMessageW(list, CB_GETLBTEXTLEN, selected, 0) >= kItemTextChars) return false;
  WCHAR text[kItemTextChars] = {};
  SendMessageW(list, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
  if (wcsncmp(text, u"COM", 3) != 0 || wcslen(text) < kSpeedOffset) return false;
  // Replaces everything after the first kSpeedOffset characters: "COM1: 9600" with speed 19200
  // becomes "COM1: 19200", which must then exactly match a list entry.
  swprintf(text + kSpeedOffset, kItemTextChars - kSpeedOffset, u"%d", speed);
  LRESULT found = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (found < 0 || SendMessageW(list, CB_SETCURSEL, found, 0) != found) return false;
  // Posts the selection change as CBN_SELCHANGE, so the dialog handles it as if the user had
  // picked the entry.
  return PostMessageW(dialog, WM_COMMAND, MAKELONG(list_id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// Writes the selected entry's text as the key's Port, saves the current parameters, closes the key
// and reopens it with a fresh connection; if writing the port fails, nothing else happens.
void ChangePrinterPort(HWND dialog) {
  AppletState& state = State();
  HWND list = GetDlgItem(dialog, kPortList);
  LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (selected < 0 || !state.printer_key) return;
  if (SendMessageW(list, CB_GETLBTEXTLEN, selected, 0) >= kItemTextChars) return;
  WCHAR port[kItemTextChars] = {};
  SendMessageW(list, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(port));
  if (!port[0]) return;
  if (RegSetValueExW(state.printer_key, u"Port", 0, REG_SZ, reinterpret_cast<const BYTE*>(port),
                     static_cast<DWORD>((wcslen(port) + 1) * sizeof(WCHAR))) != ERROR_SUCCESS)
    return;
  SavePrinterSettings(state.printer_key, dialog, CloseKey::Yes);
  // LoadPrinterSettings returns null when the key cannot be opened, leaving the state without a
  // key.
  state.printer_key = LoadPrinterSettings(state.printer_name, dialog, true);
}

}  // namespace applet
