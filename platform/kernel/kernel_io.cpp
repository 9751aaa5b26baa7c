/*
 * Serves only IOCTL_HAL_REBOOT: it registers the current device's process, restarts the device and
 * passes on the restart's error. Every other code fails with ERROR_NOT_SUPPORTED.
 */
#include "ce/system.h"
#include "kernel/device.h"
#include "kernel/process_records.h"
#include "kernel/restart.h"

using namespace ce;

extern "C" BOOL KernelIoControl(DWORD dwIoControlCode, LPVOID, DWORD, LPVOID, DWORD,
                                LPDWORD lpBytesReturned) {
  if (lpBytesReturned) *lpBytesReturned = 0;
  switch (dwIoControlCode) {
    case IOCTL_HAL_REBOOT: {
      Device& device = Device::Current();
      RegisterDeviceProcess(device);
      Status restarted = RestartDevice(device);
      return restarted ? TRUE : Fail(restarted.error());
    }
    default:
      return Fail(ERROR_NOT_SUPPORTED);
  }
}
