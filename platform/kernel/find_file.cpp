// Directory searches: FindFirstFileW, FindFirstFileExW, FindNextFileW, FindClose.
//
// A search reads the folder once when it starts, keeping the matching names with the entry
// type the read gives (sorted, so that a search is repeatable), and describes each entry
// only when it is handed out, with one look at it through the open folder; an entry gone by
// then is passed over. A search for folders only passes over what the read already says is
// something else, without looking at it. "." and ".." are not listed, nor the device's own files at the root, names the
// handheld cannot spell, and links that lead out of the device.
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "kernel/device.h"
#include "kernel/file_support.h"
#include "kernel/find_pattern.h"
#include "kernel/path_map.h"
#include "kernel/path_names.h"

namespace ce {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

struct FoundName {
  std::string host;
  std::u16string handheld;
  unsigned char type;  // from the folder's read: DT_REG, DT_DIR, DT_LNK, ... or DT_UNKNOWN
};

// A folder opened once: read for its names, and the place its entries are looked at from.
struct OpenFolder {
  int fd = -1;
  dev_t root_device = 0;
  bool at_root = false;
};

class FindObject : public KernelObject {
 public:
  FindObject(std::u16string folder, MappedPath mapped, OpenFolder open_folder, std::vector<FoundName> names,
             bool folders_only)
      : folder_(std::move(folder)), mapped_(std::move(mapped)), names_(std::move(names)),
        root_device_(open_folder.root_device), folders_only_(folders_only),
        // Entries are looked at relative to the open folder: one short lookup each.
        folder_fd_(open_folder.fd) {}
  ~FindObject() override {
    if (folder_fd_ >= 0) close(folder_fd_);
  }

  // The next entry that still exists; false when none is left.
  bool Next(WIN32_FIND_DATAW* data) {
    std::lock_guard lock(mutex_);
    while (next_ < names_.size()) {
      const FoundName& name = names_[next_++];
      if (Describe(name, data)) return true;
    }
    return false;
  }

 private:
  bool Describe(const FoundName& name, WIN32_FIND_DATAW* data) const {
    if (folder_fd_ < 0) return false;
    bool read_only = mapped_.read_only;
    HostFileStatus status;
    // A link, as the folder's read tells, needs no look at itself.
    bool link = name.type == DT_LNK;
    if (!link) {
      if (!StatusAt(folder_fd_, name.host.c_str(), Links::kLeave, &status)) return false;
      link = S_ISLNK(status.info.st_mode);  // made a link since the folder was read
    }
    std::optional<fs::path> link_target;
    if (link) {
      // A link is listed as what it leads to, when the device lets the handheld follow it.
      std::u16string path = folder_ + u"\\" + name.handheld;
      Result<MappedPath> target = ResolveHandheldPath(path, PathAccess::Read);
      if (!target.ok() || !target->exists) return false;
      read_only = target->read_only;
      link_target = std::move(target->host);
      if (!StatusAt(AT_FDCWD, link_target->c_str(), Links::kFollow, &status)) return false;
    }
    const struct stat& info = status.info;
    if (!S_ISDIR(info.st_mode) && (folders_only_ || !S_ISREG(info.st_mode))) return false;
    const FileTimes& times = status.times;
    uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
    DWORD kept = link_target ? KeptAttributes(*link_target)
                             : KeptAttributesAt(folder_fd_, name.host.c_str(), mapped_.host);
    *data = WIN32_FIND_DATAW{};
    data->dwFileAttributes = AttributesOf(info, name.host, read_only, kept);
    data->ftCreationTime = times.creation;
    data->ftLastAccessTime = times.last_access;
    data->ftLastWriteTime = times.last_write;
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size);
    data->dwOID = ObjectIdOf(info, root_device_);
    std::copy(name.handheld.begin(), name.handheld.end(), data->cFileName);
    data->cFileName[name.handheld.size()] = 0;
    return true;
  }

  std::mutex mutex_;
  std::u16string folder_;  // the folder's handheld path, without a final separator
  MappedPath mapped_;
  std::vector<FoundName> names_;
  size_t next_ = 0;
  dev_t root_device_;
  bool folders_only_;
  int folder_fd_;
};

// Opens the folder once, for its names and for looking at its entries later.
Result<OpenFolder> OpenSearchFolder(const MappedPath& folder) {
  OpenFolder opened;
  opened.fd = open(folder.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (opened.fd < 0)
    return Error{errno == ENOTDIR || errno == ENOENT ? static_cast<DWORD>(ERROR_PATH_NOT_FOUND)
                                                     : ErrorFromErrno(errno)};
  struct stat root, here;
  if (stat(Device::Current().Root().c_str(), &root) == 0) {
    opened.root_device = root.st_dev;
    opened.at_root = fstat(opened.fd, &here) == 0 && here.st_dev == root.st_dev && here.st_ino == root.st_ino;
  }
  return opened;
}

// The device's root, kept open by each thread that searches, so that a search opens its
// folder beneath it in one step. A look at the root's path tells whether it is still the
// folder there (another device, or one made again, is opened afresh).
class SearchRoot {
 public:
  ~SearchRoot() { Forget(); }
  // The open root, or -1.
  int Open(const fs::path& root) {
    struct stat now;
    if (stat(root.c_str(), &now) != 0) {
      Forget();
      return -1;
    }
    if (fd_ >= 0 && now.st_dev == device_ && now.st_ino == inode_) return fd_;
    Forget();
    int fd = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat opened;
    if (fd < 0) return -1;
    if (fstat(fd, &opened) != 0 || opened.st_dev != now.st_dev || opened.st_ino != now.st_ino) {
      close(fd);
      return -1;
    }
    fd_ = fd;
    device_ = opened.st_dev;
    inode_ = opened.st_ino;
    return fd_;
  }
  dev_t device() const { return device_; }

 private:
  void Forget() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// The usual folder below the root: named in the host's own spelling, with no link or other
// file system on the way and not one of the device's own files, opened in one step beneath
// the root, which gives what the full resolution would without looking at each folder of the
// path again. Anything else (the root itself, other letters, a link, a name the handheld
// cannot spell) is left to the full resolution.
std::optional<std::pair<MappedPath, OpenFolder>> OpenPlainFolder(std::u16string_view folder) {
  std::string relative;
  std::string last;
  for (size_t start = 0; start <= folder.size();) {
    size_t end = start;
    while (end < folder.size() && !IsSeparator(folder[end])) ++end;
    std::u16string_view name = folder.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == u".") continue;
    if (name == u"..") return std::nullopt;
    for (char16_t c : name)
      if (IsForbiddenNameChar(c)) return std::nullopt;
    Result<std::string> host = ToHostName(name);
    if (!host.ok() || host->size() > NAME_MAX) return std::nullopt;
    if (relative.empty() && IsDeviceBookkeepingName(*host)) return std::nullopt;
    if (!relative.empty()) relative += '/';
    relative += *host;
    last = std::move(*host);
  }
  if (relative.empty()) return std::nullopt;
  thread_local SearchRoot search_root;
  const fs::path& root = Device::Current().Root();
  int root_fd = search_root.Open(root);
  if (root_fd < 0) return std::nullopt;
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
  OpenFolder opened;
  opened.fd = static_cast<int>(syscall(SYS_openat2, root_fd, relative.c_str(), &how, sizeof how));
  if (opened.fd < 0) return std::nullopt;
  // Beneath the root on its own file system, and not the root itself.
  opened.root_device = search_root.device();
  opened.at_root = false;
  MappedPath mapped;
  mapped.host = root / relative;
  mapped.exists = true;
  mapped.name = std::move(last);
  return std::pair{std::move(mapped), opened};
}

// Whether the folder's read tells that an entry is not a folder (a link or an unknown type
// has to be looked at).
bool ReadSaysNotAFolder(unsigned char type) { return type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN; }

Result<std::vector<FoundName>> MatchingNames(const OpenFolder& folder, const FindPattern& pattern,
                                             bool folders_only) {
  // Read straight from the folder's descriptor, which the search keeps for its lookups: where
  // the read leaves it does not matter to them.
  constexpr size_t kReadSize = 32 * 1024;
  std::unique_ptr<char[]> buffer(new char[kReadSize]);
  std::vector<FoundName> names;
  for (;;) {
    ssize_t got = getdents64(folder.fd, buffer.get(), kReadSize);
    if (got < 0) return Error{ErrorFromErrno(errno)};
    if (got == 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.get() + at);
      at += entry->d_reclen;
      std::string_view host = entry->d_name;
      if (host == "." || host == "..") continue;
      if (folders_only && ReadSaysNotAFolder(entry->d_type)) continue;
      if (folder.at_root && IsDeviceBookkeepingName(host)) continue;
      std::optional<std::u16string> handheld = ToHandheldName(host);
      if (!handheld || handheld->size() >= MAX_PATH) continue;
      if (!pattern.Matches(*handheld)) continue;
      names.push_back({std::string(host), std::move(*handheld), entry->d_type});
    }
  }
  std::sort(names.begin(), names.end(),
            [](const FoundName& a, const FoundName& b) { return a.host < b.host; });
  return names;
}

Result<HANDLE> FindFirst(LPCWSTR file_name, WIN32_FIND_DATAW* data, bool folders_only) {
  std::u16string_view path = CE_TRY(PathArgument(file_name));
  if (!data) return Error{ERROR_INVALID_PARAMETER};
  size_t split = path.size();
  while (split > 0 && !IsSeparator(path[split - 1])) --split;
  std::u16string_view name_pattern = path.substr(split);
  std::u16string folder(path.substr(0, split));
  while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
  if (name_pattern.empty()) return Error{ERROR_FILE_NOT_FOUND};
  for (char16_t c : name_pattern)
    if (c != u'*' && c != u'?' && IsForbiddenNameChar(c)) return Error{ERROR_INVALID_NAME};

  MappedPath mapped;
  OpenFolder opened;
  if (auto plain = OpenPlainFolder(folder)) {
    std::tie(mapped, opened) = std::move(*plain);
  } else {
    mapped = CE_TRY(ResolveHandheldPath(folder.empty() ? u"\\" : folder, PathAccess::Read));
    if (!mapped.exists) return Error{ERROR_PATH_NOT_FOUND};
    opened = CE_TRY(OpenSearchFolder(mapped));
  }
  Result<std::vector<FoundName>> names = MatchingNames(opened, FindPattern(name_pattern), folders_only);
  if (!names) {
    close(opened.fd);
    return names.error();
  }
  auto search =
      std::make_shared<FindObject>(std::move(folder), std::move(mapped), opened, std::move(*names), folders_only);
  if (!search->Next(data)) return Error{ERROR_FILE_NOT_FOUND};
  uintptr_t handle = HandleTable::Instance().Insert(HandleKind::FindFile, std::move(search));
  if (!handle) return Error{ERROR_TOO_MANY_OPEN_FILES};
  return reinterpret_cast<HANDLE>(handle);
}

Status FindNext(HANDLE handle, WIN32_FIND_DATAW* data) {
  auto search = HandleTable::Instance().Lookup<FindObject>(handle, HandleKind::FindFile);
  if (!search) return Error{ERROR_INVALID_HANDLE};
  if (!data) return Error{ERROR_INVALID_PARAMETER};
  if (!search->Next(data)) return Error{ERROR_NO_MORE_FILES};
  return Ok();
}

}  // namespace
}  // namespace ce

extern "C" HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  ce::Result<HANDLE> handle = ce::FindFirst(lpFileName, lpFindFileData, false);
  if (!handle.ok()) return ce::Fail(handle.code(), INVALID_HANDLE_VALUE);
  return *handle;
}

extern "C" HANDLE FindFirstFileExW(LPCWSTR lpFileName, FINDEX_INFO_LEVELS fInfoLevelId, LPVOID lpFindFileData,
                                   FINDEX_SEARCH_OPS fSearchOp, LPVOID lpSearchFilter, DWORD dwAdditionalFlags) {
  if (fInfoLevelId != FindExInfoStandard || lpSearchFilter || dwAdditionalFlags)
    return ce::Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  if (fSearchOp == FindExSearchLimitToDevices) return ce::Fail(ERROR_NOT_SUPPORTED, INVALID_HANDLE_VALUE);
  if (fSearchOp != FindExSearchNameMatch && fSearchOp != FindExSearchLimitToDirectories)
    return ce::Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  ce::Result<HANDLE> handle = ce::FindFirst(lpFileName, static_cast<WIN32_FIND_DATAW*>(lpFindFileData),
                                            fSearchOp == FindExSearchLimitToDirectories);
  if (!handle.ok()) return ce::Fail(handle.code(), INVALID_HANDLE_VALUE);
  return *handle;
}

extern "C" BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  ce::Status done = ce::FindNext(hFindFile, lpFindFileData);
  return done.ok() ? TRUE : ce::Fail(done.error());
}

extern "C" BOOL FindClose(HANDLE hFindFile) {
  if (!ce::HandleTable::Instance().Remove(hFindFile, ce::HandleKind::FindFile))
    return ce::Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}
