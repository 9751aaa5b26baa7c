// File mappings: views of a file, or of memory backed by nothing but the pagefile
// (INVALID_HANDLE_VALUE), read-only or read-write, placed in memory with mmap. A view lives
// on after the mapping and the file are closed, until UnmapViewOfFile.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "kernel/file_support.h"

namespace ce {
namespace {

constexpr uint64_t kAllocationGranularity = 64 * 1024;

class MappingObject : public KernelObject {
 public:
  MappingObject(int fd, bool writable, uint64_t size) : fd_(fd), writable_(writable), size_(size) {}
  ~MappingObject() override { close(fd_); }
  MappingObject(const MappingObject&) = delete;
  MappingObject& operator=(const MappingObject&) = delete;

  int fd() const { return fd_; }
  bool Writable() const { return writable_; }
  uint64_t Size() const { return size_; }

 private:
  int fd_;  // a descriptor of the mapping's own, so that closing the file does not matter
  bool writable_;
  uint64_t size_;
};

// The views this process has made, by base address.
struct ViewRegistry {
  std::mutex mutex;
  std::map<uintptr_t, size_t> views;
};

ViewRegistry& Views() {
  static ViewRegistry* registry = new ViewRegistry;
  return *registry;
}

Result<HANDLE> CreateMapping(HANDLE file_handle, DWORD protect, DWORD size_high, DWORD size_low,
                             LPCWSTR name) {
  if (name) return Error{ERROR_NOT_SUPPORTED};  // mappings shared by name are not offered
  // SEC_* flags say how memory is committed; only the page protection matters here.
  DWORD page = protect & 0xFF;
  if (page != PAGE_READONLY && page != PAGE_READWRITE && page != PAGE_WRITECOPY)
    return Error{ERROR_INVALID_PARAMETER};
  const bool writable = page == PAGE_READWRITE;
  uint64_t size = (static_cast<uint64_t>(size_high) << 32) | size_low;

  int fd;
  if (file_handle == INVALID_HANDLE_VALUE) {
    if (size == 0) return Error{ERROR_INVALID_PARAMETER};
    fd = memfd_create("ce-mapping", MFD_CLOEXEC);
    if (fd < 0) return ErrnoError(errno);
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
      close(fd);
      return Error{ERROR_NOT_ENOUGH_MEMORY};
    }
  } else {
    auto file = CE_TRY(LookupFile(file_handle));
    if (!file->CanRead() || (writable && !file->CanWrite())) return Error{ERROR_ACCESS_DENIED};
    struct stat info;
    if (fstat(file->fd(), &info) != 0) return ErrnoError(errno);
    uint64_t file_size = static_cast<uint64_t>(info.st_size);
    if (size == 0) {
      if (file_size == 0) return Error{ERROR_FILE_INVALID};  // nothing to map
      size = file_size;
    }
    fd = fcntl(file->fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return ErrnoError(errno);
    // A larger mapping grows the file when it may be written, and cannot be made otherwise.
    if (size > file_size) {
      if (!writable) {
        close(fd);
        return Error{ERROR_ACCESS_DENIED};
      }
      if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        int error = errno;
        close(fd);
        return ErrnoError(error);
      }
    }
  }
  auto mapping = std::make_shared<MappingObject>(fd, writable, size);
  uintptr_t handle = HandleTable::Instance().Insert(HandleKind::FileMapping, std::move(mapping));
  if (!handle) return Error{ERROR_TOO_MANY_OPEN_FILES};
  return reinterpret_cast<HANDLE>(handle);
}

Result<void*> MapView(HANDLE mapping_handle, DWORD desired_access, DWORD offset_high,
                      DWORD offset_low, SIZE_T count) {
  auto mapping = HandleTable::Instance().Lookup<MappingObject>(mapping_handle, HandleKind::FileMapping);
  if (!mapping) return Error{ERROR_INVALID_HANDLE};
  // FILE_MAP_COPY shares its bit with the query right inside FILE_MAP_ALL_ACCESS: a private
  // copy is meant only when it is asked for alone.
  const bool copy = desired_access == FILE_MAP_COPY;
  const bool write = (desired_access & FILE_MAP_WRITE) && !copy;
  if (!(desired_access & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY)))
    return Error{ERROR_INVALID_PARAMETER};
  if (write && !mapping->Writable()) return Error{ERROR_ACCESS_DENIED};
  uint64_t offset = (static_cast<uint64_t>(offset_high) << 32) | offset_low;
  if (offset % kAllocationGranularity != 0) return Error{ERROR_MAPPED_ALIGNMENT};
  if (offset >= mapping->Size()) return Error{ERROR_INVALID_PARAMETER};
  uint64_t length = count ? static_cast<uint64_t>(count) : mapping->Size() - offset;
  if (length > mapping->Size() - offset) return Error{ERROR_INVALID_PARAMETER};
  if (length > SIZE_MAX) return Error{ERROR_NOT_ENOUGH_MEMORY};

  int protection = PROT_READ | ((write || copy) ? PROT_WRITE : 0);
  int sharing = copy ? MAP_PRIVATE : MAP_SHARED;
  void* view = mmap(nullptr, static_cast<size_t>(length), protection, sharing, mapping->fd(),
                    static_cast<off_t>(offset));
  if (view == MAP_FAILED) return Error{ERROR_NOT_ENOUGH_MEMORY};
  ViewRegistry& views = Views();
  std::lock_guard lock(views.mutex);
  views.views[reinterpret_cast<uintptr_t>(view)] = static_cast<size_t>(length);
  return view;
}

Status Unmap(LPCVOID base) {
  ViewRegistry& views = Views();
  std::lock_guard lock(views.mutex);
  auto found = views.views.find(reinterpret_cast<uintptr_t>(base));
  if (found == views.views.end()) return Error{ERROR_INVALID_ADDRESS};
  munmap(const_cast<void*>(base), found->second);
  views.views.erase(found);
  return Ok();
}

// Writes back the pages of a view, from any address inside it.
Status FlushView(LPCVOID address, SIZE_T count) {
  ViewRegistry& views = Views();
  std::lock_guard lock(views.mutex);
  uintptr_t where = reinterpret_cast<uintptr_t>(address);
  auto after = views.views.upper_bound(where);
  if (after == views.views.begin()) return Error{ERROR_INVALID_ADDRESS};
  auto view = std::prev(after);
  uintptr_t end = view->first + view->second;
  if (where >= end) return Error{ERROR_INVALID_ADDRESS};
  uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t start = where & ~(page - 1);
  uintptr_t stop = (count == 0 || count > end - where) ? end : where + count;
  if (msync(reinterpret_cast<void*>(start), stop - start, MS_SYNC) != 0) return ErrnoError(errno);
  return Ok();
}

}  // namespace
}  // namespace ce

extern "C" HANDLE CreateFileMappingW(HANDLE hFile, LPSECURITY_ATTRIBUTES /*lpFileMappingAttributes*/,
                                     DWORD flProtect, DWORD dwMaximumSizeHigh,
                                     DWORD dwMaximumSizeLow, LPCWSTR lpName) {
  ce::Result<HANDLE> handle =
      ce::CreateMapping(hFile, flProtect, dwMaximumSizeHigh, dwMaximumSizeLow, lpName);
  if (!handle.ok()) return ce::Fail<HANDLE>(handle.code(), nullptr);
  SetLastError(ERROR_SUCCESS);
  return *handle;
}

extern "C" LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess,
                                DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                                SIZE_T dwNumberOfBytesToMap) {
  ce::Result<void*> view = ce::MapView(hFileMappingObject, dwDesiredAccess, dwFileOffsetHigh,
                                       dwFileOffsetLow, dwNumberOfBytesToMap);
  if (!view.ok()) return ce::Fail<LPVOID>(view.code(), nullptr);
  return *view;
}

extern "C" BOOL FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T dwNumberOfBytesToFlush) {
  ce::Status done = ce::FlushView(lpBaseAddress, dwNumberOfBytesToFlush);
  return done.ok() ? TRUE : ce::Fail(done.error());
}

extern "C" BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  ce::Status done = ce::Unmap(lpBaseAddress);
  return done.ok() ? TRUE : ce::Fail(done.error());
}
