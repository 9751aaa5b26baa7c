// Every window-system test starts from an empty process: its own device, no windows, no
// classes of its own, an empty queue.
#pragma once

#include <gtest/gtest.h>

#include "ce/user.h"
#include "testing/test_device.h"
#include "user/message_box_hook.h"
#include "user/window.h"
#include "user/tests/message_sequence.h"

namespace ce::user::testing {

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    MessageLog::Current().Reset();
    ForgetMessageBoxAnswers();
  }
  void TearDown() override {
    ResetProcessState();
    MessageLog::Current().Reset();
    ForgetMessageBoxAnswers();
  }

  // A plain class whose procedure is DefWindowProcW, registered under the given name.
  static void RegisterPlainClass(const char16_t* name, int window_extra = 0) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.cbWndExtra = window_extra;
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClassW(&wc), 0) << "error " << GetLastError();
  }

  ce::testing::TestDevice device_;
};

}  // namespace ce::user::testing
