// The device's record of an installed package, kept in its registry under
// HKEY_LOCAL_MACHINE\Software\Apps\<provider> <name>: what the installation made, so that
// removing the package takes exactly that away again.
//   "InstallDir"    string
//   "SetupLibrary"  string, the installed setup library (may be empty)
//   "Files", "Shortcuts", "Folders"  multi-strings; the folders in the order they were made
#pragma once

#include <string>
#include <vector>

#include "kernel/result.h"

namespace ce::install {

struct InstalledPackage {
  std::u16string key_name;  // "<provider> <name>"
  std::u16string install_dir;
  std::u16string setup_library;
  std::vector<std::u16string> files;
  std::vector<std::u16string> shortcuts;
  std::vector<std::u16string> folders;
};

std::u16string PackageKeyName(const std::u16string& provider, const std::u16string& name);

Status WriteInstalledPackage(const InstalledPackage& package);
// ERROR_FILE_NOT_FOUND when no package of that name is installed.
Result<InstalledPackage> ReadInstalledPackage(const std::u16string& key_name);
bool IsPackageInstalled(const std::u16string& key_name);
Status DeleteInstalledPackage(const std::u16string& key_name);

}  // namespace ce::install
