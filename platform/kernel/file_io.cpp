// Reading, writing and positioning open files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "kernel/file_support.h"

namespace ce {
namespace {

// Reading repeats until count bytes have arrived or the file ends, and an interrupted read is
// retried from where it stopped.
Result<DWORD> Read(HANDLE handle, void* buffer, DWORD count, LPOVERLAPPED overlapped) {
  auto file = CE_TRY(LookupFile(handle));
  if (overlapped) return Error{ERROR_INVALID_PARAMETER};  // the handheld has no overlapped I/O
  if (!file->CanRead()) return Error{ERROR_ACCESS_DENIED};
  // A zero count with a null buffer is allowed and reports 0 bytes.
  if (count && !buffer) return Error{ERROR_INVALID_PARAMETER};
  DWORD done = 0;
  while (done < count) {
    ssize_t got = read(file->fd(), static_cast<char*>(buffer) + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    // EIO becomes ERROR_READ_FAULT and other errno values are translated. Bytes read earlier in
    // the same call are not reported, because the error replaces the count.
    if (got < 0) return Error{errno == EIO ? static_cast<DWORD>(ERROR_READ_FAULT) : ErrorFromErrno(errno)};
    if (got == 0) break;  // end of file: a short count, and success
    done += static_cast<DWORD>(got);
  }
  return done;
}

// Writing repeats until all count bytes are written, and each short write continues from the
// offset it reached.
Result<DWORD> Write(HANDLE handle, const void* buffer, DWORD count, LPOVERLAPPED overlapped) {
  auto file = CE_TRY(LookupFile(handle));
  if (overlapped) return Error{ERROR_INVALID_PARAMETER};
  if (!file->CanWrite()) return Error{ERROR_ACCESS_DENIED};
  if (count && !buffer) return Error{ERROR_INVALID_PARAMETER};
  DWORD done = 0;
  while (done < count) {
    ssize_t put = write(file->fd(), static_cast<const char*>(buffer) + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return Error{errno == EIO ? static_cast<DWORD>(ERROR_WRITE_FAULT) : ErrorFromErrno(errno)};
    done += static_cast<DWORD>(put);
  }
  return done;
}

// The size comes from fstat on the open descriptor, so it reflects writes made through this
// handle.
Result<uint64_t> SizeOf(HANDLE handle) {
  auto file = CE_TRY(LookupFile(handle));
  struct stat info;
  if (fstat(file->fd(), &info) != 0) return ErrnoError(errno);
  return static_cast<uint64_t>(info.st_size);
}

// The new position, 64-bit when the high part is given, else the 32-bit distance taken as
// signed. A position before the start is ERROR_NEGATIVE_SEEK and leaves the pointer alone.
Result<int64_t> Seek(HANDLE handle, LONG distance_low, PLONG distance_high, DWORD method) {
  auto file = CE_TRY(LookupFile(handle));
  // With a high part, the low word is taken as unsigned: a high of 0 and a low of -1 give
  // 4294967295, while a high of -1 and a low of -16 give -16. Without a high part, a low of -16 is
  // sign-extended to -16.
  int64_t distance = distance_high ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distance_high)) << 32) |
                                                          static_cast<uint32_t>(distance_low))
                                   : static_cast<int64_t>(distance_low);
  int64_t origin;
  switch (method) {
    case FILE_BEGIN:
      origin = 0;
      break;
    case FILE_CURRENT: {
      // FILE_CURRENT asks the descriptor for its present offset.
      off_t current = lseek(file->fd(), 0, SEEK_CUR);
      if (current < 0) return ErrnoError(errno);
      origin = current;
      break;
    }
    case FILE_END: {
      struct stat info;
      if (fstat(file->fd(), &info) != 0) return ErrnoError(errno);
      // FILE_END counts from the current size, so a distance of 0 lands exactly at the end.
      origin = info.st_size;
      break;
    }
    default:
      return Error{ERROR_INVALID_PARAMETER};
  }
  int64_t position;
  // A sum that would overflow 64 bits is rejected as a bad parameter.
  if (__builtin_add_overflow(origin, distance, &position)) return Error{ERROR_INVALID_PARAMETER};
  // For example, a current position of 10 and a distance of -16 give -6. The pointer is left where
  // it was, because lseek has not run yet.
  if (position < 0) return Error{ERROR_NEGATIVE_SEEK};
  // Without a high part the caller can only receive a 32-bit position.
  if (!distance_high && position > static_cast<int64_t>(std::numeric_limits<DWORD>::max()))
    return Error{ERROR_INVALID_PARAMETER};
  // Every check has passed by this point, so the pointer moves only when the position will be
  // returned.
  if (lseek(file->fd(), position, SEEK_SET) < 0) return ErrnoError(errno);
  return position;
}

// The file is cut or extended to the current pointer, so a pointer past the end grows the file.
Status SetEnd(HANDLE handle) {
  auto file = CE_TRY(LookupFile(handle));
  if (!file->CanWrite()) return Error{ERROR_ACCESS_DENIED};
  off_t position = lseek(file->fd(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd(), position) != 0) return ErrnoError(errno);
  return Ok();
}

Status Flush(HANDLE handle) {
  auto file = CE_TRY(LookupFile(handle));
  if (!file->CanWrite()) return Error{ERROR_ACCESS_DENIED};
  // fdatasync writes the data and the metadata needed to read it back, but not every timestamp.
  if (fdatasync(file->fd()) != 0) return ErrnoError(errno);
  return Ok();
}

Result<FileTimes> Times(HANDLE handle) {
  auto file = CE_TRY(LookupFile(handle));
  struct stat info;
  if (fstat(file->fd(), &info) != 0) return ErrnoError(errno);
  // TimesOf is given the descriptor with an empty path, so the times are taken from the open file
  // and not from a name.
  return TimesOf(file->fd(), "", info);
}

}  // namespace
}  // namespace ce

using ce::Fail;

extern "C" BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                         LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  // The count is zeroed first, so a failing call still leaves 0 in the caller's variable.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  ce::Result<DWORD> read = ce::Read(hFile, lpBuffer, nNumberOfBytesToRead, lpOverlapped);
  if (!read.ok()) return Fail(read.error());
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = *read;
  return TRUE;
}

extern "C" BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                          LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  ce::Result<DWORD> written = ce::Write(hFile, lpBuffer, nNumberOfBytesToWrite, lpOverlapped);
  if (!written.ok()) return Fail(written.error());
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = *written;
  return TRUE;
}

// A size whose low word is 0xFFFFFFFF is told from a failure by the last error, which is
// cleared on success.
extern "C" DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  ce::Result<uint64_t> size = ce::SizeOf(hFile);
  // Failure returns INVALID_FILE_SIZE, and Fail sets the last error.
  if (!size.ok()) return Fail(size.code(), INVALID_FILE_SIZE);
  // The high word is stored only when the caller passes somewhere to put it.
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(*size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(*size);
}

extern "C" DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                DWORD dwMoveMethod) {
  ce::Result<int64_t> position =
      ce::Seek(hFile, lDistanceToMove, lpDistanceToMoveHigh, dwMoveMethod);
  if (!position.ok()) return Fail(position.code(), INVALID_SET_FILE_POINTER);
  // The high word of the new position is written back into the caller's own high-distance
  // variable.
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(*position >> 32);
  SetLastError(ERROR_SUCCESS);
  // Only the low 32 bits are returned, so a position of 0x100000004 returns 4, with 1 in the high
  // word.
  return static_cast<DWORD>(*position);
}

extern "C" BOOL SetEndOfFile(HANDLE hFile) {
  ce::Status done = ce::SetEnd(hFile);
  return done.ok() ? TRUE : Fail(done.error());
}

extern "C" BOOL FlushFileBuffers(HANDLE hFile) {
  ce::Status done = ce::Flush(hFile);
  return done.ok() ? TRUE : Fail(done.error());
}

extern "C" BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                            LPFILETIME lpLastWriteTime) {
  ce::Result<ce::FileTimes> times = ce::Times(hFile);
  if (!times.ok()) return Fail(times.error());
  // Each time is optional, and a null pointer simply skips that one.
  if (lpCreationTime) *lpCreationTime = times->creation;
  if (lpLastAccessTime) *lpLastAccessTime = times->last_access;
  if (lpLastWriteTime) *lpLastWriteTime = times->last_write;
  return TRUE;
}
