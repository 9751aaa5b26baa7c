/*
 * Keeps the texts of system error codes in one process-wide map from code to message, filled with
 * built-in texts on first use and extended or overwritten by RegisterSystemMessage.
 * SystemMessageText looks a code up and returns the text with a carriage return and line feed
 * added; stored texts never hold that break. Both functions reach the map through Table() and hold
 * its mutex for every read and write, so they may be called from any thread.
 */
#include "kernel/message_table.h"

#include <map>
#include <mutex>

#include "ce/errors.h"

namespace ce {
namespace {

// The map and the mutex guarding it; the only instance is the one Table() makes.
struct MessageTable {
  std::mutex mutex;
  // Keyed by error code; std::map keeps one text per code, so registering a code again replaces
  // its text.
  std::map<DWORD, std::u16string> texts;
};

// Builds the table on the first call. C++ runs the initializing lambda once, even when several
// threads call at the same moment. The table is allocated and never deleted, so it stays usable
// for the whole life of the process, including during static destruction.
MessageTable& Table() {
  static MessageTable* table = [] {
    auto* made = new MessageTable;
    // The built-in texts, stored without their line break. Inserts such as %1 and %2 are kept as
    // written and are not expanded here.
    const std::pair<DWORD, const char16_t*> kTexts[] = {
        {ERROR_SUCCESS, u"The operation completed successfully."},
        {ERROR_INVALID_FUNCTION, u"Incorrect function."},
        {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
        {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
        {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file."},
        {ERROR_ACCESS_DENIED, u"Access is denied."},
        {ERROR_INVALID_HANDLE, u"The handle is invalid."},
        {ERROR_NOT_ENOUGH_MEMORY, u"Not enough storage is available to process this command."},
        {ERROR_INVALID_DATA, u"The data is invalid."},
        {ERROR_OUTOFMEMORY, u"Not enough storage is available to complete this operation."},
        {ERROR_INVALID_DRIVE, u"The system cannot find the drive specified."},
        {ERROR_NO_MORE_FILES, u"There are no more files."},
        {ERROR_WRITE_PROTECT, u"The media is write protected."},
        {ERROR_BAD_LENGTH, u"The program issued a command but the command length is incorrect."},
        {ERROR_SHARING_VIOLATION,
         u"The process cannot access the file because it is being used by another process."},
        {ERROR_HANDLE_EOF, u"Reached the end of the file."},
        {ERROR_NOT_SUPPORTED, u"The request is not supported."},
        {ERROR_BAD_NETPATH, u"The network path was not found."},
        {ERROR_FILE_EXISTS, u"The file exists."},
        {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
        {ERROR_BROKEN_PIPE, u"The pipe has been ended."},
        {ERROR_OPEN_FAILED, u"The system cannot open the device or file specified."},
        {ERROR_DISK_FULL, u"There is not enough space on the disk."},
        {ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system."},
        {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small."},
        {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect."},
        {ERROR_MOD_NOT_FOUND, u"The specified module could not be found."},
        {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found."},
        {ERROR_NEGATIVE_SEEK,
         u"An attempt was made to move the file pointer before the beginning of the file."},
        {ERROR_DIR_NOT_EMPTY, u"The directory is not empty."},
        {ERROR_BAD_PATHNAME, u"The specified path is invalid."},
        {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
        {ERROR_BAD_EXE_FORMAT, u"%1 is not a valid Win32 application."},
        {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long."},
        {ERROR_MORE_DATA, u"More data is available."},
        {WAIT_TIMEOUT, u"The wait operation timed out."},
        {ERROR_NO_MORE_ITEMS, u"No more data is available."},
        {ERROR_DIRECTORY, u"The directory name is invalid."},
        {ERROR_NOT_OWNER, u"Attempt to release mutex not owned by caller."},
        {ERROR_MR_MID_NOT_FOUND,
         u"The system cannot find message text for message number 0x%1 in the message file for %2."},
        {ERROR_INVALID_ADDRESS, u"Attempt to access invalid address."},
        {ERROR_OPERATION_ABORTED,
         u"The I/O operation has been aborted because of either a thread exit or an application request."},
        {ERROR_IO_PENDING, u"Overlapped I/O operation is in progress."},
        {ERROR_NOACCESS, u"Invalid access to memory location."},
        {ERROR_CANTOPEN, u"The configuration registry key could not be opened."},
        {ERROR_CANTREAD, u"The configuration registry key could not be read."},
        {ERROR_CANTWRITE, u"The configuration registry key could not be written."},
        {ERROR_KEY_DELETED, u"Illegal operation attempted on a registry key that has been marked for deletion."},
        {ERROR_NO_UNICODE_TRANSLATION,
         u"No mapping for the Unicode character exists in the target multi-byte code page."},
        {ERROR_DLL_INIT_FAILED, u"A dynamic link library (DLL) initialization routine failed."},
        {ERROR_INVALID_WINDOW_HANDLE, u"Invalid window handle."},
        {ERROR_INVALID_MENU_HANDLE, u"Invalid menu handle."},
        {ERROR_INVALID_CURSOR_HANDLE, u"Invalid cursor handle."},
        {ERROR_WINDOW_OF_OTHER_THREAD, u"Invalid window; it belongs to other thread."},
        {ERROR_HOTKEY_ALREADY_REGISTERED, u"Hot key is already registered."},
        {ERROR_CLASS_ALREADY_EXISTS, u"Class already exists."},
        {ERROR_CLASS_DOES_NOT_EXIST, u"Class does not exist."},
        {ERROR_CLASS_HAS_WINDOWS, u"Class still has open windows."},
        {ERROR_INVALID_INDEX, u"Invalid index."},
        {ERROR_INVALID_ICON_HANDLE, u"Invalid icon handle."},
        {ERROR_HOTKEY_NOT_REGISTERED, u"Hot key is not registered."},
        {ERROR_CONTROL_ID_NOT_FOUND, u"Control ID not found."},
        {ERROR_TIMEOUT, u"This operation returned because the timeout period expired."},
        {ERROR_INVALID_PRINTER_NAME, u"The printer name is invalid."},
        {ERROR_RESOURCE_DATA_NOT_FOUND, u"The specified image file did not contain a resource section."},
        {ERROR_RESOURCE_TYPE_NOT_FOUND, u"The specified resource type cannot be found in the image file."},
        {ERROR_RESOURCE_NAME_NOT_FOUND, u"The specified resource name cannot be found in the image file."},
        {ERROR_RESOURCE_LANG_NOT_FOUND,
         u"The specified resource language ID cannot be found in the image file."},
        {ERROR_INVALID_PIXEL_FORMAT, u"The pixel format is invalid."},
    };
    // Filled by assignment, so a code listed twice would keep its later text. Each pointer becomes
    // an owned std::u16string, so the array need not outlive the lambda.
    for (const auto& [id, text] : kTexts) made->texts[id] = text;
    return made;
  }();
  return *table;
}

}  // namespace

// A code with no text gives nullopt, and the caller decides what to report. A found text is
// returned as a copy with the break added, so the stored text never changes: ERROR_ACCESS_DENIED
// gives "Access is denied." followed by a carriage return and line feed.
std::optional<std::u16string> SystemMessageText(DWORD id) {
  MessageTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.texts.find(id);
  if (found == table.texts.end()) return std::nullopt;
  return found->second + u"\r\n";
}

// Adds or replaces the text under the same lock as lookups, so a reader sees either the old text
// or the new one. The view is copied, so the caller's storage need not last.
void RegisterSystemMessage(DWORD id, std::u16string_view text) {
  MessageTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.texts[id] = std::u16string(text);
}

}  // namespace ce
