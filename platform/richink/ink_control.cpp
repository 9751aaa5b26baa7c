// The "INKX" window: a frame around its inner document window (document_view.h), which
// shows the document read in through EM_STREAMIN and gives its text to EM_STREAMOUT. The
// messages the print application sends to set the control up are taken and answered with 0.
#include <algorithm>
#include <string>
#include <vector>

#include "ce/codepages.h"
#include "ce/gdi.h"
#include "ce/richink.h"
#include "ce/user.h"
#include "kernel/builtin_modules.h"
#include "richink/document_reader.h"
#include "richink/document_view.h"

namespace ce::richink {
namespace {

constexpr LONG kMaxDocumentBytes = 64 * 1024 * 1024;  // a larger stream is cut there
// The size of each callback read and write; the callback may move fewer bytes.
constexpr LONG kStreamChunk = 4096;
constexpr DWORD kDocumentStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL;

// The inner document window's handle, stored in the control's single extra window word by
// WM_CREATE; null before that.
HWND DocumentWindow(HWND control) { return reinterpret_cast<HWND>(GetWindowLongPtrW(control, 0)); }

LRESULT StreamIn(HWND control, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  std::vector<BYTE> bytes;
  stream->dwError = 0;
  // Reads until the callback reports an error, returns no bytes or the cap is reached; the buffer
  // grows by a chunk before each call and shrinks to what actually arrived.
  while (static_cast<LONG>(bytes.size()) < kMaxDocumentBytes) {
    const size_t before = bytes.size();
    bytes.resize(before + kStreamChunk);
    LONG got = 0;
    const DWORD error = stream->pfnCallback(stream->dwCookie, bytes.data() + before, kStreamChunk, &got);
    // A reported count outside 0..chunk is held to that range, so the resize never keeps bytes the
    // callback did not write.
    got = std::clamp<LONG>(got, 0, kStreamChunk);
    bytes.resize(before + static_cast<size_t>(got));
    // Bytes delivered along with the error are kept, and the document is shown from whatever
    // arrived.
    if (error) {
      stream->dwError = error;
      break;
    }
    if (got == 0) break;
  }
  Document document = ReadDocument(bytes);
  // The return value is the number of plain-text characters shown, not the number of bytes read.
  const LRESULT characters = static_cast<LRESULT>(PlainText(document).size());
  ShowDocument(DocumentWindow(control), std::move(document));
  return characters;
}

LRESULT StreamOut(HWND control, WPARAM format, EDITSTREAM* stream) {
  if (!stream || !stream->pfnCallback) return 0;
  const std::u16string text = PlainText(DocumentOf(DocumentWindow(control)));
  std::vector<BYTE> bytes;
  // SF_UNICODE writes each UTF-16 unit as two little-endian bytes, with no byte-order mark.
  if (format & SF_UNICODE) {
    bytes.resize(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
      bytes[2 * i] = static_cast<BYTE>(text[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<BYTE>(text[i] >> 8);
    }
  } else if (!text.empty()) {
    // Text in the system's code page, as a program without Unicode reads it.
    const int size = static_cast<int>(text.size());
    // The first call measures and the second converts; a failed measure leaves the output empty.
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    bytes.resize(static_cast<size_t>(std::max(length, 0)));
    if (length > 0)
      WideCharToMultiByte(CP_ACP, 0, text.data(), size, reinterpret_cast<LPSTR>(bytes.data()), length, nullptr, nullptr);
  }
  stream->dwError = 0;
  size_t at = 0;
  // Hands out at most one chunk per call; an error or a take of zero stops the loop, and a
  // reported take above the chunk counts only as the chunk.
  while (at < bytes.size()) {
    const LONG chunk = static_cast<LONG>(std::min<size_t>(kStreamChunk, bytes.size() - at));
    LONG taken = 0;
    const DWORD error = stream->pfnCallback(stream->dwCookie, bytes.data() + at, chunk, &taken);
    if (error) {
      stream->dwError = error;
      break;
    }
    if (taken <= 0) break;
    at += static_cast<size_t>(std::min(taken, chunk));
  }
  // The number of bytes the callback actually took.
  return static_cast<LRESULT>(at);
}

LRESULT CALLBACK InkProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      RECT client{};
      GetClientRect(hwnd, &client);
      // The document window fills the control's client area from creation; WM_SIZE keeps it that
      // way.
      HWND document = CreateWindowExW(0, kDocumentViewClass, u"", kDocumentStyle, 0, 0, client.right, client.bottom, hwnd,
                                      nullptr, nullptr, nullptr);
      // Returning -1 makes the control's creation fail.
      if (!document) return -1;
      SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(document));
      return 0;
    }
    case WM_SIZE:
      if (HWND document = DocumentWindow(hwnd)) MoveWindow(document, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_SETFOCUS:
      // Focus passes to the document window so that its key handling scrolls the document.
      if (HWND document = DocumentWindow(hwnd)) SetFocus(document);
      return 0;
    case IM_GETDOCUMENTWINDOW:
      return reinterpret_cast<LRESULT>(DocumentWindow(hwnd));
    case EM_STREAMIN:
      return StreamIn(hwnd, reinterpret_cast<EDITSTREAM*>(lparam));
    case EM_STREAMOUT:
      return StreamOut(hwnd, wparam, reinterpret_cast<EDITSTREAM*>(lparam));
    default:
      if (message >= WM_USER && message < 0x0700) return 0;  // the control's set-up messages
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

// Runs during static initialisation and adds both entry points to the export tables of the
// built-in modules.
const bool kExported = [] {
  AddBuiltinExports(u"InkX.dll", {{"InitInkX", 0, reinterpret_cast<void*>(&InitInkX)}});
  AddBuiltinExports(u"richink.dll", {{"InitRichInkDLL", 0, reinterpret_cast<void*>(&InitRichInkDLL)}});
  return true;
}();

}  // namespace
}  // namespace ce::richink

extern "C" BOOL InitInkX(void) {
  WNDCLASSW wc{};
  WNDCLASSW existing{};
  // The document view class is registered first, even when INKX is already registered, because
  // every control's WM_CREATE creates a document view window.
  ce::richink::RegisterDocumentViewClass();
  if (GetClassInfoW(nullptr, INKX_CLASSW, &existing)) return TRUE;
  wc.lpfnWndProc = ce::richink::InkProc;
  // One pointer-sized extra word holds the document window handle.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = INKX_CLASSW;
  return RegisterClassW(&wc) != 0;
}

// Does nothing and reports success.
extern "C" BOOL InitRichInkDLL(void) { return TRUE; }
