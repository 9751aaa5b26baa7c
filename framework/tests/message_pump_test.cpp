// The one-message pump: dispatches what it takes, lets a framework dialog handle its keys,
// and reports the quit message without swallowing it.
#include "framework/message_pump.h"
#include "framework/tests/framework_fixture.h"
#include "rc/dialog_template.h"

namespace ce::fw::testing {
namespace {

using MessagePumpTest = FrameworkTest;

// Id IDCANCEL makes this button the dialog's cancel.
const rc::DialogControl kStopButton{rc::ControlClass::Button(), IDCANCEL, u"STOP", {4, 4, 100, 12}, BS_PUSHBUTTON};

UINT g_seen_message = 0;
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only application messages are recorded, so messages sent during window creation do not
  // overwrite the value.
  if (message >= WM_APP) g_seen_message = message;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

TEST_F(MessagePumpTest, DispatchesOneMessage) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = u"PumpTarget";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND target = CreateWindowExW(0, u"PumpTarget", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  g_seen_message = 0;
  PostMessageW(target, WM_APP + 1, 0, 0);
  PostMessageW(target, WM_APP + 2, 0, 0);
  // One call takes exactly one message: WM_APP + 1 is dispatched while WM_APP + 2 stays queued.
  EXPECT_TRUE(PumpMessage());
  EXPECT_EQ(g_seen_message, static_cast<UINT>(WM_APP + 1)) << "one message, the first";
  EXPECT_TRUE(PumpMessage());
  EXPECT_EQ(g_seen_message, static_cast<UINT>(WM_APP + 2));
}

TEST_F(MessagePumpTest, ReportsTheQuitMessageAndLeavesItForTheLoopsBelow) {
  PostQuitMessage(7);
  // PumpMessage returns false when it takes WM_QUIT and posts it again, so the exit code 7 is
  // still found below.
  EXPECT_FALSE(PumpMessage());
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit is posted again";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

// A job step that meets the quit: the pump reports it, and the modal loop the job runs in
// still sees it and ends.
class QuitDuringJobDialog : public Dialog {
 public:
  using Dialog::Dialog;
  static constexpr UINT kJobStep = WM_APP + 5;
  static constexpr int kQuitNotSeen = 999;
  bool pump_reported_quit = false;

  const MessageMap& GetMessageMap() const override {
    static constexpr MessageMapEntry kEntries[] = {
        MessageEntry<&QuitDuringJobDialog::OnJobStep>(kJobStep),
        MessageEntry<&QuitDuringJobDialog::OnTimer>(WM_TIMER),
    };
    static const MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
    return kMap;
  }

 protected:
  BOOL OnInitDialog() override {
    // Posted so that the job step runs inside the dialog's own modal loop, as a real job would.
    PostMessageW(Handle(), kJobStep, 0, 0);
    // Only should the quit get lost: the run must not wait forever.
    SetTimer(Handle(), 1, 5000, nullptr);
    return Dialog::OnInitDialog();
  }

 private:
  LRESULT OnJobStep(WPARAM, LPARAM) {
    PostQuitMessage(4);
    // The pump takes the quit just posted, and false means it reported it. The reposted quit must
    // then end the modal loop around this handler.
    pump_reported_quit = !PumpMessage();
    return 0;
  }
  // Fires after 5000 ms only if the modal loop did not see the quit, and ends with kQuitNotSeen so
  // the test fails instead of hanging.
  LRESULT OnTimer(WPARAM, LPARAM) {
    EndDialog(kQuitNotSeen);
    return 0;
  }
};

TEST_F(MessagePumpTest, QuitDuringAJobEndsTheModalRunAroundIt) {
  std::vector<BYTE> bytes = rc::DialogTemplate(u"Printing", 160, 165).Control(kStopButton).Bytes();
  QuitDuringJobDialog dialog(rc::AsDialogTemplate(bytes));
  // Only kQuitNotSeen counts as failure. The exact code a quit ends the run with is not checked
  // here.
  EXPECT_NE(dialog.DoModal(), QuitDuringJobDialog::kQuitNotSeen);
  EXPECT_TRUE(dialog.pump_reported_quit);
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit goes on to the loops below";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 4u);
}

class CancelCountingDialog : public Dialog {
 public:
  using Dialog::Dialog;
  int cancels = 0;

 protected:
  // Counts without ending the dialog, so it stays open and any further Escape would count again.
  void OnCancel() override { ++cancels; }
};

TEST_F(MessagePumpTest, FrameworkDialogGetsItsDialogKeys) {
  rc::DialogControl stop = kStopButton;
  // Moves the button below the edit control, which takes the first row.
  stop.at.y = 18;
  std::vector<BYTE> bytes = rc::DialogTemplate(u"Printing", 160, 165)
                                .Control({rc::ControlClass::Edit(), 1077, u"", {4, 4, 100, 12}, ES_AUTOHSCROLL})
                                .Control(stop)
                                .Bytes();
  CancelCountingDialog dialog(rc::AsDialogTemplate(bytes));
  ASSERT_TRUE(dialog.Create());
  // Posted to the edit control, not to the dialog, so PumpMessage must hand the key to the
  // dialog's own key handling for it to become a cancel.
  PostMessageW(dialog.GetDlgItem(1077), WM_KEYDOWN, VK_ESCAPE, 0);
  while (dialog.cancels == 0) {
    MSG msg;
    // Only peeks, and stops once the queue is empty, so a missing cancel fails the expectation
    // instead of looping forever.
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
    ASSERT_TRUE(PumpMessage());
  }
  EXPECT_EQ(dialog.cancels, 1) << "Escape in a control of the dialog is its cancel";
}

}  // namespace
}  // namespace ce::fw::testing
