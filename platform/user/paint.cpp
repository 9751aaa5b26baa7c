// Update areas, WM_PAINT and paint DCs, window DCs, and the frames the system draws itself.
//
// Every window of the process paints straight into the one screen. Painting order is the
// window tree walked parents first, siblings from the bottom of the Z order up, so whatever
// is painted later lies on top. A window's DC draws only in its visible region: the handheld
// gives every window WS_CLIPCHILDREN and every top-level window WS_CLIPSIBLINGS, so a window
// never draws over its children nor over the windows above it; a child window keeps out of
// the siblings above it when it has WS_CLIPSIBLINGS itself. Whatever is made invalid in a
// window is also made invalid in every window painted after it that overlaps the area (a
// child without WS_CLIPSIBLINGS may still cover a sibling); painting too much is safe.
#include "user/paint.h"
#include "ce/user_hit_test.h"

#include <atomic>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "gdi/png_files.h"
#include "ce/gdi_region.h"
#include "gdi/region.h"
#include "user/dialog.h"
#include "user/display.h"
#include "user/message_queue.h"
#include "user/screenshot.h"
#include "user/scrollbar.h"

namespace ce::user {

namespace {

constexpr RECT kScreen{0, 0, 240, 320};

std::atomic<bool> screen_changed{false};

using WindowList = std::vector<std::shared_ptr<Window>>;

void AppendInPaintOrder(HWND hwnd, WindowList& out) {
  auto window = FindWindowObject(hwnd);
  if (!window || !(window->style & WS_VISIBLE)) return;
  out.push_back(window);
  std::vector<HWND> children = window->children;
  for (auto it = children.rbegin(); it != children.rend(); ++it) AppendInPaintOrder(*it, out);
}

WindowList PaintOrder() {
  WindowList order;
  AppendInPaintOrder(GetDesktopWindow(), order);
  return order;
}

bool RedrawOn(const Window& window) {
  if (!window.redraw) return false;
  for (auto up = FindWindowObject(window.parent); up; up = FindWindowObject(up->parent)) {
    if (!up->redraw) return false;
    if (up->hwnd == State().desktop) break;
  }
  return true;
}

bool HasFrame(const Window& window) {
  RECT insets = NonClientInsets(window);
  return insets.left || insets.top || insets.right || insets.bottom;
}

// Adds the part of a screen area that falls in the window to its update rectangle (and to
// its frame's, when asked).
void AddUpdate(Window& window, const RECT& area, bool erase, bool frame) {
  const RECT visible = VisibleClientRect(window);
  RECT part;
  if (IntersectRect(&part, &area, &visible)) {
    RECT client = ClientRectOnScreen(window);
    OffsetRect(&part, -client.left, -client.top);
    UnionRect(&window.update, &window.update, &part);
    if (erase) window.erase = true;
  }
  if (frame && HasFrame(window)) {
    const RECT visible_frame = VisibleWindowRect(window);
    RECT frame_part;
    IntersectRect(&frame_part, &area, &visible_frame);
    UnionRect(&window.frame_update, &window.frame_update, &frame_part);
  }
}

// Marks the area in `from` and in every window painted after it. Windows that are not
// descendants of `from` get their background erased, since `from` paints over them.
void InvalidateFrom(HWND from, const RECT& area, bool erase, bool frame) {
  if (IsRectEmpty(&area)) return;
  WindowList order = PaintOrder();
  size_t start = 0;
  while (start < order.size() && order[start]->hwnd != from) ++start;
  if (start == order.size()) return;
  AddUpdate(*order[start], area, erase, frame);
  bool from_desktop = from == State().desktop;
  for (size_t i = start + 1; i < order.size(); ++i) {
    Window& window = *order[i];
    bool descendant = from_desktop || IsChild(from, window.hwnd);
    AddUpdate(window, area, descendant ? erase : true, true);
  }
}

// A group box draws only its frame and label: the ground inside it is its parent's to
// paint, so the parent does not clip it out; the same for transparent windows.
bool PaintedThrough(const Window& child) {
  if (child.ex_style & WS_EX_TRANSPARENT) return true;
  return child.cls && child.cls->built_in && child.cls->name == u"BUTTON" &&
         (child.style & BS_TYPEMASK) == BS_GROUPBOX;
}

bool ClipsSiblings(const Window& window) {
  return IsTopLevel(window) || (window.style & WS_CLIPSIBLINGS);
}

// The rectangles of the screen that a DC of the window may draw on: the visible part of its
// window or client rectangle less its visible children and the windows above it.
std::vector<RECT> VisibleRegion(const Window& window, WindowDCArea area, const RECT& limit) {
  RECT bounds = area == WindowDCArea::Client ? VisibleClientRect(window) : VisibleWindowRect(window);
  IntersectRect(&bounds, &bounds, &limit);
  gdi::Region region(bounds);
  if (region.Empty()) return {};
  for (HWND child : window.children) {
    auto c = FindWindowObject(child);
    if (c && (c->style & WS_VISIBLE) && !PaintedThrough(*c)) region.Subtract(VisibleWindowRect(*c));
  }
  for (const Window* level = &window; level && level->hwnd != State().desktop;) {
    auto parent = FindWindowObject(level->parent);
    if (!parent) break;
    if (ClipsSiblings(*level)) {
      for (HWND sibling : parent->children) {
        if (sibling == level->hwnd) break;  // the rest lie below
        auto s = FindWindowObject(sibling);
        if (s && (s->style & WS_VISIBLE) && !PaintedThrough(*s)) region.Subtract(VisibleWindowRect(*s));
      }
    }
    level = parent.get();
  }
  return region.Rects();
}

HDC VisibleDC(const Window& window, WindowDCArea area, const RECT& limit) {
  RECT origin = area == WindowDCArea::Client ? ClientRectOnScreen(window) : WindowRectOnScreen(window);
  return CreateScreenDC(POINT{origin.left, origin.top}, VisibleRegion(window, area, limit));
}

void FillSides(HDC dc, RECT& r, int width, HBRUSH brush) {
  for (int i = 0; i < width && !IsRectEmpty(&r); ++i) {
    RECT top{r.left, r.top, r.right, r.top + 1}, bottom{r.left, r.bottom - 1, r.right, r.bottom};
    RECT left{r.left, r.top, r.left + 1, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &top, brush);
    FillRect(dc, &bottom, brush);
    FillRect(dc, &left, brush);
    FillRect(dc, &right, brush);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
}

// The caption in the active caption colour, its text in bold on the left.
void DrawCaptionBar(const Window& window, HDC dc, RECT bar) {
  FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
  LOGFONTW record{};
  record.lfHeight = -11;  // 8 points
  record.lfWeight = FW_BOLD;
  const char16_t face[] = u"Tahoma";
  std::copy(std::begin(face), std::end(face), record.lfFaceName);
  HFONT bold = CreateFontIndirectW(&record);
  HGDIOBJ old_font = SelectObject(dc, bold);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  RECT text{bar.left + 4, bar.top, bar.right - 4, bar.bottom};
  DrawTextW(dc, window.text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old_font);
  DeleteObject(bold);
}

// The system's part of a window: flat borders (black lines; a gray line outside a black one
// for the sunken client edge) and the place of the standard scroll bars.
void DrawFrame(Window& window) {
  RECT due = window.frame_update;
  window.frame_update = {};
  if (IsRectEmpty(&due) || !HasFrame(window)) return;
  const RECT visible = VisibleWindowRect(window);
  RECT bounds;
  if (!IntersectRect(&bounds, &due, &visible)) return;
  RECT on_screen = WindowRectOnScreen(window);
  HDC dc = VisibleDC(window, WindowDCArea::Window, bounds);
  if (!dc) return;
  RECT r{0, 0, on_screen.right - on_screen.left, on_screen.bottom - on_screen.top};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  HBRUSH gray = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  if (HasCaptionBar(window)) {
    FillSides(dc, r, 1, black);
    DrawCaptionBar(window, dc, RECT{r.left, r.top, r.right, r.top + kCaptionBarHeight});
  }
  if ((window.style & WS_CAPTION) == WS_BORDER) FillSides(dc, r, 1, black);
  if ((window.style & WS_CAPTION) == WS_DLGFRAME || (window.ex_style & WS_EX_DLGMODALFRAME))
    FillSides(dc, r, 1, black);
  if (window.ex_style & WS_EX_STATICEDGE) FillSides(dc, r, 1, gray);
  if (window.ex_style & WS_EX_CLIENTEDGE) {
    FillSides(dc, r, 1, gray);
    FillSides(dc, r, 1, black);
  }
  int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  bool vertical = (FrameScrollBars(window) & WS_VSCROLL) != 0, horizontal = (FrameScrollBars(window) & WS_HSCROLL) != 0;
  // The same rectangles that take the stylus (scrollbar.cpp).
  PaintWindowScrollBars(window.hwnd, dc);
  if (vertical && horizontal) {
    RECT corner{r.right - cx, r.bottom - cy, r.right, r.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  DeleteDC(dc);
  MarkScreenChanged();
}

bool PassesRange(UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  if (min <= max) return WM_PAINT >= min && WM_PAINT <= max;
  return WM_PAINT <= max || WM_PAINT >= min;
}

// A brush named by a system colour index plus one, with or without the index flag.
HBRUSH ResolveBrush(HBRUSH brush) {
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  uintptr_t index = value & ~static_cast<uintptr_t>(SYS_COLOR_INDEX_FLAG);
  if (index >= 1 && index <= COLOR_STATICTEXT + 1) return GetSysColorBrush(static_cast<int>(index) - 1);
  return brush;
}

HDC WindowDC(HWND hwnd, WindowDCArea area) {
  auto window = FindWindowObject(hwnd);
  if (!window) return Fail<HDC>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  std::vector<RECT> visible = VisibleRegion(*window, area, kScreen);
  // Whatever is drawn here may cover siblings above that do not clip it out: they paint over
  // it again.
  if (!visible.empty()) {
    WindowList order = PaintOrder();
    bool after = false;
    for (auto& other : order) {
      if (other->hwnd == hwnd) {
        after = true;
        continue;
      }
      if (!after || IsChild(hwnd, other->hwnd)) continue;
      for (const RECT& part : visible) AddUpdate(*other, part, true, true);
    }
    MarkScreenChanged();
  }
  RECT origin = area == WindowDCArea::Client ? ClientRectOnScreen(*window) : WindowRectOnScreen(*window);
  return CreateScreenDC(POINT{origin.left, origin.top}, visible);
}

const bool provider_installed = [] {
  SetWindowDCProvider(WindowDC);
  return true;
}();

}  // namespace

RECT VisibleWindowRect(const Window& window) {
  if (window.hwnd == State().desktop) return kScreen;
  if (!IsWindowVisible(window.hwnd)) return RECT{0, 0, 0, 0};
  RECT r = WindowRectOnScreen(window);
  IntersectRect(&r, &r, &kScreen);
  for (auto up = FindWindowObject(window.parent); up && up->hwnd != State().desktop;
       up = FindWindowObject(up->parent)) {
    const RECT client = ClientRectOnScreen(*up);
    IntersectRect(&r, &r, &client);
  }
  return r;
}

RECT VisibleClientRect(const Window& window) {
  if (window.hwnd == State().desktop) return kScreen;
  const RECT visible = VisibleWindowRect(window), client = ClientRectOnScreen(window);
  RECT r;
  IntersectRect(&r, &visible, &client);
  return r;
}

bool NextPaintMessage(MSG* out, HWND filter, UINT min, UINT max) {
  (void)provider_installed;
  if (!PassesRange(min, max) || filter == ToHandle<HWND>(static_cast<uintptr_t>(-1))) return false;
  for (auto& window : PaintOrder()) {
    if (!RedrawOn(*window)) continue;
    DrawFrame(*window);
    if (IsRectEmpty(&window->update)) continue;
    if (filter && window->hwnd != filter && !IsChild(filter, window->hwnd)) continue;
    *out = MSG{window->hwnd, WM_PAINT, 0, 0, static_cast<DWORD>(TickCount()), {}};
    return true;
  }
  return false;
}

bool AnyPaintWaiting() {
  for (auto& window : PaintOrder()) {
    if (!RedrawOn(*window)) continue;
    if (!IsRectEmpty(&window->update) || (!IsRectEmpty(&window->frame_update) && HasFrame(*window))) return true;
  }
  return false;
}

void WindowPlacementChanged(HWND hwnd, const RECT& old_window_rect, bool was_visible) {
  auto window = FindWindowObject(hwnd);
  if (!window) return;
  if (was_visible) InvalidateFrom(GetDesktopWindow(), old_window_rect, true, true);
  if (IsWindowVisible(hwnd)) {
    InvalidateFrom(hwnd, VisibleWindowRect(*window), true, true);
    if (IsTopLevel(*window)) OpenDisplayIfWanted();
  }
}

LRESULT DefaultPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
  return 0;
}

LRESULT DefaultEraseBackground(HWND hwnd, HDC hdc) {
  auto window = FindWindowObject(hwnd);
  if (!window || !hdc) return 0;
  HBRUSH brush = window->cls ? window->cls->background : nullptr;
  if (hwnd == State().desktop) brush = GetSysColorBrush(COLOR_WINDOW);
  if (!brush && window->dialog) {
    // Dialogs have the flat white look unless their procedure gives a brush of its own.
    brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(hdc),
                                                  reinterpret_cast<LPARAM>(hwnd)));
    if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
  }
  if (!brush) return 0;
  RECT client;
  GetClientRect(hwnd, &client);
  return FillRect(hdc, &client, ResolveBrush(brush)) ? 1 : 0;
}

LRESULT DefaultControlColor(UINT message, HDC hdc) {
  if (hdc) {
    SetTextColor(hdc, GetSysColor(message == WM_CTLCOLORSTATIC ? COLOR_STATICTEXT : COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
  }
  return reinterpret_cast<LRESULT>(GetSysColorBrush(message == WM_CTLCOLORSTATIC ? COLOR_STATIC : COLOR_WINDOW));
}


void MarkScreenChanged() { screen_changed = true; }
bool TakeScreenChanged() { return screen_changed.exchange(false); }

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

extern "C" HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  auto window = GetWindowObject(hWnd);
  if (!window) return nullptr;
  if (!lpPaint) return Fail<HDC>(ERROR_INVALID_PARAMETER, nullptr);
  DrawFrame(*window);
  RECT client = ClientRectOnScreen(*window);
  RECT area = window->update;
  OffsetRect(&area, client.left, client.top);
  const RECT visible = VisibleClientRect(*window);
  IntersectRect(&area, &area, &visible);
  bool erase = window->erase;
  window->update = {};
  window->erase = false;
  HDC dc = VisibleDC(*window, WindowDCArea::Client, area);
  if (!dc) return nullptr;
  MarkScreenChanged();
  *lpPaint = PAINTSTRUCT{};
  lpPaint->hdc = dc;
  lpPaint->rcPaint = area;  // all zero when empty
  if (!IsRectEmpty(&area)) OffsetRect(&lpPaint->rcPaint, -client.left, -client.top);
  if (erase) {
    LRESULT erased = SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    lpPaint->fErase = erased ? FALSE : TRUE;
  }
  return dc;
}

extern "C" BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  if (lpPaint && lpPaint->hdc) ReleaseDC(hWnd, lpPaint->hdc);
  return TRUE;
}

extern "C" BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
  if (!hWnd) {
    InvalidateFrom(GetDesktopWindow(), kScreen, true, true);
    return TRUE;
  }
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  RECT client = ClientRectOnScreen(*window);
  RECT area = VisibleClientRect(*window);
  if (lpRect) {
    RECT asked = *lpRect;
    OffsetRect(&asked, client.left, client.top);
    IntersectRect(&area, &area, &asked);
  }
  InvalidateFrom(hWnd, area, bErase != FALSE, false);
  return TRUE;
}

extern "C" BOOL ValidateRect(HWND hWnd, const RECT* lpRect) {
  if (!hWnd) return InvalidateRect(nullptr, nullptr, TRUE);
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  RECT& update = window->update;
  if (!lpRect) {
    update = {};
  } else if (!IsRectEmpty(&update) && !IsRectEmpty(lpRect)) {
    // With one rectangle per window, only a cut that leaves a rectangle is made; anything
    // else stays invalid (painting too much is safe).
    const RECT& cut = *lpRect;
    bool across = cut.left <= update.left && cut.right >= update.right;
    bool down = cut.top <= update.top && cut.bottom >= update.bottom;
    if (across && down) update = {};
    else if (across && cut.top <= update.top && cut.bottom > update.top) update.top = cut.bottom;
    else if (across && cut.bottom >= update.bottom && cut.top < update.bottom) update.bottom = cut.top;
    else if (down && cut.left <= update.left && cut.right > update.left) update.left = cut.right;
    else if (down && cut.right >= update.right && cut.left < update.right) update.right = cut.left;
    if (IsRectEmpty(&update)) update = {};
  }
  if (IsRectEmpty(&update)) window->erase = false;
  return TRUE;
}

extern "C" BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  RECT update = window->update;
  if (lpRect) *lpRect = IsRectEmpty(&update) ? RECT{0, 0, 0, 0} : update;
  if (IsRectEmpty(&update)) return FALSE;
  if (bErase && window->erase) {
    window->erase = false;
    RECT client = ClientRectOnScreen(*window);
    RECT area = update;
    OffsetRect(&area, client.left, client.top);
    const RECT visible = VisibleClientRect(*window);
    IntersectRect(&area, &area, &visible);
    if (HDC dc = VisibleDC(*window, WindowDCArea::Client, area)) {
      SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      DeleteDC(dc);
      MarkScreenChanged();
    }
  }
  return TRUE;
}

extern "C" BOOL UpdateWindow(HWND hWnd) {
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  for (auto& w : PaintOrder()) {
    if (w->hwnd != hWnd && !IsChild(hWnd, w->hwnd)) continue;
    if (!RedrawOn(*w)) continue;
    DrawFrame(*w);
    if (!IsRectEmpty(&w->update) && FindWindowObject(w->hwnd)) SendMessageW(w->hwnd, WM_PAINT, 0, 0);
  }
  return TRUE;
}

namespace {
// A window of this thread that answers HTTRANSPARENT (a group box) lets the stylus through to
// the windows below it, the controls it frames among them.
bool PassesStylusThrough(const Window& window, POINT screen) {
  if (window.thread_id != CurrentThreadId()) return false;
  return SendMessageW(window.hwnd, WM_NCHITTEST, 0,
                      MAKELONG(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))) == HTTRANSPARENT;
}

HWND DeepestAt(HWND hwnd, POINT screen) {
  auto window = FindWindowObject(hwnd);
  if (!window) return nullptr;
  std::vector<HWND> children = window->children;
  for (HWND child : children) {
    auto c = FindWindowObject(child);
    if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED)) continue;
    const RECT visible = VisibleWindowRect(*c);
    if (!PtInRect(&visible, screen)) continue;
    HWND found = DeepestAt(child, screen);
    if (found == child && PassesStylusThrough(*c, screen)) continue;
    return found;
  }
  return hwnd;
}
}  // namespace

extern "C" HWND WindowFromPoint(POINT Point) {
  auto desktop = FindWindowObject(GetDesktopWindow());
  for (HWND top : desktop->children) {
    auto window = FindWindowObject(top);
    if (!window || !(window->style & WS_VISIBLE) || (window->style & WS_DISABLED)) continue;
    const RECT visible = VisibleWindowRect(*window);
    if (PtInRect(&visible, Point)) return DeepestAt(top, Point);
  }
  return nullptr;
}

extern "C" HWND ChildWindowFromPoint(HWND hWndParent, POINT Point) {
  auto parent = GetWindowObject(hWndParent);
  if (!parent) return nullptr;
  RECT client = ClientRectOnScreen(*parent);
  POINT screen{Point.x + client.left, Point.y + client.top};
  if (!PtInRect(&client, screen)) return nullptr;
  for (HWND child : parent->children) {
    auto c = FindWindowObject(child);
    if (!c) continue;
    const RECT on_screen = WindowRectOnScreen(*c);
    if (PtInRect(&on_screen, screen)) return child;
  }
  return hWndParent;
}

namespace ce {

void PaintWaitingWindows() {
  MSG msg;
  // A procedure that never validates would keep its window waiting: it gets one WM_PAINT.
  for (int round = 0; round < 10000 && NextPaintMessage(&msg, nullptr, 0, 0); ++round) {
    SendMessageW(msg.hwnd, WM_PAINT, 0, 0);
    if (auto window = FindWindowObject(msg.hwnd)) {
      window->update = {};
      window->erase = false;
    }
  }
}

Status SaveScreenshot(const std::filesystem::path& file) {
  PaintWaitingWindows();
  return SaveBitmapPng(ScreenBitmap(), file);
}

Status SaveWindowScreenshot(HWND hwnd, const std::filesystem::path& file) {
  auto window = FindWindowObject(hwnd);
  if (!window) return Error{ERROR_INVALID_WINDOW_HANDLE};
  PaintWaitingWindows();
  const RECT on_screen = WindowRectOnScreen(*window);
  RECT area;
  if (!IntersectRect(&area, &on_screen, &kScreen)) return Error{ERROR_INVALID_PARAMETER};
  HDC dc = CreateScreenDC(POINT{area.left, area.top}, area);
  if (!dc) return Error{ERROR_NOT_ENOUGH_MEMORY};
  Status saved = SaveDCPng(dc, file);
  DeleteDC(dc);
  return saved;
}

}  // namespace ce
