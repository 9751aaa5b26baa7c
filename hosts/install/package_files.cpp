/*
 * Writes a package's cabinet members to device paths and creates its shortcuts. Each file,
 * shortcut and newly made folder is recorded in an InstalledPackage so RemovePackage can undo
 * exactly that. PlacePackage drives the work: MakeFolders creates missing parent folders from the
 * top down, and WriteDeviceFile writes each file. On the first failure PlacePackage hands its
 * partial record to RemovePackage.
 */
#include "hosts/install/package_files.h"

#include <algorithm>

#include "ce/files.h"
#include "ce/shellapi.h"

namespace ce::install {
namespace {

// The value GetFileAttributesW gives when a path cannot be queried; here it means no such file or
// folder.
constexpr DWORD kNoFile = 0xFFFFFFFF;

Status MakeFolders(const std::u16string& file_path, std::vector<std::u16string>* made_folders) {
  // Searching from index 1 skips the leading backslash. For "\a\b\f.txt" the folders checked are
  // "\a" and then "\a\b", parent before child. The last part is the file and is never made as a
  // folder.
  for (size_t at = file_path.find(u'\\', 1); at != std::u16string::npos; at = file_path.find(u'\\', at + 1)) {
    std::u16string folder = file_path.substr(0, at);
    // A folder that already exists is not recorded, so a removal never touches it.
    if (GetFileAttributesW(folder.c_str()) != kNoFile) continue;
    if (!CreateDirectoryW(folder.c_str(), nullptr)) return Error{GetLastError()};
    made_folders->push_back(folder);
  }
  return Ok();
}

}  // namespace

Status WriteDeviceFile(const std::u16string& path, std::string_view bytes, std::vector<std::u16string>* made_folders) {
  CE_TRY_STATUS(MakeFolders(path, made_folders));
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  DWORD written = 0;
  BOOL wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  DWORD error = wrote ? ERROR_SUCCESS : GetLastError();
  CloseHandle(file);
  // A short write also fails, and the partial file is deleted. ERROR_WRITE_FAULT is reported when
  // WriteFile itself returned success.
  if (!wrote || written != bytes.size()) {
    DeleteFileW(path.c_str());
    return Error{error == ERROR_SUCCESS ? static_cast<DWORD>(ERROR_WRITE_FAULT) : error};
  }
  return Ok();
}

Status PlacePackage(const SetupDescription& setup, const std::vector<CabinetMember>& members,
                    InstalledPackage* placed) {
  // The caller's record grows as the placing goes, so the roll-back below sees every file,
  // shortcut and folder made so far.
  placed->key_name = PackageKeyName(setup.provider, setup.name);
  placed->install_dir = setup.install_dir;
  placed->setup_library = setup.SetupLibraryPath();
  Status done = [&]() -> Status {
    for (const PackageFile& file : setup.files) {
      const CabinetMember* member = FindMember(members, file.member);
      // A description that names a member the cabinet lacks fails the whole placing.
      if (!member) return Error{ERROR_FILE_NOT_FOUND};
      // A read-only file of the device (one of its built-in programs) stays as it is, and is
      // not the package's to remove.
      DWORD attributes = GetFileAttributesW(file.path.c_str());
      if (attributes != kNoFile && (attributes & FILE_ATTRIBUTE_READONLY)) continue;
      CE_TRY_STATUS(WriteDeviceFile(file.path, member->bytes, &placed->folders));
      placed->files.push_back(file.path);
    }
    for (const PackageShortcut& shortcut : setup.shortcuts) {
      CE_TRY_STATUS(MakeFolders(shortcut.path, &placed->folders));
      std::u16string path = shortcut.path, target = shortcut.target;
      // A program whose path has blanks is quoted, or the shortcut would run its first word.
      if (target.find(u' ') != std::u16string::npos && target.front() != u'"') target = u'"' + target + u'"';
      if (!SHCreateShortcut(path.data(), target.data())) return Error{GetLastError()};
      placed->shortcuts.push_back(shortcut.path);
    }
    return Ok();
  }();
  if (!done) RemovePackage(*placed);
  return done;
}

void RemovePackage(const InstalledPackage& package) {
  for (const std::u16string& shortcut : package.shortcuts) DeleteFileW(shortcut.c_str());
  for (const std::u16string& file : package.files) DeleteFileW(file.c_str());
  // Deepest first; a folder that still holds something (the user's files) stays.
  for (auto folder = package.folders.rbegin(); folder != package.folders.rend(); ++folder)
    RemoveDirectoryW(folder->c_str());
}

}  // namespace ce::install
