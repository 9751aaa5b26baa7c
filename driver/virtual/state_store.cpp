/*
 * Keeps the printer state in one file of a folder, which processes share through an exclusive lock
 * on a separate lock file held for the whole of each Load and Update. ReadIfChanged parses the
 * file again only when its stamp differs from the one last read. Update changes a copy, writes it
 * to a temporary file renamed over the state file, and adopts the copy only after that succeeds.
 */
#include "driver/virtual/state_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "kernel/device.h"

namespace orb60 {
namespace {

constexpr const char* kStateFile = "state";
constexpr const char* kLockFile = "lock";
// 4 << 20 is 4194304 bytes; a larger state file is never parsed and reads as a default state.
constexpr std::uintmax_t kMaxStateFile = 4 << 20;

// An exclusive lock on the folder's lock file for the life of the object.
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder) {
    fd_ = open((folder / kLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

ce::Status WriteAtomically(const fs::path& target, const std::string& text) {
  fs::path temporary = target;
  // The process id in the name keeps processes that write at once apart, e.g. state.new-4711 for
  // process 4711.
  temporary += ".new-" + std::to_string(getpid());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return ce::Error{ERROR_ACCESS_DENIED};
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      unlink(temporary.c_str());
      return ce::Error{ERROR_DISK_FULL};
    }
    done += size_t(n);
  }
  close(fd);
  // rename replaces the target in one step, so a reader sees either the old file or the whole new
  // one.
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return ce::Error{ERROR_ACCESS_DENIED};
  }
  return ce::Ok();
}

}  // namespace

ce::Result<std::unique_ptr<FileStateStore>> FileStateStore::ForCurrentDevice() {
  return InFolder(ce::Device::Current().Root() / ".orb60");
}

ce::Result<std::unique_ptr<FileStateStore>> FileStateStore::InFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Errors of create_directories are not returned: the folder counts whenever it exists
  // afterwards, also if it existed before, and a path naming a regular file fails here.
  if (!fs::is_directory(folder, ec)) return ce::Error{ERROR_PATH_NOT_FOUND};
  return std::unique_ptr<FileStateStore>(new FileStateStore(folder));
}

void FileStateStore::ReadIfChanged() {
  fs::path file = folder_ / kStateFile;
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) {
    if (read_stamp_) state_ = PrinterState();
    // The empty stamp has size -1, which no stat result gives, so a file that appears later never
    // matches it and is read.
    read_stamp_ = Stamp{};
    return;
  }
  // Nanoseconds from seconds and remainder, e.g. 5 s and 250 ns give 5000000250; a change of
  // inode, size or this time causes a new parse.
  Stamp stamp{info.st_ino, info.st_size,
              static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec};
  if (read_stamp_ && *read_stamp_ == stamp) return;
  read_stamp_ = stamp;
  if (std::uintmax_t(info.st_size) > kMaxStateFile) {
    state_ = PrinterState();
    return;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  state_ = PrinterState::Parse(text.str());
}

const PrinterState& FileStateStore::Load() {
  FolderLock lock(folder_);
  ReadIfChanged();
  return state_;
}

ce::Status FileStateStore::Update(const std::function<void(PrinterState&)>& change) {
  FolderLock lock(folder_);
  if (!lock.ok()) return ce::Error{ERROR_ACCESS_DENIED};
  ReadIfChanged();
  // Working on a copy leaves state_ as it was when the write fails.
  PrinterState changed = state_;
  change(changed);
  CE_TRY_STATUS(WriteAtomically(folder_ / kStateFile, changed.Serialize()));
  state_ = std::move(changed);
  read_stamp_.reset();  // the next Load takes the file's new stamp
  return ce::Ok();
}

}  // namespace orb60
