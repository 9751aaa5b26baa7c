/*
 * Starts a second copy of the running test binary through posix_spawn, filtered to one test by
 * name, with CE_TEST_ROLE telling that test its role; ChildRole reads the variable back. ChildTest
 * records the pid and learns of the child's end through waitpid. Its destructor kills and reaps a
 * child it has not yet seen end.
 */
#include "testing/child_test.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

extern char** environ;

namespace ce::testing {
namespace {

constexpr const char* kRoleVariable = "CE_TEST_ROLE";

}  // namespace

std::string ChildRole() {
  const char* role = std::getenv(kRoleVariable);
  return role ? role : "";
}

ChildTest::ChildTest(std::string_view test, std::string_view role, std::vector<std::string> environment) {
  // The role entry comes before the inherited entries. If CE_TEST_ROLE is already set in this
  // process, the child receives both entries.
  environment.push_back(std::string(kRoleVariable) + "=" + std::string(role));
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  std::vector<char*> envp;
  // envp points into the strings of environment, so that vector must not change again before the
  // spawn.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=" + std::string(test);
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
  // A failed spawn leaves pid_ at 0: Started is false, and Running and WaitForEnd return false.
  if (posix_spawn(&pid_, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid_ = 0;
}

ChildTest::~ChildTest() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Polls with WNOHANG. When the child has ended, status_ is filled and ended_ keeps later calls
// from waiting on a reaped pid.
bool ChildTest::Running() {
  if (ended_ || pid_ <= 0) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

bool ChildTest::EndedWell() const { return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }

// A child already reaped by Running is not waited for again; its stored status decides the result.
bool ChildTest::WaitForEnd() {
  if (pid_ <= 0) return false;
  if (!ended_ && waitpid(pid_, &status_, 0) == pid_) ended_ = true;
  return EndedWell();
}

}  // namespace ce::testing
