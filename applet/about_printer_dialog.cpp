/*
 * Fills and runs the information dialog from a 32-byte record passed at WM_INITDIALOG. A null
 * record, or one whose first byte is zero, shows the off-line text and disables the capability
 * list and switches. Otherwise, the dialog shows the identity, the capability checkboxes, switches
 * 1-7 and the JIS switch. The shared state's about_ready flag stays false during setup, so the
 * list's own change notifications pass; once it is true, every user change to a capability
 * checkbox is refused.
 */
#include "applet/about_printer_dialog.h"

#include <array>

#include "applet/applet_ids.h"
#include "applet/applet_shared.h"
#include "applet/applet_state.h"
#include "applet/sub_dialog.h"
#include "ce/codepages.h"
#include "ce/commctrl.h"
#include "ce/resources.h"
#include "ce/text.h"

namespace applet {
namespace {

constexpr int kCapabilities = 11;
constexpr int kIdentityBytes = 27;
constexpr int kVersionChars = 128;

void FillCapabilities(HWND dialog, const std::array<uint8_t, kInfoRecordBytes>& info) {
  HWND list = GetDlgItem(dialog, kAboutCapabilityList);
  RECT area{};
  GetClientRect(list, &area);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  // The single column fills the list minus a vertical scroll bar and 5 more pixels, so no
  // horizontal scrolling appears.
  column.cx = (area.right - area.left) - GetSystemMetrics(SM_CXVSCROLL) - 5;
  (void)ListView_InsertColumn(list, 0, &column);
  (void)ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  const bool known = info[0] != 0;
  for (int k = 0; k < kCapabilities; ++k) {
    // Shown straight from the string table.
    WCHAR* text = nullptr;
    // A buffer length of 0 makes LoadStringW store a pointer to the resource string itself. A
    // missing string leaves null, and the item falls back to an empty text.
    LoadStringW(State().instance, kFirstCapabilityString + k, reinterpret_cast<LPWSTR>(&text), 0);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = k;
    item.pszText = text ? text : const_cast<WCHAR*>(u"");
    (void)ListView_InsertItem(list, &item);
    const bool on = known && HasCapability(info, k);
    // State image 2 is the checked box and image 1 the unchecked box; without a record every box
    // is unchecked.
    ListView_SetItemState(list, k, on ? 0x2000 : 0x1000, LVIS_STATEIMAGEMASK);
  }
}

void InitAboutDialog(HWND dialog, const uint8_t* record) {
  AppletState& state = State();
  // The flag is cleared while items are inserted and checked, so the WM_NOTIFY handler does not
  // refuse those changes.
  state.about_ready = false;
  AppendModelToTitle(dialog);
  BeginSubDialog(dialog, &state.about_menu_bar, CancelButton::Without);
  std::array<uint8_t, kInfoRecordBytes> info{};
  // A null record leaves all 32 bytes zero, which selects the off-line branch below.
  if (record) std::copy(record, record + kInfoRecordBytes, info.begin());
  FillCapabilities(dialog, info);
  if (info[0] != 0) {
    WCHAR identity[kIdentityBytes + 1] = {};
    // At most 27 characters are converted, so the terminator always fits at index 27 or lower. A
    // failed conversion returns 0 and leaves the text empty.
    int length = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(info.data()), kIdentityBytes, identity,
                                     kIdentityBytes);
    identity[length > 0 ? length : 0] = 0;
    SetDlgItemTextW(dialog, kAboutIdentityText, identity);
    // Switches 1-7 are bits 0-6 of byte 31.
    for (int s = 0; s < 7; ++s)
      CheckDlgButton(dialog, kAboutFirstSwitch + s, (info[31] >> s) & 1 ? BST_CHECKED : BST_UNCHECKED);
    HWND main = GetWindow(dialog, GW_OWNER);
    // The JIS switch copies the owner dialog's JIS default check and not the record.
    CheckDlgButton(dialog, kAboutJisSwitch, IsDlgButtonChecked(main, kJisDefaultCheck));
  } else {
    WCHAR text[kVersionChars] = {};
    LoadAppletString(kOffLineString, text, kVersionChars);
    SetDlgItemTextW(dialog, kAboutIdentityText, text);
    for (int id : {kAboutCapabilityList, kAboutSwitchGroup, kAboutOnLabel}) EnableWindow(GetDlgItem(dialog, id), FALSE);
    // This range covers switches 1-7 and the JIS switch, 1045 through 1052.
    for (int id = kAboutFirstSwitch; id <= kAboutJisSwitch; ++id) EnableWindow(GetDlgItem(dialog, id), FALSE);
  }
  WCHAR version[kVersionChars] = {};
  LoadAppletString(kAboutVersionString, version, kVersionChars);
  SetDlgItemTextW(dialog, kAboutVersionText, version);
  state.about_ready = true;
}

}  // namespace

BOOL CALLBACK AboutPrinterDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      InitAboutDialog(dialog, reinterpret_cast<const uint8_t*>(lparam));
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      // Returning TRUE in DWL_MSGRESULT refuses the change, so the user cannot toggle a capability
      // once setup is done.
      if (State().about_ready && header && header->idFrom == kAboutCapabilityList && header->code == LVN_ITEMCHANGING) {
        SetWindowLongW(dialog, DWL_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    }
    default:
      // Every other message goes to the shared sub-dialog handling with the help topic "about";
      // only its result decides TRUE or FALSE.
      return HandleSubDialogMessage(dialog, message, wparam, &State().about_menu_bar, u"about") ? TRUE : FALSE;
  }
}

}  // namespace applet
