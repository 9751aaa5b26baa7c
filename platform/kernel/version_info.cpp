/*
 * Fills the caller's OSVERSIONINFOW from device settings, using the default passed with each
 * lookup when a setting is absent. Failures go through Fail with the usual last-error codes.
 */
#include <cstring>

#include "ce/system.h"
#include "kernel/system_parameters.h"

using namespace ce;

extern "C" BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
  if (!lpVersionInformation) return Fail(ERROR_INVALID_PARAMETER);
  if (lpVersionInformation->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  lpVersionInformation->dwMajorVersion = DeviceNumberSetting("OsMajor", 3);
  lpVersionInformation->dwMinorVersion = DeviceNumberSetting("OsMinor", 0);
  lpVersionInformation->dwBuildNumber = DeviceNumberSetting("OsBuild", 11171);
  lpVersionInformation->dwPlatformId = DeviceNumberSetting("PlatformId", VER_PLATFORM_WIN32_CE);
  std::u16string csd = DeviceTextSetting("CsdVersion", u"");
  // Counts characters and holds one unit back, so the copied string always ends with a zero. A
  // longer setting is cut to fit, not refused.
  constexpr size_t kRoom = sizeof(lpVersionInformation->szCSDVersion) / sizeof(WCHAR) - 1;
  if (csd.size() > kRoom) csd.resize(kRoom);
  std::memset(lpVersionInformation->szCSDVersion, 0, sizeof(lpVersionInformation->szCSDVersion));
  std::memcpy(lpVersionInformation->szCSDVersion, csd.data(), csd.size() * sizeof(WCHAR));
  return TRUE;
}
