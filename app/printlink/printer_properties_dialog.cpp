/*
 * Builds the read-only printer properties dialog from a copy of the printer's information record.
 * ShowPrinterProperties takes the session's cached record or, when none is cached, opens the
 * default printer under a busy indicator to read one, then runs the dialog modally with whatever
 * it got. OnInitDialog sizes the dialog to the full screen and fills the capability list and the
 * switch checks from the record. When no record is worth showing, it writes the off-line text and
 * disables those controls instead. The filling_ flag is set only while OnInitDialog runs, and
 * OnNotify uses it to veto every later change to the list's check marks.
 */
#include "app/printlink/printer_properties_dialog.h"

#include <algorithm>

#include "app/printlink/dialog_menu_bar.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/print_texts.h"
#include "app/res/main_dialog_ids.h"
#include "app/res/printer_properties_ids.h"
#include "ce/aygshell.h"
#include "ce/codepages.h"
#include "ce/commctrl.h"
#include "ce/system.h"
#include "ce/text.h"
#include "kit/busy.h"

namespace vostrel {
namespace {

using ce::fw::CommandEntry;
using ce::fw::MessageEntry;

// Capability indices run from 0 to kCapBarcodeReader, with one list row and one string resource
// each.
constexpr int kCapabilityCount = kCapBarcodeReader + 1;
constexpr int kSwitchCount = 7;
constexpr DWORD kListExStyle = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;  // 0x24
constexpr int kColumnSpare = 5;
constexpr char16_t kMaker[] = u"QAVO";
constexpr int kVersionMajor = 1, kVersionMinor = 2, kBuild = 563;

// Converts the identity bytes with the ANSI code page. The output is sized to the byte count,
// which is enough because each character takes at least one byte. An empty identity gives an empty
// string, and so does a failed conversion, because its 0 result leaves the string empty.
std::u16string IdentityText(const PrinterInfo& info) {
  const std::string_view identity = info.Identity();
  if (identity.empty()) return {};
  std::u16string text(identity.size(), u'\0');
  const int converted = MultiByteToWideChar(CP_ACP, 0, identity.data(), static_cast<int>(identity.size()),
                                            text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(converted, 0)));
  return text;
}

}  // namespace

// Joins kMaker, the caption string from the resources and the version numbers as "<maker>
// <caption>1.2 (563)". No space is added between the caption and the major version.
std::u16string VersionLine() {
  WCHAR line[128] = {};
  const std::u16string name = LoadPrintText(res::kCaptionString);
  wsprintfW(line, u"%s %s%d.%d (%d)", kMaker, name.c_str(), kVersionMajor, kVersionMinor, kBuild);
  return line;
}

// Copies the record, so later changes to the session's cache do not reach an open dialog. A null
// info leaves info_ empty.
PrinterPropertiesDialog::PrinterPropertiesDialog(const PrinterInfo* info, HWND parent)
    : Dialog(res::kPrinterPropertiesTemplate, parent) {
  if (info) info_ = *info;
}

// The Help menu command and WM_HELP open the same topic. Any other message falls through to
// Dialog's map, which this static map chains to.
const ce::fw::MessageMap& PrinterPropertiesDialog::GetMessageMap() const {
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      CommandEntry<&PrinterPropertiesDialog::OnHelpCommand>(res::kHelpCommand),
      MessageEntry<&PrinterPropertiesDialog::OnHelp>(WM_HELP),
  };
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

// Null when there is no record or its first identity byte is zero. Every caller treats both cases
// as the printer being off line.
const PrinterInfo* PrinterPropertiesDialog::Shown() const {
  return info_ && info_->bytes[0] != 0 ? &*info_ : nullptr;
}

bool PrinterPropertiesDialog::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lparam);
  // ListView_SetCheckState sends LVN_ITEMCHANGING too, so the veto is skipped while filling_ is
  // set; otherwise FillCapabilities could not show the printer's marks.
  if (!filling_ && header && header->idFrom == res::kCapabilityList && header->code == LVN_ITEMCHANGING) {
    *result = TRUE;  // the check marks show the printer; the user cannot change them
    return true;
  }
  return Dialog::OnNotify(wparam, lparam, result);
}

BOOL PrinterPropertiesDialog::OnInitDialog() {
  // Set before the base OnInitDialog, so any list notification raised during setup passes.
  filling_ = true;
  const BOOL focus_first = Dialog::OnInitDialog();
  SHINITDLGINFO full_screen{SHIDIM_FLAGS, Handle(), SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&full_screen);
  menu_bar_ = MakeDialogMenuBar(Handle(), CancelButton::kWithout);
  FillCapabilities();
  std::u16string identity;
  if (const PrinterInfo* info = Shown()) {
    identity = IdentityText(*info);
    ShowSwitches();
  } else {
    identity = LoadPrintText(res::kOffLineString);
    DisableWhatIsOffLine();
  }
  SetDlgItemTextW(Handle(), res::kIdentityText, identity.c_str());
  SetDlgItemTextW(Handle(), res::kVersionText, VersionLine().c_str());
  filling_ = false;
  return focus_first;
}

void PrinterPropertiesDialog::FillCapabilities() {
  HWND list = GetDlgItem(res::kCapabilityList);
  RECT client{};
  GetClientRect(list, &client);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  // The single column fills the list, less a vertical scroll bar and kColumnSpare pixels. For
  // example, a 240-pixel client with a 13-pixel scroll bar gives 240 - 13 - 5 = 222.
  column.cx = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL) - kColumnSpare;
  ListView_InsertColumn(list, 0, &column);
  ListView_SetExtendedListViewStyle(list, kListExStyle);
  const PrinterInfo* info = Shown();
  for (int k = 0; k < kCapabilityCount; ++k) {
    std::u16string text = LoadPrintText(res::kFirstCapabilityString + static_cast<UINT>(k));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = k;
    item.pszText = text.data();
    const int index = ListView_InsertItem(list, &item);
    // A row whose insertion failed gets no mark. Without a shown record, every row stays
    // unchecked.
    if (index >= 0) ListView_SetCheckState(list, index, info && info->HasCapability(k));
  }
}

// Called only when Shown() is non-null. Bit i drives check box kFirstSwitchCheck + i, so 0x05
// checks the first and the third; only the low seven bits are read. The JIS check comes from the
// registry and stays cleared when that setting cannot be read.
void PrinterPropertiesDialog::ShowSwitches() {
  const uint8_t switches = Shown()->Switches();
  for (int i = 0; i < kSwitchCount; ++i)
    CheckDlgButton(Handle(), res::kFirstSwitchCheck + i, (switches >> i) & 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(Handle(), res::kJisDefaultCheck, ReadPrinterSetting(kSettingJisDefault) ? BST_CHECKED : BST_UNCHECKED);
}

// Every id from kFirstSwitchCheck to kJisDefaultCheck is disabled, so the switch checks and the
// JIS check must keep consecutive ids within that range.
void PrinterPropertiesDialog::DisableWhatIsOffLine() {
  EnableWindow(GetDlgItem(res::kCapabilityList), FALSE);
  EnableWindow(GetDlgItem(res::kSwitchesGroup), FALSE);
  EnableWindow(GetDlgItem(res::kSwitchesOnLabel), FALSE);
  for (int id = res::kFirstSwitchCheck; id <= res::kJisDefaultCheck; ++id) EnableWindow(GetDlgItem(id), FALSE);
}

void PrinterPropertiesDialog::OnHelpCommand() { ShowHelpTopic(kPrinterPropertiesHelpTopic); }

// Shows the topic and still passes WM_HELP on to the default handling.
LRESULT PrinterPropertiesDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(kPrinterPropertiesHelpTopic);
  return Default();
}

void ShowPrinterProperties(HWND owner, HWND command_bar) {
  // When nothing is cached, the default printer is opened with no page-setup dialog. OpenPrinterDC
  // already tries the read before it returns, so the GetPrinterInfo below returns that cached
  // record or retries the read once on the same DC.
  const PrinterInfo* info = GetPrinterInfo(nullptr);
  if (!info) {
    HDC dc = OpenPrinterDC(owner, command_bar, nullptr, nullptr, nullptr, kPageSetupReturnDefault, nullptr);
    if (!dc) {
      // Without a DC the message is shown and info stays null, so the dialog still opens, off
      // line.
      ShowPrintMessage(owner, IDS_NO_PRINTER);
    } else {
      // The busy indicator covers both the read and the disconnect; its text changes before
      // DeleteDC.
      kit::BusyIndicator busy;
      kit::BeginBusy(busy, PrintTextsModule(), kit::GetMainWindow(), owner, IDS_READING, command_bar,
                     kit::InputPanelButton::Restore);
      info = GetPrinterInfo(dc);
      kit::SetBusyText(busy, IDS_DISCONNECTING);
      DeleteDC(dc);
      kit::EndBusy(busy);
    }
  }
  PrinterPropertiesDialog dialog(info, owner);
  dialog.DoModal();
}

}  // namespace vostrel
