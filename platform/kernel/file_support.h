// What the file functions share: the kernel object behind a file handle, the host's errors in
// the handheld's codes, host times as FILETIMEs, and attributes from host file information.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string_view>

#include "ce/files.h"
#include "kernel/handle_table.h"
#include "kernel/result.h"

namespace ce {

namespace fs = std::filesystem;

enum class FileAccess : uint8_t { None = 0, Read = 1, Write = 2, ReadWrite = 3 };

// An open file: owns its host descriptor, whose own offset is the file pointer.
class FileObject : public KernelObject {
 public:
  FileObject(int fd, FileAccess access, fs::path host) : fd_(fd), access_(access), host_(std::move(host)) {}
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd() const { return fd_; }
  bool CanRead() const { return static_cast<int>(access_) & static_cast<int>(FileAccess::Read); }
  bool CanWrite() const { return static_cast<int>(access_) & static_cast<int>(FileAccess::Write); }
  const fs::path& HostPath() const { return host_; }

 private:
  int fd_;
  FileAccess access_;
  fs::path host_;
};

Result<std::shared_ptr<FileObject>> LookupFile(HANDLE handle);

// The handheld's code for a host errno.
DWORD ErrorFromErrno(int error);
inline Error ErrnoError(int error) { return Error{ErrorFromErrno(error)}; }

// A path argument of an API function, read up to its terminator but never further than a
// path can be long: a longer one is refused without reading on.
Result<std::u16string_view> PathArgument(LPCWSTR path);

// Opens a host path that the path mapping resolved, which holds no link: a link swapped in
// since then, anywhere along the path, makes the open fail (ELOOP, reported as
// ERROR_ACCESS_DENIED) instead of leading elsewhere. Returns the descriptor or -1 with errno.
int OpenResolved(const fs::path& host, int flags, mode_t mode = 0);

// Host time to the handheld's FILETIME (100-nanosecond steps since 1601, UTC).
FILETIME ToFileTime(const struct timespec& time);

struct FileTimes {
  FILETIME creation;
  FILETIME last_access;
  FILETIME last_write;
};
// The creation time is the host's birth time where the file system keeps one, else the last
// change of the file's contents.
FileTimes TimesOf(int dirfd, const char* path, const struct stat& info);

// A file's status and times from one look at it (statx), as a directory walk wants them:
// `name` relative to the open folder `dirfd` (or AT_FDCWD). False with errno set on failure.
struct HostFileStatus {
  struct stat info;
  FileTimes times;
};
enum class Links { kLeave, kFollow };
bool StatusAt(int dirfd, const char* name, Links links, HostFileStatus* status);

// The handheld's attributes of a host file. Hidden: the handheld name starts with a dot, or
// the file keeps it. Read-only: the owner may not write it, or it lies below a read-only
// device link. Hidden, system and archive are kept with the file (an extended attribute);
// a host without them keeps none. A file with none of these is FILE_ATTRIBUTE_NORMAL.
DWORD AttributesOf(const struct stat& info, std::string_view name, bool below_read_only_link,
                   DWORD kept = 0);
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
DWORD KeptAttributes(const fs::path& host);
// The same for the entry `name` of the open folder `dirfd` (whose host path is `folder`),
// without walking the whole path again where the host can.
DWORD KeptAttributesAt(int dirfd, const char* name, const fs::path& folder);
// Keeps the kept bits of `attributes` with the file (by descriptor when fd >= 0).
void KeepAttributes(int fd, const fs::path& host, DWORD attributes);

// The object store's identifier of a file: stable for as long as the file lives, taken from
// its inode (unique among the files on the root's file system, given as root_device).
DWORD ObjectIdOf(const struct stat& info, dev_t root_device);
dev_t RootDevice();

}  // namespace ce
