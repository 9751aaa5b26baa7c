// The main of every test binary. Tests that only run as the second process of another test
// (suites named *Child, started through ChildTest) are left out of a normal run, so that
// neither a run by hand nor CTest lists them as skipped.
#include <gtest/gtest.h>

#include <string>

#include "testing/child_test.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (ce::testing::ChildRole().empty()) {
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-*Child.*" : ":*Child.*";
    GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}
