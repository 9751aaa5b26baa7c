/*
 * Runs the user-font editor sub-dialog. A character chosen in the code list is shown on the
 * drawing grid, and edits the grid reports are copied back into a UserFont. The font can be
 * started afresh, loaded from or saved to a file, or turned by BuildFontDownload into bytes sent
 * to the printer. All handlers share one static FontEditor, reset on each WM_INITDIALOG, which
 * holds the font, the current code, two change flags and the printer key passed as the dialog
 * parameter. Any action that would drop edits asks first, through MayDiscardFont or the symbol
 * question.
 */
#include "applet/font_editor_dialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "applet/applet_ids.h"
#include "applet/applet_shared.h"
#include "applet/applet_state.h"
#include "applet/printer_link.h"
#include "applet/sub_dialog.h"
#include "applet/symbol_draw.h"
#include "applet/user_font.h"
#include "ce/codepages.h"
#include "ce/commctrl.h"
#include "ce/commdlg.h"
#include "ce/files.h"
#include "ce/gdi.h"
#include "ce/registry.h"

namespace applet {
namespace {

constexpr DWORD kOpenFlags = 0x1081000;
constexpr DWORD kSaveFlags = 0x1080002;  // asks before overwriting
constexpr WCHAR kFontFilter[] = u"Font files (*.fnt)\0*.fnt\0";
// kItemBytes is the storage per list row reserved up front; kPrinterNameBytes sizes the registry
// read as a WCHAR array of half as many characters.
constexpr int kItemBytes = 10;
constexpr int kPrinterNameBytes = 128;

// Only one editor exists at a time, matching the single sub-dialog, and code stays within the user
// range the list offers.
struct FontEditor {
  UserFont font;
  int code = kFirstUserCode;
  // symbol_changed covers the character on the grid; font_changed covers the whole font since it
  // was made, loaded, saved or downloaded. Each flag makes its own discard question appear.
  bool symbol_changed = false;
  bool font_changed = false;
  HKEY printer_key = nullptr;
  // While a character is put into the grid: the grid's notification then only shows it.
  bool showing = false;
};

FontEditor& Editor() {
  static FontEditor editor;
  return editor;
}

HWND Grid(HWND dialog) { return GetDlgItem(dialog, kFontGrid); }
LRESULT ToGrid(HWND dialog, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendMessageW(Grid(dialog), message, wparam, lparam);
}

void SizeGrid(HWND dialog, FontKind kind) {
  // Width goes in the low word and height in the high word, both taken from the font's kind.
  ToGrid(dialog, SDM_SETSIZE, 0, MAKELONG(GlyphWidth(kind), GlyphHeight(kind)));
}

void StoreGridIntoFont(HWND dialog) {
  FontEditor& editor = Editor();
  // The code is marked defined before its bits are copied, so any stored grid becomes part of the
  // font even when it is blank.
  editor.font.SetDefined(editor.code, true);
  // SDM_GETBITS writes the grid into the glyph span, with rows RowBytes apart.
  ToGrid(dialog, SDM_GETBITS, MAKELONG(RowBytes(editor.font.kind), 0),
         reinterpret_cast<LPARAM>(editor.font.Glyph(editor.code).data()));
}

void ShowPreview(HWND dialog) {
  auto preview = reinterpret_cast<HBITMAP>(ToGrid(dialog, SDM_MAKEPREVIEW));
  auto replaced = reinterpret_cast<HBITMAP>(
      SendDlgItemMessageW(dialog, kFontPreview, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(preview)));
  // The control returns the bitmap it showed before, and that bitmap is deleted unless it is the
  // one just set, which is still in use.
  if (replaced && replaced != preview) DeleteObject(replaced);
}

void OnGridChanged(HWND dialog) {
  // The preview follows every grid change, including those made while a stored character is being
  // put on the grid.
  ShowPreview(dialog);
  FontEditor& editor = Editor();
  // Nothing is stored while a character is being shown, or when the grid reports no change.
  if (editor.showing || !ToGrid(dialog, SDM_ISCHANGED)) return;
  StoreGridIntoFont(dialog);
  editor.symbol_changed = true;
  editor.font_changed = true;
}

void StartAtFirstCode(HWND dialog) {
  FontEditor& editor = Editor();
  // Clears both flags, resizes the grid for the kind and selects the first row, so the editor
  // starts clean on kFirstUserCode.
  editor.symbol_changed = false;
  editor.font_changed = false;
  SizeGrid(dialog, editor.font.kind);
  SendDlgItemMessageW(dialog, kFontCodeList, LB_SETCURSEL, 0, 0);
  editor.code = kFirstUserCode;
}

void ShowKind(HWND dialog, FontKind kind) {
  CheckRadioButton(dialog, kFontARadio, kFontBRadio, kind == FontKind::A ? kFontARadio : kFontBRadio);
}

void FillCodeList(HWND dialog) {
  HWND list = GetDlgItem(dialog, kFontCodeList);
  SendMessageW(list, LB_INITSTORAGE, kUserCodes, kUserCodes * kItemBytes);
  for (int code = kFirstUserCode; code < kFirstUserCode + kUserCodes; ++code) {
    char text[16] = {};
    // Each row shows the character, a tab, then its code. Code 65 gives 'A', a tab and 65 padded
    // to four places; three-digit codes use three places.
    std::snprintf(text, sizeof text, "'%c'\t%*d", static_cast<char>(code), code < 100 ? 4 : 3, code);
    WCHAR wide[16] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 16);
    const LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide));
    // The code is kept as item data, so SelectCode reads it back instead of relying on row order.
    if (index >= 0) SendMessageW(list, LB_SETITEMDATA, index, code);
  }
  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
  // A single tab stop is set at half the row's width less the scroll bar.
  int tab = (item.right - item.left - GetSystemMetrics(SM_CXVSCROLL)) / 2;
  SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tab));
}

void InitFontEditor(HWND dialog, HKEY printer_key) {
  BeginSubDialog(dialog, &State().font_menu_bar, CancelButton::With);
  FontEditor& editor = Editor();
  // Resetting the whole editor drops the previous session's font, flags and key.
  editor = FontEditor();
  editor.printer_key = printer_key;
  FillCodeList(dialog);
  editor.font = UserFont::Empty(FontKind::A);
  ShowKind(dialog, FontKind::A);
  StartAtFirstCode(dialog);
}

void SelectCode(HWND dialog) {
  FontEditor& editor = Editor();
  // Pending grid edits are stored into the code that is still current, before it changes.
  if (ToGrid(dialog, SDM_ISCHANGED)) StoreGridIntoFont(dialog);
  HWND list = GetDlgItem(dialog, kFontCodeList);
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  const int code = static_cast<int>(SendMessageW(list, LB_GETITEMDATA, selected, 0));
  // A row without a user code is ignored.
  if (code < kFirstUserCode || code >= kFirstUserCode + kUserCodes) return;
  editor.code = code;
  // Showing another character is no change to the font.
  editor.showing = true;
  // An undefined character only resizes the grid for the kind; a defined one has its bits set on
  // the grid and stored.
  if (!editor.font.Defined(code)) {
    SizeGrid(dialog, editor.font.kind);
  } else {
    ToGrid(dialog, SDM_SETBITS, MAKELONG(RowBytes(editor.font.kind), 0),
           reinterpret_cast<LPARAM>(editor.font.Glyph(code).data()));
    ToGrid(dialog, SDM_STORE);
  }
  editor.showing = false;
  // The newly shown character starts out unchanged.
  editor.symbol_changed = false;
}

bool MayDiscardFont(HWND dialog) { return !Editor().font_changed || ConfirmQuestion(dialog, kDiscardFontQuestion); }

void ChooseKind(HWND dialog, FontKind kind) {
  FontEditor& editor = Editor();
  // Choosing the kind already shown does nothing.
  if (editor.font.kind == kind) return;
  if (!MayDiscardFont(dialog)) {
    // The radio click has already moved the check, so it is put back when the user keeps the font.
    ShowKind(dialog, editor.font.kind);
    return;
  }
  // A change of kind starts an empty font, and no character carries over.
  editor.font = UserFont::Empty(kind);
  StartAtFirstCode(dialog);
}

// Null: the character becomes undefined, whatever it held.
void NullSymbol(HWND dialog) {
  FontEditor& editor = Editor();
  // The question comes only when the character was edited since it was shown; answering No keeps
  // it.
  if (editor.symbol_changed && !ConfirmQuestion(dialog, kDiscardSymbolQuestion)) return;
  // Nulling a character that is already undefined does not count as a font change.
  if (editor.font.Defined(editor.code)) editor.font_changed = true;
  editor.font.SetDefined(editor.code, false);
  std::span<uint8_t> glyph = editor.font.Glyph(editor.code);
  std::fill(glyph.begin(), glyph.end(), 0);
  // The grid is cleared under the showing flag, so its notification is not taken for an edit.
  editor.showing = true;
  ToGrid(dialog, SDM_CLEAR);
  ToGrid(dialog, SDM_STORE);
  editor.showing = false;
  editor.symbol_changed = false;
}

void NewFont(HWND dialog) {
  FontEditor& editor = Editor();
  if (!MayDiscardFont(dialog)) return;
  editor.font = UserFont::Empty(editor.font.kind);
  StartAtFirstCode(dialog);
}

bool AskForFile(HWND dialog, WCHAR* path, bool save) {
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = dialog;
  request.lpstrFilter = kFontFilter;
  request.lpstrFile = path;
  // path must hold MAX_PATH characters and start zeroed, as both callers provide.
  request.nMaxFile = MAX_PATH;
  request.Flags = save ? kSaveFlags : kOpenFlags;
  return save ? GetSaveFileNameW(&request) : GetOpenFileNameW(&request);
}

void LoadFont(HWND dialog) {
  if (!MayDiscardFont(dialog)) return;
  WCHAR path[MAX_PATH] = {};
  if (!AskForFile(dialog, path, false)) return;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  std::optional<UserFont> loaded;
  // Only a file whose size is exactly that of a kind A or kind B font, with no high size word, is
  // read. Any other size, a short read or a rejection by FromFile beeps and leaves the font as it
  // was.
  if (high == 0 && (size == DWORD(FontFileSize(FontKind::A)) || size == DWORD(FontFileSize(FontKind::B)))) {
    std::vector<uint8_t> bytes(size, 0);
    DWORD read = 0;
    if (ReadFile(file, bytes.data(), size, &read, nullptr) && read == size) loaded = UserFont::FromFile(bytes);
  }
  if (!loaded) {
    MessageBeep(MB_ICONHAND);
    CloseHandle(file);
    return;
  }
  FontEditor& editor = Editor();
  editor.font = std::move(*loaded);
  ShowKind(dialog, editor.font.kind);
  StartAtFirstCode(dialog);
  // The posted selection change makes SelectCode run after this returns, putting the first
  // character on the grid.
  PostMessageW(dialog, WM_COMMAND, MAKELONG(kFontCodeList, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, kFontCodeList)));
  CloseHandle(file);
}

void SaveFont(HWND dialog) {
  WCHAR path[MAX_PATH] = {};
  if (!AskForFile(dialog, path, true)) return;
  // CREATE_ALWAYS replaces any existing file with the font's whole block.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FontEditor& editor = Editor();
  const DWORD size = static_cast<DWORD>(editor.font.block.size());
  DWORD written = 0;
  // The flags are cleared only when every byte was written.
  if (WriteFile(file, editor.font.block.data(), size, &written, nullptr) && written == size) {
    editor.symbol_changed = false;
    editor.font_changed = false;
  } else {
    MessageBeep(MB_ICONHAND);
  }
  CloseHandle(file);
}

// The printer's name as the control-panel key holds it now; empty when it holds none.
bool ReadPrinterName(WCHAR (&name)[kPrinterNameBytes / sizeof(WCHAR)]) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer", 0, 0, &key) != ERROR_SUCCESS)
    return false;
  // One character fewer than the buffer holds is requested, and the last element is zeroed
  // afterwards, so the name is always terminated.
  DWORD type = 0, size = sizeof name - sizeof(WCHAR);
  const LONG read = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
  RegCloseKey(key);
  name[kPrinterNameBytes / sizeof(WCHAR) - 1] = 0;
  // A missing key, a value that is not a string, or an empty name all count as no printer.
  return read == ERROR_SUCCESS && type == REG_SZ && name[0] != 0;
}

void Download(HWND dialog) {
  WCHAR name[kPrinterNameBytes / sizeof(WCHAR)] = {};
  // The name is read from the registry at this moment, not taken from State().
  if (!ReadPrinterName(name)) {
    MessageBeep(MB_ICONHAND);
    return;
  }
  FontEditor& editor = Editor();
  // The reset question is asked before the test-print question.
  const ResetFirst reset = ConfirmQuestion(dialog, kResetFontQuestion) ? ResetFirst::Yes : ResetFirst::No;
  const TestPrint test = ConfirmQuestion(dialog, kTestPrintQuestion) ? TestPrint::Yes : TestPrint::No;
  // The Kanji capability comes from the last status record; before any status read the record is
  // all zero, which gives No.
  const KanjiPrinter kanji = HasCapability(State().info, kKanjiCapability) ? KanjiPrinter::Yes : KanjiPrinter::No;
  // The feed value is the low byte of the main dialog's auto-feed up-down position.
  const auto feed =
      static_cast<uint8_t>(SendDlgItemMessageW(State().main_dialog, kAutoFeedUpDown, UDM_GETPOS, 0, 0) & 0xFF);
  const std::vector<uint8_t> bytes = BuildFontDownload(editor.font, reset, test, kanji, feed);
  // An empty result means no download could be built.
  if (bytes.empty()) {
    MessageBeep(MB_ICONQUESTION);
    return;
  }
  // The flags are cleared only when the printer command succeeded.
  if (SendPrinterCommand(dialog, name, editor.printer_key, bytes.data(), static_cast<int>(bytes.size()),
                         Refresh::Yes)) {
    editor.symbol_changed = false;
    editor.font_changed = false;
  }
}

void FreePreview(HWND dialog) {
  // Setting no image returns the bitmap that was shown, which is then deleted.
  auto shown = reinterpret_cast<HBITMAP>(SendDlgItemMessageW(dialog, kFontPreview, STM_SETIMAGE, IMAGE_BITMAP, 0));
  if (shown) DeleteObject(shown);
}

void EndFontEditor(HWND dialog, WORD button) {
  // If the user refuses to discard, the dialog stays open.
  if (!MayDiscardFont(dialog)) return;
  // The font is replaced by an empty default before the sub-dialog ends.
  Editor().font = UserFont();
  FreePreview(dialog);
  EndSubDialog(dialog, button);
}

void OnCommand(HWND dialog, WORD id, WORD code) {
  if (id == kFontCodeList) {
    // Only selection changes from the list are acted on; its other notifications are ignored.
    if (code == LBN_SELCHANGE) SelectCode(dialog);
    return;
  }
  // Every other control acts on a click alone; the drawing buttons only send the grid its
  // operation.
  if (code != BN_CLICKED) return;
  switch (id) {
    case kFontClearButton: ToGrid(dialog, SDM_CLEAR); break;
    case kFontFillButton: ToGrid(dialog, SDM_FILL); break;
    case kFontRevertButton: ToGrid(dialog, SDM_REVERT); break;
    case kFontInvertButton: ToGrid(dialog, SDM_INVERT); break;
    case kFontBoxButton: ToGrid(dialog, SDM_BOX); break;
    case kFontNullButton: NullSymbol(dialog); break;
    case kFontARadio: ChooseKind(dialog, FontKind::A); break;
    case kFontBRadio: ChooseKind(dialog, FontKind::B); break;
    case kFontNewButton: NewFont(dialog); break;
    case kFontLoadButton: LoadFont(dialog); break;
    case kFontSaveButton: SaveFont(dialog); break;
    case kFontDownloadButton: Download(dialog); break;
    default: break;
  }
}

}  // namespace

BOOL CALLBACK FontEditorDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      InitFontEditor(dialog, reinterpret_cast<HKEY>(lparam));
      return TRUE;
    case WM_NOTIFY:
      // The grid notifies with its own id in wparam.
      if (wparam == kFontGrid) {
        OnGridChanged(dialog);
        return TRUE;
      }
      break;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
        case IDCANCEL:
          EndFontEditor(dialog, LOWORD(wparam));
          return TRUE;
        // Help breaks out of the switch so the shared handler below receives it.
        case kHelpCommand:
          break;
        default:
          OnCommand(dialog, LOWORD(wparam), HIWORD(wparam));
          return TRUE;
      }
      break;
    case WM_CLOSE:
      EndFontEditor(dialog, IDCANCEL);
      return TRUE;
    case WM_DESTROY:
      // Ended from outside (the leave message, a quit) without OK or Cancel.
      FreePreview(dialog);
      break;
    default:
      break;
  }
  // Messages not fully handled here go to HandleSubDialogMessage, along with the font menu bar and
  // the text "font".
  return HandleSubDialogMessage(dialog, message, wparam, &State().font_menu_bar, u"font") ? TRUE : FALSE;
}

}  // namespace applet
