// What the framework's tests share: a device and an empty window system per test, every
// message box recorded (and closed, should a test forget to answer it), and a dialog that
// runs a script of steps once its modal loop runs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/dialog.h"
#include "kernel/utf.h"
#include "testing/test_device.h"
#include "user/message_box_hook.h"
#include "user/window.h"

namespace ce::fw::testing {

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user::ResetProcessState();
    user::ForgetMessageBoxAnswers();
    user::SetMessageBoxObserver([this](const user::MessageBoxRecord& record) {
      boxes_.push_back(record);
      // A box nobody answered would hold the test forever; Cancel closes an OK box.
      PostMessageW(record.box, WM_COMMAND, IDCANCEL, 0);
    });
  }
  void TearDown() override {
    user::ForgetMessageBoxAnswers();
    user::ResetProcessState();
  }

  ce::testing::TestDevice device_;
  std::vector<user::MessageBoxRecord> boxes_;
};

// A dialog that runs its steps one by one from posted messages, so that each step runs in
// the dialog's own modal loop as a user's action would. Should the steps run out with the
// dialog still open, it ends with kStepsRanOut instead of waiting forever.
class ScriptedDialog : public Dialog {
 public:
  static constexpr int kStepsRanOut = 999;
  static constexpr UINT kStepMessage = WM_APP + 77;
  using Step = std::function<void(ScriptedDialog&)>;

  using Dialog::Dialog;

  void AddStep(Step step) { steps_.push_back(std::move(step)); }

  // Presses a button as the user does: the button sends its command to the dialog.
  void Click(int id) { SendMessageW(GetDlgItem(id), BM_CLICK, 0, 0); }
  void Type(int id, const char16_t* text) { SetWindowTextW(GetDlgItem(id), text); }

  const MessageMap& GetMessageMap() const override {
    static constexpr MessageMapEntry kEntries[] = {
        MessageEntry<&ScriptedDialog::OnStep>(kStepMessage),
    };
    static const MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
    return kMap;
  }

 protected:
  BOOL OnInitDialog() override {
    BOOL result = Dialog::OnInitDialog();
    PostMessageW(Handle(), kStepMessage, 0, 0);
    return result;
  }

 private:
  LRESULT OnStep(WPARAM, LPARAM) {
    if (next_ >= steps_.size()) {
      EndDialog(kStepsRanOut);
      return 0;
    }
    steps_[next_++](*this);
    if (Handle()) PostMessageW(Handle(), kStepMessage, 0, 0);
    return 0;
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
};

}  // namespace ce::fw::testing
