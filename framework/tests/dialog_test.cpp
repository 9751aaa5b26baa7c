// Dialogs of the framework run modally and modeless: the members go into the controls when
// the dialog opens, confirm takes them back, a failed check keeps the dialog open, and an
// exception out of a handler ends in the framework's standard error box.
#include <new>
#include <stdexcept>

#include "framework/application.h"
#include "framework/framework_texts.h"
#include "framework/tests/framework_fixture.h"
#include "rc/dialog_template.h"

namespace ce::fw::testing {
namespace {

// Ids of the controls in DialogTest's template; kFontA starts a WS_GROUP, and kFontB is the second
// radio of that group.
enum : int {
  kData = 1019,
  kDelay = 1059,
  kTrack1 = 1027,
  kFontA = 1040,
  kFontB = 1041,
  kReadCard = 1030,
};

// A settings dialog as the application writes them: members, their exchange, a command.
class CardDialog : public ScriptedDialog {
 public:
  explicit CardDialog(const DLGTEMPLATE* tmpl, HWND parent = nullptr) : ScriptedDialog(tmpl, parent) {}

  std::u16string data = u"initial data";
  int delay = 30;
  // These starting values are what the controls show when the dialog opens; font 1 checks kFontB.
  int track1 = BST_CHECKED;
  int font = 1;
  int reads = 0;
  std::function<void()> on_read_card;

  // A kReadCard command goes to OnReadCard, and anything else falls back to ScriptedDialog's map.
  // The statics are built once and shared by every CardDialog.
  const MessageMap& GetMessageMap() const override {
    static constexpr MessageMapEntry kEntries[] = {CommandEntry<&CardDialog::OnReadCard>(kReadCard)};
    static const MessageMap kMap{kEntries, &ScriptedDialog::GetMessageMap()};
    return kMap;
  }

 protected:
  // The exchange stops at its first failure, so a bad delay leaves track1 and font unread, and
  // text longer than 128 characters fails.
  void DoDataExchange(DataExchange& dx) override {
    dx.Text(kData, data, 128);
    dx.Integer(kDelay, delay, 0, 500);
    dx.Check(kTrack1, track1);
    dx.Radio(kFontA, font);
  }

 private:
  // Counts each call, so a test can see the handler ran once before its exception.
  void OnReadCard() {
    ++reads;
    if (on_read_card) on_read_card();
  }
};

class DialogTest : public FrameworkTest {
 protected:
  // bytes_ is rebuilt on each call, and the template returned points into the new bytes.
  const DLGTEMPLATE* Template() {
    using rc::ControlClass;
    bytes_ = rc::DialogTemplate(u"Read card", 160, 165)
                 .Control({ControlClass::Edit(), kData, u"", {4, 4, 100, 12}, ES_AUTOHSCROLL | WS_TABSTOP})
                 .Control({ControlClass::Edit(), kDelay, u"", {4, 18, 100, 12}, ES_AUTOHSCROLL | WS_TABSTOP})
                 .Control({ControlClass::Button(), kTrack1, u"Read tracks 1", {4, 32, 100, 12}, BS_AUTOCHECKBOX})
                 .RadioButton(kFontA, u"Font A", {4, 46, 100, 12}, WS_GROUP)
                 .RadioButton(kFontB, u"Font B", {4, 60, 100, 12})
                 .Control({ControlClass::Button(), kReadCard, u"Read card", {4, 74, 100, 12}, BS_PUSHBUTTON | WS_GROUP})
                 .Control({ControlClass::Button(), IDOK, u"OK", {4, 88, 100, 12}, BS_DEFPUSHBUTTON})
                 .Control({ControlClass::Button(), IDCANCEL, u"Cancel", {4, 102, 100, 12}, BS_PUSHBUTTON})
                 .Bytes();
    return rc::AsDialogTemplate(bytes_);
  }
  static std::string TextOf(ScriptedDialog& d, int id) {
    WCHAR text[256] = {};
    GetWindowTextW(d.GetDlgItem(id), text, 256);
    return ToUtf8(text);
  }

  std::vector<BYTE> bytes_;
};

TEST_F(DialogTest, ModalRunShowsTheMembersAndConfirmReadsTheControlsBack) {
  CardDialog dialog(Template());
  dialog.AddStep([](ScriptedDialog& d) {
    EXPECT_EQ(TextOf(d, kData), "initial data");
    EXPECT_EQ(TextOf(d, kDelay), "30");
    EXPECT_EQ(SendMessageW(d.GetDlgItem(kTrack1), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(d.GetDlgItem(kFontB), BM_GETCHECK, 0, 0), BST_CHECKED);
    // kData is the first control with WS_TABSTOP.
    EXPECT_EQ(GetFocus(), d.GetDlgItem(kData)) << "the first control has the focus";
  });
  dialog.AddStep([](ScriptedDialog& d) {
    d.Type(kData, u"%B1234^CARD");
    d.Type(kDelay, u"120");
    d.Click(kTrack1);  // unchecks
    d.Click(kFontA);
    d.Click(IDOK);
  });
  // OK reads the typed values back: the new text, 120, the check box now cleared, and font 0 for
  // kFontA.
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(ToUtf8(dialog.data), "%B1234^CARD");
  EXPECT_EQ(dialog.delay, 120);
  EXPECT_EQ(dialog.track1, BST_UNCHECKED);
  EXPECT_EQ(dialog.font, 0);
  // Once the modal run ends, the object has no handle, and FromHandle(nullptr) gives nullptr.
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_EQ(Dialog::FromHandle(nullptr), nullptr);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DialogTest, CancelLeavesTheMembersAsTheyWere) {
  CardDialog dialog(Template());
  dialog.AddStep([](ScriptedDialog& d) {
    // 400 is within 0..500, yet delay stays 30, because cancel reads nothing back.
    d.Type(kDelay, u"400");
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.delay, 30);
}

TEST_F(DialogTest, FailedCheckOnConfirmKeepsTheDialogOpenWithTheFocusOnTheControl) {
  Application app(u"Vostrel");
  CardDialog dialog(Template());
  dialog.AddStep([](ScriptedDialog& d) {
    // 501 is one above the top of 0..500, so confirming fails, and the box is answered with IDOK.
    d.Type(kDelay, u"501");
    user::AnswerNextMessageBox(IDOK);
    d.Click(IDOK);
  });
  dialog.AddStep([this](ScriptedDialog& d) {
    EXPECT_TRUE(IsWindow(d.Handle())) << "the dialog stays open";
    EXPECT_TRUE(IsWindowEnabled(d.Handle()));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(ToUtf8(boxes_[0].text), "Please enter an integer between 0 and 500.");
    EXPECT_EQ(ToUtf8(boxes_[0].caption), "Vostrel");
    EXPECT_EQ(boxes_[0].owner, d.Handle());
    EXPECT_EQ(GetFocus(), d.GetDlgItem(kDelay)) << "the focus is back on the failed control";
    d.Type(kDelay, u"250");
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.delay, 250);
  // Still one box, so the second confirm with 250 passed its check.
  EXPECT_EQ(boxes_.size(), 1u);
}

// Exceptions out of a modal run: the run ends, the box names the exception, DoModal gives -1.
TEST_F(DialogTest, ExceptionOutOfAModalRunEndsInTheStandardErrorBox) {
  Application app(u"Vostrel");
  struct Case {
    const char* what;
    std::function<void()> thrower;
    const char16_t* text;
  };
  const Case cases[] = {
      {"error with a text", [] { throw std::runtime_error("Printer on fire"); }, u"Printer on fire"},
      {"out of memory", [] { throw std::bad_alloc(); }, kOutOfMemoryText},
      {"no text", [] { throw 42; }, kNoErrorMessageText},
  };
  // A separate owner window, so the tests can check the box's owner and that the owner is enabled
  // again afterwards.
  std::vector<BYTE> owner_template =
      rc::DialogTemplate(u"Owner", 160, 165)
          .Control({rc::ControlClass::Button(), IDOK, u"OK", {4, 4, 100, 12}, BS_DEFPUSHBUTTON})
          .Bytes();
  Dialog owner(rc::AsDialogTemplate(owner_template));
  ASSERT_TRUE(owner.Create());
  for (const Case& c : cases) {
    boxes_.clear();
    CardDialog dialog(Template(), owner.Handle());
    dialog.on_read_card = c.thrower;
    HWND seen = nullptr;
    dialog.AddStep([&](ScriptedDialog& d) {
      seen = d.Handle();
      d.Click(kReadCard);
    });
    // This second step must never run, because the exception ends the run.
    dialog.AddStep([](ScriptedDialog&) { ADD_FAILURE() << "the run goes on after the exception"; });
    EXPECT_EQ(dialog.DoModal(), -1) << c.what;
    EXPECT_EQ(dialog.reads, 1) << c.what;
    EXPECT_FALSE(IsWindow(seen)) << c.what;
    ASSERT_EQ(boxes_.size(), 1u) << c.what;
    EXPECT_EQ(ToUtf8(boxes_[0].text), ToUtf8(c.text)) << c.what;
    EXPECT_EQ(ToUtf8(boxes_[0].caption), "Vostrel") << c.what;
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION)) << c.what;
    EXPECT_EQ(boxes_[0].owner, owner.Handle()) << c.what;
    EXPECT_TRUE(IsWindowEnabled(owner.Handle())) << c.what << ": the owner is given back";
  }
}

// OnInitDialog throws before it returns.
class ThrowingInitDialog : public Dialog {
 public:
  using Dialog::Dialog;

 protected:
  BOOL OnInitDialog() override { throw std::runtime_error("No printer driver"); }
};

TEST_F(DialogTest, ExceptionOutOfInitialisationEndsTheRunBeforeItShows) {
  ThrowingInitDialog dialog(Template());
  EXPECT_EQ(dialog.DoModal(), -1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(ToUtf8(boxes_[0].text), "No printer driver");
  // A count of 1 shows that the dialog and all its controls were destroyed.
  EXPECT_EQ(HandleTable::Instance().LiveCount(HandleKind::Window), 1u) << "only the desktop is left";
}

TEST_F(DialogTest, ModelessDialogReportsAnExceptionAtOnceAndStaysOpen) {
  CardDialog dialog(Template());
  dialog.on_read_card = [] { throw std::runtime_error("Card reader failed"); };
  ASSERT_TRUE(dialog.Create());
  EXPECT_FALSE(dialog.IsModal());
  EXPECT_EQ(Dialog::FromHandle(dialog.Handle()), &dialog);
  // In a modeless dialog the box appears during this click, and the window stays open.
  SendMessageW(dialog.GetDlgItem(kReadCard), BM_CLICK, 0, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(ToUtf8(boxes_[0].text), "Card reader failed");
  EXPECT_TRUE(IsWindow(dialog.Handle()));
  HWND hwnd = dialog.Handle();
  // DestroyWindow clears the handle and removes the object from FromHandle.
  EXPECT_TRUE(dialog.DestroyWindow());
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_EQ(Dialog::FromHandle(hwnd), nullptr);
}

TEST_F(DialogTest, ModelessInitialisationThatThrowsMakesNoDialog) {
  ThrowingInitDialog dialog(Template());
  // Create fails, leaves no handle, and still reports the exception in one box.
  EXPECT_FALSE(dialog.Create());
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_EQ(boxes_.size(), 1u);
}

// The destructor alone destroys the modeless window and unregisters its handle.
TEST_F(DialogTest, DestroyingTheObjectDestroysItsModelessWindow) {
  HWND hwnd = nullptr;
  {
    CardDialog dialog(Template());
    ASSERT_TRUE(dialog.Create());
    hwnd = dialog.Handle();
  }
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(Dialog::FromHandle(hwnd), nullptr);
}

TEST_F(DialogTest, TemplateThatCannotBeFoundGivesMinusOne) {
  // No resource with this id is registered, so DoModal gives -1 without a box.
  Dialog dialog(UINT{4711});
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DialogTest, StyleBitsComeAndGoThroughTheDialog) {
  CardDialog dialog(Template());
  // ModifyStyleEx returns false when there is no window and when the bit to remove is already
  // gone.
  EXPECT_FALSE(dialog.ModifyStyleEx(0x80000000, 0)) << "no window yet";
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(dialog.ModifyStyleEx(0, 0x80000000));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(dialog.Handle(), GWL_EXSTYLE)) & 0x80000000u, 0x80000000u);
  EXPECT_TRUE(dialog.ModifyStyleEx(0x80000000, 0));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(dialog.Handle(), GWL_EXSTYLE)) & 0x80000000u, 0u);
  EXPECT_FALSE(dialog.ModifyStyleEx(0x80000000, 0)) << "nothing left to take out";
  DWORD style = static_cast<DWORD>(GetWindowLongW(dialog.Handle(), GWL_STYLE));
  // Only WS_CAPTION is removed; every other style bit stays as it was.
  EXPECT_TRUE(dialog.ModifyStyle(WS_CAPTION, 0));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(dialog.Handle(), GWL_STYLE)), style & ~static_cast<DWORD>(WS_CAPTION));
}

TEST_F(DialogTest, UpdateDataWithoutWindowFails) {
  CardDialog dialog(Template());
  // With no window, UpdateData returns false.
  EXPECT_FALSE(dialog.UpdateData());
}

}  // namespace
}  // namespace ce::fw::testing
