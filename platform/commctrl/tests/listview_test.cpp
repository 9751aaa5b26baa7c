// List view: a report view of one column with check boxes inside a dialog, where the dialog
// refuses item changes through DWL_MSGRESULT once it has filled itself, so taps and the
// space key leave the check marks alone; items, columns, states and the notifications.
#include "commctrl/tests/commctrl_fixture.h"
#include "rc/dialog_template.h"

namespace ce::commctrl::testing {
namespace {

// The list's control id. The dialog proc matches it against idFrom, and the message log expects it
// as the WM_NOTIFY wparam.
constexpr int kListId = 1081;

// A dialog like the printer's properties: a check list of capabilities that the user
// cannot change once the dialog is filled.
struct CapabilityDialog {
  // While true, the dialog lets every change through. Fill turns it false when it is done, and
  // tests set it back to true when a change must pass.
  static bool& Filling() {
    static bool filling = true;
    return filling;
  }
  static BOOL CALLBACK Proc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
    // Outside WM_NOTIFY, only WM_INITDIALOG gets TRUE; every other message reports unhandled.
    if (message != WM_NOTIFY) return message == WM_INITDIALOG;
    auto* header = reinterpret_cast<NMHDR*>(lparam);
    // Dialog notices go into the same record as the parent window's, so Codes() serves for both.
    ParentWindow::Notices().push_back(ParentWindow::Describe(header));
    // Once filling is over, only LVN_ITEMCHANGING from this list is refused; other codes and other
    // controls pass.
    if (!Filling() && header->idFrom == kListId && header->code == LVN_ITEMCHANGING) {
      // A dialog procedure's return value only says whether it handled the message. The result the
      // list sees, TRUE to refuse, must sit in DWL_MSGRESULT, and returning TRUE makes the dialog
      // hand that value back.
      SetWindowLongW(dialog, DWL_MSGRESULT, TRUE);
      return TRUE;
    }
    return FALSE;
  }
};

class ListViewTest : public CommonControlsTest {
 protected:
  void SetUp() override {
    CommonControlsTest::SetUp();
    // Set again because an earlier test may have left it false.
    CapabilityDialog::Filling() = true;
    // A template with no controls, 160 by 165 dialog units, created modeless with no owner and no
    // init parameter.
    std::vector<BYTE> bytes = rc::DialogTemplate(u"About printer", 160, 165).Style(WS_POPUP | WS_VISIBLE).Bytes();
    dialog_ = CreateDialogIndirectParamW(nullptr, rc::AsDialogTemplate(bytes), nullptr, CapabilityDialog::Proc, 0);
    ASSERT_NE(dialog_, nullptr);
    // Report view with single selection, 220 by 120 at (10, 40) inside the dialog, so its
    // notifications reach CapabilityDialog::Proc.
    list_ = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL, 10,
                            40, 220, 120, dialog_, reinterpret_cast<HMENU>(kListId), nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
  }

  // Fills the list as the dialog does: one column, check boxes and full-row selection, the
  // items checked by their bits.
  void Fill(const std::vector<std::pair<const char16_t*, bool>>& items) {
    RECT client;
    GetClientRect(list_, &client);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    // Leaves room for a vertical scroll bar and 5 more pixels. For example, a client width of 216
    // and a 13-pixel scroll bar give 198.
    column.cx = client.right - GetSystemMetrics(SM_CXVSCROLL) - 5;
    // The result is the new column's index, 0 for the first one.
    ASSERT_EQ(SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)), 0);
    // A zero mask lets lparam set every bit. FillingSetsCheckStates reads back 0x24, the two flags
    // together.
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    for (size_t k = 0; k < items.size(); ++k) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = static_cast<int>(k);
      item.pszText = const_cast<LPWSTR>(items[k].first);
      // Returns the new item's index, which must equal k because items are appended in order.
      ASSERT_EQ(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), static_cast<LRESULT>(k));
      LVITEMW state{};
      state.stateMask = LVIS_STATEIMAGEMASK;
      // 0x2000 marks an item checked and 0x1000 unchecked within LVIS_STATEIMAGEMASK, as Checked()
      // reads them back in FillingSetsCheckStates.
      state.state = items[k].second ? 0x2000 : 0x1000;
      // The item index goes in wparam; only the bits named in stateMask change.
      ASSERT_TRUE(SendMessageW(list_, LVM_SETITEMSTATE, k, reinterpret_cast<LPARAM>(&state)));
    }
    // From here on, the dialog refuses item changes. The notices sent while filling are dropped,
    // so each test sees only its own.
    CapabilityDialog::Filling() = false;
    ParentWindow::Notices().clear();
  }

  // ListView_GetCheckState gives 1 for checked and 0 for unchecked. It gives -1, seen as unsigned,
  // when the list has no check boxes.
  bool Checked(int item) { return ListView_GetCheckState(list_, item) == 1; }

  POINT CheckBoxOf(int item) {
    RECT r{};
    // LVM_GETITEMRECT reads which part to measure from rect.left on input. LVIR_ICON gives the
    // state-image area where the check box is drawn.
    r.left = LVIR_ICON;
    SendMessageW(list_, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    // The centre of that area; for example left 2, right 18, top 0 and bottom 16 give (10, 8).
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  HWND dialog_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(ListViewTest, FillingSetsCheckStates) {
  Fill({{u"IrDA Connection", true}, {u"Magnetic Cards Reader", false}, {u"Katakana Symbols", true}});
  EXPECT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_TRUE(Checked(0));
  EXPECT_FALSE(Checked(1));
  EXPECT_TRUE(Checked(2));
  // 0x24 is LVS_EX_CHECKBOXES together with LVS_EX_FULLROWSELECT.
  EXPECT_EQ(SendMessageW(list_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), 0x24);
  WCHAR text[64] = {};
  LVITEMW item{};
  item.pszText = text;
  item.cchTextMax = 64;
  // The result is the number of characters copied without the terminator: "Magnetic Cards Reader"
  // has 21.
  EXPECT_EQ(SendMessageW(list_, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item)), 21);
  EXPECT_EQ(std::u16string(text), u"Magnetic Cards Reader");
  RECT client;
  GetClientRect(list_, &client);
  EXPECT_EQ(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0), client.right - GetSystemMetrics(SM_CXVSCROLL) - 5);
}

TEST_F(ListViewTest, TapOnACheckBoxIsRefusedThroughTheDialogResult) {
  Fill({{u"IrDA Connection", true}, {u"Magnetic Cards Reader", false}});
  POINT box = CheckBoxOf(1);
  auto& log = MessageLog::Current();
  // The list's own messages and what it sends to the dialog are logged. Focus, activation, capture
  // and command traffic are ignored, so the table holds only the tap.
  log.Watch(list_);
  log.Watch(dialog_, kParent);
  log.Ignore(WM_SETFOCUS);
  log.Ignore(WM_KILLFOCUS);
  log.Ignore(WM_ACTIVATE);
  log.Ignore(WM_CAPTURECHANGED);
  log.Ignore(WM_COMMAND);
  // SendMessageW delivers straight to the list, so the tap's whole effect is done before the next
  // line runs.
  SendMessageW(list_, WM_LBUTTONDOWN, 0, Point(box.x, box.y));
  SendMessageW(list_, WM_LBUTTONUP, 0, Point(box.x, box.y));
  log.Expect("tap on the check box of item 1",
             {
                 {WM_LBUTTONDOWN, kSent},
                 {WM_NOTIFY, kSent | kParent | kWparam, kListId},  // NM_SETFOCUS
                 {WM_NOTIFY, kSent | kParent | kWparam, kListId},  // LVN_ITEMCHANGING: the check, refused
                 {WM_NOTIFY, kSent | kParent | kWparam, kListId},  // LVN_ITEMCHANGING: the selection, refused
                 {WM_LBUTTONUP, kSent},
                 {WM_NOTIFY, kSent | kParent | kWparam, kListId},  // NM_CLICK
             });
  // Two LVN_ITEMCHANGING notices, both refused. No LVN_ITEMCHANGED follows, because nothing
  // changed.
  std::vector<UINT> codes = Codes();
  EXPECT_EQ(codes, (std::vector<UINT>{NM_SETFOCUS, LVN_ITEMCHANGING, LVN_ITEMCHANGING, NM_CLICK}));
  ASSERT_GE(ParentWindow::Notices().size(), 2u);
  // Index 1 is the first LVN_ITEMCHANGING: the check request for item 1, going from 0x1000 to
  // 0x2000.
  const Notice& asked = ParentWindow::Notices()[1];
  EXPECT_EQ(asked.item, 1);
  EXPECT_EQ(asked.old_state & LVIS_STATEIMAGEMASK, 0x1000u);
  EXPECT_EQ(asked.new_state & LVIS_STATEIMAGEMASK, 0x2000u);
  EXPECT_FALSE(Checked(1)) << "refused: still unchecked";
  EXPECT_TRUE(Checked(0));
}

TEST_F(ListViewTest, SpaceKeyIsRefusedToo) {
  Fill({{u"IrDA Connection", true}});
  // Setting focus and selection also sends LVN_ITEMCHANGING, so the refusal is lifted while that
  // happens.
  CapabilityDialog::Filling() = true;  // let the focus land
  ListView_SetItemState(list_, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  CapabilityDialog::Filling() = false;
  ParentWindow::Notices().clear();
  SendMessageW(list_, WM_KEYDOWN, VK_SPACE, 0);
  // Space gives LVN_KEYDOWN and then a check change, which is refused, so item 0 stays checked.
  EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_KEYDOWN, LVN_ITEMCHANGING}));
  EXPECT_TRUE(Checked(0));
}

TEST_F(ListViewTest, WithoutRefusalTapTogglesAndReportsTheChange) {
  Fill({{u"IrDA Connection", false}, {u"Bluetooth Connection", false}});
  // With Filling true again, the dialog returns FALSE to every notice and the changes go through.
  CapabilityDialog::Filling() = true;  // this dialog answers nothing
  POINT box = CheckBoxOf(0);
  SendMessageW(list_, WM_LBUTTONDOWN, 0, Point(box.x, box.y));
  SendMessageW(list_, WM_LBUTTONUP, 0, Point(box.x, box.y));
  EXPECT_TRUE(Checked(0));
  std::vector<UINT> codes = Codes();
  ASSERT_GE(codes.size(), 3u);
  // Position 0 is the focus notice, as in the refused tap's sequence.
  EXPECT_EQ(codes[1], LVN_ITEMCHANGING);
  EXPECT_EQ(codes[2], LVN_ITEMCHANGED);
  EXPECT_EQ(codes.back(), NM_CLICK);
  // The tap also focused and selected the item.
  EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 0);
  // A tap on the label selects without touching the check.
  RECT label{};
  label.left = LVIR_LABEL;
  SendMessageW(list_, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
  // Five pixels in and two down from the label's top-left corner, clear of the check box.
  SendMessageW(list_, WM_LBUTTONDOWN, 0, Point(label.left + 5, label.top + 2));
  SendMessageW(list_, WM_LBUTTONUP, 0, Point(label.left + 5, label.top + 2));
  EXPECT_FALSE(Checked(1));
  EXPECT_EQ(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
  // LVS_SINGLESEL: selecting item 1 took item 0 out of the selection.
  EXPECT_EQ(SendMessageW(list_, LVM_GETSELECTEDCOUNT, 0, 0), 1) << "single selection";
  // Space toggles the focused item.
  SendMessageW(list_, WM_KEYDOWN, VK_SPACE, 0);
  // Space acts on item 1, the item the label tap focused.
  EXPECT_TRUE(Checked(1));
}

TEST_F(ListViewTest, UnchangedStateSendsNothing) {
  Fill({{u"IrDA Connection", true}});
  // Item 0 is already checked, so setting it checked again sends neither LVN_ITEMCHANGING nor
  // LVN_ITEMCHANGED.
  ListView_SetCheckState(list_, 0, TRUE);
  EXPECT_TRUE(Codes().empty());
}

TEST_F(ListViewTest, ItemsColumnsAndBadRequests) {
  // This test does not call Fill, so Filling stays true and the dialog refuses nothing.
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH | LVCF_TEXT;
  column.cx = 100;
  column.pszText = const_cast<LPWSTR>(u"Name");
  EXPECT_EQ(SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column)), 0);
  column.pszText = const_cast<LPWSTR>(u"Value");
  // Index 5 is past the single existing column, so the result is 1.
  EXPECT_EQ(SendMessageW(list_, LVM_INSERTCOLUMNW, 5, reinterpret_cast<LPARAM>(&column)), 1) << "appended";
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = 10;  // past the end: appended
  item.pszText = const_cast<LPWSTR>(u"second");
  item.lParam = 22;
  // Index 10 on an empty list lands at 0.
  EXPECT_EQ(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  item.iItem = 0;
  item.pszText = const_cast<LPWSTR>(u"first");
  item.lParam = 11;
  // Inserting at 0 pushes "second" to index 1.
  EXPECT_EQ(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  LVITEMW sub{};
  sub.iSubItem = 1;
  sub.pszText = const_cast<LPWSTR>(u"one");
  // The item index goes in wparam; iSubItem 1 puts "one" in item 0's second column.
  EXPECT_TRUE(SendMessageW(list_, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&sub)));
  WCHAR text[16] = {};
  LVITEMW read{};
  read.mask = LVIF_TEXT | LVIF_PARAM;
  read.iItem = 1;
  read.pszText = text;
  // Room for 3 characters plus the terminator, so "second" reads back as "sec".
  read.cchTextMax = 4;  // cut to fit
  EXPECT_TRUE(SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)));
  EXPECT_EQ(std::u16string(text), u"sec");
  EXPECT_EQ(read.lParam, 22);
  read.iItem = 0;
  read.iSubItem = 1;
  read.cchTextMax = 16;
  EXPECT_TRUE(SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)));
  EXPECT_EQ(std::u16string(text), u"one");
  // Bad indexes and missing records fail cleanly.
  EXPECT_EQ(SendMessageW(list_, LVM_INSERTITEMW, 0, 0), -1);
  item.iItem = -1;
  EXPECT_EQ(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), -1);
  read.iItem = 7;
  // Only items 0 and 1 exist, so 7, and 9 below, find nothing.
  EXPECT_FALSE(SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read)));
  EXPECT_FALSE(SendMessageW(list_, LVM_DELETEITEM, 9, 0));
  EXPECT_EQ(SendMessageW(list_, LVM_GETITEMSTATE, 9, LVIS_SELECTED), 0);
  // Deleting reports each item.
  ParentWindow::Notices().clear();
  EXPECT_TRUE(SendMessageW(list_, LVM_DELETEITEM, 0, 0));
  EXPECT_TRUE(SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0));
  // Deleting item 0 sends one LVN_DELETEITEM. LVM_DELETEALLITEMS sends LVN_DELETEALLITEMS, then
  // LVN_DELETEITEM for the one item left.
  EXPECT_EQ(Codes(), (std::vector<UINT>{LVN_DELETEITEM, LVN_DELETEALLITEMS, LVN_DELETEITEM}));
  EXPECT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(ListViewTest, CheckBoxesGivenLaterMarkExistingItemsUnchecked) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.pszText = const_cast<LPWSTR>(u"x");
  SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // -1 as an unsigned value: without check boxes the item has no check state at all.
  EXPECT_EQ(ListView_GetCheckState(list_, 0), static_cast<UINT>(-1)) << "no check box yet";
  // The call returns the previous extended style, 0 here. Turning on check boxes later gives the
  // existing item the unchecked state, 0.
  EXPECT_EQ(SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES), 0);
  EXPECT_EQ(ListView_GetCheckState(list_, 0), 0u);
}

TEST_F(ListViewTest, CheckMarksDraw) {
  Fill({{u"IrDA Connection", true}, {u"Magnetic Cards Reader", false}});
  Canvas canvas(220, 120);
  // Paints the client area into the canvas's DC, so the pixels can be counted.
  SendMessageW(list_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
  auto dark_pixels = [&](int item) {
    RECT r{};
    r.left = LVIR_ICON;
    SendMessageW(list_, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    // Dark means red below 64, counted only inside that item's check-box area.
    return canvas.Count(r, [](COLORREF c) { return GetRValue(c) < 64; });
  };
  int checked = dark_pixels(0), unchecked = dark_pixels(1);
  EXPECT_GT(unchecked, 30) << "the box's frame";
  // The tick must add more than 10 dark pixels on top of the frame that both boxes share.
  EXPECT_GT(checked, unchecked + 10) << "the tick";
}

}  // namespace
}  // namespace ce::commctrl::testing
