/*
 * Implements the main dialog. A message map sends each picker's drop-down to a fill step and its
 * close-up to an open step, and sends menu commands to the print, settings and capture dialogs.
 * Filling a file picker lists matching files and reselects the last pick. Closing it copies the
 * controls into the fields, runs that kind's dialog and stores the pick under section "Main". Mail
 * entries carry body streams, which are released on every close-up, and clipboard entries carry a
 * format number. Start-up builds the menu bar, then the icon from it, then the notification icon,
 * and destruction removes them and writes the settings back.
 */
#include "app/shell/main_dialog.h"

#include "app/printlink/dialog_menu_bar.h"
#include "app/res/main_dialog_ids.h"
#include "app/shell/auto_start.h"
#include "app/shell/clipboard_source.h"
#include "app/shell/content_dialogs.h"
#include "app/shell/mail_source.h"
#include "app/shell/notification_icon.h"
#include "app/shell/screen_capture.h"
#include "app/shell/screen_capture_dialog.h"
#include "app/textmode/text_print_dialog.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/platform_type.h"
#include "app/printlink/print_texts.h"
#include "app/shell/printer_settings.h"
#include "app/shell/program_state.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/gdi.h"
#include "ce/resources.h"
#include "ce/text.h"
#include "framework/application.h"
#include "framework/wait_cursor.h"

namespace vostrel {
namespace {

using ce::fw::CommandEntry;
using ce::fw::ControlEntry;
using ce::fw::MessageEntry;
using ce::fw::RegisteredMessageEntry;

// Every setting the dialog reads or writes lives in this one profile section.
constexpr char16_t kMainSection[] = u"Main";
constexpr DWORD kCaptionOkButton = 0x80000000;  // WS_EX_CAPTIONOKBTN
constexpr UINT kExclamationBeep = 0x30;
constexpr WPARAM kSmallIcon = 0;  // ICON_SMALL

// With no current application every read gives 0, or empty for strings, so a missing application
// looks the same to the dialog as a fresh profile.
int ReadMainInt(const char16_t* name) {
  ce::fw::Application* app = ce::fw::Application::Current();
  return app ? static_cast<int>(app->GetProfileInt(kMainSection, name, 0)) : 0;
}

std::u16string ReadMainString(std::u16string_view name) {
  ce::fw::Application* app = ce::fw::Application::Current();
  return app ? app->GetProfileString(kMainSection, name, u"") : std::u16string();
}

// Writes are dropped without notice when there is no current application.
void WriteMainInt(const char16_t* name, int value) {
  if (ce::fw::Application* app = ce::fw::Application::Current()) app->WriteProfileInt(kMainSection, name, value);
}

void WriteMainString(std::u16string_view name, std::u16string_view value) {
  if (ce::fw::Application* app = ce::fw::Application::Current()) app->WriteProfileString(kMainSection, name, value);
}

// Resources come from the application's instance, or from the executable's own module when no
// application is current.
HINSTANCE ResourceInstance() {
  ce::fw::Application* app = ce::fw::Application::Current();
  return app ? app->Instance() : GetModuleHandleW(nullptr);
}

// Gives the list's selected entry, or empty when nothing is selected or the list reports an error.
std::u16string SelectedText(HWND list) {
  LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
  if (selected == CB_ERR) return {};
  LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, selected, 0);
  if (length == CB_ERR || length < 0) return {};
  // The buffer has one slot more than the length, for the terminator that CB_GETLBTEXT writes:
  // "Menu.htm" has length 8, gets a buffer of 9, copies 8 and is cut back to 8.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  LRESULT copied = SendMessageW(list, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
  // A copy count outside 1..length counts as failure and yields an empty string rather than
  // keeping the buffer.
  text.resize(copied > 0 && copied <= length ? static_cast<size_t>(copied) : 0);
  return text;
}

}  // namespace

// Fields not read from the profile keep their defaults: no clipboard pick (-1) and shown, so the
// dialog minimizes itself only if ClearShownFlag is called before it first paints.
MainDialog::MainDialog(HWND parent) : Dialog(res::kMainDialogTemplate, parent) {
  doc_as_text_ = ReadMainInt(u"DocAsText");
  html_as_text_ = ReadMainInt(u"HtmlAsText");
  hot_key_ = ReadMainInt(u"HotKey");
  clipboard_index_ = -1;
  shown_ = true;
}

const ce::fw::MessageMap& MainDialog::GetMessageMap() const {
  // Each picker routes both its drop-down and its close-up: the drop-down refills the list and the
  // close-up acts on the pick. WM_CLOSE and the registered leave message share one handler.
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      ControlEntry<&MainDialog::OnWordDropDown>(CBN_DROPDOWN, res::kWordPicker),
      ControlEntry<&MainDialog::OnHtmlDropDown>(CBN_DROPDOWN, res::kHtmlPicker),
      ControlEntry<&MainDialog::OnTextDropDown>(CBN_DROPDOWN, res::kTextPicker),
      ControlEntry<&MainDialog::OnPictureDropDown>(CBN_DROPDOWN, res::kPicturePicker),
      ControlEntry<&MainDialog::OnWordCloseUp>(CBN_CLOSEUP, res::kWordPicker),
      ControlEntry<&MainDialog::OnHtmlCloseUp>(CBN_CLOSEUP, res::kHtmlPicker),
      ControlEntry<&MainDialog::OnTextCloseUp>(CBN_CLOSEUP, res::kTextPicker),
      ControlEntry<&MainDialog::OnPictureCloseUp>(CBN_CLOSEUP, res::kPicturePicker),
      ControlEntry<&MainDialog::OnMailDropDown>(CBN_DROPDOWN, res::kMailPicker),
      ControlEntry<&MainDialog::OnMailCloseUp>(CBN_CLOSEUP, res::kMailPicker),
      ControlEntry<&MainDialog::OnClipboardDropDown>(CBN_DROPDOWN, res::kClipboardPicker),
      ControlEntry<&MainDialog::OnClipboardCloseUp>(CBN_CLOSEUP, res::kClipboardPicker),
      CommandEntry<&MainDialog::OnTextFormatting>(res::kTextFormattingCommand),
      CommandEntry<&MainDialog::OnScreenCapture>(res::kScreenCaptureCommand),
      CommandEntry<&MainDialog::OnPrintBarcode>(res::kPrintBarcodeCommand),
      CommandEntry<&MainDialog::OnCardReader>(res::kCardReaderCommand),
      CommandEntry<&MainDialog::OnPrinterSettings>(res::kPrinterSettingsCommand),
      CommandEntry<&MainDialog::OnPrinterProperties>(res::kPrinterPropertiesCommand),
      CommandEntry<&MainDialog::OnAutoStart>(res::kAutoStartCommand),
      CommandEntry<&MainDialog::OnExit>(res::kExitCommand),
      CommandEntry<&MainDialog::OnHelpButton>(res::kHelpCommand),
      MessageEntry<&MainDialog::OnHelp>(WM_HELP),
      MessageEntry<&MainDialog::OnStylusDown>(WM_LBUTTONDOWN),
      MessageEntry<&MainDialog::OnDialogColour>(WM_CTLCOLORDLG),
      MessageEntry<&MainDialog::OnMinimizeRequest>(kMinimizeRequest),
      MessageEntry<&MainDialog::OnLeaveNow>(WM_CLOSE),
      MessageEntry<&MainDialog::OnDestroy>(WM_DESTROY),
      MessageEntry<&MainDialog::OnNotificationIcon>(kNotificationCallback),
      MessageEntry<&MainDialog::OnHotKey>(WM_HOTKEY),
      MessageEntry<&MainDialog::OnMenuPopup>(WM_INITMENUPOPUP),
      RegisteredMessageEntry<&MainDialog::OnLeaveNow>(g_printer_leave_now_message),
      RegisteredMessageEntry<&MainDialog::OnTaskbarCreated>(g_taskbar_created_message),
  };
  // Messages missing from kEntries are looked up in the base dialog's map.
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

void MainDialog::DoDataExchange(ce::fw::DataExchange& exchange) {
  // The base exchange runs first. Each call after it pairs one control with the field that mirrors
  // it, in whichever direction the caller of UpdateData chooses.
  Dialog::DoDataExchange(exchange);
  exchange.ComboText(res::kHtmlPicker, html_text_);
  exchange.ComboText(res::kWordPicker, word_text_);
  exchange.ComboText(res::kPicturePicker, picture_text_);
  exchange.ComboIndex(res::kClipboardPicker, clipboard_index_);
  exchange.Check(res::kWordAsTextCheck, doc_as_text_);
  exchange.ComboText(res::kMailPicker, mail_text_);
  exchange.Check(res::kHtmlAsTextCheck, html_as_text_);
  exchange.ComboText(res::kTextPicker, text_text_);
}

BOOL MainDialog::OnInitDialog() {
  Dialog::OnInitDialog();

  WCHAR caption[64] = {};
  // Caption text T becomes "T1.2".
  std::u16string caption_start = LoadPrintText(res::kCaptionString);
  wsprintfW(caption, u"%s%d.%d", caption_start.c_str(), 1, 2);
  SetWindowTextW(Handle(), caption);
  // Between the taskbar and the menu bar, as the framework places every handheld dialog; the
  // navigation bar shows the caption just set.
  SHINITDLGINFO full_screen{SHIDIM_FLAGS, Handle(), SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&full_screen);

  // The menu bar comes first because MakeIcon takes its picture from the bar's image list. The
  // icon comes before ChangeNotificationIcon, which hands icon_ to the shell.
  MakeMenuBar();
  MakeIcon();
  ChangeNotificationIcon(Handle(), icon_, IconOperation::Add);
  // The mail picker can be used only on a Pocket PC platform.
  EnableWindow(GetDlgItem(res::kMailPicker), IsPocketPcPlatform() ? TRUE : FALSE);
  // The template has no caption OK button; none is added either.
  ModifyStyleEx(kCaptionOkButton, 0);
  // TRUE lets the dialog manager set the initial focus.
  return TRUE;
}

// If creation fails, menu_bar_ stays null, the auto-start check and the extra buttons are skipped,
// and MakeIcon falls back to the resource icon.
void MainDialog::MakeMenuBar() {
  SHMENUBARINFO bar{};
  bar.cbSize = sizeof bar;
  bar.hwndParent = Handle();
  bar.nToolBarId = res::kMainMenu;
  bar.hInstRes = ResourceInstance();
  if (!SHCreateMenuBar(&bar)) return;
  menu_bar_ = bar.hwndMB;

  // The submenu of the "Other" button, found by the button's identifier. Its auto-start item is
  // checked to match the current state.
  auto other = reinterpret_cast<HMENU>(SendMessageW(menu_bar_, SHCMBM_GETSUBMENU, 0, res::kOtherButton));
  if (other) CheckMenuItem(other, res::kAutoStartCommand, IsAutoStartOn() ? MF_CHECKED : MF_UNCHECKED);

  AddDialogMenuBarButtons(menu_bar_, CancelButton::kWithout);
}

// Tries the bar's standard print image first and the small-icon-sized resource second. Either way
// the icon is created here, and OnDestroy destroys it.
void MainDialog::MakeIcon() {
  if (menu_bar_) {
    auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(menu_bar_, TB_GETIMAGELIST, 0, 0));
    if (images) icon_ = ImageList_GetIcon(images, STD_PRINT, ILD_TRANSPARENT);
  }
  if (!icon_)
    icon_ = static_cast<HICON>(LoadImageW(ResourceInstance(), MAKEINTRESOURCEW(res::kMainIcon), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  // With no icon from either source, the window keeps the icon it had.
  if (icon_) SendMessageW(Handle(), WM_SETICON, kSmallIcon, reinterpret_cast<LPARAM>(icon_));
}

// Picture, and any value outside the listed kinds, falls through to the final return, so every
// path gives a field.
std::u16string& MainDialog::PickerText(FileKind kind) {
  switch (kind) {
    case FileKind::Word:
      return word_text_;
    case FileKind::Html:
      return html_text_;
    case FileKind::Text:
      return text_text_;
    case FileKind::Picture:
      break;
  }
  return picture_text_;
}

void MainDialog::FillFilePicker(const FilePicker& picker) {
  // The wait cursor shows for as long as the list is being rebuilt.
  ce::fw::WaitCursor wait;
  HWND list = GetDlgItem(picker.list_id);
  if (!list) return;
  // The current selection wins. The name saved under picker.value_name is used only when nothing
  // is selected, as after OpenPickedFile has cleared the selection.
  std::u16string reselect = SelectedText(list);
  if (reselect.empty()) reselect = ReadMainString(picker.value_name);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  ListMatchingFiles(list, u"", picker.extensions, picker.prefix);
  if (!reselect.empty()) {
    // Index -1 searches the whole list from the top. A name that is no longer on the device leaves
    // nothing selected.
    LRESULT found = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(reselect.c_str()));
    if (found != CB_ERR) SendMessageW(list, CB_SETCURSEL, found, 0);
  }
}

void MainDialog::OpenPickedFile(const FilePicker& picker) {
  // The fields are loaded from the controls first, so PickerText reflects the entry just picked. A
  // failed exchange also beeps and leaves the profile untouched.
  if (!UpdateData(ce::fw::ExchangeDirection::FromControls) || PickerText(picker.kind).empty()) {
    MessageBeep(kExclamationBeep);
    return;
  }
  // Repaints the dialog with the drop-down gone before the file's dialog takes over.
  UpdateWindow(Handle());
  // A copy, so the file dialog sees the pick as it was made even if the field changes while that
  // dialog runs.
  const std::u16string entry = PickerText(picker.kind);
  bool opened = false;
  switch (picker.kind) {
    case FileKind::Word:
      // The Word and HTML dialogs are given the current "as text" check box values.
      opened = RunWordPrintDialog(entry, this, doc_as_text_);
      break;
    case FileKind::Html:
      opened = RunHtmlPrintDialog(entry, this, html_as_text_);
      break;
    case FileKind::Text:
      opened = RunTextPrintDialog(entry, this);
      break;
    case FileKind::Picture:
      opened = RunPicturePrintDialog(entry, this);
      break;
  }
  // A kind whose dialog is not there yet: the pick went nowhere, so it is not remembered.
  if (!opened) MessageBeep(kExclamationBeep);
  HWND list = GetDlgItem(picker.list_id);
  if (!list) return;  // the dialog went while the picked file's dialog ran
  // Stores the list's displayed entry, not the field, under the picker's value name. The next fill
  // falls back to it.
  if (opened) WriteMainString(picker.value_name, SelectedText(list));
  // With no selection left, the next FillFilePicker takes the stored name instead of a current
  // selection.
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// The handlers of each picker differ only in the FileKind passed to PickerFor.
void MainDialog::OnWordDropDown() { FillFilePicker(PickerFor(FileKind::Word)); }
void MainDialog::OnHtmlDropDown() { FillFilePicker(PickerFor(FileKind::Html)); }
void MainDialog::OnTextDropDown() { FillFilePicker(PickerFor(FileKind::Text)); }
void MainDialog::OnPictureDropDown() { FillFilePicker(PickerFor(FileKind::Picture)); }
void MainDialog::OnWordCloseUp() { OpenPickedFile(PickerFor(FileKind::Word)); }
void MainDialog::OnHtmlCloseUp() { OpenPickedFile(PickerFor(FileKind::Html)); }
void MainDialog::OnTextCloseUp() { OpenPickedFile(PickerFor(FileKind::Text)); }
void MainDialog::OnPictureCloseUp() { OpenPickedFile(PickerFor(FileKind::Picture)); }

void MainDialog::OnTextFormatting() { RunTextFormatDialog(this); }
// The list's entries hold body streams until OnMailCloseUp clears them.
void MainDialog::OnMailDropDown() { FillMailPicker(Handle(), GetDlgItem(res::kMailPicker)); }

void MainDialog::OnMailCloseUp() {
  // A failed exchange or an empty pick beeps, and the list is still cleared below.
  if (!UpdateData(ce::fw::ExchangeDirection::FromControls) || mail_text_.empty()) {
    MessageBeep(kExclamationBeep);
  } else {
    HWND list = GetDlgItem(res::kMailPicker);
    LRESULT selected = SendMessageW(list, CB_GETCURSEL, 0, 0);
    // The item data holds the entry's body stream. Both 0 and CB_ERR are skipped below.
    LRESULT stream = selected == CB_ERR ? 0 : SendMessageW(list, CB_GETITEMDATA, selected, 0);
    // The item data is read as a stream only on a Pocket PC platform.
    if (selected != CB_ERR && IsPocketPcPlatform() && stream != 0 && stream != CB_ERR) {
      // The body is read as UTF-16 and shown in a text print dialog owned by this one. The list
      // still holds the stream at this point, so reading it must come before ClearMailPicker.
      TextPrintDialog dialog(BodyToText(reinterpret_cast<IStream*>(stream), BodyEncoding::Utf16), Handle());
      dialog.DoModal();
    }
    // The list is looked up again, since the modal dialog may have outlasted it.
    if (HWND still = GetDlgItem(res::kMailPicker)) SendMessageW(still, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  }
  // Every close releases the streams: the list is empty until the next drop-down.
  ClearMailPicker(GetDlgItem(res::kMailPicker));
}

// Each entry carries a clipboard format number as its item data.
void MainDialog::OnClipboardDropDown() { FillClipboardPicker(Handle(), GetDlgItem(res::kClipboardPicker)); }

void MainDialog::OnClipboardCloseUp() {
  HWND list = GetDlgItem(res::kClipboardPicker);
  // Stays 0 when the exchange fails or no index is chosen (clipboard_index_ is -1), which leads to
  // the beep.
  LRESULT format = 0;
  if (UpdateData(ce::fw::ExchangeDirection::FromControls) && clipboard_index_ >= 0)
    format = SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(clipboard_index_), 0);
  if (format == 0 || format == CB_ERR) {
    MessageBeep(kExclamationBeep);
    return;
  }
  PrintClipboardFormat(Handle(), static_cast<UINT>(format));
  // The list is fetched again in case it is gone after printing. Clearing its selection readies
  // the picker for the next pick.
  if (HWND still = GetDlgItem(res::kClipboardPicker)) SendMessageW(still, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// The dialog holds all four keys while it runs; the chosen one is armed only by "Activate".
void MainDialog::OnScreenCapture() {
  // Frees the current key first, by the same id RegisterHotKey was given: kHotKeyIdBase plus the
  // key.
  UnregisterHotKey(Handle(), kHotKeyIdBase + hot_key_);
  ScreenCaptureDialog dialog(hot_key_, Handle());
  const int result = dialog.DoModal();
  // Activate keeps the chosen key and registers it. OK keeps it without registering. Any other
  // result keeps the previous hot_key_.
  if (result == kActivateResult) {
    hot_key_ = dialog.Key();
    RegisterHotKey(Handle(), kHotKeyIdBase + hot_key_, kCaptureKeyModifier, static_cast<UINT>(hot_key_));
  } else if (result == IDOK) {
    hot_key_ = dialog.Key();
  }
}
void MainDialog::OnPrintBarcode() { RunBarcodeDialog(this); }
void MainDialog::OnCardReader() { RunCardReaderDialog(this); }
void MainDialog::OnPrinterSettings() { StartPrinterSettings(); }
void MainDialog::OnPrinterProperties() { RunPrinterProperties(this); }
void MainDialog::OnAutoStart() { ToggleAutoStart(menu_bar_); }
// Exit ends the dialog's modal run the same way OK does.
void MainDialog::OnExit() { OnOK(); }
void MainDialog::OnHelpButton() { ShowHelpTopic(u"overview"); }

// Shows the same topic as the Help button, then lets the default handling run.
LRESULT MainDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(u"overview");
  return Default();
}

LRESULT MainDialog::OnStylusDown(WPARAM wparam, LPARAM lparam) {
  // On a Pocket PC platform the tap goes straight to the default window procedure, bypassing the
  // framework's default handling.
  if (IsPocketPcPlatform()) return DefWindowProcW(Handle(), WM_LBUTTONDOWN, wparam, lparam);
  return Default();
}

LRESULT MainDialog::OnDialogColour(WPARAM, LPARAM) {
  // shown_ is false only after ClearShownFlag. The first background request after that posts one
  // minimize request and sets the flag again, so the minimize happens only once.
  if (!shown_) {
    // Posted rather than sent, so the minimize runs after the current painting is done.
    PostMessageW(Handle(), kMinimizeRequest, kMinimizeCommand, 0);
    shown_ = true;
  }
  return Default();
}

LRESULT MainDialog::OnMinimizeRequest(WPARAM wparam, LPARAM) {
  // Only the minimize command acts; any other wParam is ignored.
  if (wparam != kMinimizeCommand) return 0;
  // Ends any capture or menu tracking before the window is minimized.
  SendMessageW(Handle(), WM_CANCELMODE, 0, 0);
  ShowWindow(Handle(), SW_MINIMIZE);
  return 0;
}

LRESULT MainDialog::OnTaskbarCreated(WPARAM, LPARAM) {
  // The shell forgets notification icons when the taskbar is rebuilt, so the icon is added again
  // with the same id.
  ChangeNotificationIcon(Handle(), icon_, IconOperation::Add);
  return 0;
}

LRESULT MainDialog::OnNotificationIcon(WPARAM, LPARAM lparam) {
  ce::fw::Application* app = ce::fw::Application::Current();
  // The application's main window is brought forward when it exists and has a handle; otherwise
  // this dialog is.
  ce::fw::Dialog* main = app ? app->MainWindow() : nullptr;
  OnNotificationIconEvent(Handle(), main && main->Handle() ? main->Handle() : Handle(), lparam);
  return 0;
}

// The hot key message goes to CaptureScreen along with the current key, and its result is returned
// unchanged.
LRESULT MainDialog::OnHotKey(WPARAM wparam, LPARAM lparam) { return CaptureScreen(Handle(), hot_key_, wparam, lparam); }

// The auto-start item shows whether the shortcut is there each time its menu opens.
LRESULT MainDialog::OnMenuPopup(WPARAM wparam, LPARAM lparam) {
  auto menu = reinterpret_cast<HMENU>(wparam);
  // GetMenuState gives -1 when the item is not in this popup, so other menus are left alone.
  if (GetMenuState(menu, res::kAutoStartCommand, MF_BYCOMMAND) != static_cast<UINT>(-1))
    CheckMenuItem(menu, res::kAutoStartCommand, IsAutoStartOn() ? MF_CHECKED : MF_UNCHECKED);
  return Default();
}

LRESULT MainDialog::OnLeaveNow(WPARAM, LPARAM) {
  HWND active = GetActiveWindow();
  // Any other active window is told to close before the quit message is posted.
  if (active && active != Handle()) PostMessageW(active, WM_CLOSE, 0, 0);
  PostQuitMessage(0);
  return Default();
}

// The notification icon is removed before the icon it shows is destroyed, and the hot key is freed
// by the same id used to register it.
LRESULT MainDialog::OnDestroy(WPARAM, LPARAM) {
  ChangeNotificationIcon(Handle(), icon_, IconOperation::Remove);
  if (icon_) {
    DestroyIcon(icon_);
    icon_ = nullptr;
  }
  UnregisterHotKey(Handle(), kHotKeyIdBase + hot_key_);
  // The boxes are read as they stand: a dialog ended by WM_CLOSE or the quit message never
  // took its fields back from the controls, and a changed box would be lost.
  for (auto [id, field] : {std::pair{res::kWordAsTextCheck, &doc_as_text_}, std::pair{res::kHtmlAsTextCheck, &html_as_text_}}) {
    if (HWND box = GetDlgItem(id)) *field = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  }
  // All three settings go back to section "Main", where the constructor reads them at the next
  // start.
  WriteMainInt(u"HotKey", hot_key_);
  WriteMainInt(u"DocAsText", doc_as_text_);
  WriteMainInt(u"HtmlAsText", html_as_text_);
  return Default();
}

}  // namespace vostrel
