// The Application Manager's description of a package ("Vostrel.ini"), INI text:
//   [CEAppManager]  Version, Component (the package's section)
//   [<component>]   Description, CabFiles (comma-separated cabinet files beside the .ini)
// It comes from outside: the cabinet names must be plain file names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/result.h"

namespace ce::appmgr {

constexpr size_t kMostIniBytes = 64u << 10;

struct AppManagerPackage {
  std::string component;
  std::string description;
  std::vector<std::string> cab_files;
};

// ERROR_INVALID_DATA when the text is not such a description.
Result<AppManagerPackage> ParseAppManagerIni(std::string_view text);

}  // namespace ce::appmgr
