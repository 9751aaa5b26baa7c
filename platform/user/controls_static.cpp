// Static controls: texts (left, centred, right, vertically centred with SS_CENTERIMAGE),
// icons and bitmaps, filled and framed rectangles, owner-drawn statics. They never take the
// focus; with SS_NOTIFY a tap reaches the parent as STN_CLICKED.
#include "user/control_support.h"

#include "ce/gdi_icons.h"

namespace ce::user {
namespace {

// Per-window state fetched through ControlState; the image handle is only stored here, never
// created or destroyed.
struct StaticState {
  HFONT font = nullptr;
  HANDLE image = nullptr;  // the icon or bitmap shown, by SS_ICON or SS_BITMAP
};

// The type is one value of the style's SS_TYPEMASK field, not a set of flags, so it is compared
// with == throughout.
DWORD TypeOf(const Window& window) { return window.style & SS_TYPEMASK; }

bool IsImageType(DWORD type) { return type == SS_ICON || type == SS_BITMAP; }

// The handle type must match the control: SS_ICON takes only IMAGE_ICON and SS_BITMAP only
// IMAGE_BITMAP. Any other pairing or control type returns nullptr and changes nothing. On success
// the previous image is returned.
HANDLE SetImage(Window& window, WPARAM image_type, HANDLE image) {
  DWORD type = TypeOf(window);
  if ((type == SS_ICON && image_type != IMAGE_ICON) || (type == SS_BITMAP && image_type != IMAGE_BITMAP) ||
      !IsImageType(type))
    return nullptr;
  StaticState& state = ControlState<StaticState>(window);
  HANDLE old = state.image;
  state.image = image;
  RequestRepaint(window.hwnd);
  return old;
}

void PaintImage(Window& window, HDC dc, const RECT& client) {
  StaticState& state = ControlState<StaticState>(window);
  if (!state.image) return;
  // Images go in the top-left corner unless SS_CENTERIMAGE centres them: a 40-pixel-wide client
  // with a 32-pixel icon gives x = 4.
  bool centre = window.style & SS_CENTERIMAGE;
  if (TypeOf(window) == SS_ICON) {
    int size = GetSystemMetrics(SM_CXICON);
    int x = centre ? (client.right - size) / 2 : 0;
    int y = centre ? (client.bottom - size) / 2 : 0;
    DrawIconEx(dc, x, y, static_cast<HICON>(state.image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  BITMAP info{};
  // A handle that GetObjectW cannot describe as a bitmap draws nothing.
  if (!GetObjectW(state.image, sizeof info, &info)) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, state.image);
  int x = centre ? (client.right - info.bmWidth) / 2 : 0;
  int y = centre ? (client.bottom - info.bmHeight) / 2 : 0;
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  // The old bitmap is selected back before the memory DC is deleted.
  SelectObject(source, old);
  DeleteDC(source);
}

void Paint(Window& window, HDC dc) {
  StaticState& state = ControlState<StaticState>(window);
  RECT client;
  GetClientRect(window.hwnd, &client);
  DWORD type = TypeOf(window);
  switch (type) {
    // Owner-drawn statics hand the whole client to the parent in WM_DRAWITEM and draw nothing
    // here.
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_STATIC;
      item.CtlID = static_cast<UINT>(window.id);
      item.itemAction = ODA_DRAWENTIRE;
      if (window.style & WS_DISABLED) item.itemState |= ODS_DISABLED;
      item.hwndItem = window.hwnd;
      item.hDC = dc;
      item.rcItem = client;
      SendMessageW(GetParent(window.hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
      return;
    }
    // Gray rectangles are drawn black, and all three frame types are drawn as a black frame.
    case SS_BLACKRECT:
    case SS_GRAYRECT:
      FillBlack(dc, client);
      return;
    case SS_WHITERECT:
      FillWhite(dc, client);
      return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
      FrameBlack(dc, client);
      return;
    default:
      break;
  }
  // Text and images are drawn on a white background.
  FillWhite(dc, client);
  if (IsImageType(type)) {
    PaintImage(window, dc, client);
    return;
  }
  UINT format = 0;
  if (type == SS_CENTER) format |= DT_CENTER;
  if (type == SS_RIGHT) format |= DT_RIGHT;
  // SS_LEFTNOWORDWRAP, SS_SIMPLE and SS_CENTERIMAGE give a single line; every other text type
  // wraps at words.
  if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE || (window.style & SS_CENTERIMAGE))
    format |= DT_SINGLELINE;
  else
    format |= DT_WORDBREAK;
  if (window.style & SS_CENTERIMAGE) format |= DT_VCENTER;
  if (window.style & SS_NOPREFIX) format |= DT_NOPREFIX;
  DrawLabel(dc, state.font, window.text, client, format, (window.style & WS_DISABLED) ? Ink::Gray : Ink::Black);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto window = FindWindowObject(hwnd);
  if (!window) return 0;
  StaticState& state = ControlState<StaticState>(*window);
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONUP:
      // The parent hears of taps only with SS_NOTIFY; the release, not the press, counts as the
      // click.
      if (window->style & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (window->style & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      // The repaint redraws the text in gray or black for the new state.
      if (window->style & SS_NOTIFY) NotifyParent(hwnd, wparam ? STN_ENABLE : STN_DISABLE);
      RequestRepaint(hwnd);
      return 0;
    case STM_SETIMAGE:
      return reinterpret_cast<LRESULT>(SetImage(*window, wparam, reinterpret_cast<HANDLE>(lparam)));
    case STM_GETIMAGE:
      // Only icon and bitmap statics report their image; other types return nullptr.
      return reinterpret_cast<LRESULT>(IsImageType(TypeOf(*window)) ? state.image : nullptr);
    case STM_SETICON:
      return reinterpret_cast<LRESULT>(SetImage(*window, IMAGE_ICON, reinterpret_cast<HANDLE>(wparam)));
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(TypeOf(*window) == SS_ICON ? state.image : nullptr);
    default:
      return DefControlProc(hwnd, message, wparam, lparam, state.font,
                            [&](HDC dc) { Paint(*window, dc); });
  }
}

}  // namespace

void RegisterStaticClass() {
  WNDCLASSW wc{};
  wc.style = CS_PARENTDC;
  wc.lpfnWndProc = StaticProc;
  wc.lpszClassName = u"STATIC";
  (void)AddBuiltInClass(wc, 0x0082);
}

}  // namespace ce::user
