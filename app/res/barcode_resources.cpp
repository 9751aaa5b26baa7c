// The barcode dialog: template 147, the items its three lists start with (its initialisation
// data), and the message of empty data.
#include <iterator>
#include <string_view>
#include <vector>

#include "app/res/barcode_ids.h"
#include "app/res/subjects.h"
#include "ce/commctrl.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_init_data.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

using ce::rc::DialogRect;

// The three lists are drop-down lists without an edit field, so the user can only pick one of the
// given items; each gets a vertical scroll bar and a tab stop.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The edit is read-only and takes digits only, so the value is changed through its up-down arrows.
constexpr DWORD kNumberEdit = ES_READONLY | ES_NUMBER;
// UDS_AUTOBUDDY makes the up-down take the control created just before it as its buddy, and
// UDS_SETBUDDYINT writes the position into that buddy as plain digits, with no thousands
// separator.
constexpr DWORD kNumberUpDown = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// In the order of the symbology index.
constexpr std::u16string_view kTypes[] = {u"UPC-A",          u"UPC-E",      u"EAN13 (JAN13)", u"EAN8 (JAN8)",
                                          u"CODE 39",        u"ITF",        u"CODABAR (NW-7)", u"CODE 93",
                                          u"CODE 128",       u"CODE 128-A", u"CODE 128-B",    u"CODE 128-C"};
// None of these lists sets CBS_SORT, so an item's position in its array is also its index in the
// list: "Below barcode" is index 2 and "Font B" is index 1.
constexpr std::u16string_view kTextPositions[] = {u"No text", u"Above barcode", u"Below barcode",
                                                  u"Above and below barcode"};
constexpr std::u16string_view kFonts[] = {u"Font A", u"Font B"};

// A read-only number with its up-down control right after it (the up-down takes it as buddy).
void NumberField(ce::rc::DialogTemplate& dialog, WORD edit, WORD updown, DialogRect at) {
  // The up-down is added right after its edit, so the automatic buddy is that edit. It sits at x +
  // cx, 9 units wide, with the same y and height: the width field {114, 54, 30, 12} puts its
  // up-down at {144, 54, 9, 12}.
  dialog.EditText(edit, at, kNumberEdit)
      .Control({ce::rc::ControlClass::Named(UPDOWN_CLASSW), updown, u"",
                DialogRect{static_cast<short>(at.x + at.cx), at.y, 9, at.cy}, kNumberUpDown});
}

// Controls are added top to bottom, and that order also sets their tab order. The number fields
// are added through NumberField between the chained calls so that each edit directly precedes its
// up-down.
std::vector<BYTE> BarcodeDialogTemplate() {
  ce::rc::DialogTemplate dialog(u"Barcode printing", 160, 165);
  dialog.ExStyle(WS_EX_CAPTIONOKBTN)
      .Label(u"Barcode data:", DialogRect{4, 3, 152, 8})
      .EditText(kBarcodeDataEdit, DialogRect{4, 12, 152, 12}, ES_AUTOHSCROLL)
      .Label(u"Barcode type:", DialogRect{4, 30, 60, 8})
      .ComboBox(kBarcodeTypeList, DialogRect{66, 28, 90, 100}, kDropList)
      .GroupBox(u"Bar size", DialogRect{2, 44, 156, 40})
      .Label(u"Horizontal (magnification):", DialogRect{6, 56, 104, 8});
  // The edit covers 114 to 144 and its up-down 144 to 153, which stays inside the "Bar size" group
  // box that ends at 158.
  NumberField(dialog, kBarcodeWidthEdit, kBarcodeWidthUpDown, DialogRect{114, 54, 30, 12});
  dialog.Label(u"Vertical (height in pixels):", DialogRect{6, 70, 104, 8});
  NumberField(dialog, kBarcodeHeightEdit, kBarcodeHeightUpDown, DialogRect{114, 68, 30, 12});
  dialog.Label(u"Text positions:", DialogRect{4, 92, 60, 8})
      .ComboBox(kBarcodeTextsList, DialogRect{66, 90, 90, 70}, kDropList)
      .Label(u"Text size:", DialogRect{4, 108, 60, 8})
      .ComboBox(kBarcodeFontList, DialogRect{66, 106, 90, 50}, kDropList)
      .PushButton(kPrintBarcodeButton, u"Print it", DialogRect{50, 128, 60, 16});
  // The template is built in memory and returned as the bytes stored under template 147.
  return dialog.Bytes();
}

// Each entry pairs a list's control number with its items in array order; this fills the list with
// 12, 4 and 2 items.
std::vector<BYTE> BarcodeDialogInitData() {
  return ce::rc::DialogInitDataBytes({
      {kBarcodeTypeList, {std::begin(kTypes), std::end(kTypes)}},
      {kBarcodeTextsList, {std::begin(kTextPositions), std::end(kTextPositions)}},
      {kBarcodeFontList, {std::begin(kFonts), std::end(kFonts)}},
  });
}

}  // namespace

void AddBarcodeResources(ce::ResourceTable& table) {
  // The dialog template and its initialisation data are stored under the same number, 147, using
  // two resource types.
  table.Add(RT_DIALOG, kBarcodeDialogTemplate, BarcodeDialogTemplate());
  table.Add(ce::rc::kDialogInitResourceType, kBarcodeDialogTemplate, BarcodeDialogInitData());
  // The message shown on empty or invalid barcode data is the only string this dialog adds.
  table.AddStrings({{kBadBarcodeDataString, u"Not a valid barcode data!"}});
}

}  // namespace vostrel::res
