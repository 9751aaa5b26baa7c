#include "kernel/program_links.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "kernel/system_strings.h"

namespace ce {
namespace {

struct Programs {
  std::mutex mutex;
  std::map<std::u16string, std::string> by_name;
};

Programs& Registered() {
  static Programs* programs = new Programs;
  return *programs;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The entry of `folder` named `name` regardless of letter case; the exact spelling first.
std::optional<std::string> FindEntry(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(folder / name, ec))) return name;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string candidate = entry.path().filename().string();
    if (SameLetters(candidate, name)) return candidate;
  }
  return std::nullopt;
}

Result<fs::path> FindRelative(const Device& device, const std::vector<std::string>& components) {
  fs::path relative;
  for (const std::string& component : components) {
    std::optional<std::string> found = FindEntry(device.Root() / relative, component);
    if (!found) return Error{ERROR_FILE_NOT_FOUND};
    relative /= *found;
    std::error_code ec;
    // Only the links the device made may lead out of it.
    if (fs::is_symlink(fs::symlink_status(device.Root() / relative, ec)) && !device.IsDeviceLink(relative))
      return Error{ERROR_ACCESS_DENIED};
  }
  std::error_code ec;
  if (!fs::is_regular_file(device.Root() / relative, ec)) return Error{ERROR_FILE_NOT_FOUND};
  return relative;
}

struct LinkProgramsTask {
  LinkProgramsTask() {
    RegisterFirstStartTask({"link the device's programs", 20, [](const Device& device) {
                              // The task gets the device being made; linking records links in it.
                              return LinkDevicePrograms(const_cast<Device&>(device));
                            }});
    // The programs of the handheld that our hosts provide.
    RegisterDeviceProgram(u"ctlpnl.exe", "ce-ctlpnl");
    RegisterDeviceProgram(u"peghelp.exe", "ce-peghelp");
  }
};
const LinkProgramsTask link_programs_task;

}  // namespace

void RegisterDeviceProgram(std::u16string_view handheld_name, std::string_view binary) {
  Programs& programs = Registered();
  std::lock_guard lock(programs.mutex);
  programs.by_name[std::u16string(handheld_name)] = std::string(binary);
}

fs::path ProgramBinFolder() {
  if (const char* folder = std::getenv("CE_BIN_DIR"); folder && *folder) return folder;
  Dl_info info;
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
    programs = registered.by_name;
  }
  fs::path bin = ProgramBinFolder();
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

Result<fs::path> FindDeviceProgram(const Device& device, std::u16string_view name) {
  if (name.empty() || name.size() > MAX_PATH) return Error{ERROR_FILE_NOT_FOUND};
  std::string text = ToUtf8(name);
  const bool is_path = text.find_first_of("\\/") != std::string::npos;

  std::vector<std::string> components;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\\/", start);
    if (end == std::string::npos) end = text.size();
    std::string component = text.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (components.empty()) return Error{ERROR_ACCESS_DENIED};
      components.pop_back();
      continue;
    }
    components.push_back(component);
  }
  if (components.empty()) return Error{ERROR_FILE_NOT_FOUND};

  std::vector<std::vector<std::string>> candidates;
  if (is_path) {
    candidates.push_back(components);
  } else {
    candidates.push_back({"Windows", components.back()});
    candidates.push_back({components.back()});
  }
  if (components.back().find('.') == std::string::npos) {
    size_t plain = candidates.size();
    for (size_t i = 0; i < plain; ++i) {
      auto with_extension = candidates[i];
      with_extension.back() += ".exe";
      candidates.push_back(with_extension);
    }
  }

  DWORD error = ERROR_FILE_NOT_FOUND;
  for (const auto& candidate : candidates) {
    Result<fs::path> found = FindRelative(device, candidate);
    if (found) return device.Root() / *found;
    if (found.code() != ERROR_FILE_NOT_FOUND) error = found.code();
  }
  return Error{error};
}

}  // namespace ce
