/*
 * Keeps a locked map from handheld program names to binary file names, and links the ones whose
 * binaries exist into a device's \Windows folder. Also resolves a program name, as CreateProcessW
 * takes it, to a host file. The bin folder comes from CE_BIN_DIR or from where the library holding
 * this code lies. LinkDevicePrograms works on a copy of the map, and FindDeviceProgram maps each
 * candidate through ResolveHandheldPath.
 */
#include "kernel/program_links.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "kernel/path_map.h"
#include "kernel/system_strings.h"

namespace ce {
namespace {

struct Programs {
  std::mutex mutex;
  std::map<std::u16string, std::string> by_name;
};

Programs& Registered() {
  // The programs of the handheld that our hosts provide; the application registers its own.
  static Programs* programs = new Programs{
      .by_name = {{u"ctlpnl.exe", "ce-ctlpnl"}, {u"peghelp.exe", "ce-peghelp"}, {u"ORB-60.cpl", "ORB-60.cpl"},
                   {u"installer.exe", "ce-install"}}};
  return *programs;
}

}  // namespace

void RegisterDeviceProgram(std::u16string_view handheld_name, std::string_view binary) {
  Programs& programs = Registered();
  std::lock_guard lock(programs.mutex);
  programs.by_name[std::u16string(handheld_name)] = std::string(binary);
}

fs::path ProgramBinFolder() {
  if (const char* folder = std::getenv("CE_BIN_DIR"); folder && *folder) return folder;
  Dl_info info;
  // dladdr on this very function finds the library file holding it, and canonical resolves links,
  // so a library at /x/lib/libname.so gives /x/bin.
  if (dladdr(reinterpret_cast<void*>(&ProgramBinFolder), &info) && info.dli_fname) {
    std::error_code ec;
    fs::path library = fs::canonical(info.dli_fname, ec);
    if (!ec) return library.parent_path().parent_path() / "bin";
  }
  return {};
}

Status LinkDevicePrograms(Device& device) {
  std::map<std::u16string, std::string> programs;
  {
    Programs& registered = Registered();
    std::lock_guard lock(registered.mutex);
    // Copied under the lock so the links are made without holding it.
    programs = registered.by_name;
  }
  fs::path bin = ProgramBinFolder();
  // With no bin folder nothing is linked, and the call still succeeds.
  if (bin.empty()) return Ok();
  std::error_code ec;
  fs::create_directories(device.Root() / "Windows", ec);
  for (const auto& [name, binary] : programs) {
    fs::path target = bin / binary;
    if (!fs::is_regular_file(target, ec)) continue;  // not built: the program is missing
    CE_TRY_STATUS(device.MakeLink(fs::path("Windows") / ToUtf8(name), target, /*read_only=*/true));
  }
  return Ok();
}

Result<fs::path> FindDeviceProgram(std::u16string_view name) {
  if (name.empty()) return Error{ERROR_FILE_NOT_FOUND};
  const bool is_path = name.find_first_of(u"\\/") != std::u16string_view::npos;
  std::vector<std::u16string> candidates;
  if (is_path) {
    candidates.emplace_back(name);
  } else {
    // Example: "calc" tries \Windows\calc, \calc, \Windows\calc.exe and \calc.exe, in that order.
    candidates.push_back(u"\\Windows\\" + std::u16string(name));
    candidates.push_back(u"\\" + std::u16string(name));
  }
  size_t last_separator = name.find_last_of(u"\\/");
  std::u16string_view last = last_separator == std::u16string_view::npos ? name : name.substr(last_separator + 1);
  // Only the last component is checked for a dot, so a dotted folder name does not stop ".exe"
  // being added.
  if (last.find(u'.') == std::u16string_view::npos) {
    size_t plain = candidates.size();
    for (size_t i = 0; i < plain; ++i) candidates.push_back(candidates[i] + u".exe");
  }

  // The first failure other than "not there" is the answer (a path that leaves the device).
  DWORD error = ERROR_FILE_NOT_FOUND;
  for (const std::u16string& candidate : candidates) {
    Result<MappedPath> mapped = ResolveHandheldPath(candidate, PathAccess::Read);
    if (mapped && mapped->exists) {
      std::error_code ec;
      // A candidate that exists but is not a regular file, such as a folder, is passed over.
      if (fs::is_regular_file(mapped->host, ec)) return mapped->host;
      continue;
    }
    DWORD code = mapped ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND) : mapped.code();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND && error == ERROR_FILE_NOT_FOUND) error = code;
    // ERROR_PATH_NOT_FOUND is kept only for a path the caller gave; for a plain name, a missing
    // folder reads as ERROR_FILE_NOT_FOUND.
    if (is_path && code == ERROR_PATH_NOT_FOUND && error == ERROR_FILE_NOT_FOUND) error = code;
  }
  return Error{error};
}

}  // namespace ce
