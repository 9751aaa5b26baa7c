/*
 * Checks the kernel's restart request and the shortcut reader it uses for the startup folder. A
 * reboot through KernelIoControl must end the device's other programs before it returns, then
 * start each shortcut in \Windows\StartUp. A closer installed with SetRestartCloser takes over the
 * ending and receives the program list. Every other request code fails, and ShortcutTarget cases
 * show how a shortcut's count-and-hash text gives its target.
 */
#include "kernel/restart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "ce/system.h"
#include "sync_test_support.h"

namespace ce {
namespace {

using ::ce::testing::kProcessPatience;
using ::ce::testing::ProgramTest;

// The stream is a temporary, so the file is flushed and closed before the function returns. Binary
// mode keeps the bytes, including any CR LF, exactly as given.
void WriteStartupEntry(const testing::TestDevice& device, const std::string& name, const std::string& text) {
  std::ofstream(device.HostPath("Windows/StartUp/" + name), std::ios::binary) << text;
}

TEST_F(ProgramTest, ARestartClosesTheDevicesProgramsAndRunsTheStartupFolderAgain) {
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Started first");
  HANDLE second = CreateEventW(nullptr, TRUE, FALSE, u"Started second");
  // Each shortcut runs testprog with "set" and an event name, so an event becoming signalled is
  // how the test sees that the entry ran.
  WriteStartupEntry(device_, "FirstTimePrinter.lnk", "22#\"\\Windows\\testprog.exe\" set Started first");
  WriteStartupEntry(device_, "plain.lnk", "21#testprog set Started second\r\n");
  WriteStartupEntry(device_, "notes.txt", "not a program");
  PROCESS_INFORMATION running = Start(u"sleep");

  // Starts at 1 so the check below proves the call writes zero into it.
  DWORD returned = 1;
  ASSERT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, &returned));
  EXPECT_EQ(returned, 0u);
  // With a zero timeout, the sleeping program must already be gone when the reboot call returns.
  EXPECT_EQ(WaitForSingleObject(running.hProcess, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "closed before";
  HANDLE both[] = {first, second};
  EXPECT_EQ(WaitForSingleObject(first, kProcessPatience), static_cast<DWORD>(WAIT_OBJECT_0));
  // Both events are manual-reset, so once first is set it stays set and this wait returns index 0.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, kProcessPatience), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(second, kProcessPatience), static_cast<DWORD>(WAIT_OBJECT_0));
  Finish(running);
  CloseHandle(first);
  CloseHandle(second);
}

TEST_F(ProgramTest, TheWindowSystemCanTakeOverClosingPrograms) {
  PROCESS_INFORMATION running = Start(u"sleep");
  std::vector<DeviceProcess> asked;
  RestartCloser previous = SetRestartCloser([&](const std::vector<DeviceProcess>& programs) {
    asked = programs;
    TerminateDevicePrograms(programs);
  });
  ASSERT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr));
  // Restored before any ASSERT below can leave the test, so the closer that captures the local
  // list never outlives it.
  SetRestartCloser(previous);

  ASSERT_EQ(asked.size(), 1u) << "the caller itself is not asked to close";
  EXPECT_EQ(asked[0].pid, static_cast<pid_t>(running.dwProcessId));
  EXPECT_EQ(asked[0].program, "testprog.exe");
  // 128 + 15 = 143.
  EXPECT_EQ(Finish(running), 128u + 15) << "ended by SIGTERM, which leaves no exit record";
}

TEST_F(ProgramTest, OtherKernelRequestsAreNotSupported) {
  // Cleared first, so the check below shows that the failing call set the error itself.
  SetLastError(0);
  EXPECT_FALSE(KernelIoControl(0x01010000, nullptr, 0, nullptr, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

// The number before '#' is not a length, since 5 precedes an 8-character target. A missing number,
// a missing hash or an 11-digit number gives an empty target. The target stops at a line end, and
// text with a zero byte after each character is read as UTF-16.
TEST(Shortcut, TheTargetFollowsTheCountAndItsHash) {
  struct Case {
    std::string text;
    std::u16string target;
  };
  const Case cases[] = {
      {"22#\"\\Windows\\ctlpnl.exe\" ORB-60.cpl", u"\"\\Windows\\ctlpnl.exe\" ORB-60.cpl"},
      {"1#\\Program Files\\Vostrel\\Vostrel.exe,-192", u"\\Program Files\\Vostrel\\Vostrel.exe,-192"},
      {"9#ctlpnl.exe\r\nrest of the file", u"ctlpnl.exe"},
      {"5#caf\xE9.exe", u"caf\u00E9.exe"},
      {std::string("9\0#\0a\0.\0e\0x\0e\0", 14), u"a.exe"},
      {"#no count", u""},
      {"12 no hash", u""},
      {"", u""},
      {"12345678901#too long a count", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortcutTarget(c.text), c.target) << c.text;
}

}  // namespace
}  // namespace ce
