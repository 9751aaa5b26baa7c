// Data exchange in both directions for every kind of member, and the failures of taking
// values back: the framework's message, the focus on the control, the exchange stopped.
#include <climits>
#include <functional>

#include "framework/application.h"
#include "framework/framework_texts.h"
#include "framework/tests/fake_combo_box.h"
#include "framework/tests/framework_fixture.h"
#include "rc/dialog_template.h"

namespace ce::fw::testing {
namespace {

constexpr int kText = 100;
constexpr int kNumber = 101;
constexpr int kCheck = 102;
constexpr int kFirstRadio = 103;  // 103, 104, 105; 106 starts the next group
// kAfterRadios has its own WS_GROUP, so a radio exchange that starts at kFirstRadio must stop
// before it; the tests check that it is neither set nor read.
constexpr int kAfterRadios = 106;
constexpr int kDropList = 107;
constexpr int kEditableCombo = 108;
// No control in the template has this id, so GetDlgItem finds nothing for it.
constexpr int kMissing = 999;

// Fixture holding one modeless dialog per test, with one control for each kind of exchange; hwnd_
// is valid from SetUp until TearDown.
class DataExchangeTest : public FrameworkTest {
 public:
  HWND Item(int id) { return GetDlgItem(hwnd_, id); }
  // The buffer starts zeroed and GetWindowTextW writes at most 255 characters plus the zero, so an
  // empty or missing control gives an empty string.
  std::u16string TextOf(int id) {
    WCHAR text[256] = {};
    GetWindowTextW(Item(id), text, 256);
    return text;
  }
  // Goes straight to the control without DataExchange, so a test can set a starting state or read
  // a result without relying on the code under test.
  LRESULT Send(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    return SendMessageW(Item(id), message, wparam, lparam);
  }

 protected:
  // The base setup runs first. The fake combo registry is cleared and its class registered before
  // the template is created, because two controls in the template use that class.
  void SetUp() override {
    FrameworkTest::SetUp();
    FakeCombos().clear();
    RegisterFakeComboClass();
    using rc::ControlClass;
    // The label sits between the second and third radio. With number 2 the third radio ends up
    // checked, so only radios count toward the index.
    bytes_ = rc::DialogTemplate(u"Dialog", 160, 165)
                 .Control({ControlClass::Edit(), kText, u"", {4, 4, 100, 12}, ES_AUTOHSCROLL})
                 .Control({ControlClass::Edit(), kNumber, u"", {4, 18, 100, 12}, ES_AUTOHSCROLL})
                 .Control({ControlClass::Button(), kCheck, u"Check", {4, 32, 100, 12}, BS_AUTO3STATE})
                 .RadioButton(kFirstRadio, u"One", {4, 46, 100, 12}, WS_GROUP)
                 .RadioButton(kFirstRadio + 1, u"Two", {4, 60, 100, 12})
                 .Label(u"between the radios", {4, 74, 100, 12})
                 .RadioButton(kFirstRadio + 2, u"Three", {4, 88, 100, 12})
                 .RadioButton(kAfterRadios, u"Other group", {4, 102, 100, 12}, WS_GROUP)
                 .Control({ControlClass::Named(kFakeComboClass), kDropList, u"", {4, 116, 100, 12},
                           CBS_DROPDOWNLIST | WS_GROUP})
                 .Control({ControlClass::Named(kFakeComboClass), kEditableCombo, u"", {4, 130, 100, 12},
                           0x0002 /* CBS_DROPDOWN */})
                 .Control({ControlClass::Button(), IDOK, u"OK", {4, 144, 100, 12}, BS_DEFPUSHBUTTON})
                 .Bytes();
    dialog_ = std::make_unique<Dialog>(rc::AsDialogTemplate(bytes_));
    ASSERT_TRUE(dialog_->Create());
    hwnd_ = dialog_->Handle();
    // The combos are filled after Create, once their handles exist: three items in the drop list
    // and two in the editable combo.
    FillCombo(Item(kDropList), {u"Font A", u"Font B", u"Japanese"});
    FillCombo(Item(kEditableCombo), {u"Courier", u"Tahoma"});
  }
  // The dialog is reset first, so its window is destroyed while the base fixture's state still
  // exists.
  void TearDown() override {
    dialog_.reset();
    FrameworkTest::TearDown();
  }

  std::vector<BYTE> bytes_;
  std::unique_ptr<Dialog> dialog_;
  HWND hwnd_ = nullptr;
};

// The member's value as the control shows it, and the control's state as the member gets it.
struct ValueCase {
  const char* what;
  // The exchange gets both an int and a string, so one signature serves every kind; each case uses
  // only the one its kind needs.
  std::function<void(DataExchange&, int& number, std::u16string& text)> exchange;
  // This is the starting member for the int-based kinds (Integer, Check, Radio, ComboIndex); cases
  // that exchange text leave it 0.
  int number;
  std::u16string text;
  std::function<std::string(DataExchangeTest&)> control;  // what the control shows
};

TEST_F(DataExchangeTest, MembersGoIntoTheControls) {
  // big is above INT_MAX and is captured by reference in the unsigned case. The expected
  // "4000000000" shows it is written without wrapping to a negative.
  UINT big = 4000000000u;
  const ValueCase cases[] = {
      {"text", [](DataExchange& dx, int&, std::u16string& t) { dx.Text(kText, t); }, 0, u"Hello",
       [](DataExchangeTest& t) { return ToUtf8(t.TextOf(kText)); }},
      {"integer", [](DataExchange& dx, int& n, std::u16string&) { dx.Integer(kNumber, n); }, -42, u"",
       [](DataExchangeTest& t) { return ToUtf8(t.TextOf(kNumber)); }},
      {"integer with a range, outside it", [](DataExchange& dx, int& n, std::u16string&) { dx.Integer(kNumber, n, 0, 10); },
       77, u"", [](DataExchangeTest& t) { return ToUtf8(t.TextOf(kNumber)); }},
      {"unsigned", [&](DataExchange& dx, int&, std::u16string&) { dx.Unsigned(kNumber, big); }, 0, u"",
       [](DataExchangeTest& t) { return ToUtf8(t.TextOf(kNumber)); }},
      {"check box checked", [](DataExchange& dx, int& n, std::u16string&) { dx.Check(kCheck, n); }, BST_CHECKED, u"",
       [](DataExchangeTest& t) { return std::to_string(t.Send(kCheck, BM_GETCHECK)); }},
      {"check box indeterminate", [](DataExchange& dx, int& n, std::u16string&) { dx.Check(kCheck, n); },
       BST_INDETERMINATE, u"", [](DataExchangeTest& t) { return std::to_string(t.Send(kCheck, BM_GETCHECK)); }},
      {"check box, a value it cannot show", [](DataExchange& dx, int& n, std::u16string&) { dx.Check(kCheck, n); }, 7,
       u"", [](DataExchangeTest& t) { return std::to_string(t.Send(kCheck, BM_GETCHECK)); }},
      {"radio group, third", [](DataExchange& dx, int& n, std::u16string&) { dx.Radio(kFirstRadio, n); }, 2, u"",
       [](DataExchangeTest& t) {
         // The BM_GETCHECK of the three radios and the next group's first radio, joined in order.
         // Number 2 gives "0010": the third radio is set, the two before it are cleared, and
         // kAfterRadios is left unchecked.
         std::string states;
         for (int id : {kFirstRadio, kFirstRadio + 1, kFirstRadio + 2, kAfterRadios})
           states += std::to_string(t.Send(id, BM_GETCHECK));
         return states;
       }},
      {"radio group, none", [](DataExchange& dx, int& n, std::u16string&) { dx.Radio(kFirstRadio, n); }, -1, u"",
       [](DataExchangeTest& t) {
         // All three radios start checked, so "000" shows that -1 clears the whole group.
         std::string states;
         for (int id : {kFirstRadio, kFirstRadio + 1, kFirstRadio + 2}) states += std::to_string(t.Send(id, BM_GETCHECK));
         return states;
       }},
      {"combo index", [](DataExchange& dx, int& n, std::u16string&) { dx.ComboIndex(kDropList, n); }, 2, u"",
       [](DataExchangeTest& t) { return std::to_string(t.Send(kDropList, CB_GETCURSEL)); }},
      {"combo index none", [](DataExchange& dx, int& n, std::u16string&) { dx.ComboIndex(kDropList, n); }, -1, u"",
       [](DataExchangeTest& t) { return std::to_string(t.Send(kDropList, CB_GETCURSEL)); }},
      {"combo text, an item's beginning", [](DataExchange& dx, int&, std::u16string& s) { dx.ComboText(kDropList, s); },
       0, u"font b", [](DataExchangeTest& t) { return std::to_string(t.Send(kDropList, CB_GETCURSEL)); }},
      {"combo text, empty selects none", [](DataExchange& dx, int&, std::u16string& s) { dx.ComboText(kDropList, s); },
       0, u"", [](DataExchangeTest& t) { return std::to_string(t.Send(kDropList, CB_GETCURSEL)); }},
      {"editable combo text, no such item",
       [](DataExchange& dx, int&, std::u16string& s) { dx.ComboText(kEditableCombo, s); }, 0, u"Verdana",
       [](DataExchangeTest& t) {
         // A text that matches no item leaves no selection (-1) and still shows in the edit part,
         // giving "-1 Verdana".
         return std::to_string(t.Send(kEditableCombo, CB_GETCURSEL)) + " " + ToUtf8(t.TextOf(kEditableCombo));
       }},
  };
  // Worked expectations. 77 is written even though the range is 0..10, because ranges are checked
  // only on the way back. 7 is a value the check box cannot show, so the box ends at 0 from a
  // checked start. "font b" matches the start of "Font B" regardless of case and selects index 1.
  // An empty text, like index -1, clears the selection.
  const char* expected[] = {"Hello", "-42", "77", "4000000000", "1", "2", "0", "0010", "000", "2", "-1", "1", "-1",
                            "-1 Verdana"};
  // This keeps the two arrays the same length, so adding a case without its expected string fails
  // to compile.
  static_assert(std::size(expected) == std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const ValueCase& c = cases[i];
    // Controls start from a state the case must change.
    Send(kCheck, BM_SETCHECK, BST_CHECKED);
    // The drop list starts at index 0, so the cases that expect -1 prove the selection was cleared
    // rather than left alone.
    Send(kDropList, CB_SETCURSEL, 0);
    for (int id : {kFirstRadio, kFirstRadio + 1, kFirstRadio + 2}) Send(id, BM_SETCHECK, BST_CHECKED);
    // These are fresh copies on each pass, so one case's writes cannot reach the next case or the
    // const array.
    int number = c.number;
    std::u16string text = c.text;
    // A new exchange for each case, so one case's Failed() state cannot carry into the next.
    DataExchange dx(hwnd_, ExchangeDirection::ToControls);
    c.exchange(dx, number, text);
    EXPECT_FALSE(dx.Failed()) << c.what;
    EXPECT_EQ(c.control(*this), expected[i]) << c.what;
    // boxes_ collects the message boxes raised; the ToControls direction raises none, even for the
    // out-of-range 77.
    EXPECT_TRUE(boxes_.empty()) << c.what << ": nothing is checked on the way in";
  }
}

TEST_F(DataExchangeTest, ControlsComeBackIntoTheMembers) {
  struct Case {
    const char* what;
    std::function<void(DataExchangeTest&)> prepare;
    std::function<void(DataExchange&, int& number, UINT& count, std::u16string& text)> exchange;
    int number;  // the members afterwards
    UINT count;
    std::u16string text;
  };
  // number starts at kUnchanged, so a case expecting it proves that a text or unsigned exchange
  // leaves the int alone.
  constexpr int kUnchanged = 12345;
  const Case cases[] = {
      {"text", [](DataExchangeTest& t) { SetWindowTextW(t.Item(kText), u"  spaced  "); },
       [](DataExchange& dx, int&, UINT&, std::u16string& s) { dx.Text(kText, s); }, kUnchanged, 0, u"  spaced  "},
      {"text at its limit", [](DataExchangeTest& t) { SetWindowTextW(t.Item(kText), u"12345"); },
       [](DataExchange& dx, int&, UINT&, std::u16string& s) { dx.Text(kText, s, 5); }, kUnchanged, 0, u"12345"},
      {"integer with blanks and sign", [](DataExchangeTest& t) { SetWindowTextW(t.Item(kNumber), u" -17 "); },
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n); }, -17, 0, u"before"},
      {"integer at the top of its range", [](DataExchangeTest& t) { SetWindowTextW(t.Item(kNumber), u"+500"); },
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n, 0, 500); }, 500, 0, u"before"},
      {"smallest integer", [](DataExchangeTest& t) { SetWindowTextW(t.Item(kNumber), u"-2147483648"); },
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n); }, INT_MIN, 0, u"before"},
      {"largest unsigned", [](DataExchangeTest& t) { SetWindowTextW(t.Item(kNumber), u"4294967295"); },
       [](DataExchange& dx, int&, UINT& u, std::u16string&) { dx.Unsigned(kNumber, u); }, kUnchanged, UINT_MAX, u"before"},
      {"check box", [](DataExchangeTest& t) { t.Send(kCheck, BM_SETCHECK, BST_CHECKED); },
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Check(kCheck, n); }, BST_CHECKED, 0, u"before"},
      {"radio group, third",
       [](DataExchangeTest& t) {
         t.Send(kFirstRadio + 2, BM_SETCHECK, BST_CHECKED);
         t.Send(kAfterRadios, BM_SETCHECK, BST_CHECKED);
       },
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Radio(kFirstRadio, n); }, 2, 0, u"before"},
      {"radio group, none",
       [](DataExchangeTest& t) { t.Send(kAfterRadios, BM_SETCHECK, BST_CHECKED); },
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Radio(kFirstRadio, n); }, -1, 0, u"before"},
      {"combo index", [](DataExchangeTest& t) { t.Send(kDropList, CB_SETCURSEL, 1); },
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.ComboIndex(kDropList, n); }, 1, 0, u"before"},
      {"combo index none", [](DataExchangeTest&) {},
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.ComboIndex(kDropList, n); }, -1, 0, u"before"},
      {"drop list text", [](DataExchangeTest& t) { t.Send(kDropList, CB_SETCURSEL, 2); },
       [](DataExchange& dx, int&, UINT&, std::u16string& s) { dx.ComboText(kDropList, s); }, kUnchanged, 0, u"Japanese"},
      {"drop list text, none selected", [](DataExchangeTest&) {},
       [](DataExchange& dx, int&, UINT&, std::u16string& s) { dx.ComboText(kDropList, s); }, kUnchanged, 0, u""},
      {"typed combo text", [](DataExchangeTest& t) { SetWindowTextW(t.Item(kEditableCombo), u"Custom"); },
       [](DataExchange& dx, int&, UINT&, std::u16string& s) { dx.ComboText(kEditableCombo, s); }, kUnchanged, 0, u"Custom"},
  };
  for (const Case& c : cases) {
    // All radios and the check box are cleared and the drop list selection is set to -1 (cast to
    // WPARAM) before each prepare step. The "none" cases therefore read that cleared state.
    for (int id : {kFirstRadio, kFirstRadio + 1, kFirstRadio + 2, kAfterRadios, kCheck})
      Send(id, BM_SETCHECK, BST_UNCHECKED);
    Send(kDropList, CB_SETCURSEL, static_cast<WPARAM>(-1));
    c.prepare(*this);
    int number = kUnchanged;
    // count starts at 0, and only the "largest unsigned" case expects anything else (UINT_MAX).
    UINT count = 0;
    // "before" stays in place for every case that does not exchange text. The text cases show that
    // spaces are kept untrimmed, that an empty drop list selection gives "", and that an editable
    // combo gives its typed text.
    std::u16string text = u"before";
    DataExchange dx(hwnd_, ExchangeDirection::FromControls);
    c.exchange(dx, number, count, text);
    EXPECT_FALSE(dx.Failed()) << c.what;
    EXPECT_EQ(number, c.number) << c.what;
    EXPECT_EQ(count, c.count) << c.what;
    EXPECT_EQ(ToUtf8(text), ToUtf8(c.text)) << c.what;
    EXPECT_TRUE(boxes_.empty()) << c.what;
  }
}

TEST_F(DataExchangeTest, FailedCheckTellsTheUserFocusesTheControlAndStopsTheExchange) {
  // The application's name becomes the caption of the message box, checked below.
  Application app(u"Vostrel");
  struct Case {
    const char* what;
    const char16_t* typed;
    std::function<void(DataExchange&, int&, UINT&, std::u16string&)> exchange;
    const char16_t* message;
  };
  // "empty" with a range and "12abc" get the plain integer text, not the range text. "99999999999"
  // with a range gets the range text. "2147483648" without a range gets the plain text. A negative
  // unsigned gets the positive-integer text.
  const Case cases[] = {
      {"letters", u"abc", [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n); },
       kEnterIntegerText},
      {"empty", u"", [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n, 0, 500); },
       kEnterIntegerText},
      {"number then letters", u"12abc",
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n, 0, 500); }, kEnterIntegerText},
      {"sign alone", u"-", [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n); },
       kEnterIntegerText},
      {"above the range", u"501",
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n, 0, 500); },
       u"Please enter an integer between 0 and 500."},
      {"below the range", u"-1",
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n, 1, 255); },
       u"Please enter an integer between 1 and 255."},
      {"beyond 32 bits, with a range", u"99999999999",
       [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n, 2, 4); },
       u"Please enter an integer between 2 and 4."},
      {"beyond 32 bits", u"2147483648", [](DataExchange& dx, int& n, UINT&, std::u16string&) { dx.Integer(kNumber, n); },
       kEnterIntegerText},
      {"negative unsigned", u"-1", [](DataExchange& dx, int&, UINT& u, std::u16string&) { dx.Unsigned(kNumber, u); },
       kEnterPositiveIntegerText},
      {"unsigned above its range", u"4294967295",
       [](DataExchange& dx, int&, UINT& u, std::u16string&) { dx.Unsigned(kNumber, u, 0, 500); },
       u"Please enter an integer between 0 and 500."},
      {"text too long", u"abcdef",
       [](DataExchange& dx, int&, UINT&, std::u16string& s) { dx.Text(kNumber, s, 5); },
       u"Please enter no more than 5 characters."},
  };
  for (const Case& c : cases) {
    // Cleared on each pass, so the size check counts only this case's box.
    boxes_.clear();
    SetWindowTextW(Item(kNumber), c.typed);
    // kText holds a value, so the later Text exchange would change `later` if it ran.
    SetWindowTextW(Item(kText), u"later member");
    // The focus moves to OK first, so the focus check below proves the failure moved it to
    // kNumber.
    SetFocus(Item(IDOK));
    int number = 7;
    UINT count = 8;
    std::u16string text = u"kept";
    std::u16string later = u"untouched";
    // Answers the box the failure raises with IDOK, so the exchange can go on without a user.
    user::AnswerNextMessageBox(IDOK);
    DataExchange dx(hwnd_, ExchangeDirection::FromControls);
    c.exchange(dx, number, count, text);
    // Runs after the failed exchange; `later` must stay "untouched", so a call after a failure
    // does nothing.
    dx.Text(kText, later);
    EXPECT_TRUE(dx.Failed()) << c.what;
    ASSERT_EQ(boxes_.size(), 1u) << c.what;
    EXPECT_EQ(ToUtf8(boxes_[0].text), ToUtf8(c.message)) << c.what;
    EXPECT_EQ(ToUtf8(boxes_[0].caption), "Vostrel") << c.what;
    EXPECT_EQ(boxes_[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION)) << c.what;
    EXPECT_EQ(boxes_[0].owner, hwnd_) << c.what;
    EXPECT_EQ(GetFocus(), Item(kNumber)) << c.what;
    // start and end begin as impossible values, so the checks fail if EM_GETSEL writes nothing. A
    // good result runs from 0 to the typed length, for example 0..3 for "abc" and 0..0 for "".
    DWORD start = 1, end = 0;
    Send(kNumber, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u) << c.what << ": the whole text is selected";
    EXPECT_EQ(end, std::u16string(c.typed).size()) << c.what;
    // On failure every member keeps its value: the failing one and the ones not reached.
    EXPECT_EQ(number, 7) << c.what;
    EXPECT_EQ(count, 8u) << c.what;
    EXPECT_EQ(ToUtf8(text), "kept") << c.what;
    EXPECT_EQ(ToUtf8(later), "untouched") << c.what << ": the exchange stops at the failure";
  }
}

TEST_F(DataExchangeTest, MissingControlFailsTheExchangeWithoutMessage) {
  // Both directions fail on the missing id and leave text as "value".
  for (ExchangeDirection direction : {ExchangeDirection::ToControls, ExchangeDirection::FromControls}) {
    std::u16string text = u"value";
    DataExchange dx(hwnd_, direction);
    dx.Text(kMissing, text);
    EXPECT_TRUE(dx.Failed());
    EXPECT_EQ(ToUtf8(text), "value");
  }
  // A missing control raises no box in either direction.
  EXPECT_TRUE(boxes_.empty());
}

// The window system's own combo box, both kinds, both directions.
TEST_F(FrameworkTest, WindowSystemComboBoxExchangesIndexAndText) {
  std::vector<BYTE> bytes = rc::DialogTemplate(u"Dialog", 160, 165)
                                .ComboBox(kDropList, {4, 4, 100, 12}, CBS_DROPDOWNLIST | WS_VSCROLL)
                                .ComboBox(kEditableCombo, {4, 18, 100, 12}, CBS_DROPDOWN)
                                .Bytes();
  Dialog dialog(rc::AsDialogTemplate(bytes));
  ASSERT_TRUE(dialog.Create());
  HWND hwnd = dialog.Handle();
  // Both combos get the same three items, including the editable one.
  for (int id : {kDropList, kEditableCombo})
    for (const char16_t* item : {u"Font A", u"Font B", u"Japanese"})
      SendDlgItemMessageW(hwnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));

  int index = 2;
  std::u16string drop_text = u"font b";
  std::u16string typed = u"Verdana";
  DataExchange in(hwnd, ExchangeDirection::ToControls);
  in.ComboIndex(kDropList, index);
  // "Verdana" matches no item, so the editable combo has no selection (CB_ERR).
  in.ComboText(kEditableCombo, typed);
  EXPECT_EQ(SendDlgItemMessageW(hwnd, kDropList, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendDlgItemMessageW(hwnd, kEditableCombo, CB_GETCURSEL, 0, 0), CB_ERR);
  // "font b" selects index 1 by a start match that ignores case, replacing the 2 set above.
  in.ComboText(kDropList, drop_text);
  EXPECT_EQ(SendDlgItemMessageW(hwnd, kDropList, CB_GETCURSEL, 0, 0), 1);
  EXPECT_FALSE(in.Failed());

  // The members get values the reads must overwrite: index -5, and empty strings.
  index = -5;
  drop_text.clear();
  typed.clear();
  DataExchange out(hwnd, ExchangeDirection::FromControls);
  out.ComboIndex(kDropList, index);
  out.ComboText(kDropList, drop_text);
  out.ComboText(kEditableCombo, typed);
  EXPECT_FALSE(out.Failed());
  EXPECT_EQ(index, 1);
  // The member gets the item's own spelling "Font B", not the "font b" that selected it.
  EXPECT_EQ(ToUtf8(drop_text), "Font B");
  // The text is read from the edit part, though no item was selected.
  EXPECT_EQ(ToUtf8(typed), "Verdana");
}

TEST_F(DataExchangeTest, TextLimitGoesIntoTheEdit) {
  std::u16string text = u"abc";
  DataExchange dx(hwnd_, ExchangeDirection::ToControls);
  // On the way in, the limit goes into the edit as its text limit, read back with EM_GETLIMITTEXT.
  dx.Text(kText, text, 128);
  EXPECT_EQ(Send(kText, EM_GETLIMITTEXT), 128);
}

}  // namespace
}  // namespace ce::fw::testing
