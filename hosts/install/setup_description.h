// "_setup.ini", the package's own description of what to install (UTF-8 INI, CRLF or LF):
//   [Setup]      Name, Provider, InstallDir, SetupLibrary (a member of [Files])
//   [Files]      cabinet member=handheld path
//   [Shortcuts]  handheld path of the shortcut=target
// "%InstallDir%" in a path or target stands for the installation directory. Paths must be
// absolute handheld paths without ".." parts; anything else refuses the whole description.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/result.h"

namespace ce::install {

constexpr size_t kMostDescriptionBytes = 64u << 10;
constexpr char kDescriptionMember[] = "_setup.ini";

struct PackageFile {
  std::string member;
  std::u16string path;
};

struct PackageShortcut {
  std::u16string path;
  std::u16string target;
};

struct SetupDescription {
  std::u16string name;
  std::u16string provider;
  std::u16string install_dir;
  std::string setup_library;  // a member, or empty
  std::vector<PackageFile> files;
  std::vector<PackageShortcut> shortcuts;

  // Where the setup library is installed; empty without one.
  std::u16string SetupLibraryPath() const;
};

// ERROR_INVALID_DATA for anything refused.
Result<SetupDescription> ParseSetupDescription(std::string_view text);

// Whether a handheld path is absolute ("\x\y") with no empty, "." or ".." parts.
bool IsPlainHandheldPath(std::u16string_view path);

}  // namespace ce::install
