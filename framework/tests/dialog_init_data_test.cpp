// Initialisation data: the combo and list items a dialog starts with, filled before the
// members go into the controls; damaged data fills what it can and never reads past its end.
#include "framework/dialog_init_data.h"

#include "framework/tests/fake_combo_box.h"
#include "framework/tests/framework_fixture.h"
#include "kernel/resource_registry.h"
#include "rc/dialog_template.h"

namespace ce::fw::testing {
namespace {

constexpr int kTextSize = 1049;
constexpr int kTextPosition = 1048;
constexpr WORD kBarcodeDialog = 147;

// Records as the resource compiler lays them out.
class InitData {
 public:
  // One record: id word, message word, the count as two words with the low word first, then the
  // text bytes and a zero. The count includes that zero, so "Font A" gives 7.
  InitData& Add(WORD id, WORD message, std::string text) {
    Word(id);
    Word(message);
    DWORD count = static_cast<DWORD>(text.size() + 1);
    Word(static_cast<WORD>(count & 0xFFFF));
    Word(static_cast<WORD>(count >> 16));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
    return *this;
  }
  // Returns a copy with a closing zero word. bytes_ itself is left as it was, so Unterminated
  // still gives the records alone.
  std::vector<BYTE> End() {
    std::vector<BYTE> bytes = bytes_;
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
  }
  const std::vector<BYTE>& Unterminated() const { return bytes_; }

 private:
  // Writes the low byte first.
  void Word(WORD value) {
    bytes_.push_back(static_cast<BYTE>(value & 0xFF));
    bytes_.push_back(static_cast<BYTE>(value >> 8));
  }
  std::vector<BYTE> bytes_;
};

// The combos start empty, so DoDataExchange can find "Font B" and index 2 only if the
// initialisation data filled them first.
class BarcodeLikeDialog : public ScriptedDialog {
 public:
  using ScriptedDialog::ScriptedDialog;
  std::u16string font_text = u"Font B";
  // Index 2 selects the third of the position items.
  int texts = 2;

 protected:
  void DoDataExchange(DataExchange& dx) override {
    dx.ComboText(kTextSize, font_text);
    dx.ComboIndex(kTextPosition, texts);
  }
};

class DialogInitDataTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    FakeCombos().clear();
    RegisterFakeComboClass();
    using rc::ControlClass;
    bytes_ = rc::DialogTemplate(u"Barcode printing", 160, 165)
                 .Control({ControlClass::Named(kFakeComboClass), kTextSize, u"", {4, 4, 100, 12}, CBS_DROPDOWNLIST})
                 .Control({ControlClass::Named(kFakeComboClass), kTextPosition, u"", {4, 18, 100, 12}, CBS_DROPDOWNLIST})
                 .Control({ControlClass::Button(), IDOK, u"OK", {4, 32, 100, 12}, BS_DEFPUSHBUTTON})
                 .Bytes();
  }
  void TearDown() override {
    // An empty table is registered, so no later test finds this test's resources.
    RegisterProgramResources(ResourceTable{});
    FrameworkTest::TearDown();
  }
  static std::vector<std::u16string> ItemsOf(HWND combo) { return FakeCombos()[combo].items; }

  const DLGTEMPLATE* Template() const { return rc::AsDialogTemplate(bytes_); }

  std::vector<BYTE> bytes_;
};

TEST_F(DialogInitDataTest, ResourceDialogIsFilledBeforeTheMembersGoIn) {
  std::vector<BYTE> init = InitData()
                               .Add(kTextSize, CB_ADDSTRING, "Font A")
                               .Add(kTextSize, 0x0403, "Font B")
                               .Add(kTextPosition, CB_ADDSTRING, "No text")
                               .Add(kTextPosition, CB_ADDSTRING, "Above barcode")
                               .Add(kTextPosition, CB_ADDSTRING, "Below barcode")
                               .End();
  ResourceTable table;
  table.Add(5 /* RT_DIALOG */, kBarcodeDialog, bytes_);
  table.Add(kDialogInitResourceType, kBarcodeDialog, init);
  RegisterProgramResources(std::move(table));

  // The dialog is made from a resource id; the template and the initialisation data are registered
  // under that same id above.
  BarcodeLikeDialog dialog(UINT{kBarcodeDialog});
  dialog.AddStep([](ScriptedDialog& d) {
    EXPECT_EQ(ItemsOf(d.GetDlgItem(kTextSize)), (std::vector<std::u16string>{u"Font A", u"Font B"}));
    EXPECT_EQ(ItemsOf(d.GetDlgItem(kTextPosition)).size(), 3u);
    // "Font B" is one of the items the data added, so the member could only be matched after the
    // data was applied.
    EXPECT_EQ(SendMessageW(d.GetDlgItem(kTextSize), CB_GETCURSEL, 0, 0), 1) << "the member found its item";
    EXPECT_EQ(SendMessageW(d.GetDlgItem(kTextPosition), CB_GETCURSEL, 0, 0), 2);
    // Choosing index 0 before OK makes font_text read back "Font A".
    SendMessageW(d.GetDlgItem(kTextSize), CB_SETCURSEL, 0, 0);
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(ToUtf8(dialog.font_text), "Font A");
}

TEST_F(DialogInitDataTest, DamagedDataFillsWhatItCanAndStops) {
  std::vector<BYTE> good = InitData().Add(kTextSize, CB_ADDSTRING, "Font A").Add(kTextSize, CB_ADDSTRING, "Font B").End();
  std::vector<BYTE> count_past_end = InitData().Add(kTextSize, CB_ADDSTRING, "Font A").Add(kTextSize, CB_ADDSTRING, "X").End();
  // Counting from the end: 2 bytes of the closing zero word, 2 for "X" and its zero, 4 for the
  // count. The index is the count's low byte, and 0xFF makes the count 255 with far fewer bytes
  // left.
  count_past_end[count_past_end.size() - 2 - 2 - 4] = 0xFF;  // the second record's count
  std::vector<BYTE> cut_header = InitData().Add(kTextSize, CB_ADDSTRING, "Font A").Unterminated();
  // Three bytes after the first record, fewer than the 8-byte header Add writes, and no closing
  // zero word.
  cut_header.insert(cut_header.end(), {0x19, 0x04, 0x43});
  std::vector<BYTE> other_records = InitData()
                                        .Add(kTextSize, 0x1234, "ignored message")
                                        .Add(4242, CB_ADDSTRING, "no such control")
                                        .Add(kTextSize, CB_ADDSTRING, "Font A")
                                        .End();
  // One record whose text has no zero of its own; the case expects the text to become an item and
  // the data to count as intact.
  std::vector<BYTE> unterminated_text = {0x19, 0x04, 0x43, 0x01, 3, 0, 0, 0, 'A', 'b', 'c', 0, 0};
  struct Case {
    const char* what;
    std::vector<BYTE> data;
    // The value ApplyDialogInitData returns. It is false for the two cases that run out of bytes
    // inside a record; records with another message or an unknown control are skipped but still
    // count as intact.
    bool intact;
    std::vector<std::u16string> items;
  } const cases[] = {
      {"good", good, true, {u"Font A", u"Font B"}},
      {"count past the end", count_past_end, false, {u"Font A"}},
      {"header cut short", cut_header, false, {u"Font A"}},
      {"other messages and controls", other_records, true, {u"Font A"}},
      {"text without its zero", unterminated_text, true, {u"Abc"}},
      {"empty", {}, true, {}},
  };
  for (const Case& c : cases) {
    // A fresh dialog for each case, so items from one case do not add to the next.
    Dialog dialog(Template());
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(ApplyDialogInitData(dialog.Handle(), c.data), c.intact) << c.what;
    EXPECT_EQ(ItemsOf(dialog.GetDlgItem(kTextSize)), c.items) << c.what;
  }
}

TEST_F(DialogInitDataTest, InMemoryTemplateTakesTheDataItIsGiven) {
  std::vector<BYTE> init = InitData().Add(kTextSize, CB_ADDSTRING, "Font A").Add(kTextSize, CB_ADDSTRING, "Font B").End();
  BarcodeLikeDialog dialog(Template());
  // A template from memory has no resource id to find data by, so it is handed over directly; the
  // selection of index 1 shows the data was applied before the member went in.
  dialog.SetInitData(init);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(SendMessageW(dialog.GetDlgItem(kTextSize), CB_GETCURSEL, 0, 0), 1);
}

}  // namespace
}  // namespace ce::fw::testing
