/*
 * Runs a scratch device from outside this process. The constructor makes base_, root_ and
 * runtime_, lets the test program's first start build the root in a child process, then copies
 * that program into the root and writes a Startup entry that makes restarted.txt. Start spawns
 * host programs with this device's variables, and WaitForExit reaps them. The two Wait methods
 * poll every 20 ms until kPatience runs out. The destructor removes the whole scratch folder.
 */
#include "other_device.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "testing/test_device.h"

extern char** environ;

namespace reboot::testing {
namespace {

// Bound for each polling wait; once 30 seconds of steady time have passed, the wait returns false.
constexpr auto kPatience = std::chrono::seconds(30);

// Matches the entries that tie a process to a device, so a started process never inherits this
// process's own values. CE_PROCESS_RECORDS is dropped as well, though Environment never sets it.
bool IsDeviceVariable(std::string_view entry) {
  for (std::string_view name : {"CE_ROOT=", "XDG_RUNTIME_DIR=", "CE_PROCESS_RECORDS="})
    if (entry.starts_with(name)) return true;
  return false;
}

}  // namespace

ce::fs::path TestProgramFile() {
  const char* bin = std::getenv("CE_BIN_DIR");
  // Falls back to the working directory when CE_BIN_DIR is unset.
  return ce::fs::path(bin ? bin : ".") / "ce-kernel-test-program";
}

OtherDevice::OtherDevice() {
  base_ = ce::testing::MakeScratchFolder("other-device");
  root_ = base_ / "root";
  runtime_ = base_ / "runtime";
  ce::fs::create_directories(runtime_);
  // Its first start, in a process of its own.
  EXPECT_EQ(WaitForExit(Start(TestProgramFile(), "mark made.txt")), 0);
  // The copy relies on the first start above having made root_; the error code turns a failure
  // into a test failure instead of an exception.
  std::error_code ec;
  ce::fs::copy_file(TestProgramFile(), root_ / "testprog.exe", ec);
  EXPECT_FALSE(ec) << ec.message();
  // Writes into Windows/StartUp without creating it, so that folder must already exist in the
  // root.
  std::ofstream(root_ / "Windows/StartUp/mark.lnk", std::ios::binary) << "24#testprog mark restarted.txt";
}

OtherDevice::~OtherDevice() {
  std::error_code ec;
  // The error code keeps a failed cleanup from throwing out of the destructor.
  ce::fs::remove_all(base_, ec);
}

std::vector<std::string> OtherDevice::Environment() const {
  return {"CE_ROOT=" + root_.string(), "XDG_RUNTIME_DIR=" + runtime_.string()};
}

pid_t OtherDevice::Start(const ce::fs::path& program, const std::string& command_line) const {
  std::vector<std::string> variables = Environment();
  // The device's two variables come first and every other host entry follows, for example PATH, so
  // only Environment supplies CE_ROOT.
  for (char** entry = environ; *entry; ++entry)
    if (!IsDeviceVariable(*entry)) variables.emplace_back(*entry);
  std::vector<char*> envp;
  // envp points into the strings held by variables, so variables must stay alive until posix_spawn
  // returns.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string file = program.string();
  std::string argument = command_line;
  // The whole command line is one argument and is never split on blanks.
  char* argv[] = {file.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // A failed spawn returns 0, which WaitForExit turns into -1.
  if (posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return 0;
  return pid;
}

int OtherDevice::WaitForExit(pid_t pid) {
  if (pid <= 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child killed by a signal gives -1, the same as a failed wait.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OtherDevice::Restarted() const {
  std::error_code ec;
  return ce::fs::exists(root_ / "restarted.txt", ec);
}

bool OtherDevice::WaitForNamedEvent() const {
  auto until = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    std::error_code ec;
    for (auto it = ce::fs::recursive_directory_iterator(runtime_, ec); !ec && it != ce::fs::recursive_directory_iterator();
         it.increment(ec)) {
      // Any .fifo file in a folder named events counts. An iteration error ends the pass, and the
      // loop tries again 20 ms later.
      if (it->path().extension() == ".fifo" && it->path().parent_path().filename() == "events") return true;
    }
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool OtherDevice::WaitForRestart() const {
  auto until = std::chrono::steady_clock::now() + kPatience;
  while (!Restarted()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace reboot::testing
