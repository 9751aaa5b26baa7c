#include "kernel/path_map.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "kernel/desktop.h"
#include "kernel/desktop_paths.h"
#include "kernel/device.h"
#include "kernel/path_names.h"

namespace ce {
namespace {

constexpr int kMaxLinkHops = 40;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// One name still to walk. Names from the handheld are matched without regard to case; names
// from a link's target are the host's own and are taken as written.
struct PendingName {
  std::string name;
  bool from_handheld;
};

Result<std::deque<PendingName>> SplitHandheldPath(std::u16string_view path) {
  if (path.empty()) return Error{ERROR_PATH_NOT_FOUND};
  if (path.size() >= MAX_PATH) return Error{ERROR_FILENAME_EXCED_RANGE};
  std::deque<PendingName> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::u16string_view name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == u".") continue;
    if (name == u"..") return Error{ERROR_PATH_NOT_FOUND};
    for (char16_t c : name)
      if (IsForbiddenNameChar(c)) return Error{ERROR_INVALID_NAME};
    std::string host = CE_TRY(ToHostName(name));
    if (host.size() > NAME_MAX) return Error{ERROR_FILENAME_EXCED_RANGE};
    names.push_back({std::move(host), true});
  }
  return names;
}

void SplitLinkTarget(const std::string& target, std::deque<PendingName>& pending) {
  std::vector<PendingName> names;
  size_t start = 0;
  while (start <= target.size()) {
    size_t end = target.find('/', start);
    if (end == std::string::npos) end = target.size();
    if (end > start) names.push_back({target.substr(start, end - start), false});
    start = end + 1;
  }
  pending.insert(pending.begin(), names.begin(), names.end());
}

// An entry of the folder whose name equals the wanted one without regard to case; when
// several do, the first in byte order, so that the choice does not depend on the folder's
// order.
std::optional<std::string> FindIgnoringCase(const fs::path& folder, const std::string& wanted) {
  std::optional<std::u16string> wanted16 = ToHandheldName(wanted);
  if (!wanted16) return std::nullopt;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::optional<std::u16string> name16 = ToHandheldName(name);
    if (!name16 || !SameNameIgnoringCase(*name16, *wanted16)) continue;
    if (!best || name < *best) best = std::string(name);
  }
  return best;
}

fs::path Join(const fs::path& base, const std::vector<std::string>& parts) {
  fs::path joined = base;
  for (const std::string& part : parts) joined /= part;
  return joined;
}

fs::path Relative(const std::vector<std::string>& parts) {
  fs::path joined;
  for (const std::string& part : parts) joined /= part;
  return joined;
}

}  // namespace

// In any letters: the handheld could otherwise make a twin that a lookup might take later.
bool IsDeviceBookkeepingName(std::string_view host_name) {
  constexpr std::string_view kPrefix = ".device";
  if (host_name.size() < kPrefix.size()) return false;
  for (size_t i = 0; i < kPrefix.size(); ++i) {
    char c = host_name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPrefix[i]) return false;
  }
  return true;
}

Result<MappedPath> ResolveHandheldPath(std::u16string_view path, PathAccess access,
                                       LastLink last) {
  const Device& device = Device::Current();
  // On the desktop a path is the host's own; the rules above are the handheld's.
  if (IsDesktop()) return ResolveDesktopPath(path, last);
  std::deque<PendingName> pending = CE_TRY(SplitHandheldPath(path));

  // The walk so far: a folder that links may not leave (the root, or the target of a device
  // link), and the real folders below it, none of them a link.
  fs::path base = device.Root();
  bool in_root = true;
  std::vector<std::string> parts;
  MappedPath mapped;
  int hops = 0;

  while (!pending.empty()) {
    PendingName next = std::move(pending.front());
    pending.pop_front();
    if (!next.from_handheld) {
      if (next.name == ".") continue;
      if (next.name == "..") {
        if (parts.empty()) return Error{ERROR_ACCESS_DENIED};
        parts.pop_back();
        continue;
      }
    }
    const bool is_last = pending.empty();
    const fs::path folder = Join(base, parts);
    std::string name = next.name;
    struct stat info;
    bool found = lstat((folder / name).c_str(), &info) == 0;
    if (!found && errno != ENOENT) return Error{HostLookupError(errno)};
    if (!found && next.from_handheld) {
      if (std::optional<std::string> match = FindIgnoringCase(folder, name)) {
        name = std::move(*match);
        found = lstat((folder / name).c_str(), &info) == 0;
      }
    }
    if (in_root && parts.empty() && IsDeviceBookkeepingName(name)) return Error{ERROR_ACCESS_DENIED};
    if (next.from_handheld) mapped.name = name;
    if (!found) {
      if (!is_last) return Error{ERROR_PATH_NOT_FOUND};
      parts.push_back(name);
      mapped.host = Join(base, parts);
      mapped.exists = false;
      return mapped;
    }

    if (S_ISLNK(info.st_mode)) {
      parts.push_back(name);
      const bool device_link = in_root && device.IsDeviceLink(Relative(parts));
      if (device_link && device.IsReadOnlyLink(Relative(parts))) {
        mapped.read_only = true;
        if (access == PathAccess::Write) return Error{ERROR_ACCESS_DENIED};
      }
      if (is_last && last == LastLink::Keep) {
        mapped.host = Join(base, parts);
        mapped.exists = true;
        return mapped;
      }
      if (device_link) {
        std::error_code ec;
        fs::path target = fs::canonical(Join(base, parts), ec);
        if (ec) return Error{static_cast<DWORD>(is_last ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND)};
        base = std::move(target);
        in_root = false;
        parts.clear();
        continue;
      }
      parts.pop_back();
      if (++hops > kMaxLinkHops) return Error{ERROR_PATH_NOT_FOUND};
      std::error_code ec;
      std::string target = fs::read_symlink(folder / name, ec).string();
      if (ec || target.empty()) return Error{ERROR_PATH_NOT_FOUND};
      if (target.front() == '/') {
        // An absolute target is followed only while it stays below the walk's base.
        const std::string& prefix = base.native();
        if (target.compare(0, prefix.size(), prefix) != 0 ||
            (target.size() > prefix.size() && target[prefix.size()] != '/'))
          return Error{ERROR_ACCESS_DENIED};
        target.erase(0, prefix.size());
        parts.clear();
      }
      SplitLinkTarget(target, pending);
      continue;
    }

    if (!is_last && !S_ISDIR(info.st_mode)) return Error{ERROR_PATH_NOT_FOUND};
    parts.push_back(name);
  }

  // The path named a folder: the root, a device link's target, or where a link led.
  mapped.host = Join(base, parts);
  mapped.exists = true;
  return mapped;
}

Result<fs::path> MapHandheldPath(std::u16string_view path, PathAccess access) {
  MappedPath mapped = CE_TRY(ResolveHandheldPath(path, access));
  return std::move(mapped.host);
}

DWORD HostLookupError(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    default:
      return ERROR_PATH_NOT_FOUND;
  }
}

}  // namespace ce
