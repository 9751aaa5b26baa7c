/*
 * Shows a document in the rich-ink control and prints it. OnInitDialog sizes the dialog, adds the
 * menu bar, restyles the control's document window, sends the fixed set-up messages and streams
 * the file in through ReadDocument. On confirm, OnOK either streams the text out in two WriteText
 * passes (first counting, then copying) and hands it to TextPrintDialog, or hands the control's
 * document window to PrintWindowCapture. control_ links these steps, and a null control_ makes
 * OnOK just close.
 */
#include "app/raster/word_print_dialog.h"

#include <cstring>
#include <utility>
#include <vector>

#include "app/printlink/dialog_menu_bar.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/platform_type.h"
#include "app/raster/window_capture.h"
#include "app/res/main_dialog_ids.h"
#include "ce/aygshell.h"
#include "app/res/word_print_ids.h"
#include "app/textmode/text_print_dialog.h"
#include "ce/files.h"
#include "ce/gdi.h"
#include "ce/richink.h"
#include "framework/wait_cursor.h"

namespace vostrel {
namespace {

using ce::fw::CommandEntry;
using ce::fw::MessageEntry;

constexpr DWORD kDocumentWindowStyle = 0x00200944;  // WS_VSCROLL | ES_READONLY | ES_NOHIDESEL | ES_AUTOVSCROLL | ES_MULTILINE
constexpr WPARAM kStreamInFlags = 0x00010802;
constexpr WPARAM kStreamOutFlags = SF_TEXT | SF_UNICODE;
constexpr LPARAM kViewWidthForPrinting = 160;

struct SetUpMessage {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
// These messages are sent in table order after the style change and before the document loads.
constexpr SetUpMessage kSetUpMessages[] = {{0x051F, 8, 0}, {0x0520, 3, 0}, {0x0549, 2, 0},  {0x053F, 1, 0},
                                           {0x051C, 0, 0}, {0x0522, 0, 100}, {0x051F, 16, 0}};

struct ReadCookie {
  HANDLE file;
  DWORD error;
};

// A failed read stores the error in the cookie and returns it with nothing read. At end of file,
// ReadFile succeeds with a count of 0, which is reported as 0 bytes got.
DWORD CALLBACK ReadDocument(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got) {
  auto* read = reinterpret_cast<ReadCookie*>(cookie);
  DWORD count = 0;
  if (!ReadFile(read->file, buffer, static_cast<DWORD>(wanted), &count, nullptr)) {
    read->error = GetLastError();
    *got = 0;
    return read->error;
  }
  *got = static_cast<LONG>(count);
  return 0;
}

struct WriteCookie {
  std::vector<BYTE>* buffer;  // none: only counting
  size_t total;
  size_t written;
};

// The counting pass only adds up sizes. The copy pass copies at most `total` bytes but reports
// each chunk as fully taken. Example: with total 10 and a 12-byte chunk, 10 bytes are copied and 2
// are dropped.
DWORD CALLBACK WriteText(DWORD_PTR cookie, LPBYTE chunk, LONG size, LONG* taken) {
  auto* out = reinterpret_cast<WriteCookie*>(cookie);
  if (!out->buffer) {
    out->total += static_cast<size_t>(size);
  } else {
    const size_t room = out->total - out->written;
    const size_t copied = std::min(room, static_cast<size_t>(size));
    std::memcpy(out->buffer->data() + out->written, chunk, copied);
    out->written += copied;
  }
  *taken = size;
  return 0;
}

}  // namespace

WordPrintDialog::WordPrintDialog(std::u16string path, HWND parent, int text_only)
    : Dialog(res::kWordPrintDialogTemplate, parent), path_(std::move(path)), text_only_(text_only) {}

const ce::fw::MessageMap& WordPrintDialog::GetMessageMap() const {
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      CommandEntry<&WordPrintDialog::OnHelpCommand>(res::kHelpCommand),
      MessageEntry<&WordPrintDialog::OnHelp>(WM_HELP),
      MessageEntry<&WordPrintDialog::OnStylusDown>(WM_LBUTTONDOWN),
  };
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

BOOL WordPrintDialog::OnInitDialog() {
  Dialog::OnInitDialog();
  // Between the taskbar and the menu bar, as every handheld dialog.
  SHINITDLGINFO full_screen{SHIDIM_FLAGS, Handle(), SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&full_screen);
  menu_bar_ = MakeDialogMenuBar(Handle(), CancelButton::kWith);
  control_ = GetDlgItem(res::kWordDocumentControl);
  // Without the control nothing is loaded; OnOK later only closes the dialog.
  if (!control_) return FALSE;
  SendMessageW(control_, 0x0612, 0, 0);
  // The style is replaced whole, and WS_CHILD and WS_VISIBLE are added because the constant lacks
  // them.
  if (HWND document = reinterpret_cast<HWND>(SendMessageW(control_, IM_GETDOCUMENTWINDOW, 0, 0)))
    SetWindowLongW(document, GWL_STYLE, static_cast<LONG>(kDocumentWindowStyle | WS_CHILD | WS_VISIBLE));
  for (const SetUpMessage& m : kSetUpMessages) SendMessageW(control_, m.message, m.wparam, m.lparam);
  LoadDocument();
  return FALSE;  // the focus is where the control put it
}

void WordPrintDialog::LoadDocument() {
  HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A missing file only beeps and leaves the control empty, which the dialog still shows.
  if (file == INVALID_HANDLE_VALUE) {
    MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  ReadCookie cookie{file, 0};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cookie), 0, ReadDocument};
  SendMessageW(control_, EM_STREAMIN, kStreamInFlags, reinterpret_cast<LPARAM>(&stream));
  // SendMessageW returns only after streaming ends, so the file can be closed at once.
  CloseHandle(file);
  UpdateWindow(control_);
}

// The buffer has 5 spare zero bytes and is zero-filled, so a shorter second pass leaves zeros. The
// text is sized from the first count (10 bytes give 5 units) and then cut at its first zero unit.
std::u16string WordPrintDialog::StreamOutText() {
  WriteCookie count{nullptr, 0, 0};
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&count), 0, WriteText};
  SendMessageW(control_, EM_STREAMOUT, kStreamOutFlags, reinterpret_cast<LPARAM>(&stream));
  std::vector<BYTE> buffer(count.total + 5, 0);
  WriteCookie copy{&buffer, count.total, 0};
  stream = EDITSTREAM{reinterpret_cast<DWORD_PTR>(&copy), 0, WriteText};
  SendMessageW(control_, EM_STREAMOUT, kStreamOutFlags, reinterpret_cast<LPARAM>(&stream));
  std::u16string text(count.total / 2, u'\0');
  std::memcpy(text.data(), buffer.data(), text.size() * 2);
  return std::u16string(text.c_str());  // up to the first zero
}

void WordPrintDialog::OnOK() {
  ce::fw::EndWaitCursor();
  // Without a live control the dialog still ends with IDOK.
  if (!control_ || !IsWindow(control_)) {
    EndDialog(IDOK);
    return;
  }
  if (text_only_) {
    // The text dialog is modal and owned by this dialog, and its result is ignored.
    TextPrintDialog text(StreamOutText(), Handle());
    text.DoModal();
  } else {
    // The message the set-up table sends with 100 is sent again with kViewWidthForPrinting before
    // the capture.
    SendMessageW(control_, 0x0522, 0, kViewWidthForPrinting);
    UpdateWindow(control_);
    HWND view = reinterpret_cast<HWND>(SendMessageW(control_, IM_GETDOCUMENTWINDOW, 0, 0));
    PrintWindowCapture(GetParent(Handle()), view, Handle(), menu_bar_, path_);
  }
  // The dialog ends with IDOK whatever the print returned.
  EndDialog(IDOK);
}

// A command from a window that has gone is not handled.
bool WordPrintDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  // An lparam of 0, from a menu or accelerator, goes straight to the base handler.
  if (lparam && !IsWindow(reinterpret_cast<HWND>(lparam))) return false;
  return Dialog::OnCommand(wparam, lparam);
}

void WordPrintDialog::OnHelpCommand() { ShowHelpTopic(kWordHelpTopic); }

LRESULT WordPrintDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(kWordHelpTopic);
  return Default();
}

LRESULT WordPrintDialog::OnStylusDown(WPARAM wparam, LPARAM lparam) {
  // On Pocket PC the click goes to DefWindowProcW directly rather than through Default().
  if (IsPocketPcPlatform()) return DefWindowProcW(Handle(), WM_LBUTTONDOWN, wparam, lparam);
  return Default();
}

}  // namespace vostrel
