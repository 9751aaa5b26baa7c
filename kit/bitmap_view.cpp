/*
 * Shows one bitmap in a window with scroll bars, in two variants chosen by a Build flag. The
 * applet build keeps signed bitmap sizes and turns the input panel off with SipShowIM; the
 * application build uses absolute sizes and clears the panel's flags through SHSipInfo.
 * STM_SETIMAGE stores the handle in GWL_USERDATA and sets both bar ranges from the bitmap and
 * client sizes. Scroll messages move the positions, and WM_PAINT copies the bitmap from those
 * positions, centres a bitmap smaller than the client area, or draws an inverted cross when there
 * is nothing to show. The window never takes ownership of a bitmap.
 */
#include "kit/bitmap_view.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "ce/aygshell.h"
#include "ce/gdi.h"

namespace kit {
namespace {

enum class Build { Application, Applet };
enum class Erase { No, Yes };

// Cleared from the style at creation and again on each new image.
constexpr DWORD kScrollBits = WS_HSCROLL | WS_VSCROLL;
// The window colour as a class brush: COLOR_WINDOW + 1 named through the system-colour flag.
constexpr uintptr_t kWindowColourBrush = SYS_COLOR_INDEX_FLAG | (COLOR_WINDOW + 1);

struct BitmapSize {
  int width;
  int height;
};

// GWL_USERDATA is the only place the shown bitmap is kept, so nothing else may use that slot for
// this class.
HBITMAP ShownBitmap(HWND hwnd) { return reinterpret_cast<HBITMAP>(GetWindowLongPtrW(hwnd, GWL_USERDATA)); }

// Gives none for a null or unreadable bitmap, which makes painting draw the cross. In the applet
// build a negative width or height stays negative.
std::optional<BitmapSize> SizeOf(HBITMAP bitmap, Build build) {
  BITMAP info{};
  if (!bitmap || GetObjectW(bitmap, sizeof info, &info) == 0) return std::nullopt;
  if (build == Build::Applet) return BitmapSize{info.bmWidth, info.bmHeight};
  return BitmapSize{std::abs(info.bmWidth), std::abs(info.bmHeight)};
}

void PutInputPanelAway(HWND hwnd, Build build) {
  // The applet build switches the panel off directly. The application build reads the current
  // panel state and writes it back with every flag cleared.
  if (build == Build::Applet) {
    SipShowIM(SIPF_OFF);
    return;
  }
  SIPINFO sip{};
  sip.cbSize = sizeof sip;
  if (SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0)) {
    sip.fdwFlags = 0;
    SHSipInfo(SPI_SETSIPINFO, 0, &sip, 0);
  }
}

LRESULT OnCreate(HWND hwnd, CREATESTRUCTW* create, Build build) {
  // Clears the scroll bits in the create data and empties both ranges, so a new view starts with
  // nothing to scroll.
  if (create) create->style &= ~kScrollBits;
  SCROLLINFO empty{};
  empty.cbSize = sizeof empty;
  empty.fMask = SIF_ALL;
  SetScrollInfo(hwnd, SB_HORZ, &empty, FALSE);
  SetScrollInfo(hwnd, SB_VERT, &empty, FALSE);
  SHSipPreference(hwnd, SIP_FORCEDOWN);
  PutInputPanelAway(hwnd, build);
  return 0;
}

// One bar's range for a bitmap `extent` dots long in a client area `room` dots long; `other_bar`
// is the room the other bar takes when it shows. A bitmap that fits gets an empty range
// rather than a reversed one, so the position can never leave the bitmap.
void SetBarForBitmap(HWND hwnd, int bar, int extent, int room, int other_bar, bool other_shows, bool first_centred) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  GetScrollInfo(hwnd, bar, &info);
  // When the other bar shows, it takes room, so this range grows by its thickness. Example: a
  // bitmap 300 dots wide, a client area 240 wide and a 13-dot vertical bar give 300-240+13 = 73,
  // and a first centred position of 36.
  int maximum = extent - room + (other_shows ? other_bar : 0);
  if (maximum < 0) maximum = 0;
  // Centres only when asked to; otherwise the previous position is kept and clamped into the new
  // range.
  int position = first_centred ? maximum / 2 : info.nPos;
  if (position < 0) position = 0;
  if (position > maximum) position = maximum;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
  info.nMin = 0;
  info.nMax = maximum;
  // A page of 1 makes nMax itself the last position the bar can reach.
  info.nPage = 1;
  info.nPos = position;
  info.nTrackPos = position;
  SetScrollInfo(hwnd, bar, &info, TRUE);
}

LRESULT OnSetImage(HWND hwnd, HBITMAP bitmap, Build build) {
  HBITMAP old = ShownBitmap(hwnd);
  SetWindowLongPtrW(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(bitmap));
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style & ~kScrollBits));
  if (std::optional<BitmapSize> size = SizeOf(bitmap, build)) {
    RECT client{};
    GetClientRect(hwnd, &client);
    int cw = client.right - client.left, ch = client.bottom - client.top;
    // Centring happens only for the first bitmap of a view with SS_CENTERIMAGE; later bitmaps keep
    // the positions already set.
    bool centred = !old && (style & SS_CENTERIMAGE);
    // The horizontal range counts the vertical bar when the bitmap is at least as tall as the
    // client area, and the vertical range works the other way round.
    SetBarForBitmap(hwnd, SB_HORZ, size->width, cw, GetSystemMetrics(SM_CXVSCROLL), size->height >= ch, centred);
    SetBarForBitmap(hwnd, SB_VERT, size->height, ch, GetSystemMetrics(SM_CYHSCROLL), size->width >= cw, centred);
  }
  // Without a bitmap the bars keep their ranges and positions (hidden with the style bits), so
  // a bitmap set again later starts where the last one was.
  InvalidateRect(hwnd, nullptr, TRUE);
  // Repaints at once, so the new bitmap is on screen before the message returns.
  UpdateWindow(hwnd);
  // The previous handle goes back to the caller, who still owns it.
  return reinterpret_cast<LRESULT>(old);
}

// The new position for a scroll code, or none when the code does not move the bar.
std::optional<int> ScrolledPosition(const SCROLLINFO& bar, WPARAM wparam) {
  const int position = bar.nPos, minimum = bar.nMin, maximum = bar.nMax;
  // A page is a tenth of the range, rounded down. With a maximum of 73 a page is 7, so page down
  // from 70 stops at 73. Ranges under 10 give 0, and page moves then fall back to single steps.
  const int page = maximum / 10;
  switch (LOWORD(wparam)) {
    case SB_LINEUP:
      if (position - 1 >= minimum) return position - 1;
      return std::nullopt;
    case SB_LINEDOWN:
      if (position + 1 <= maximum) return position + 1;
      return std::nullopt;
    case SB_PAGEUP:
      if (page != 0) return position - page < minimum ? minimum : position - page;
      if (position - 1 >= minimum) return position - 1;
      return std::nullopt;
    case SB_PAGEDOWN:
      if (page != 0) return position + page > maximum ? maximum : position + page;
      if (position + 1 <= maximum) return position + 1;
      return std::nullopt;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
      // The 16-bit thumb value is sign-extended and offset by the minimum; a value outside the
      // range moves nothing.
      int wanted = minimum + static_cast<short>(HIWORD(wparam));
      if (wanted >= minimum && wanted <= maximum) return wanted;
      return std::nullopt;
    }
    case SB_TOP:
      return minimum;
    case SB_BOTTOM:
      return maximum;
    case SB_ENDSCROLL:
      return std::nullopt;
    default:
      // An unknown code returns the current position, which still leads OnScroll to set it and
      // repaint.
      return position;
  }
}

LRESULT OnScroll(HWND hwnd, int bar, WPARAM wparam) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_POS;
  // When the bar cannot be read, nothing changes.
  if (!GetScrollInfo(hwnd, bar, &info)) return 0;
  if (std::optional<int> position = ScrolledPosition(info, wparam)) {
    SetScrollPos(hwnd, bar, *position, TRUE);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  return 0;
}

void DrawCross(HDC dc, const RECT& client) {
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  // R2_NOT inverts whatever lies under the lines, so the cross shows on any background.
  int old_mix = SetROP2(dc, R2_NOT);
  MoveToEx(dc, client.left, client.top, nullptr);
  LineTo(dc, client.right, client.bottom);
  MoveToEx(dc, client.right, client.top, nullptr);
  LineTo(dc, client.left, client.bottom);
  SetROP2(dc, old_mix);
  SelectObject(dc, old_pen);
}

void DrawBitmap(HWND hwnd, HDC dc, const RECT& update, HBITMAP bitmap, BitmapSize size) {
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ old_bitmap = SelectObject(memory, bitmap);
  int x = GetScrollPos(hwnd, SB_HORZ);
  int y = GetScrollPos(hwnd, SB_VERT);
  RECT place{};
  GetClientRect(hwnd, &place);
  int cw = place.right - place.left, ch = place.bottom - place.top;

  // When the update area starts inside the client area and the bitmap fills that direction, the
  // source moves by the same offset. Example: a position of 20 and an update starting at 50 read
  // from bitmap column 70.
  if (update.left != place.left && size.width >= cw) x += update.left;
  if (update.top != place.top && size.height >= ch) y += update.top;

  // A narrower bitmap sits in the middle; the odd dot of the margin goes to the right.
  if (cw > size.width) {
    // Example: a client area 240 wide and a bitmap 101 wide give a margin of 139, with 69 dots on
    // the left and 70 on the right.
    int margin = cw - size.width;
    place.left += margin / 2;
    place.right -= margin - margin / 2;
    cw = size.width;
    // An update starting inside the centred bitmap moves the source by its distance from the
    // bitmap's left edge.
    if (update.left > place.left) x += update.left - place.left;
  }
  if (ch > size.height) {
    int margin = ch - size.height;
    place.top += margin / 2;
    place.bottom -= margin - margin / 2;
    ch = size.height;
    if (update.top > place.top) y += update.top - place.top;
  }

  RECT target{};
  // Copies only when the update area meets the bitmap's place.
  if (IntersectRect(&target, &place, &update)) BitBlt(dc, target.left, target.top, cw, ch, memory, x, y, SRCCOPY);
  SelectObject(memory, old_bitmap);
  DeleteDC(memory);
}

LRESULT OnPaint(HWND hwnd, HDC given, Build build) {
  PAINTSTRUCT paint{};
  HDC dc = given;
  // A DC passed in wparam is drawn into as it is and never ended; otherwise BeginPaint and
  // EndPaint frame the drawing.
  if (!dc) {
    dc = BeginPaint(hwnd, &paint);
    if (!dc) return 0;
  }
  RECT update = paint.rcPaint;
  // With a given DC, paint stays zeroed, so the update area comes from that DC's clip box.
  if (IsRectEmpty(&update)) GetClipBox(dc, &update);

  HBITMAP bitmap = ShownBitmap(hwnd);
  std::optional<BitmapSize> size = SizeOf(bitmap, build);
  // Without a bitmap, or with nothing to update, the whole client area gets the cross.
  if (!IsRectEmpty(&update) && size) {
    DrawBitmap(hwnd, dc, update, bitmap, *size);
  } else {
    RECT client{};
    GetClientRect(hwnd, &client);
    DrawCross(dc, client);
  }
  if (!given) EndPaint(hwnd, &paint);
  return 0;
}

// Handles the messages both procedures share; all others go to DefWindowProcW.
LRESULT BitmapViewMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, Build build) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(hwnd, reinterpret_cast<CREATESTRUCTW*>(lparam), build);
    case STM_SETIMAGE:
      return OnSetImage(hwnd, reinterpret_cast<HBITMAP>(lparam), build);
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(ShownBitmap(hwnd));
    case WM_HSCROLL:
      return OnScroll(hwnd, SB_HORZ, wparam);
    case WM_VSCROLL:
      return OnScroll(hwnd, SB_VERT, wparam);
    case WM_PAINT:
      return OnPaint(hwnd, reinterpret_cast<HDC>(wparam), build);
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

LRESULT CALLBACK BitmapViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // The two procedures differ only in the Build they pass.
  return BitmapViewMessage(hwnd, message, wparam, lparam, Build::Application);
}

LRESULT CALLBACK AppletBitmapViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return BitmapViewMessage(hwnd, message, wparam, lparam, Build::Applet);
}

WNDCLASSW BitmapViewClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSW wc{};
  // CS_PARENTDC together with no icon or cursor; the background is the window colour brush.
  wc.style = CS_PARENTDC;
  wc.lpfnWndProc = procedure;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = instance;
  wc.hIcon = nullptr;
  wc.hCursor = nullptr;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(kWindowColourBrush);
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = kBitmapViewClass;
  return wc;
}

ATOM RegisterBitmapView(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSW wc = BitmapViewClass(instance, procedure);
  return RegisterClassW(&wc);
}

// Unregisters the class by the same name it was registered under, for that instance.
BOOL UnregisterBitmapView(HINSTANCE instance) { return UnregisterClassW(kBitmapViewClass, instance); }

}  // namespace kit
