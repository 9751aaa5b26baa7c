// What the kernel's object tests share: a device whose \Windows holds the test program as
// testprog.exe.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ce/files.h"
#include "ce/process.h"
#include "ce/sync.h"
#include "kernel/program_links.h"
#include "testing/test_device.h"

namespace ce::testing {

// How long a test waits for another process at most. The waits end as soon as the other
// process has done its part; the bound only keeps a broken build from hanging the suite.
constexpr DWORD kProcessPatience = 20'000;

class ProgramTest : public ::testing::Test {
 protected:
  static bool RegisterTestProgram() {
    RegisterDeviceProgram(u"testprog.exe", "ce-kernel-test-program");
    return true;
  }

  // Starts testprog.exe with the command line; the test owns the handles.
  PROCESS_INFORMATION Start(const std::u16string& command_line) {
    PROCESS_INFORMATION started{};
    EXPECT_TRUE(CreateProcessW(u"testprog.exe", command_line.c_str(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, nullptr, &started))
        << "error " << GetLastError();
    return started;
  }

  // Waits for the process to end and gives its exit code.
  DWORD Finish(const PROCESS_INFORMATION& started) {
    EXPECT_EQ(WaitForSingleObject(started.hProcess, kProcessPatience), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(started.hProcess, &code));
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
    return code;
  }

  bool registered_ = RegisterTestProgram();  // before the device's first start links it
  TestDevice device_;
};

}  // namespace ce::testing
