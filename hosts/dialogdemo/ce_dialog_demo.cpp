// ce-dialog-demo: shows a test dialog (a name, a check box, a choice of items when the
// device has combo boxes, OK and Cancel) and prints what it read back when confirmed. Run it
// with CE_SCRIPT naming a script to see the automation fill and confirm it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ce/user.h"
#include "ce/user_controls.h"
#include "kernel/device.h"
#include "kernel/utf.h"
#include "registry/defaults.h"

namespace {

// Control IDs that DemoProc uses to read the dialog back; the two labels use 0xFFFF, meaning no
// ID.
constexpr WORD kNameEdit = 1001;
constexpr WORD kReceiptCheck = 1002;
constexpr WORD kItemCombo = 1003;

// Added to the combo box at WM_INITDIALOG, with the first one selected.
constexpr const char16_t* kItems[] = {u"Item one", u"Item two", u"Item three"};

// Filled only when OK is pressed; has_items is set only when the combo box exists, so main prints
// an item only then.
struct Values {
  std::u16string name;
  bool receipt = false;
  std::u16string item;
  bool has_items = false;
};

// The dialog's template in the handheld's binary layout.
class DialogTemplate {
 public:
  // The count of items must equal the number of Item calls that follow, because the dialog manager
  // reads exactly that many item records. The font size and face follow the title only because
  // DS_SETFONT is set.
  DialogTemplate(const char16_t* title, short cx, short cy, int items) {
    Dword(DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    Dword(0);
    Word(static_cast<WORD>(items));
    Word(0), Word(0), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(0), Word(0);  // no menu, the dialog class
    String(title);
    Word(8);
    String(u"Tahoma");
  }
  // Each item record must start on a 4-byte boundary, so zeros pad the bytes so far. 0xFFFF
  // followed by an atom names a predefined class by ordinal: 0x0080 button, 0x0081 edit, 0x0082
  // static, 0x0085 combo box. The last zero word means no creation data.
  void Item(WORD atom, WORD id, DWORD style, const char16_t* text, short x, short y, short cx, short cy) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(id);
    Word(0xFFFF), Word(atom);
    String(text);
    Word(0);
  }
  // Copies into 32-bit words so the template is DWORD-aligned, rounding up: 85 bytes become 22
  // words (88 bytes) with a zero tail. The pointer stays valid until the next call or the object's
  // end.
  const DLGTEMPLATE* Data() {
    storage_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(storage_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<const DLGTEMPLATE*>(storage_.data());
  }

 private:
  // Low byte first, as the binary layout is little-endian.
  void Word(WORD value) {
    bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
  }
  void Dword(DWORD value) {
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
  }
  // UTF-16 units followed by a terminating zero unit.
  void String(const char16_t* text) {
    for (; *text; ++text) Word(static_cast<WORD>(*text));
    Word(0);
  }
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> storage_;
};

// Reads at most 255 characters; longer text is cut off.
std::u16string TextOf(HWND dialog, int id) {
  WCHAR text[256] = {};
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

// DWL_USER holds the Values pointer that main passes as lparam; it is stored at WM_INITDIALOG and
// used only on OK.
BOOL CALLBACK DemoProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* values = reinterpret_cast<Values*>(GetWindowLongPtrW(dialog, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWL_USER, lparam);
      // The combo box exists only when main put it into the template.
      if (HWND combo = GetDlgItem(dialog, kItemCombo)) {
        for (const char16_t* item : kItems) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
      }
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
          values->name = TextOf(dialog, kNameEdit);
          values->receipt = IsDlgButtonChecked(dialog, kReceiptCheck) == BST_CHECKED;
          if (GetDlgItem(dialog, kItemCombo)) {
            values->has_items = true;
            values->item = TextOf(dialog, kItemCombo);
          }
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Whether the COMBOBOX class is registered; this decides the template's item count and whether the
// combo box is added.
bool HasComboBoxes() {
  WNDCLASSW wc{};
  return GetClassInfoW(nullptr, u"COMBOBOX", &wc) != FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: ce-dialog-demo   (CE_SCRIPT=<script> drives it)\n");
    return 2;
  }
  ce::registry::RegisterFirstStartTasks();
  ce::Device::Current();
  bool combo = HasComboBoxes();
  // Seven items with the combo box, six without, matching the Item calls below.
  DialogTemplate tmpl(u"Test dialog", 150, 110, combo ? 7 : 6);
  tmpl.Item(0x0082, 0xFFFF, SS_LEFT, u"Name:", 6, 8, 40, 10);
  tmpl.Item(0x0081, kNameEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, u"", 48, 6, 90, 12);
  tmpl.Item(0x0080, kReceiptCheck, BS_AUTOCHECKBOX | WS_TABSTOP, u"Print a receipt", 6, 26, 130, 12);
  tmpl.Item(0x0082, 0xFFFF, SS_LEFT, u"Item:", 6, 46, 40, 10);
  if (combo) tmpl.Item(0x0085, kItemCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, u"", 48, 44, 90, 60);
  tmpl.Item(0x0080, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, u"OK", 30, 88, 40, 14);
  tmpl.Item(0x0080, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, u"Cancel", 80, 88, 40, 14);

  Values values;
  // The template must outlive this call because the dialog is built from it while it runs; -1
  // means the dialog could not be made.
  int result = DialogBoxIndirectParamW(nullptr, tmpl.Data(), nullptr, DemoProc, reinterpret_cast<LPARAM>(&values));
  switch (result) {
    case IDOK:
      std::printf("name: %s\n", ce::ToUtf8(values.name).c_str());
      std::printf("receipt: %s\n", values.receipt ? "yes" : "no");
      if (values.has_items) std::printf("item: %s\n", ce::ToUtf8(values.item).c_str());
      return 0;
    case IDCANCEL:
      std::printf("cancelled\n");
      return 0;
    case -1:
      std::fprintf(stderr, "ce-dialog-demo: the dialog cannot be made (error %u)\n", GetLastError());
      return 1;
    default:
      return 0;  // a quit request closed it
  }
}
