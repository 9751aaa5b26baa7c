// The open and save dialogs: the folder, its subfolders and matching files, the name, the
// type. A confirmed name is checked as the caller's flags ask (the file must exist, the
// folder must exist, overwrite or create only after asking).
#pragma once

#include <string>
#include <vector>

#include "ce/commdlg.h"
#include "commdlg/common_dialog.h"
#include "commdlg/file_filter.h"
#include "commdlg/file_paths.h"

namespace ce::commdlg {

enum class FileDialogKind { Open, Save };

struct FileDialogSetup {
  FileDialogKind kind = FileDialogKind::Open;
  DWORD flags = 0;
  std::u16string caption;
  std::vector<FilterPair> filters;
  size_t filter = 0;
  std::u16string top;     // the highest folder the folder box offers
  std::u16string folder;  // where it opens
  std::u16string name;    // what the name box starts with
  std::u16string default_extension;
};

class FileDialog : public CommonDialog {
 public:
  FileDialog(OPENFILENAMEW& record, const FileDialogSetup& setup);

  static std::vector<BYTE> Template(const std::u16string& caption);

  // After a confirmed run: the chosen path and type.
  const std::u16string& path() const { return path_; }
  size_t filter() const { return setup_.filter; }

 protected:
  BOOL OnInitDialog(HWND dialog) override;
  BOOL OnMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Enter(HWND dialog, const std::u16string& folder);
  void FillList(HWND dialog);
  void Confirm(HWND dialog);
  bool Refuse(HWND dialog, const std::u16string& text);
  bool AskYes(HWND dialog, const std::u16string& text);
  const FolderEntry* SelectedEntry(HWND dialog) const;

  FileDialogSetup setup_;
  std::vector<std::u16string> patterns_;  // the type's, or what the user typed
  std::vector<std::u16string> chain_;     // the folder box's items
  std::vector<FolderEntry> entries_;      // the list's items
  std::u16string path_;
};

}  // namespace ce::commdlg
