#include "ce/errors.h"

namespace {
// Each thread has its own last error, as on the handheld.
thread_local DWORD last_error = ERROR_SUCCESS;
}  // namespace

extern "C" DWORD GetLastError() { return last_error; }

extern "C" void SetLastError(DWORD dwErrCode) { last_error = dwErrCode; }
