// Shortcut files, written and read through the device's files so that its path rules hold.
// The text is 8-bit in the system's ANSI code page, with no terminating zero.
#include <string>
#include <vector>

#include "aygshell/shortcut_format.h"
#include "ce/codepages.h"
#include "ce/files.h"
#include "ce/shellapi.h"
#include "ce/text.h"

using namespace ce;
using namespace ce::aygshell;

namespace {

// Closes the handle when it goes out of scope; both INVALID_HANDLE_VALUE and null count as no
// handle.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (ok()) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  void Close() {
    if (ok()) CloseHandle(handle_);
    // Resetting to INVALID_HANDLE_VALUE stops the destructor from closing the handle a second
    // time.
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

Result<std::string> ToAnsi(const std::u16string& text) {
  // The first call only measures. Passing an explicit length means no terminating zero is
  // converted. Empty text measures 0 and fails, but FormatShortcut never yields empty text.
  int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr,
                                 0, nullptr, nullptr);
  // Falls back to ERROR_INVALID_PARAMETER when the converter left no error code.
  if (size <= 0) return Error{GetLastError() ? GetLastError() : DWORD{ERROR_INVALID_PARAMETER}};
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

Result<std::u16string> FromAnsi(const std::string& bytes) {
  // Empty bytes return empty text without calling the converter, and ParseShortcut then rejects
  // it.
  if (bytes.empty()) return std::u16string();
  int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()),
                                 nullptr, 0);
  if (size <= 0) return Error{ERROR_INVALID_DATA};
  std::u16string text(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return text;
}

Result<std::u16string> ReadShortcutTarget(LPCWSTR shortcut) {
  FileHandle file(CreateFileW(shortcut, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr));
  if (!file.ok()) return Error{GetLastError()};
  DWORD size = GetFileSize(file.get(), nullptr);
  // 0xFFFFFFFF is GetFileSize's failure value; files larger than kMaxShortcutFile are rejected
  // before the buffer is allocated.
  if (size == 0xFFFFFFFFu || size > kMaxShortcutFile) return Error{ERROR_INVALID_DATA};
  std::string bytes(size, '\0');
  DWORD read = 0;
  if (size && !ReadFile(file.get(), bytes.data(), size, &read, nullptr)) return Error{GetLastError()};
  // ReadFile may read fewer bytes than asked, and only those are kept. An empty file skips the
  // read and then fails in ParseShortcut.
  bytes.resize(read);
  std::u16string text = CE_TRY(FromAnsi(bytes));
  return ParseShortcut(text);
}

Status WriteShortcut(LPCWSTR shortcut, const std::u16string& target) {
  std::u16string text = CE_TRY(FormatShortcut(target));
  std::string bytes = CE_TRY(ToAnsi(text));
  // CREATE_NEW fails when the file already exists, so an existing shortcut is never overwritten.
  FileHandle file(CreateFileW(shortcut, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.ok()) return Error{GetLastError()};
  DWORD written = 0;
  BOOL ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // A write that succeeds but comes up short reports ERROR_WRITE_FAULT.
  DWORD error = ok ? ERROR_WRITE_FAULT : GetLastError();
  if (ok && written == bytes.size()) return Ok();
  // Half a shortcut is no shortcut.
  file.Close();
  // The handle is closed first because the file was opened with no sharing and could not be
  // deleted while open.
  DeleteFileW(shortcut);
  return Error{error};
}

}  // namespace

extern "C" DWORD SHCreateShortcut(LPWSTR szShortcut, LPWSTR szTarget) {
  if (!szShortcut || !szTarget) return Fail(ERROR_INVALID_PARAMETER);
  // Reading at most one character past the limit is enough: a longer target measures 1025, and
  // FormatShortcut rejects it without scanning the rest.
  std::u16string target(szTarget, wcsnlen(szTarget, kMaxShortcutTarget + 1));
  Status written = WriteShortcut(szShortcut, target);
  if (!written) return Fail(written.error());
  return TRUE;
}

extern "C" BOOL SHGetShortcutTarget(LPCWSTR szShortcut, LPWSTR szTarget, int cbMax) {
  if (!szShortcut || !szTarget || cbMax <= 0) return Fail(ERROR_INVALID_PARAMETER);
  Result<std::u16string> target = ReadShortcutTarget(szShortcut);
  if (!target) return Fail(target.error());
  // cbMax is compared with the character count and must leave room for the terminator: a
  // 10-character target needs cbMax of at least 11.
  if (target->size() >= static_cast<size_t>(cbMax)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  target->copy(szTarget, target->size());
  szTarget[target->size()] = 0;
  return TRUE;
}
