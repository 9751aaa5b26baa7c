/*
 * Gathers what the file functions share: finding a file object by handle, opening host paths
 * without following links, turning errno into handheld codes, bounding path arguments, converting
 * host times to FILETIMEs, and building attributes and object ids from host file information.
 * Hidden, system and archive bits live with each file as decimal text in one extended attribute:
 * KeepAttributes writes it, KeptAttributes and KeptAttributesAt read it, and AttributesOf merges
 * it with what the mode, name and mapping imply. One process-wide flag records that the
 * folder-relative attribute call failed, so later reads go straight to the path-based one.
 */
#include "kernel/file_support.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "kernel/device.h"

namespace ce {

// The object owns its descriptor; a negative one means there is nothing to close.
FileObject::~FileObject() {
  if (fd_ >= 0) close(fd_);
}

Result<std::shared_ptr<FileObject>> LookupFile(HANDLE handle) {
  // A handle the table does not yield as a file object gives ERROR_INVALID_HANDLE.
  auto file = HandleTable::Instance().Lookup<FileObject>(handle, HandleKind::File);
  if (!file) return Error{ERROR_INVALID_HANDLE};
  return file;
}

int OpenResolved(const fs::path& host, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  // openat2 rejects a nonzero mode without O_CREAT, so the mode is passed only when creating.
  how.mode = (flags & O_CREAT) ? mode : 0;
  // A link in any component of the path makes the open fail with ELOOP.
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  long fd = syscall(SYS_openat2, AT_FDCWD, host.c_str(), &how, sizeof how);
  // Only ENOSYS (no openat2) falls back; other failures, ELOOP among them, return -1 with errno as
  // set.
  if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
  return open(host.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);  // kernels before 5.6
}

DWORD ErrorFromErrno(int error) {
  // 0 maps to success, and any errno not listed maps to ERROR_ACCESS_DENIED.
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:  // a link where the mapping found none
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERROR_DISK_FULL;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EINVAL:
    case EOVERFLOW:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

Result<std::u16string_view> PathArgument(LPCWSTR path) {
  if (!path) return Error{ERROR_INVALID_PARAMETER};
  size_t length = 0;
  // Refused once length reaches MAX_PATH, so the longest path accepted has MAX_PATH - 1 characters
  // and path[MAX_PATH] is never read.
  while (path[length] != 0) {
    if (++length >= MAX_PATH) return Error{ERROR_FILENAME_EXCED_RANGE};
  }
  return std::u16string_view(path, length);
}

FILETIME ToFileTime(const struct timespec& time) {
  constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
  // Shifts Unix seconds onto the FILETIME epoch; for tv_sec 0 and tv_nsec 0 this gives 11644473600
  // * 10^7 = 116444736000000000 ticks.
  int64_t seconds = static_cast<int64_t>(time.tv_sec) + kSecondsFrom1601To1970;
  // Times before the FILETIME epoch clamp to 0, and nanoseconds are truncated to 100 ns steps: 150
  // ns gives 1 tick.
  uint64_t ticks = seconds < 0 ? 0
                               : static_cast<uint64_t>(seconds) * 10000000ull +
                                     static_cast<uint64_t>(time.tv_nsec) / 100;
  // Low 32 bits first, then high 32 bits.
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

FileTimes TimesOf(int dirfd, const char* path, const struct stat& info) {
  // Creation defaults to the last write time; the birth time replaces it below only if the host
  // reports one.
  FileTimes times{ToFileTime(info.st_mtim), ToFileTime(info.st_atim), ToFileTime(info.st_mtim)};
  struct statx extended;
  // A null or empty path sets AT_EMPTY_PATH, so statx looks at dirfd itself.
  int flags = (path && *path) ? 0 : AT_EMPTY_PATH;
  if (statx(dirfd, path ? path : "", flags, STATX_BTIME, &extended) == 0 &&
      (extended.stx_mask & STATX_BTIME)) {
    struct timespec birth{static_cast<time_t>(extended.stx_btime.tv_sec),
                          static_cast<long>(extended.stx_btime.tv_nsec)};
    times.creation = ToFileTime(birth);
  }
  return times;
}

bool StatusAt(int dirfd, const char* name, Links links, HostFileStatus* status) {
  struct statx x;
  // kLeave reports a link itself rather than what it leads to.
  int flags = links == Links::kLeave ? AT_SYMLINK_NOFOLLOW : 0;
  if (statx(dirfd, name, flags, STATX_BASIC_STATS | STATX_BTIME, &x) != 0) return false;
  struct stat& info = status->info;
  // Zeroed first, so fields statx does not copy here (block size, blocks, rdev) read as 0.
  info = {};
  // Rebuilt from major and minor so st_dev compares equal to what stat gives, as device
  // comparisons such as ObjectIdOf's need.
  info.st_dev = makedev(x.stx_dev_major, x.stx_dev_minor);
  info.st_ino = x.stx_ino;
  info.st_mode = x.stx_mode;
  info.st_nlink = x.stx_nlink;
  info.st_uid = x.stx_uid;
  info.st_gid = x.stx_gid;
  info.st_size = static_cast<off_t>(x.stx_size);
  info.st_atim = {static_cast<time_t>(x.stx_atime.tv_sec), static_cast<long>(x.stx_atime.tv_nsec)};
  info.st_mtim = {static_cast<time_t>(x.stx_mtime.tv_sec), static_cast<long>(x.stx_mtime.tv_nsec)};
  info.st_ctim = {static_cast<time_t>(x.stx_ctime.tv_sec), static_cast<long>(x.stx_ctime.tv_nsec)};
  status->times = {ToFileTime(info.st_mtim), ToFileTime(info.st_atim), ToFileTime(info.st_mtim)};
  if (x.stx_mask & STATX_BTIME)
    status->times.creation =
        ToFileTime({static_cast<time_t>(x.stx_btime.tv_sec), static_cast<long>(x.stx_btime.tv_nsec)});
  return true;
}

namespace {

constexpr const char* kAttributesName = "user.ce.attributes";

DWORD ParseKeptAttributes(const char* text, ssize_t length) {
  // A failed read returns -1 and an empty value 0; both mean no kept bits.
  if (length <= 0) return 0;
  // strtoul stops at the first non-digit, and the mask drops any stored bit besides hidden, system
  // and archive.
  return static_cast<DWORD>(std::strtoul(text, nullptr, 10)) & kKeptAttributes;
}

// getxattrat(2), from Linux 6.13 on; the C library has no wrapper for it yet.
constexpr long kGetXattrAtCall = 464;
// The argument block getxattrat takes: the value buffer's address as 64 bits, its size and flags.
struct XattrArguments {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};
// Shared by all threads and only ever set to true; relaxed order suffices, since a thread that
// misses the store only makes one more failing call.
std::atomic<bool> get_xattr_at_missing{false};

}  // namespace

DWORD KeptAttributes(const fs::path& host) {
  // Zeroed and read into at most 15 bytes, so the text always ends in a terminator.
  char text[16] = {};
  return ParseKeptAttributes(text, getxattr(host.c_str(), kAttributesName, text, sizeof text - 1));
}

DWORD KeptAttributesAt(int dirfd, const char* name, const fs::path& folder) {
  char text[16] = {};
  if (!get_xattr_at_missing.load(std::memory_order_relaxed)) {
    XattrArguments arguments{reinterpret_cast<uintptr_t>(text), sizeof text - 1, 0};
    // AT_SYMLINK_NOFOLLOW reads the entry's own attribute, not that of a link's target.
    long length = syscall(kGetXattrAtCall, dirfd, name, AT_SYMLINK_NOFOLLOW, kAttributesName, &arguments,
                          sizeof arguments);
    // Any result other than ENOSYS or EPERM is final: a file without the attribute fails with
    // another errno, length is -1 and the bits are 0.
    if (length >= 0 || (errno != ENOSYS && errno != EPERM)) return ParseKeptAttributes(text, length);
    // An older kernel, or a sandbox that filters calls it does not know.
    get_xattr_at_missing.store(true, std::memory_order_relaxed);
  }
  // getxattr follows a link at the last name, unlike the call above.
  return KeptAttributes(folder / name);
}

void KeepAttributes(int fd, const fs::path& host, DWORD attributes) {
  attributes &= kKeptAttributes;
  // No kept bits removes the attribute instead of storing "0"; failures of these calls, such as
  // the attribute not existing, are ignored.
  if (attributes == 0) {
    if (fd >= 0) fremovexattr(fd, kAttributesName);
    else removexattr(host.c_str(), kAttributesName);
    return;
  }
  // Stored as decimal: hidden (0x2) with archive (0x20) is kept as "34".
  std::string text = std::to_string(attributes);
  if (fd >= 0) fsetxattr(fd, kAttributesName, text.data(), text.size(), 0);
  else setxattr(host.c_str(), kAttributesName, text.data(), text.size(), 0);
}

DWORD AttributesOf(const struct stat& info, std::string_view name, bool below_read_only_link, DWORD kept) {
  DWORD attributes = kept & kKeptAttributes;
  if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // A name starting with a dot is hidden whatever the kept bits say.
  if (!name.empty() && name.front() == '.') attributes |= FILE_ATTRIBUTE_HIDDEN;
  // A folder is read-only only below a read-only link; its own mode bits are not consulted.
  if (below_read_only_link || (!S_ISDIR(info.st_mode) && !(info.st_mode & S_IWUSR)))
    attributes |= FILE_ATTRIBUTE_READONLY;
  // A writable file with no dot and no kept bits gets FILE_ATTRIBUTE_NORMAL, never 0.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

dev_t RootDevice() {
  struct stat root;
  // 0 when the root cannot be examined; then every file whose device is nonzero takes the device
  // mixing in ObjectIdOf.
  return stat(Device::Current().Root().c_str(), &root) == 0 ? root.st_dev : dev_t{0};
}

DWORD ObjectIdOf(const struct stat& info, dev_t root_device) {
  uint64_t inode = static_cast<uint64_t>(info.st_ino);
  // Folds the 64-bit inode into 32 bits: inode 0x100000002 gives 0x2 ^ 0x1 = 3.
  uint32_t id = static_cast<uint32_t>(inode ^ (inode >> 32));
  // Files on another file system (behind a device link) are told apart by their device.
  if (info.st_dev != root_device) {
    // The device number is scrambled by multiplication and its high 32 bits are mixed in, so equal
    // inodes on different file systems usually differ.
    uint64_t device = static_cast<uint64_t>(info.st_dev) * 0x9E3779B97F4A7C15ull;
    id ^= static_cast<uint32_t>(device >> 32);
  }
  // A result of 0 is mapped to 1, so an id is never 0.
  return id ? id : 1;
}

}  // namespace ce
