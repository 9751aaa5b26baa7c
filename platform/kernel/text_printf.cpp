// The printf family for WCHAR, each with the handheld's rule for a text that does not fit.
#include <cerrno>

#include "ce/text.h"
#include "kernel/text_format.h"

using ce::FormatOutcome;
using ce::FormatWideInto;

namespace {

// wsprintfW never writes more than this, the terminating zero included.
constexpr size_t kWsprintfLimit = 1024;

}  // namespace

int vswprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list arguments) {
  if (!buffer || !format || count == 0) {
    errno = EINVAL;
    return -1;
  }
  FormatOutcome outcome = FormatWideInto(buffer, count - 1, format, arguments);
  buffer[outcome.length] = 0;
  return outcome.truncated ? -1 : static_cast<int>(outcome.length);
}

int swprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int result = vswprintf(buffer, count, format, arguments);
  va_end(arguments);
  return result;
}

extern "C" int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format,
                           va_list arguments) {
  if (!format || (!buffer && count > 0)) {
    errno = EINVAL;
    return -1;
  }
  FormatOutcome outcome = FormatWideInto(buffer, count, format, arguments);
  if (outcome.truncated) return -1;
  // Room left for the zero only when the text is shorter than the buffer.
  if (outcome.length < count) buffer[outcome.length] = 0;
  return static_cast<int>(outcome.length);
}

extern "C" int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int result = _vsnwprintf(buffer, count, format, arguments);
  va_end(arguments);
  return result;
}

extern "C" int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list arguments) {
  if (!buffer) return 0;
  if (!format) {
    buffer[0] = 0;
    return 0;
  }
  FormatOutcome outcome = FormatWideInto(buffer, kWsprintfLimit - 1, format, arguments);
  buffer[outcome.length] = 0;
  return static_cast<int>(outcome.length);
}

extern "C" int wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int result = wvsprintfW(buffer, format, arguments);
  va_end(arguments);
  return result;
}
