/*
 * Drives the open and save dialogs. The template lays out a folder combo, a list of folder
 * entries, a name edit and a type combo. OnInitDialog loads the filters and the starting name,
 * then Enter sets the current folder, refills the folder combo and calls FillList. FillList lists
 * the folder through the current patterns into entries_, which stays index-aligned with the list
 * box. OnMessage handles control notifications, and Confirm checks the typed name against the
 * flags before it navigates, refilters, prompts, or stores path_ and ends with IDOK.
 */
#include "commdlg/file_dialog.h"

#include <algorithm>

#include "ce/commdlg_ids.h"
#include "ce/gdi.h"
#include "rc/dialog_template.h"

namespace ce::commdlg {
namespace {

namespace ids = common_dialog_ids;

// Only spaces are trimmed, so an all-space name becomes empty. For example, "  a.txt " has first 2
// and last 6, giving substr(2, 5) = "a.txt".
std::u16string Trimmed(std::u16string text) {
  size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  size_t last = text.find_last_not_of(u' ');
  return text.substr(first, last - first + 1);
}

// A folder shows as its name in brackets, above the files.
std::u16string ItemText(const FolderEntry& entry) { return entry.folder ? u"[" + entry.name + u"]" : entry.name; }

}  // namespace

// The hook is used only when OFN_ENABLEHOOK is set. Its parameter is the record's address, which
// the hook receives as lParam on WM_INITDIALOG.
FileDialog::FileDialog(OPENFILENAMEW& record, const FileDialogSetup& setup)
    : CommonDialog((record.Flags & OFN_ENABLEHOOK) ? record.lpfnHook : nullptr, reinterpret_cast<LPARAM>(&record)),
      setup_(setup) {}

std::vector<BYTE> FileDialog::Template(const std::u16string& caption) {
  rc::DialogTemplate t(caption, 160, 165);
  t.Label(u"Folder:", {4, 7, 28, 10})
      .ComboBox(ids::kFileFolder, {34, 4, 122, 80}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP)
      .ListBox(ids::kFileList, {4, 20, 152, 94},
               LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP)
      .Label(u"Name:", {4, 120, 28, 10})
      .EditText(ids::kFileName, {34, 118, 122, 12}, ES_AUTOHSCROLL | WS_GROUP)
      .Label(u"Type:", {4, 135, 28, 10})
      .ComboBox(ids::kFileType, {34, 133, 122, 60}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP)
      .DefPushButton(IDOK, u"OK", {50, 149, 50, 14}, WS_GROUP)
      .PushButton(IDCANCEL, u"Cancel", {106, 149, 50, 14});
  return t.Bytes();
}

BOOL FileDialog::OnInitDialog(HWND dialog) {
  for (const FilterPair& pair : setup_.filters)
    SendDlgItemMessageW(dialog, ids::kFileType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(pair.description.c_str()));
  // setup_.filter must be a valid index into setup_.filters, because it is used here and on the
  // next line without a check.
  SendDlgItemMessageW(dialog, ids::kFileType, CB_SETCURSEL, setup_.filter, 0);
  patterns_ = setup_.filters[setup_.filter].patterns;
  // A starting name with wildcards replaces the filter's patterns, and the name box is then left
  // empty.
  if (HasWildcards(setup_.name)) {
    patterns_ = SplitPatterns(setup_.name);
  } else {
    SetDlgItemTextW(dialog, ids::kFileName, setup_.name.c_str());
  }
  Enter(dialog, setup_.folder);
  // The name is where the user starts.
  HWND name = GetDlgItem(dialog, ids::kFileName);
  SetFocus(name);
  SendMessageW(name, EM_SETSEL, 0, -1);
  // FALSE keeps the focus set just above; TRUE would let the dialog manager move it to the first
  // control.
  return FALSE;
}

void FileDialog::Enter(HWND dialog, const std::u16string& folder) {
  setup_.folder = folder;
  chain_ = FolderChain(setup_.top, folder);
  SendDlgItemMessageW(dialog, ids::kFileFolder, CB_RESETCONTENT, 0, 0);
  for (const std::u16string& step : chain_)
    SendDlgItemMessageW(dialog, ids::kFileFolder, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(step.c_str()));
  // Selects the last entry of the chain that was just loaded.
  SendDlgItemMessageW(dialog, ids::kFileFolder, CB_SETCURSEL, chain_.size() - 1, 0);
  FillList(dialog);
}

void FileDialog::FillList(HWND dialog) {
  entries_ = ListFolder(setup_.folder, patterns_);
  HWND list = GetDlgItem(dialog, ids::kFileList);
  // Redraw is off during the refill so the list is not repainted once per item; the InvalidateRect
  // below then paints it once.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const FolderEntry& entry : entries_)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ItemText(entry).c_str()));
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

const FolderEntry* FileDialog::SelectedEntry(HWND dialog) const {
  // LB_GETCURSEL gives a negative value (LB_ERR) when nothing is selected, and the size check
  // catches a list longer than entries_.
  LRESULT index = SendDlgItemMessageW(dialog, ids::kFileList, LB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

BOOL FileDialog::OnMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  // Other messages return FALSE, which leaves them to default dialog processing.
  if (message != WM_COMMAND) return FALSE;
  int code = HIWORD(wparam);
  switch (LOWORD(wparam)) {
    case IDOK:
      Confirm(dialog);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case ids::kFileType:
      if (code == CBN_SELCHANGE) {
        LRESULT index = SendDlgItemMessageW(dialog, ids::kFileType, CB_GETCURSEL, 0, 0);
        if (index >= 0 && static_cast<size_t>(index) < setup_.filters.size()) {
          setup_.filter = static_cast<size_t>(index);
          patterns_ = setup_.filters[setup_.filter].patterns;
          FillList(dialog);
        }
      }
      return TRUE;
    case ids::kFileFolder:
      if (code == CBN_SELCHANGE) {
        LRESULT index = SendDlgItemMessageW(dialog, ids::kFileFolder, CB_GETCURSEL, 0, 0);
        // The step is copied because Enter reassigns chain_, which would leave a reference into it
        // dangling.
        if (index >= 0 && static_cast<size_t>(index) < chain_.size()) Enter(dialog, std::u16string(chain_[static_cast<size_t>(index)]));
      }
      return TRUE;
    case ids::kFileList:
      if (const FolderEntry* entry = SelectedEntry(dialog)) {
        // A single click on a file copies its name into the edit box. A double-click enters a
        // folder or confirms a file.
        if (code == LBN_SELCHANGE && !entry->folder) SetDlgItemTextW(dialog, ids::kFileName, entry->name.c_str());
        if (code == LBN_DBLCLK && entry->folder) {
          if (auto inside = ResolvePath(setup_.folder, entry->name)) Enter(dialog, *inside);
        } else if (code == LBN_DBLCLK) {
          Confirm(dialog);
        }
      }
      return TRUE;
    default:
      return FALSE;
  }
}

bool FileDialog::Refuse(HWND dialog, const std::u16string& text) {
  MessageBoxW(dialog, text.c_str(), setup_.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

bool FileDialog::AskYes(HWND dialog, const std::u16string& text) {
  return MessageBoxW(dialog, text.c_str(), setup_.caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void FileDialog::Confirm(HWND dialog) {
  // An empty name opens the selected folder, or beeps when no folder is selected.
  std::u16string typed = Trimmed(ControlText(dialog, ids::kFileName));
  if (typed.empty()) {
    const FolderEntry* entry = SelectedEntry(dialog);
    if (entry && entry->folder) {
      if (auto inside = ResolvePath(setup_.folder, entry->name)) Enter(dialog, *inside);
    } else {
      MessageBeep(MB_ICONHAND);
    }
    return;
  }
  // Typed wildcards refilter the list instead of choosing a file.
  if (HasWildcards(typed)) {
    patterns_ = SplitPatterns(typed);
    FillList(dialog);
    return;
  }
  auto resolved = ResolvePath(setup_.folder, typed);
  // The root folder alone is refused as a file name.
  if (!resolved || *resolved == u"\\") {
    Refuse(dialog, typed + u"\nThe file name is not valid.");
    return;
  }
  std::u16string path = *resolved;
  if (IsFolder(path)) {
    Enter(dialog, path);
    SetDlgItemTextW(dialog, ids::kFileName, u"");
    return;
  }
  if (!setup_.default_extension.empty() && ExtensionOf(NameOf(path)).empty()) {
    std::u16string with_extension = path + u"." + setup_.default_extension;
    // An open dialog takes a name without its extension only when no such file exists.
    if (setup_.kind == FileDialogKind::Save || (!IsFile(path) && IsFile(with_extension))) path = with_extension;
    // The length is checked again because appending the extension can push the path past MAX_PATH.
    if (path.size() >= MAX_PATH) {
      Refuse(dialog, typed + u"\nThe file name is not valid.");
      return;
    }
  }
  std::u16string name = NameOf(path);
  bool exists = IsFile(path);
  bool save = setup_.kind == FileDialogKind::Save;
  // A save always requires the target folder to exist, but an open requires it only with
  // OFN_PATHMUSTEXIST or OFN_FILEMUSTEXIST.
  if ((save || (setup_.flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST))) && !IsFolder(FolderOf(path))) {
    Refuse(dialog, FolderOf(path) + u"\nThe folder was not found.");
    return;
  }
  // For a missing file on open, OFN_CREATEPROMPT asks and continues on Yes. Without it,
  // OFN_FILEMUSTEXIST refuses, and otherwise the name is accepted.
  if (!save && !exists) {
    if ((setup_.flags & OFN_CREATEPROMPT) && !AskYes(dialog, name + u"\nThis file does not exist.\nDo you want to create it?"))
      return;
    if (!(setup_.flags & OFN_CREATEPROMPT) && (setup_.flags & OFN_FILEMUSTEXIST)) {
      Refuse(dialog, name + u"\nThe file was not found.");
      return;
    }
  }
  if (save && exists && (setup_.flags & OFN_OVERWRITEPROMPT) &&
      !AskYes(dialog, name + u" already exists.\nDo you want to replace it?"))
    return;
  // path_ holds the chosen path for the caller to read after Run returns IDOK.
  path_ = path;
  EndDialog(dialog, IDOK);
}

}  // namespace ce::commdlg
