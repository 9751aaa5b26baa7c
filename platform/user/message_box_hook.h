// What tests and the automation module see of message boxes: each box as it opens, and a
// way to answer the next one through its own modal loop.
#pragma once

#include <functional>
#include <string>

#include "ce/user.h"

namespace ce::user {

struct MessageBoxRecord {
  HWND box = nullptr;
  HWND owner = nullptr;
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
};

// Called when a message box has opened, before its loop runs.
using MessageBoxObserver = std::function<void(const MessageBoxRecord&)>;
void SetMessageBoxObserver(MessageBoxObserver observer);

// The next message box that opens is answered with this button (IDOK ... IDNO), as if the
// user pressed it. Answers queue up, one per box.
void AnswerNextMessageBox(int button);
void ForgetMessageBoxAnswers();

}  // namespace ce::user
