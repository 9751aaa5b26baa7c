/*
 * Checks version agreement in WSAStartup, that each successful start needs its own WSACleanup, and
 * that a device with Sockets set to unavailable refuses to start.
 */
#include <gtest/gtest.h>

#include "ce/errors.h"
#include "ce/winsock.h"
#include "testing/test_device.h"

namespace {

using WinsockTest = ce::testing::DeviceTest;

TEST_F(WinsockTest, StartsForVersionsFromOneOneAndCleansUpOncePerStart) {
  struct Case {
    const char* name;
    WORD requested;
    int result;
    WORD agreed;
  };
  // A request above 2.2 is not refused but lowered to 2.2, and a refused request still reports the
  // requested version in wVersion.
  const Case cases[] = {
      {"1.1, as the setup library asks", 0x0101, 0, 0x0101},
      {"2.2", 0x0202, 0, 0x0202},
      {"above the highest: the highest", 0x0303, 0, 0x0202},
      {"1.0 is too old", 0x0001, WSAVERNOTSUPPORTED, 0x0001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WSADATA data{};
    EXPECT_EQ(WSAStartup(c.requested, &data), c.result);
    EXPECT_EQ(data.wVersion, c.agreed);
    EXPECT_EQ(data.wHighVersion, 0x0202);
    if (c.result == 0) {
      EXPECT_EQ(WSACleanup(), 0);
    }
  }
  // Each successful start was cleaned up inside the loop, so the count is back at zero here.
  EXPECT_EQ(WSACleanup(), -1) << "nothing left to clean up";
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  EXPECT_EQ(WSAStartup(0x0101, nullptr), WSAEFAULT);
}

TEST_F(WinsockTest, ADeviceWithoutSocketsRefusesToStart) {
  ASSERT_TRUE(ce::Device::Current().SetSetting("Sockets", "unavailable").ok());
  WSADATA data{};
  EXPECT_EQ(WSAStartup(0x0101, &data), WSASYSNOTREADY);
  EXPECT_EQ(WSACleanup(), -1);
}

}  // namespace
