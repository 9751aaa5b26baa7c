// Every automation test starts from an empty process with a device of its own, and gets a
// test dialog whose procedure records the notifications it receives.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "automation/automation.h"
#include "automation/list_messages.h"
#include "automation/script.h"
#include "testing/test_device.h"
#include "user/message_box_hook.h"
#include "user/message_queue.h"
#include "rc/dialog_template.h"
#include "user/window.h"

namespace ce::automation::testing {

constexpr int kEdit = 1001;
constexpr int kCheck = 1002;
constexpr int kCombo = 1003;
constexpr int kPress = 1004;
constexpr int kList = 1005;
constexpr int kAskButton = 1006;  // its handler asks a yes/no question in a message box
constexpr UINT kMenuCommand = 32783;

// What the test dialog's procedure saw.
struct DialogLog {
  std::vector<std::pair<int, int>> commands;  // (id, notification code)
  int box_answer = 0;
  std::u16string text_at_ok;
  std::vector<UINT> keys;  // WM_KEYDOWN seen by the key sink
};

class AutomationTest : public ::testing::Test {
 public:
  static DialogLog& Log();

 protected:
  void SetUp() override;
  void TearDown() override;

  // The test dialog: an edit, a check box, a combo box and a list box, a button, a button
  // that asks, OK and Cancel. Runs it modally.
  int RunTestDialog();

  ce::testing::TestDevice device_;
};

}  // namespace ce::automation::testing
