#include <gtest/gtest.h>

#include <cstdio>

#include "other_device.h"

namespace reboot::testing {
namespace {

std::string Hex(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(pid));
  return text;
}

TEST(RestartProgram, WithAnEmptyCommandLineRestartsAtOnce) {
  for (const char* command_line : {"", "   "}) {
    SCOPED_TRACE(std::string("command line \"") + command_line + "\"");
    OtherDevice device;
    EXPECT_EQ(OtherDevice::WaitForExit(device.Start(CE_RESTART_PROGRAM_FILE, command_line)), 0);
    EXPECT_TRUE(device.WaitForRestart());
  }
}

// The restart waits for the installer: a program of the device that is still running when
// the device restarts is closed (SIGTERM); one the restart program waited for ends by itself.
struct WaitCase {
  const char* name;
  const char* after_the_number;
};

TEST(RestartProgram, WaitsForTheProcessNamedInUpperCaseHexadecimal) {
  const WaitCase cases[] = {
      {"8 upper-case digits", ""},
      {"blanks before, a lower-case tail after", "abc"},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    OtherDevice device;
    pid_t installer = device.Start(TestProgramFile(), "wait Installer done 5");
    ASSERT_GT(installer, 0);
    ASSERT_TRUE(device.WaitForNamedEvent()) << "the installer's stand-in waits";
    std::string command_line = std::string(*c.after_the_number ? "  " : "") + Hex(installer) + c.after_the_number;
    pid_t restart = device.Start(CE_RESTART_PROGRAM_FILE, command_line);
    ASSERT_GT(restart, 0);

    EXPECT_EQ(OtherDevice::WaitForExit(device.Start(TestProgramFile(), "set Installer done")), 0);
    EXPECT_EQ(OtherDevice::WaitForExit(installer), 5) << "ended by itself, not closed by the restart";
    EXPECT_EQ(OtherDevice::WaitForExit(restart), 0);
    EXPECT_TRUE(device.WaitForRestart());
  }
}

}  // namespace
}  // namespace reboot::testing
