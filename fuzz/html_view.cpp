// Any bytes given to the HTML view as a page's source, in any pieces, at any width, must be
// shown, laid out again, read as text, tapped and scrolled without harm. The first byte picks
// the width, the second the size of the pieces; the rest is the page. Every picture the page
// asks for is answered with a small bitmap that the view then owns.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "windows.h"
#include "ce/htmlview.h"
#include "ce/objidl.h"
#include "ce/user.h"

namespace {

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY) {
    auto* record = reinterpret_cast<NM_HTMLVIEW*>(lparam);
    if (record->hdr.code == NM_INLINE_IMAGE) {
      HDC screen = GetDC(nullptr);
      HBITMAP bitmap = CreateCompatibleBitmap(screen, 7, 5);
      ReleaseDC(nullptr, screen);
      INLINEIMAGEINFO info{record->dwCookie, 5, 7, bitmap, TRUE};
      SendMessageW(record->hdr.hwndFrom, record->dwCookie % 3 ? DTM_SETIMAGE : DTM_IMAGEFAIL, 0,
                   record->dwCookie % 3 ? reinterpret_cast<LPARAM>(&info) : static_cast<LPARAM>(record->dwCookie));
      if (record->dwCookie % 3 == 0) DeleteObject(bitmap);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

HWND MakeParent() {
  // A device of the fuzz run's own, never the user's.
  char folder[] = "/tmp/fuzz-html-view-XXXXXX";
  if (mkdtemp(folder)) {
    setenv("CE_ROOT", folder, 1);
    static std::string removed = folder;
    std::atexit([] { std::filesystem::remove_all(removed); });
  }
  setenv("CE_DISPLAY", "none", 0);
  InitHTMLControl(nullptr);
  WNDCLASSW parent{};
  parent.lpfnWndProc = ParentProc;
  parent.lpszClassName = u"FuzzHtmlParent";
  RegisterClassW(&parent);
  return CreateWindowExW(0, u"FuzzHtmlParent", u"", WS_POPUP, 0, 0, 240, 268, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HWND parent = MakeParent();
  if (size < 2 || !parent) return 0;
  const int width = 8 + data[0] * 2;
  const size_t piece = 1 + data[1] * 4;
  HWND control = CreateWindowExW(0, DISPLAYCLASS, u"HTML", WS_CHILD | WS_VISIBLE, 0, 0, width, 200, parent,
                                 reinterpret_cast<HMENU>(1000), nullptr, nullptr);
  if (!control) return 0;
  SendMessageW(control, DTM_CLEAR, 0, 0);
  for (size_t at = 2; at < size; at += piece) {
    std::string chunk(reinterpret_cast<const char*>(data) + at, std::min(piece, size - at));
    SendMessageW(control, DTM_ADDTEXT, 0, reinterpret_cast<LPARAM>(chunk.c_str()));
  }
  SendMessageW(control, DTM_ENDOFSOURCE, 0, 0);
  HWND view = GetWindow(control, GW_CHILD);
  MoveWindow(control, 0, 0, 384, 600, TRUE);

  DWORD zero = 0;
  IStream* stream = nullptr;
  SendMessageW(control, DTM_DOCUMENTDISPATCH, reinterpret_cast<WPARAM>(&zero), reinterpret_cast<LPARAM>(&stream));
  if (stream) {
    char buffer[256];
    ULONG read = 0;
    while (stream->Read(buffer, sizeof buffer, &read) == S_OK && read) {
    }
    stream->Release();
  }
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 384, 600);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, canvas);
  SendMessageW(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);

  SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(10, 10));
  SendMessageW(view, WM_LBUTTONUP, 0, MAKELONG(10, 10));
  SendMessageW(control, DTM_ANCHOR, 0, reinterpret_cast<LPARAM>("#a"));
  SendMessageW(view, WM_VSCROLL, SB_PAGEDOWN, 0);
  SendMessageW(view, WM_VSCROLL, SB_BOTTOM, 0);
  DestroyWindow(control);
  return 0;
}
