/*
 * Builds the page-setup dialog template, fills its controls from a PageSetupChoices, and handles
 * its commands. The choices are held by reference and written only in Confirm, so the caller sees
 * new values only after Run returns IDOK. A cancel leaves them as they were. Margins pass through
 * FormatMargin and ParseMargin in the units chosen at construction, and PaperSize gives the fixed
 * roll dimensions used both for the record and for the room check on confirm.
 */
#include "commdlg/page_setup_dialog.h"

#include <algorithm>

#include "ce/commdlg_ids.h"
#include "ce/gdi.h"
#include "rc/dialog_template.h"

namespace ce::commdlg {
namespace {

namespace ids = common_dialog_ids;
using rc::DialogRect;

// Gives the group box an id so it can be hidden and disabled together with its two radio buttons.
constexpr WORD kRangeGroup = 0x0431;  // the group box around the range choice

// Ordered left, top, right, bottom, the same order as Side's indexes, so kMarginEdits[i] pairs
// with Side(rect, i).
constexpr int kMarginEdits[] = {ids::kPageSetupMarginLeft, ids::kPageSetupMarginTop, ids::kPageSetupMarginRight,
                                ids::kPageSetupMarginBottom};

// The receipt roll of the ORB-60 and the page length its driver prints without a paper
// choice.
constexpr LONG kRollDots = 384, kPageDots = 1600, kDotsPerInch = 203;

// Converts printer dots at 203 per inch into the record's units, rounding to nearest. 384 dots
// give 1892 thousandths of an inch or 4805 hundredths of a millimetre.
LONG DotsIn(LONG dots, MarginUnits units) {
  LONG per_inch = units == MarginUnits::HundredthsOfMillimetres ? 2540 : 1000;
  return (dots * per_inch + kDotsPerInch / 2) / kDotsPerInch;
}

// The index must be 0 to 3.
LONG& Side(RECT& rect, int index) {
  LONG* sides[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
  return *sides[index];
}

}  // namespace

POINT PaperSize(MarginUnits units, Orientation orientation) {
  POINT size{DotsIn(kRollDots, units), DotsIn(kPageDots, units)};
  // Landscape swaps the roll width and the page length.
  if (orientation == Orientation::Landscape) std::swap(size.x, size.y);
  return size;
}

// The hook is passed only when the record enables it, and the record's address goes to
// CommonDialog as its LPARAM. The flags are copied at construction.
PageSetupDialog::PageSetupDialog(PAGESETUPDLGW& record, PageSetupChoices& choices)
    : CommonDialog((record.Flags & PSD_ENABLEPAGESETUPHOOK) ? record.lpfnPageSetupHook : nullptr,
                   reinterpret_cast<LPARAM>(&record)),
      flags_(record.Flags),
      choices_(choices) {}

std::vector<BYTE> PageSetupDialog::Template(MarginUnits units) {
  // The group caption names the unit, so the user knows how to read the numbers in the boxes.
  const char16_t* margins = units == MarginUnits::HundredthsOfMillimetres ? u"Margins (mm)" : u"Margins (inches)";
  rc::DialogTemplate t(ids::kPageSetupCaption, 160, 165);
  t.Label(u"Printer:", {4, 7, 34, 10})
      .ComboBox(ids::kPageSetupPrinter, {40, 4, 116, 80}, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP)
      .GroupBox(u"Orientation", {4, 22, 152, 30})
      .RadioButton(ids::kPageSetupPortrait, u"Portrait", {12, 35, 64, 12}, WS_GROUP | WS_TABSTOP)
      .RadioButton(ids::kPageSetupLandscape, u"Landscape", {84, 35, 64, 12})
      .GroupBox(margins, {4, 56, 152, 48})
      .Label(u"Left:", {12, 71, 26, 10})
      .EditText(ids::kPageSetupMarginLeft, {40, 69, 36, 12}, ES_AUTOHSCROLL | WS_GROUP)
      .Label(u"Right:", {84, 71, 26, 10})
      .EditText(ids::kPageSetupMarginRight, {112, 69, 36, 12}, ES_AUTOHSCROLL)
      .Label(u"Top:", {12, 87, 26, 10})
      .EditText(ids::kPageSetupMarginTop, {40, 85, 36, 12}, ES_AUTOHSCROLL)
      .Label(u"Bottom:", {84, 87, 26, 10})
      .EditText(ids::kPageSetupMarginBottom, {112, 85, 36, 12}, ES_AUTOHSCROLL)
      .GroupBox(u"Print range", {4, 108, 152, 30}, kRangeGroup)
      .RadioButton(ids::kPageSetupRangeAll, u"All", {12, 121, 64, 12}, WS_GROUP | WS_TABSTOP)
      .RadioButton(ids::kPageSetupRangeSelection, u"Selection", {84, 121, 64, 12})
      .DefPushButton(IDOK, u"OK", {50, 146, 50, 14}, WS_GROUP)
      .PushButton(IDCANCEL, u"Cancel", {106, 146, 50, 14});
  return t.Bytes();
}

BOOL PageSetupDialog::OnInitDialog(HWND dialog) {
  for (const Printer& printer : choices_.printers)
    SendDlgItemMessageW(dialog, ids::kPageSetupPrinter, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(printer.name.c_str()));
  SendDlgItemMessageW(dialog, ids::kPageSetupPrinter, CB_SETCURSEL, choices_.printer, 0);
  // Each PSD_DISABLE* flag greys out the matching controls while still showing their current
  // values.
  EnableControl(dialog, ids::kPageSetupPrinter, !(flags_ & PSD_DISABLEPRINTER));

  CheckRadioButton(dialog, ids::kPageSetupPortrait, ids::kPageSetupLandscape,
                   choices_.orientation == Orientation::Landscape ? ids::kPageSetupLandscape : ids::kPageSetupPortrait);
  for (int id : {ids::kPageSetupPortrait, ids::kPageSetupLandscape})
    EnableControl(dialog, id, !(flags_ & PSD_DISABLEORIENTATION));

  for (int side = 0; side < 4; ++side) {
    SetDlgItemTextW(dialog, kMarginEdits[side], FormatMargin(Side(choices_.margins, side), choices_.units).c_str());
    EnableControl(dialog, kMarginEdits[side], !(flags_ & PSD_DISABLEMARGINS));
  }

  // The range is a choice only when the caller has a selection to offer.
  bool offered = choices_.selection;
  // The WORD id is widened to int so that all three elements deduce a single initializer_list
  // type.
  for (int id : {int{kRangeGroup}, ids::kPageSetupRangeAll, ids::kPageSetupRangeSelection}) {
    ShowControl(dialog, id, offered);
    EnableControl(dialog, id, offered && !(flags_ & PSD_DISABLEPRINTRANGE));
  }
  // When a selection is offered, Selection starts checked.
  CheckRadioButton(dialog, ids::kPageSetupRangeAll, ids::kPageSetupRangeSelection,
                   offered ? ids::kPageSetupRangeSelection : ids::kPageSetupRangeAll);
  return TRUE;
}

BOOL PageSetupDialog::OnMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  int id = LOWORD(wparam);
  switch (id) {
    case IDOK:
      Confirm(dialog);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case ids::kPageSetupPortrait:
    case ids::kPageSetupLandscape:
      // Keeps the two orientation buttons mutually exclusive by checking the clicked one.
      if (HIWORD(wparam) == BN_CLICKED) CheckRadioButton(dialog, ids::kPageSetupPortrait, ids::kPageSetupLandscape, id);
      return TRUE;
    case ids::kPageSetupRangeAll:
    case ids::kPageSetupRangeSelection:
      if (HIWORD(wparam) == BN_CLICKED)
        CheckRadioButton(dialog, ids::kPageSetupRangeAll, ids::kPageSetupRangeSelection, id);
      return TRUE;
    default:
      return FALSE;
  }
}

// Margins that do not read as numbers, or that leave no room on the page, keep the dialog
// open with the faulty box focused.
bool PageSetupDialog::ReadMargins(HWND dialog, RECT& margins) {
  // Starts from the current margins, so the disabled case returns them unchanged.
  margins = choices_.margins;
  if (flags_ & PSD_DISABLEMARGINS) return true;
  for (int side = 0; side < 4; ++side) {
    auto value = ParseMargin(ControlText(dialog, kMarginEdits[side]), choices_.units);
    if (!value) {
      HWND edit = GetDlgItem(dialog, kMarginEdits[side]);
      SetFocus(edit);
      // Selects the whole text of the faulty box so the user can retype it.
      SendMessageW(edit, EM_SETSEL, 0, -1);
      return false;
    }
    // Raises a value below its minimum without a warning. Typing 1.00 with a 2.00 minimum gives
    // 200.
    Side(margins, side) = std::max(*value, Side(choices_.min_margins, side));
  }
  return true;
}

void PageSetupDialog::Confirm(HWND dialog) {
  RECT margins;
  if (!ReadMargins(dialog, margins)) {
    MessageBeep(MB_ICONHAND);
    return;
  }
  Orientation orientation =
      IsDlgButtonChecked(dialog, ids::kPageSetupLandscape) == BST_CHECKED ? Orientation::Landscape : Orientation::Portrait;
  POINT paper = PaperSize(choices_.units, orientation);
  // Portrait paper in thousandths of an inch is 1892 wide, so left 1000 plus right 900, which is
  // 1900, is refused.
  if (!(flags_ & PSD_DISABLEMARGINS) &&
      (int64_t{margins.left} + margins.right >= paper.x || int64_t{margins.top} + margins.bottom >= paper.y)) {
    MessageBeep(MB_ICONHAND);
    SetFocus(GetDlgItem(dialog, ids::kPageSetupMarginLeft));
    return;
  }
  LRESULT printer = SendDlgItemMessageW(dialog, ids::kPageSetupPrinter, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL returns -1 when nothing is selected, and then the earlier printer is kept.
  if (printer >= 0 && static_cast<size_t>(printer) < choices_.printers.size()) choices_.printer = static_cast<size_t>(printer);
  choices_.orientation = orientation;
  choices_.margins = margins;
  choices_.paper = paper;
  // The range buttons are read only when a selection was offered; otherwise the choice stays
  // false.
  if (choices_.selection)
    choices_.selection = IsDlgButtonChecked(dialog, ids::kPageSetupRangeSelection) == BST_CHECKED;
  // Runs only after every choice has been stored, so IDOK always comes with updated choices.
  EndDialog(dialog, IDOK);
}

}  // namespace ce::commdlg
