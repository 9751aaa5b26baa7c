/*
 * Checks what a device reports as its platform through GetVersionExW and SystemParametersInfoW. A
 * fresh device gives fixed defaults, and the device's settings replace each value. A setting that
 * does not parse as a number falls back to the default. The failure cases pin down which error
 * each bad buffer, size or request sets.
 */
#include "kernel/system_parameters.h"

#include <gtest/gtest.h>

#include "ce/system.h"
#include "testing/test_device.h"

namespace ce {
namespace {

using ::ce::testing::DeviceTest;

// Passes buffer_bytes as the byte size the call may use, while the real buffer holds 130
// characters (260 bytes). Any size up to 260 therefore tests the size check without overrunning. A
// failure gives "<failed>" so the comparison shows it.
std::u16string PlatformText(UINT request, UINT buffer_bytes = 64) {
  WCHAR buffer[130] = {};
  if (!SystemParametersInfoW(request, buffer_bytes, buffer, 0)) return u"<failed>";
  return buffer;
}

TEST_F(DeviceTest, ADeviceReportsAPocketPcWithWindowsCe3) {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(GetVersionExW(&version));
  EXPECT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_CE));
  EXPECT_EQ(version.dwMajorVersion, 3u);
  EXPECT_EQ(version.dwMinorVersion, 0u);
  EXPECT_EQ(version.dwBuildNumber, 11171u);
  EXPECT_EQ(version.szCSDVersion[0], 0);
  EXPECT_EQ(PlatformText(SPI_GETPLATFORMTYPE), u"PocketPC");
  EXPECT_EQ(PlatformText(SPI_GETOEMINFO), u"Emulated Handheld");
}

TEST_F(DeviceTest, EachDeviceCanReportAnotherPlatform) {
  // Settings go to the device the fixture set up, which both calls below read.
  Device& device = Device::Current();
  const std::pair<const char*, const char*> settings[] = {
      {"PlatformType", "Palm PC2"}, {"OemInfo", "Merilon H-40"}, {"OsMajor", "4"},
      {"OsMinor", "20"},            {"OsBuild", "1081"},         {"PlatformId", "2"},
      {"CsdVersion", "Service Pack 1"},
  };
  for (const auto& [name, value] : settings) ASSERT_TRUE(device.SetSetting(name, value).ok());
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  ASSERT_TRUE(GetVersionExW(&version));
  EXPECT_EQ(version.dwMajorVersion, 4u);
  EXPECT_EQ(version.dwMinorVersion, 20u);
  EXPECT_EQ(version.dwBuildNumber, 1081u);
  EXPECT_EQ(version.dwPlatformId, 2u);
  EXPECT_EQ(std::u16string(version.szCSDVersion), u"Service Pack 1");
  EXPECT_EQ(PlatformText(SPI_GETPLATFORMTYPE), u"Palm PC2");
  EXPECT_EQ(PlatformText(SPI_GETOEMINFO), u"Merilon H-40");

  // A setting that is not a number leaves the default.
  ASSERT_TRUE(device.SetSetting("OsMajor", "four").ok());
  ASSERT_TRUE(GetVersionExW(&version));
  // The default 3 comes back, not the 4 set before, since the bad text replaced that setting.
  EXPECT_EQ(version.dwMajorVersion, 3u);
}

TEST_F(DeviceTest, SmallBuffersAndUnknownRequestsFail) {
  // "PocketPC" needs 18 bytes with its terminating zero.
  EXPECT_EQ(PlatformText(SPI_GETPLATFORMTYPE, 18), u"PocketPC");
  WCHAR buffer[16] = {u'x'};
  // 17 bytes is one short of the 18 needed. buffer[0] was set to 'x' to show that nothing is
  // written.
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, 17, buffer, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(buffer[0], u'x') << "nothing written";
  EXPECT_FALSE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, 64, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // An unknown request gives ERROR_INVALID_PARAMETER as well, the same as a null buffer.
  EXPECT_FALSE(SystemParametersInfoW(0x7777, 0, buffer, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  OSVERSIONINFOW version{};
  // A size two bytes short of the structure is refused with ERROR_INSUFFICIENT_BUFFER. A null
  // pointer fails too, though its error is not checked.
  version.dwOSVersionInfoSize = sizeof version - 2;
  EXPECT_FALSE(GetVersionExW(&version));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_FALSE(GetVersionExW(nullptr));
}

}  // namespace
}  // namespace ce
