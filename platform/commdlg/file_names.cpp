// GetOpenFileNameW and GetSaveFileNameW: check the caller's record, run the dialog, write the
// chosen name back.
#include <algorithm>

#include "ce/commdlg_ids.h"
#include "ce/commdlg.h"
#include "commdlg/extended_error.h"
#include "commdlg/file_dialog.h"
#include "kernel/result.h"

namespace ce::commdlg {
namespace {

constexpr size_t kMaxExtension = 16;

// A caller's text of at most `limit` characters; what runs longer is cut there.
std::u16string Bounded(LPCWSTR text, size_t limit) {
  std::u16string bounded;
  if (!text) return bounded;
  for (size_t i = 0; i < limit && text[i]; ++i) bounded.push_back(text[i]);
  return bounded;
}

bool KnownSize(DWORD size) { return size == sizeof(OPENFILENAMEW) || size == OPENFILENAMEW_HANDHELD_SIZE; }

Status CheckRecord(const OPENFILENAMEW& record) {
  if (!KnownSize(record.lStructSize)) return Error{CDERR_STRUCTSIZE};
  if ((record.Flags & OFN_ENABLEHOOK) && !record.lpfnHook) return Error{CDERR_NOHOOK};
  // The dialogs of this device take no templates of the caller's.
  if (record.Flags & (OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE)) return Error{CDERR_NOTEMPLATE};
  if (!record.lpstrFile || record.nMaxFile == 0) return Error{CDERR_INITIALIZATION};
  return Ok();
}

FileDialogSetup SetupOf(const OPENFILENAMEW& record, FileDialogKind kind) {
  FileDialogSetup setup;
  setup.kind = kind;
  setup.flags = record.Flags;
  setup.caption = Bounded(record.lpstrTitle, 64);
  if (setup.caption.empty())
    setup.caption = kind == FileDialogKind::Open ? common_dialog_ids::kOpenCaption : common_dialog_ids::kSaveCaption;
  setup.filters = ParseFilter(record.lpstrFilter);
  if (record.nFilterIndex >= 1 && record.nFilterIndex <= setup.filters.size()) setup.filter = record.nFilterIndex - 1;
  setup.default_extension = Bounded(record.lpstrDefExt, kMaxExtension);
  if (setup.default_extension.find_first_of(u"\\.*?") != std::u16string::npos) setup.default_extension.clear();

  // Both open on "\My Documents"; only with OFN_SHOW_ALL can the user go higher.
  std::u16string documents = IsFolder(kDocumentsFolder) ? std::u16string(kDocumentsFolder) : std::u16string(u"\\");
  setup.top = (record.Flags & OFN_SHOW_ALL) ? std::u16string(u"\\") : documents;
  // The name box starts with the buffer's name; a path there also names the folder.
  std::u16string initial = Bounded(record.lpstrFile, std::min<DWORD>(record.nMaxFile, MAX_PATH));
  std::u16string initial_folder = Bounded(record.lpstrInitialDir, MAX_PATH);
  if (initial.find(u'\\') != std::u16string::npos) {
    if (initial_folder.empty()) initial_folder = FolderOf(initial);
    initial = NameOf(initial);
  }
  setup.name = initial;
  auto folder = initial_folder.empty() ? std::nullopt : NormalisePath(initial_folder);
  setup.folder = folder && IsFolder(*folder) && IsInside(*folder, setup.top) ? *folder : documents;
  return setup;
}

// Writes the chosen path and where its name and extension start; a buffer too small gets
// the size it needs, in characters, in its first WORD.
Status WriteResult(OPENFILENAMEW& record, const FileDialog& dialog) {
  const std::u16string& path = dialog.path();
  size_t needed = path.size() + 1;
  if (needed > record.nMaxFile) {
    record.lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(needed, 0xFFFF));
    return Error{FNERR_BUFFERTOOSMALL};
  }
  std::copy(path.begin(), path.end(), record.lpstrFile);
  record.lpstrFile[path.size()] = 0;
  size_t name_at = path.rfind(u'\\') + 1;
  std::u16string_view name = std::u16string_view(path).substr(name_at);
  record.nFileOffset = static_cast<WORD>(name_at);
  size_t dot = name.rfind(u'.');
  record.nFileExtension = dot == std::u16string_view::npos ? 0 : static_cast<WORD>(name_at + dot + 1);
  if (record.lpstrFileTitle && record.nMaxFileTitle > 0) {
    size_t count = std::min<size_t>(name.size(), record.nMaxFileTitle - 1);
    std::copy_n(name.begin(), count, record.lpstrFileTitle);
    record.lpstrFileTitle[count] = 0;
  }
  record.nFilterIndex = static_cast<DWORD>(dialog.filter() + 1);
  std::u16string wanted = Bounded(record.lpstrDefExt, kMaxExtension);
  if (!wanted.empty() && !SameName(ExtensionOf(name), wanted))
    record.Flags |= OFN_EXTENSIONDIFFERENT;
  else
    record.Flags &= ~DWORD{OFN_EXTENSIONDIFFERENT};
  return Ok();
}

Result<BOOL> RunFileDialog(OPENFILENAMEW* record, FileDialogKind kind) {
  if (!record) return Error{CDERR_INITIALIZATION};
  CE_TRY_STATUS(CheckRecord(*record));
  FileDialogSetup setup = SetupOf(*record, kind);
  FileDialog dialog(*record, setup);
  int result = dialog.Run(record->hwndOwner, FileDialog::Template(setup.caption));
  if (result == -1) return Error{CDERR_DIALOGFAILURE};
  if (result != IDOK) return FALSE;
  CE_TRY_STATUS(WriteResult(*record, dialog));
  return TRUE;
}

BOOL Answer(Result<BOOL> result) {
  SetExtendedError(result ? 0 : result.code());
  return result ? *result : FALSE;
}

}  // namespace
}  // namespace ce::commdlg

extern "C" BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn) {
  return ce::commdlg::Answer(ce::commdlg::RunFileDialog(lpofn, ce::commdlg::FileDialogKind::Open));
}

extern "C" BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn) {
  return ce::commdlg::Answer(ce::commdlg::RunFileDialog(lpofn, ce::commdlg::FileDialogKind::Save));
}
