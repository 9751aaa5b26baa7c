// Named events in the device's runtime folder.
//
// Files, in <runtime>/events/: "<hash>-<n>.fifo" holds the state (see event.h) and
// "<hash>-<n>.shared" the EventShared record; <hash> is a hash of the name, <n> tells apart
// names whose hashes meet. Every process that holds the event keeps a shared flock on its
// FIFO, so a process that gets an exclusive one knows that nobody holds the event and may
// make it anew (or reuse the slot for another name). Opening and making happen under the
// folder's lock file, so two processes never make the same name twice.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "kernel/device.h"
#include "kernel/event.h"
#include "kernel/process_records.h"

namespace ce {
namespace {

constexpr uint32_t kSharedMagic = 0x45564E54;  // "EVNT"
constexpr int kSlotsPerHash = 16;

std::string NameHash(std::u16string_view name) {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a over the UTF-16 code units
  for (char16_t c : name) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 1099511628211ull;
    hash ^= static_cast<uint8_t>(c >> 8);
    hash *= 1099511628211ull;
  }
  char text[17];
  snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// The events of this process by device and name, so that a second open in the same process
// shares the first one's descriptors.
struct LiveEvents {
  std::mutex mutex;
  std::map<std::pair<std::string, std::u16string>, std::weak_ptr<EventObject>> by_name;
};

LiveEvents& Live() {
  static LiveEvents* live = new LiveEvents;
  return *live;
}

}  // namespace

class NamedEventFolder {
 public:
  explicit NamedEventFolder(fs::path folder) : folder_(std::move(folder)) {}

  Result<EventObject::Named> Open(std::u16string_view name, EventReset reset,
                                  EventInitialState initial, EventObject::IfMissing if_missing) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return Error{ERROR_ACCESS_DENIED};
    FileDescriptor folder_lock(open((folder_ / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (folder_lock.get() < 0) return Error{ErrorFromErrno(errno)};
    while (flock(folder_lock.get(), LOCK_EX) != 0) {
      if (errno != EINTR) return Error{ERROR_ACCESS_DENIED};
    }

    // Slots are made in order, so the first slot without files ends the search; a slot whose
    // event nobody holds any more may be taken again.
    const std::string hash = NameHash(name);
    int free_slot = -1;
    int slot = 0;
    for (; slot < kSlotsPerHash; ++slot) {
      Result<Slot> found = OpenSlot(hash, slot, SlotFiles::MustExist);
      if (!found) {
        if (found.code() == ERROR_FILE_NOT_FOUND) break;
        return found.error();
      }
      Slot& existing = *found;
      if (flock(existing.fifo.get(), LOCK_EX | LOCK_NB) == 0) {
        flock(existing.fifo.get(), LOCK_UN);  // nobody holds it; the folder lock keeps it so
        if (free_slot < 0) free_slot = slot;
        continue;
      }
      if (existing.HoldsName(name)) {
        while (flock(existing.fifo.get(), LOCK_SH) != 0 && errno == EINTR) {
        }
        return EventObject::Named{existing.Adopt(), EventObject::Disposition::Opened};
      }
    }
    if (if_missing == EventObject::IfMissing::Fail) return Error{ERROR_FILE_NOT_FOUND};
    if (free_slot < 0) {
      if (slot >= kSlotsPerHash) return Error{ERROR_TOO_MANY_OPEN_FILES};
      free_slot = slot;
    }

    Slot made = CE_TRY(OpenSlot(hash, free_slot, SlotFiles::Create));
    if (flock(made.fifo.get(), LOCK_EX | LOCK_NB) != 0) return Error{ERROR_ACCESS_DENIED};
    EventShared* shared = made.shared;
    shared->manual_reset = reset == EventReset::Manual;
    shared->waiters.store(0);
    shared->name_length = static_cast<uint32_t>(name.size());
    std::memcpy(shared->name, name.data(), name.size() * sizeof(char16_t));
    shared->magic = kSharedMagic;
    auto event = made.Adopt();
    // Nobody holds the FIFO, so the host has already dropped any byte it held.
    event->DrainLocked();
    if (initial == EventInitialState::Signalled) event->PutByteLocked();
    flock(event->read_fd_, LOCK_SH);  // from now on others see it held
    return EventObject::Named{event, EventObject::Disposition::Created};
  }

 private:
  enum class SlotFiles { MustExist, Create };

  struct Slot {
    FileDescriptor fifo;
    FileDescriptor shared_fd;
    EventShared* shared = nullptr;

    Slot() = default;
    Slot(Slot&& other) noexcept
        : fifo(other.fifo.release()), shared_fd(other.shared_fd.release()), shared(other.shared) {
      other.shared = nullptr;
    }
    ~Slot() {
      if (shared) munmap(shared, sizeof(EventShared));
    }

    bool HoldsName(std::u16string_view name) const {
      return shared->magic == kSharedMagic && shared->name_length == name.size() &&
             std::memcmp(shared->name, name.data(), name.size() * sizeof(char16_t)) == 0;
    }

    std::shared_ptr<EventObject> Adopt() {
      std::shared_ptr<EventObject> event(new EventObject);
      event->read_fd_ = fifo.release();
      event->write_fd_ = event->read_fd_;
      event->shared_fd_ = shared_fd.release();
      event->shared_ = shared;
      shared = nullptr;
      return event;
    }
  };

  Result<Slot> OpenSlot(const std::string& hash, int index, SlotFiles files) {
    const bool create = files == SlotFiles::Create;
    fs::path base = folder_ / (hash + "-" + std::to_string(index));
    fs::path fifo_path = base;
    fifo_path += ".fifo";
    fs::path shared_path = base;
    shared_path += ".shared";

    Slot slot;
    slot.shared_fd = FileDescriptor(
        open(shared_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600));
    if (slot.shared_fd.get() < 0)
      return Error{errno == ENOENT ? static_cast<DWORD>(ERROR_FILE_NOT_FOUND) : ErrorFromErrno(errno)};
    struct stat info;
    if (fstat(slot.shared_fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return Error{ERROR_ACCESS_DENIED};
    if (static_cast<size_t>(info.st_size) < sizeof(EventShared) &&
        ftruncate(slot.shared_fd.get(), sizeof(EventShared)) != 0)
      return Error{ErrorFromErrno(errno)};
    slot.fifo = FileDescriptor(CE_TRY(OpenFifo(fifo_path, files)));
    void* mapped = mmap(nullptr, sizeof(EventShared), PROT_READ | PROT_WRITE, MAP_SHARED,
                        slot.shared_fd.get(), 0);
    if (mapped == MAP_FAILED) return Error{ErrorFromErrno(errno)};
    slot.shared = static_cast<EventShared*>(mapped);
    return slot;
  }

  static Result<int> OpenFifo(const fs::path& path, SlotFiles files) {
    const bool create = files == SlotFiles::Create;
    for (int attempt = 0; attempt < 2; ++attempt) {
      int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
      if (fd >= 0) {
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) return fd;
        close(fd);
        // Something else took the FIFO's name: only a maker may clear it.
        if (!create || unlink(path.c_str()) != 0) return Error{ERROR_ACCESS_DENIED};
      } else if (errno != ENOENT && errno != ELOOP) {
        return Error{ErrorFromErrno(errno)};
      } else if (errno == ELOOP) {
        if (!create || unlink(path.c_str()) != 0) return Error{ERROR_ACCESS_DENIED};
      }
      if (!create) return Error{ERROR_FILE_NOT_FOUND};
      if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) return Error{ErrorFromErrno(errno)};
    }
    return Error{ERROR_ACCESS_DENIED};
  }

  fs::path folder_;
};

Result<EventObject::Named> EventObject::OpenNamed(std::u16string_view name, EventReset reset,
                                                  EventInitialState initial, IfMissing if_missing) {
  if (name.empty() || name.size() > MAX_PATH) return Error{ERROR_INVALID_PARAMETER};
  const Device& device = Device::Current();
  RegisterDeviceProcess(device);
  LiveEvents& live = Live();
  std::lock_guard lock(live.mutex);
  auto key = std::make_pair(device.RuntimeDir().string(), std::u16string(name));
  if (auto found = live.by_name.find(key); found != live.by_name.end()) {
    if (auto event = found->second.lock()) return Named{event, Disposition::Opened};
    live.by_name.erase(found);
  }
  Named named = CE_TRY(NamedEventFolder(device.RuntimeDir() / "events").Open(name, reset, initial, if_missing));
  live.by_name[key] = named.event;
  // Forget names whose events are gone, so the map stays as small as the live events.
  for (auto it = live.by_name.begin(); it != live.by_name.end();)
    it = it->second.expired() ? live.by_name.erase(it) : std::next(it);
  return named;
}

}  // namespace ce
