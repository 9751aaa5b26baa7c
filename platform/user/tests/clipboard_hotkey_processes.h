// A second process of the device for the clipboard and hot-key tests: this test binary
// started again, running one child test chosen by a role in its environment.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "user/message_queue.h"
#include "user/tests/message_sequence.h"

extern char** environ;

namespace ce::user::testing {

constexpr const char* kRoleVariable = "CE_USER_TEST_ROLE";

// The role this process plays, or empty in the first process.
inline std::string ChildRole() {
  const char* role = std::getenv(kRoleVariable);
  return role ? role : "";
}

// Pumps messages until the condition holds or many seconds passed (a safety net only).
template <class Condition>
bool PumpUntilTrue(Condition done) {
  uint64_t give_up = TickCount() + 20000;
  while (!done()) {
    if (TickCount() > give_up) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, 0);
    PumpWaiting();
  }
  return true;
}

class ChildProcess {
 public:
  // Starts the test `test` (suite.name) of this binary with the role set.
  ChildProcess(const std::string& test, const std::string& role) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    env_text.push_back(std::string(kRoleVariable) + "=" + role);
    std::vector<char*> envp;
    for (auto& text : env_text) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {self.data(), filter.data(), nullptr};
    if (posix_spawn(&pid_, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = 0;
  }
  ~ChildProcess() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Running() {
    if (ended_ || pid_ <= 0) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
  }
  // Waits (pumping messages) for the end; true when the child's tests passed.
  bool EndedWell() {
    if (pid_ <= 0) return false;
    if (!PumpUntilTrue([&] { return !Running(); })) return false;
    return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  }

 private:
  pid_t pid_ = 0;
  int status_ = -1;
  bool ended_ = false;
};

}  // namespace ce::user::testing
