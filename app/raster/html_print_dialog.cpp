/*
 * A dialog that shows a page in the system HTML view and prints it either as text or as a screen
 * capture. On Pocket PC the view navigates by itself, and the dialog only switches the wait cursor
 * on its notifications. Elsewhere the dialog fetches the page with FetchHtmlPage, feeds it to the
 * view, and answers the view's link, picture and base notifications by resolving targets against
 * base_address_. On OK, text mode hands the page's text to TextPrintDialog; otherwise the view is
 * zoomed and captured through PrintWindowCapture.
 */
#include "app/raster/html_print_dialog.h"

#include <cstring>
#include <vector>

#include "app/printlink/dialog_menu_bar.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/platform_type.h"
#include "app/printlink/print_progress.h"
#include "app/raster/html_fetch.h"
#include "app/raster/html_links.h"
#include "app/raster/window_capture.h"
#include "app/res/html_print_ids.h"
#include "app/res/main_dialog_ids.h"
#include "app/textmode/text_print_dialog.h"
#include "ce/aygshell.h"
#include "ce/htmlview.h"
#include "ce/objidl.h"
#include "ce/user_clipboard.h"
#include "ce/wininet.h"
#include "framework/wait_cursor.h"
#include "kernel/utf.h"
#include "kit/picture.h"

namespace vostrel {
namespace {

using ce::fw::CommandEntry;
using ce::fw::MessageEntry;

constexpr size_t kCanonicalBuffer = 2084;

// A null pointer gives an empty string, and the scan for the end stops after 65536 bytes.
std::u16string TextOf(LPCSTR text) {
  if (!text) return {};
  return ce::ToUtf16(std::string_view(text, strnlen(text, 65536)));
}

void RunTextPrintDialog(const std::u16string& text, HWND parent) {
  TextPrintDialog dialog(text, parent);
  dialog.DoModal();
}

}  // namespace

HtmlPrintDialog::HtmlPrintDialog(std::u16string page_address, HWND parent, bool text_only)
    : Dialog(res::kHtmlPrintDialogTemplate, parent), page_address_(std::move(page_address)), text_only_(text_only) {}

const ce::fw::MessageMap& HtmlPrintDialog::GetMessageMap() const {
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      CommandEntry<&HtmlPrintDialog::OnHelpCommand>(res::kHelpCommand),
      MessageEntry<&HtmlPrintDialog::OnHelp>(WM_HELP),
      MessageEntry<&HtmlPrintDialog::OnNotify>(WM_NOTIFY),
      MessageEntry<&HtmlPrintDialog::OnStylusDown>(WM_LBUTTONDOWN),
  };
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

BOOL HtmlPrintDialog::OnInitDialog() {
  BOOL focus_first = Dialog::OnInitDialog();
  // Full screen between the taskbar (with its OK button) and the menu bar, as the handheld's
  // framework makes every dialog: what the view shows must not lie under the taskbar, since
  // printing photographs it off the screen.
  SHINITDLGINFO full_screen{SHIDIM_FLAGS, Handle(), SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&full_screen);
  menu_bar_ = MakeDialogMenuBar(Handle(), CancelButton::kWith);
  html_ = GetDlgItem(res::kHtmlView);
  if (!html_) return focus_first;
  RECT client{};
  GetClientRect(Handle(), &client);
  // The view fills the whole client area.
  MoveWindow(html_, 0, 0, client.right, client.bottom, TRUE);
  SendMessageW(html_, DTM_CLEAR, 0, 0);
  SendMessageW(html_, DTM_ENABLECLEARTYPE, 0, 1);
  SendMessageW(html_, DTM_ENABLESCRIPTING, 0, 1);
  SendMessageW(html_, DTM_ZOOMLEVEL, 0, 2);
  SendMessageW(html_, DTM_ENABLESHRINK, 0, -1);
  SendMessageW(html_, DTM_ENABLECONTEXTMENU, 0, 0);
  // The first page is loaded with no post data, as a GET.
  LoadHtmlPage(page_address_, u"");
  return focus_first;
}

void HtmlPrintDialog::LoadHtmlPage(const std::u16string& address, const std::u16string& post_data) {
  if (!html_) return;
  // Clears what the view showed before loading the new page.
  SendMessageW(html_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
  SendMessageW(html_, DTM_CLEAR, 0, 0);
  if (IsPocketPcPlatform()) {
    // Kept in a member because PostMessageW returns before the view reads the string; a local
    // string would already be gone by then.
    navigate_address_ = address;
    PostMessageW(html_, DTM_NAVIGATE, 0, reinterpret_cast<LPARAM>(navigate_address_.c_str()));
    PostMessageW(html_, DTM_ENABLESHRINK, 0, -1);
    return;
  }
  ce::fw::WaitCursor wait;
  HtmlPageRequest request{address, post_data};
  // Starts as the requested address; FetchHtmlPage replaces it with the device path when the page
  // is a file.
  base_address_ = address;
  if (FetchHtmlPage(request, base_address_) == kHtmlFetchOk) {
    // The content is zero-terminated bytes, so the view can read it as a string.
    SendMessageW(html_, DTM_ADDTEXT, 0, reinterpret_cast<LPARAM>(request.content.data()));
  } else {
    // Saved before the messages below run. The view then shows the recorded server or system text,
    // followed by the system text for this code.
    DWORD last_error = GetLastError();
    if (!request.error_text.empty()) {
      std::u16string line = request.error_text + u"\n";
      SendMessageW(html_, DTM_ADDTEXTW, 1, reinterpret_cast<LPARAM>(line.c_str()));
    }
    std::u16string system_text = FormatErrorText(last_error);
    SendMessageW(html_, DTM_ADDTEXTW, 1, reinterpret_cast<LPARAM>(system_text.c_str()));
  }
  // Sent on both success and failure, so the view finishes the page either way.
  SendMessageW(html_, DTM_ENDOFSOURCE, 0, 0);
}

// A link into the page itself jumps there. A link to another device file loads that file
// (and then jumps to the place it names): the view cannot load a file it was only named.
void HtmlPrintDialog::OnLink(const std::u16string& target, const std::u16string& data) {
  if (target.empty()) return;
  // An anchor in the current page is sent to the view as UTF-8.
  if (target[0] == u'#') {
    std::string anchor = ce::ToUtf8(target);
    SendMessageW(html_, DTM_ANCHOR, 0, reinterpret_cast<LPARAM>(anchor.c_str()));
    return;
  }
  ResolvedLink link = ResolveHtmlLink(target, base_address_);
  if (!link.local) {
    // Remote links carry the form data, so a submitted form is sent as a POST.
    LoadHtmlPage(link.address, data);
    return;
  }
  // For "\\d\\b.htm#top", the file "\\d\\b.htm" is loaded and "#top" is then sent as the anchor.
  size_t hash = link.address.find(u'#');
  LoadHtmlPage(link.address.substr(0, hash), u"");
  if (hash != std::u16string::npos) {
    std::string anchor = ce::ToUtf8(link.address.substr(hash));
    SendMessageW(html_, DTM_ANCHOR, 0, reinterpret_cast<LPARAM>(anchor.c_str()));
  }
}

void HtmlPrintDialog::OnInlineImage(const std::u16string& target, DWORD cookie) {
  ResolvedLink link = ResolveHtmlLink(target, base_address_);
  HBITMAP bitmap = nullptr;
  if (link.local) {
    bitmap = kit::LoadPicture(link.address.c_str(), nullptr);
  } else {
    std::vector<WCHAR> canonical(kCanonicalBuffer);
    DWORD length = kCanonicalBuffer;
    std::u16string address = link.address;
    // If canonicalizing fails, the address as resolved is used.
    if (InternetCanonicalizeUrlW(link.address.c_str(), canonical.data(), &length, ICU_BROWSER_MODE)) {
      address.assign(canonical.data(), length);
    }
    HtmlImageRequest request(address);
    if (FetchHtmlImage(request, Handle()) == kHtmlFetchOk) bitmap = request.bitmap;
  }
  BITMAP record{};
  if (bitmap && GetObjectW(bitmap, sizeof(record), &record)) {
    // On success the bitmap is handed to the view and is not deleted here.
    INLINEIMAGEINFO answer{cookie, record.bmHeight, record.bmWidth, bitmap, TRUE};
    SendMessageW(html_, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&answer));
    return;
  }
  // A bitmap whose record cannot be read is deleted, and the view is then told the picture failed.
  if (bitmap) DeleteObject(bitmap);
  SendMessageW(html_, DTM_IMAGEFAIL, 0, static_cast<LPARAM>(cookie));
}

LRESULT HtmlPrintDialog::OnNotify(WPARAM wparam, LPARAM lparam) {
  auto* header = reinterpret_cast<const NMHDR*>(lparam);
  // Only notifications from the HTML view control are handled here; all others go to the default
  // handling.
  if (!header || header->idFrom != res::kHtmlView || wparam != res::kHtmlView) return Default();
  const auto* record = reinterpret_cast<const NM_HTMLVIEW*>(lparam);
  if (IsPocketPcPlatform()) {
    if (header->code == NM_BEFORENAVIGATE) ce::fw::BeginWaitCursor();
    if (header->code == NM_NAVIGATECOMPLETE) ce::fw::EndWaitCursor();
    return 0;
  }
  switch (header->code) {
    case NM_HOTSPOT:
      OnLink(TextOf(record->szTarget), TextOf(record->szData));
      return TRUE;
    case NM_INLINE_IMAGE:
      OnInlineImage(TextOf(record->szTarget), record->dwCookie);
      return TRUE;
    case NM_BASE:
      // A base the page names replaces base_address_ for every later link and picture.
      base_address_ = TextOf(record->szTarget);
      return TRUE;
    case NM_INLINE_SOUND:
    case NM_TITLE:
    case NM_META:
    case NM_CONTEXTMENU:
    case NM_INLINE_XML:
      // Acknowledged with TRUE and otherwise ignored.
      return TRUE;
    default:
      return 0;
  }
}

void HtmlPrintDialog::OnOK() {
  // Ends any wait cursor a navigation left showing.
  ce::fw::EndWaitCursor();
  if (!html_) {
    EndDialog(IDOK);
    return;
  }
  if (text_only_) {
    PrintAsText();
  } else {
    PrintAsShown();
  }
  EndDialog(IDOK);
}

void HtmlPrintDialog::PrintAsText() {
  // Selects the whole page before asking for its document stream.
  SendMessageW(html_, DTM_SELECTALL, 0, 0);
  DWORD zero = 0;
  IStream* stream = nullptr;
  SendMessageW(html_, DTM_DOCUMENTDISPATCH, reinterpret_cast<WPARAM>(&zero), reinterpret_cast<LPARAM>(&stream));
  if (stream) {
    STATSTG stat{};
    if (stream->Stat(&stat, STATFLAG_NONAME) >= 0) {
      // Only the low part of the size is read. The next check refuses streams of 4 GB or more and
      // partial reads.
      DWORD size = stat.cbSize.LowPart;
      // The extra zero bytes make sure the data, read as UTF-16, ends with a zero character.
      std::vector<char> buffer(static_cast<size_t>(size) + 5, '\0');
      ULONG read = 0;
      HRESULT result = stream->Read(buffer.data(), size, &read);
      if (result >= 0 && read == size && stat.cbSize.HighPart == 0) {
        std::u16string text(reinterpret_cast<const char16_t*>(buffer.data()));
        RunTextPrintDialog(text, Handle());
      }
    }
    stream->Release();
    return;
  }
  // Without a stream, the page's text is copied through the clipboard via the view's child window.
  HWND view = GetWindow(html_, GW_CHILD);
  if (!view) return;
  SendMessageW(view, WM_COMMAND, ID_HTMLVIEW_SELECTALL, 0);
  SendMessageW(view, WM_COMMAND, ID_HTMLVIEW_COPY, 0);
  if (!OpenClipboard(Handle())) return;
  std::u16string text;
  bool has_text = IsClipboardFormatAvailable(CF_UNICODETEXT);
  if (has_text) {
    auto* data = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
    has_text = data != nullptr;
    if (data) text = data;
  }
  CloseClipboard();
  if (has_text) RunTextPrintDialog(text, Handle());
}

void HtmlPrintDialog::PrintAsShown() {
  SendMessageW(html_, DTM_ZOOMLEVEL, 0, IsPocketPcPlatform() ? 8 : 5);
  // Paints the new zoom level before the capture photographs the screen.
  UpdateWindow(html_);
  HWND view = GetWindow(html_, GW_CHILD);
  PrintWindowCapture(GetParent(Handle()), view, Handle(), menu_bar_, page_address_);
}

void HtmlPrintDialog::OnHelpCommand() { ShowHelpTopic(kHtmlPrintHelpTopic); }

LRESULT HtmlPrintDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(kHtmlPrintHelpTopic);
  return Default();
}

LRESULT HtmlPrintDialog::OnStylusDown(WPARAM wparam, LPARAM lparam) {
  // On Pocket PC, the press goes to DefWindowProcW rather than the dialog's default handling.
  if (IsPocketPcPlatform()) return DefWindowProcW(Handle(), WM_LBUTTONDOWN, wparam, lparam);
  return Default();
}

}  // namespace vostrel
