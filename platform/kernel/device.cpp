#include "kernel/device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "kernel/desktop.h"
#include "kernel/process_records.h"
#include "kernel/program_links.h"

namespace ce {
namespace {

constexpr const char* kMadeMarker = ".device";    // written when the first start completed
constexpr const char* kMadeLock = ".device-lock";  // held while the first start runs
constexpr const char* kLinksFile = ".device-links";  // links the device made, one per line
constexpr const char* kSettingsFile = ".device-settings";  // name=value, one per line

std::vector<FirstStartTask>& Tasks() {
  static std::vector<FirstStartTask> tasks;
  return tasks;
}

std::mutex& DeviceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<Device>& CurrentDevice() {
  static std::unique_ptr<Device> device;
  return device;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::string HomeFolder() { return EnvOr("HOME", "/tmp"); }

// Why the last Open of this thread failed, in words for a person: what could not be done,
// the folder, where the folder came from and the system's reason.
thread_local std::string open_failure;
thread_local std::string root_origin;  // where the root being opened came from

Status OpenFailed(DWORD code, const std::string& what, const fs::path& folder, const std::string& reason) {
  open_failure = "cannot " + what + " " + folder.string() + " (" + root_origin + "): " + reason;
  return Error{code};
}

// A short stable name for the root, so that each device has its own runtime folder.
std::string RootTag(const fs::path& root) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (char c : root.string()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[17];
  snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

fs::path RuntimeBase() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg && access(xdg, W_OK) == 0) return fs::path(xdg) / "vostrel";
  return fs::path("/tmp") / ("vostrel-" + std::to_string(getuid()));
}

// Reads XDG_DOCUMENTS_DIR from the desktop's user-dirs file, which writes it as a shell
// assignment such as XDG_DOCUMENTS_DIR="$HOME/Documents".
fs::path DocumentsFromUserDirs() {
  std::string config = EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config");
  std::ifstream in(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    return value;
  }
  return {};
}

}  // namespace

// Nothing registers itself from a static initialiser (a link flag could drop it): the modules
// that own tasks offer a function that registers them (ce::registry::RegisterFirstStartTasks,
// ...), and a program calls those it needs. Several may register the same task: the last wins.
void RegisterFirstStartTask(FirstStartTask task) {
  auto& tasks = Tasks();
  std::erase_if(tasks, [&](const FirstStartTask& known) { return known.name == task.name; });
  tasks.push_back(std::move(task));
  std::stable_sort(tasks.begin(), tasks.end(),
                   [](const FirstStartTask& a, const FirstStartTask& b) { return a.order < b.order; });
}

fs::path DefaultDeviceRoot() {
  std::string data = EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share");
  return fs::path(data) / "vostrel" / "device";
}

fs::path UserDocumentsFolder() {
  if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env && *env) {
    std::error_code ec;
    return fs::is_directory(env, ec) ? fs::path(env) : fs::path();
  }
  fs::path candidate = DocumentsFromUserDirs();
  if (candidate.empty()) candidate = fs::path(HomeFolder()) / "Documents";
  std::error_code ec;
  // The home folder itself is not a documents folder, whatever user-dirs says.
  if (!fs::is_directory(candidate, ec) || fs::equivalent(candidate, HomeFolder(), ec)) return {};
  return candidate;
}

Device& Device::Current() {
  // Held while a device opens lazily, so a first-start task that asks for the device (on the
  // same thread) gets the one being made instead of opening another.
  static std::recursive_mutex opening;
  std::lock_guard open_lock(opening);
  {
    std::lock_guard lock(DeviceMutex());
    if (CurrentDevice()) return *CurrentDevice();
  }
  Status opened = Open(DeviceOptions{});
  // A device that cannot start leaves nothing to run on: the program says why in one line
  // and ends with exit code 1. Nothing else of it runs (no destructors, no exit handlers):
  // this may happen deep inside any call.
  if (!opened.ok()) {
    fprintf(stderr, "%s: %s\n", program_invocation_short_name, open_failure.c_str());
    fflush(nullptr);
    _exit(1);
  }
  std::lock_guard lock(DeviceMutex());
  return *CurrentDevice();
}

bool Device::IsOpen() {
  std::lock_guard lock(DeviceMutex());
  return CurrentDevice() != nullptr;
}

Status Device::Open(const DeviceOptions& options) {
  open_failure.clear();
  auto opened = std::make_unique<Device>();
  CE_TRY_STATUS(opened->Start(options));
  Device* device = opened.get();
  {
    std::lock_guard lock(DeviceMutex());
    CurrentDevice() = std::move(opened);
  }
  // The first start runs with the new device current, so that its tasks reach it through
  // the ordinary interfaces (registry, files). A lock on the root keeps two processes that
  // open a new device at once from both making it.
  int lock_fd = open((device->root_ / kMadeLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0) {
    Status failed = OpenFailed(ERROR_ACCESS_DENIED, "write in the device folder", device->root_, std::strerror(errno));
    Close();
    return failed;
  }
  flock(lock_fd, LOCK_EX);
  std::error_code ec;
  Status made = Ok();
  if (!fs::exists(device->root_ / kMadeMarker, ec)) made = device->RunFirstStart(options);
  flock(lock_fd, LOCK_UN);
  close(lock_fd);
  if (!made.ok()) {
    if (open_failure.empty()) {
      (void)OpenFailed(made.code(), "make the device in", device->root_, "its first start failed (error " + std::to_string(made.code()) + ")");
    }
    Close();
    return made;
  }
  // Every process of the device is one a restart of the device asks to close.
  RegisterDeviceProcess(*device);
  return Ok();
}

void Device::Close() {
  std::lock_guard lock(DeviceMutex());
  CurrentDevice().reset();
  ForgetDesktopKind();
}

Status Device::Start(const DeviceOptions& options) {
  fs::path root = options.root;
  root_origin = "given by the program";
  if (root.empty()) {
    const char* env = std::getenv("CE_ROOT");
    root = env && *env ? fs::path(env) : DefaultDeviceRoot();
    root_origin = env && *env ? "CE_ROOT" : "the default; CE_ROOT chooses another";
  }
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return OpenFailed(ERROR_PATH_NOT_FOUND, "make the device folder", root, ec.message());
  if (!fs::is_directory(root, ec)) return OpenFailed(ERROR_PATH_NOT_FOUND, "open the device folder", root, std::strerror(ENOTDIR));
  root_ = fs::canonical(root, ec);
  if (ec) return OpenFailed(ERROR_PATH_NOT_FOUND, "open the device folder", root, ec.message());
  // A folder that can be read but not written would fail later, in the middle of some call.
  if (access(root_.c_str(), R_OK | W_OK | X_OK) != 0) {
    return OpenFailed(ERROR_ACCESS_DENIED, "write in the device folder", root, std::strerror(errno));
  }

  runtime_dir_ = RuntimeBase() / RootTag(root_);
  fs::create_directories(runtime_dir_, ec);
  if (ec) return OpenFailed(ERROR_ACCESS_DENIED, "make the runtime folder " + runtime_dir_.string() + " of the device folder", root_, ec.message());
  chmod(runtime_dir_.parent_path().c_str(), 0700);

  Result<bool> desktop = ChooseDesktopKind(*this, fs::exists(root_ / kMadeMarker, ec));
  if (!desktop) {
    return OpenFailed(desktop.code(), "open the desktop in", root_,
                      desktop.code() == ERROR_INVALID_PARAMETER ? "it holds a handheld device" : "its settings cannot be written");
  }
  setenv("CE_ROOT", root_.c_str(), 1);
  LoadLinks();
  return Ok();
}

Status Device::RunFirstStart(const DeviceOptions& options) {
  made_now_ = true;
  std::error_code ec;
  for (const char* folder : {"Windows", "Windows/StartUp", "My Documents", "Temp"}) {
    fs::create_directories(root_ / folder, ec);
    if (ec) return OpenFailed(ERROR_ACCESS_DENIED, "make the folder " + std::string(folder) + " in the device folder", root_, ec.message());
  }
  if (!options.no_documents) {
    fs::path documents = options.documents.empty() ? UserDocumentsFolder() : options.documents;
    if (!documents.empty() && !fs::exists(fs::symlink_status(root_ / "Documents", ec)))
      CE_TRY_STATUS(MakeLink("Documents", documents, /*read_only=*/true));
  }
  if (Status linked = LinkDevicePrograms(*this); !linked.ok())
    return OpenFailed(linked.code(), "link the programs into", root_ / "Windows", "error " + std::to_string(linked.code()));
  for (const FirstStartTask& task : Tasks()) {
    Status done = task.run(*this);
    if (!done.ok()) {
      return OpenFailed(done.code(), "make the device in", root_,
                  "its first-start task '" + task.name + "' failed (error " + std::to_string(done.code()) + ")");
    }
  }
  std::ofstream(root_ / kMadeMarker) << "made\n";
  return Ok();
}

Status Device::MakeLink(const fs::path& relative, const fs::path& target, bool read_only) {
  std::error_code ec;
  fs::path where = root_ / relative;
  fs::remove(where, ec);
  fs::create_symlink(target, where, ec);
  if (ec) return Error{ERROR_ACCESS_DENIED};
  links_.erase(std::remove_if(links_.begin(), links_.end(),
                              [&](const Link& link) { return link.relative == relative; }),
               links_.end());
  links_.push_back({relative.lexically_normal(), read_only});
  return SaveLinks();
}

bool Device::IsDeviceLink(const fs::path& relative) const {
  fs::path normal = relative.lexically_normal();
  return std::any_of(links_.begin(), links_.end(),
                     [&](const Link& link) { return link.relative == normal; });
}

bool Device::IsReadOnlyLink(const fs::path& relative) const {
  fs::path normal = relative.lexically_normal();
  return std::any_of(links_.begin(), links_.end(), [&](const Link& link) {
    return link.relative == normal && link.read_only;
  });
}

void Device::LoadLinks() {
  links_.clear();
  std::ifstream in(root_ / kLinksFile);
  std::string line;
  while (std::getline(in, line)) {
    // "ro <path>" or "rw <path>"
    if (line.size() < 4 || line[2] != ' ') continue;
    links_.push_back({fs::path(line.substr(3)).lexically_normal(), line.rfind("ro", 0) == 0});
  }
}

Status Device::SaveLinks() const {
  fs::path file = root_ / kLinksFile;
  fs::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const Link& link : links_)
      out << (link.read_only ? "ro " : "rw ") << link.relative.string() << "\n";
    if (!out) return Error{ERROR_CANTWRITE};
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  return ec ? Status(Error{ERROR_CANTWRITE}) : Ok();
}

std::string Device::Setting(const std::string& name, const std::string& fallback) const {
  std::lock_guard lock(settings_mutex_);
  std::error_code ec;
  fs::path file = root_ / kSettingsFile;
  fs::file_time_type time = fs::last_write_time(file, ec);
  if (ec) return fallback;
  if (time != settings_time_) {
    settings_.clear();
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      size_t equals = line.find('=');
      if (equals != std::string::npos) settings_[line.substr(0, equals)] = line.substr(equals + 1);
    }
    settings_time_ = time;
  }
  auto found = settings_.find(name);
  return found == settings_.end() ? fallback : found->second;
}

Status Device::SetSetting(const std::string& name, const std::string& value) {
  if (name.empty() || name.find_first_of("=\n") != std::string::npos ||
      value.find('\n') != std::string::npos)
    return Error{ERROR_INVALID_PARAMETER};
  Setting(name);  // refreshes the cache from the file
  std::lock_guard lock(settings_mutex_);
  std::map<std::string, std::string> updated = settings_;
  updated[name] = value;
  fs::path file = root_ / kSettingsFile;
  fs::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const auto& [key, text] : updated) out << key << '=' << text << '\n';
    if (!out) return Error{ERROR_CANTWRITE};
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) return Error{ERROR_CANTWRITE};
  settings_ = std::move(updated);
  settings_time_ = fs::last_write_time(file, ec);
  return Ok();
}

}  // namespace ce
