/*
 * Maps the kernel wait onto Win32 results: a failure sets the last error and gives WAIT_FAILED, a
 * time-out gives WAIT_TIMEOUT, and a signalled object gives WAIT_OBJECT_0 plus its index.
 */
#include "ce/sync.h"
#include "kernel/wait.h"

using namespace ce;

namespace {

DWORD ToWaitResult(const Result<WaitOutcome>& outcome) {
  if (!outcome) {
    SetLastError(outcome.error().code);
    return WAIT_FAILED;
  }
  if (outcome->kind == WaitOutcome::Kind::Timeout) return WAIT_TIMEOUT;
  // Neither caller passes descriptors, so the index always names a handle. The second of three
  // handles gives WAIT_OBJECT_0 + 1.
  return WAIT_OBJECT_0 + static_cast<DWORD>(outcome->index);
}

}  // namespace

extern "C" DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return ToWaitResult(WaitForHandles(std::span<const HANDLE>(&hHandle, 1), dwMilliseconds));
}

extern "C" DWORD WaitForMultipleObjects(DWORD nCount, CONST HANDLE* lpHandles, BOOL bWaitAll,
                                        DWORD dwMilliseconds) {
  // The handheld waits for any one object only.
  if (bWaitAll || !lpHandles || nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS)
    return Fail<DWORD>(ERROR_INVALID_PARAMETER, WAIT_FAILED);
  return ToWaitResult(WaitForHandles(std::span<const HANDLE>(lpHandles, nCount), dwMilliseconds));
}
