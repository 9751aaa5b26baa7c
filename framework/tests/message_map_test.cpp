// Message maps: each kind of entry takes exactly its message, a class's entries come before
// its base's, and what no entry takes gets the window system's default handling.
#include <string>

#include "framework/tests/framework_fixture.h"
#include "rc/dialog_template.h"

namespace ce::fw::testing {
namespace {

// Read by the registered-message entry in MappedDialog and set before each dialog is created. The
// second test leaves it at 0 to check that message 0 then reaches no handler.
UINT g_leave_now_message = 0;

constexpr int kPrintIt = 1021;
constexpr int kFontList = 1053;
constexpr int kFirstTrack = 1027;
constexpr int kLastTrack = 1029;
constexpr int kList = 1070;
// The same code appears in the map entry and in the NMHDR of the matching case. The cases built
// from it differ in only one field.
constexpr UINT kClickCode = static_cast<UINT>(-2);

// Records each handler call by name, so a case can check that exactly one handler, or none, ran.
class MappedDialog : public ScriptedDialog {
 public:
  using ScriptedDialog::ScriptedDialog;
  std::vector<std::string> calls;

  const MessageMap& GetMessageMap() const override {
    // Holds one entry of each kind. The map chains to ScriptedDialog's map, so step messages, OK
    // and Cancel keep working.
    static constexpr MessageMapEntry kEntries[] = {
        CommandEntry<&MappedDialog::OnPrintIt>(kPrintIt),
        ControlEntry<&MappedDialog::OnFontChanged>(CBN_SELCHANGE, kFontList),
        CommandRangeEntry<&MappedDialog::OnTrack>(kFirstTrack, kLastTrack),
        NotifyEntry<&MappedDialog::OnListClick>(kClickCode, kList),
        MessageEntry<&MappedDialog::OnHelp>(WM_HELP),
        RegisteredMessageEntry<&MappedDialog::OnLeaveNow>(g_leave_now_message),
    };
    static const MessageMap kMap{kEntries, &ScriptedDialog::GetMessageMap()};
    return kMap;
  }

 private:
  void OnPrintIt() { calls.push_back("print it"); }
  void OnFontChanged() { calls.push_back("font changed"); }
  // The range handler receives the command's id, so kFirstTrack logs "track 1027".
  void OnTrack(UINT id) { calls.push_back("track " + std::to_string(id)); }
  // The 7 written to *result is what the WM_NOTIFY case expects back from SendMessageW.
  void OnListClick(NMHDR* header, LRESULT* result) {
    calls.push_back("list click " + std::to_string(header->idFrom));
    *result = 7;
  }
  // A plain message handler's return value becomes the message's result, so WM_HELP returns 55.
  LRESULT OnHelp(WPARAM, LPARAM) {
    calls.push_back("help");
    return 55;
  }
  LRESULT OnLeaveNow(WPARAM, LPARAM) {
    calls.push_back("leave now");
    return 0;
  }
};

class MessageMapTest : public FrameworkTest {
 protected:
  // Only three buttons exist. kFontList, the track ids and kList have no control, and the cases
  // send their messages straight to the dialog.
  const DLGTEMPLATE* Template() {
    using rc::ControlClass;
    bytes_ = rc::DialogTemplate(u"Dialog", 160, 165)
                 .Control({ControlClass::Button(), kPrintIt, u"Print it", {4, 4, 100, 12}, BS_PUSHBUTTON})
                 .Control({ControlClass::Button(), IDOK, u"OK", {4, 18, 100, 12}, BS_DEFPUSHBUTTON})
                 .Control({ControlClass::Button(), IDCANCEL, u"Cancel", {4, 32, 100, 12}, BS_PUSHBUTTON})
                 .Bytes();
    return rc::AsDialogTemplate(bytes_);
  }
  std::vector<BYTE> bytes_;
};

TEST_F(MessageMapTest, EachEntryTakesItsOwnMessageOnly) {
  g_leave_now_message = RegisterWindowMessageW(u"PrinterLeaveNow");
  MappedDialog dialog(Template());
  ASSERT_TRUE(dialog.Create());
  HWND hwnd = dialog.Handle();
  // The Print it button's handle is used as lparam, as a control's own notification would carry.
  const LPARAM control = reinterpret_cast<LPARAM>(dialog.GetDlgItem(kPrintIt));
  // NMHDR fields in order are hwndFrom, idFrom and code. other_code differs from click only in
  // code, and other_id differs only in idFrom.
  NMHDR click{nullptr, kList, kClickCode};
  NMHDR other_code{nullptr, kList, static_cast<UINT>(-3)};
  NMHDR other_id{nullptr, kList + 1, kClickCode};

  struct Case {
    const char* what;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    const char* call;  // null: no handler runs
    LRESULT result;
  };
  // A command entry takes a menu command (code 0), an accelerator (code 1) and BN_CLICKED, but not
  // BN_SETFOCUS. The range runs from 1027 to 1029 inclusive, so 1030 misses.
  const Case cases[] = {
      {"button click", WM_COMMAND, MAKELONG(kPrintIt, BN_CLICKED), control, "print it", 0},
      {"menu command", WM_COMMAND, MAKELONG(kPrintIt, 0), 0, "print it", 0},
      {"accelerator", WM_COMMAND, MAKELONG(kPrintIt, 1), 0, "print it", 0},
      {"other code from the button", WM_COMMAND, MAKELONG(kPrintIt, BN_SETFOCUS), control, nullptr, 0},
      {"mapped notification", WM_COMMAND, MAKELONG(kFontList, CBN_SELCHANGE), control, "font changed", 0},
      {"unmapped notification", WM_COMMAND, MAKELONG(kFontList, CBN_DROPDOWN), control, nullptr, 0},
      {"first of the range", WM_COMMAND, MAKELONG(kFirstTrack, 0), 0, "track 1027", 0},
      {"last of the range", WM_COMMAND, MAKELONG(kLastTrack, 0), 0, "track 1029", 0},
      {"past the range", WM_COMMAND, MAKELONG(kLastTrack + 1, 0), 0, nullptr, 0},
      {"WM_NOTIFY", WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click), "list click 1070", 7},
      {"WM_NOTIFY, other code", WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&other_code), nullptr, 0},
      {"WM_NOTIFY, other id", WM_NOTIFY, kList + 1, reinterpret_cast<LPARAM>(&other_id), nullptr, 0},
      {"WM_NOTIFY without a header", WM_NOTIFY, kList, 0, nullptr, 0},
      {"message", WM_HELP, 0, 0, "help", 55},
      {"registered message", g_leave_now_message, 0, 0, "leave now", 0},
      {"unmapped command", WM_COMMAND, MAKELONG(4242, 0), 0, nullptr, 0},
  };
  for (const Case& c : cases) {
    // Cleared per case, so each case sees only the handler its own message ran.
    dialog.calls.clear();
    LRESULT result = SendMessageW(hwnd, c.message, c.wparam, c.lparam);
    if (c.call) {
      EXPECT_EQ(dialog.calls, std::vector<std::string>{c.call}) << c.what;
    } else {
      EXPECT_TRUE(dialog.calls.empty()) << c.what << ": " << (dialog.calls.empty() ? "" : dialog.calls[0]);
    }
    EXPECT_EQ(result, c.result) << c.what;
    // No case may end the dialog, not even unmapped ones such as command 4242 that fall to the
    // default handling.
    EXPECT_TRUE(IsWindow(hwnd)) << c.what;
  }
}

TEST_F(MessageMapTest, RegisteredMessageNotYetRegisteredTakesNothing) {
  g_leave_now_message = 0;
  MappedDialog dialog(Template());
  ASSERT_TRUE(dialog.Create());
  // WM_NULL is message 0, the value the registered entry holds while nothing is registered.
  SendMessageW(dialog.Handle(), WM_NULL, 0, 0);
  EXPECT_TRUE(dialog.calls.empty()) << "message 0 must not reach the handler of an unregistered message";
}

// OK and Cancel of the base map: confirm and cancel end the run.
TEST_F(MessageMapTest, UnmappedCloseGetsTheDefaultHandlingAndEndsWithCancel) {
  // No entry takes WM_CLOSE, so the default handling turns it into Cancel. DoModal returns
  // IDCANCEL, not kStepsRanOut.
  ScriptedDialog dialog(Template());
  dialog.AddStep([](ScriptedDialog& d) { SendMessageW(d.Handle(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// A handler may do its own work and still ask for the default handling.
class CloseLoggingDialog : public ScriptedDialog {
 public:
  using ScriptedDialog::ScriptedDialog;
  int closes = 0;
  const MessageMap& GetMessageMap() const override {
    static constexpr MessageMapEntry kEntries[] = {MessageEntry<&CloseLoggingDialog::OnClose>(WM_CLOSE)};
    static const MessageMap kMap{kEntries, &ScriptedDialog::GetMessageMap()};
    return kMap;
  }

 private:
  LRESULT OnClose(WPARAM, LPARAM) {
    ++closes;
    // Runs the default handling for the current message without dispatching it through the map
    // again, so closes stays at 1.
    return Default();
  }
};

TEST_F(MessageMapTest, HandlerThatAsksForTheDefaultStillEndsTheDialog) {
  CloseLoggingDialog dialog(Template());
  dialog.AddStep([](ScriptedDialog& d) { SendMessageW(d.Handle(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.closes, 1) << "the default handling must not come back to the handler";
}

// A class's own entry for OK comes before the base's confirm.
class OwnOkDialog : public ScriptedDialog {
 public:
  using ScriptedDialog::ScriptedDialog;
  int own_ok = 0;
  const MessageMap& GetMessageMap() const override {
    static constexpr MessageMapEntry kEntries[] = {CommandEntry<&OwnOkDialog::OnOwnOk>(IDOK)};
    static const MessageMap kMap{kEntries, &ScriptedDialog::GetMessageMap()};
    return kMap;
  }

 private:
  // Does not end the dialog, so after the click the dialog is still open for the next step.
  void OnOwnOk() { ++own_ok; }
};

TEST_F(MessageMapTest, ClassEntryComesBeforeTheBaseEntry) {
  OwnOkDialog dialog(Template());
  // The click reaches OnOwnOk instead of the base's confirm.
  dialog.AddStep([](ScriptedDialog& d) { d.Click(IDOK); });
  dialog.AddStep([](ScriptedDialog& d) {
    EXPECT_TRUE(IsWindow(d.Handle())) << "the base's confirm did not run";
    // Cancel is still taken by the base map and ends the run.
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.own_ok, 1);
}

}  // namespace
}  // namespace ce::fw::testing
