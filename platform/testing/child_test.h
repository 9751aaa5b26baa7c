// A second process for tests that need one: the test binary started again, running one test
// chosen by its name, with a role in its environment that the chosen test checks first. Its
// suite's name ends in "Child": the test binaries' main leaves such suites out of a normal run.
//
//   TEST(EventChild, SetsTheEvent) {
//     if (ce::testing::ChildRole() != "event-setter") GTEST_SKIP() << "runs as a second process";
//     ...
//   }
//   ce::testing::ChildTest child("EventChild.SetsTheEvent", "event-setter");
//   EXPECT_TRUE(child.WaitForEnd());
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ce::testing {

// The role this process plays, or empty in the first process.
std::string ChildRole();

class ChildTest {
 public:
  // Starts the test `test` (suite.name; a DISABLED_ test runs too) with the role set and the
  // extra environment variables ("NAME=value") added.
  ChildTest(std::string_view test, std::string_view role, std::vector<std::string> environment = {});
  // A child still running is killed.
  ~ChildTest();
  ChildTest(const ChildTest&) = delete;
  ChildTest& operator=(const ChildTest&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Whether it still runs; takes its end when it has ended.
  bool Running();
  // Whether it ended with all its tests passed (false while it runs).
  bool EndedWell() const;
  // Blocks until it ends; true when its tests passed. A child that must talk to the window
  // system of this process needs this process pumping instead: poll Running() then.
  bool WaitForEnd();

 private:
  pid_t pid_ = 0;
  int status_ = -1;
  bool ended_ = false;
};

}  // namespace ce::testing
