// TrackPopupMenu: the menu shown as a popup window (and its popups as further windows to its
// side) and a modal loop that ends on a chosen item, a tap outside, Escape or WM_CANCELMODE.
// The stylus is read by screen position, whichever window the tap went to.
#include <algorithm>
#include <vector>

#include "user/control_support.h"
#include "user/menu.h"
#include "ce/user_hit_test.h"

namespace ce::user {
namespace {

// Widths in pixels kept left of each label for the tick or radio dot and right of it for the
// submenu arrow. LayOutLevel adds both to the widest label. Separators get kSeparatorHeight rows;
// other rows are the text line height plus kItemPadding.
constexpr int kCheckColumn = 14;
constexpr int kArrowColumn = 12;
constexpr int kSeparatorHeight = 7;
constexpr int kItemPadding = 6;

// One open popup window. `highlighted` is an index into the menu's items, with -1 for none lit.
// `items` matches those items by index and is rebuilt by LayOutLevel.
struct PopupLevel {
  HMENU menu = nullptr;
  HWND hwnd = nullptr;
  int highlighted = -1;
  std::vector<RECT> items;  // in the popup's client coordinates
};

// State of the one running Track call. levels[0] is the root popup, and each later entry is a
// submenu opened from a row of the entry before it. `chosen` stays 0 unless a leaf item is picked,
// and `done` ends the loop.
struct Tracking {
  HWND owner = nullptr;
  UINT flags = 0;
  std::vector<PopupLevel> levels;
  bool done = false;
  UINT chosen = 0;
};

// Points at the Tracking on Track's stack while it runs and is null otherwise. The window
// procedure and ShownMenuItemRect reach the open levels through it, and Track refuses to start
// while it is set.
Tracking*& Current() {
  static Tracking* current = nullptr;
  return current;
}

// Separators and grayed or disabled items are never painted lit, never opened and never chosen.
bool Selectable(const MenuItem& item) {
  return !(item.type & MFT_SEPARATOR) && !(item.state & (MF_GRAYED | MF_DISABLED));
}

// Rows are stacked from y=1, inside the one-pixel frame. The width comes from the widest label
// plus both columns plus 2. Example: widest label 60, rows of height h and one separator: width =
// 60+14+12+2 = 88, rows span x 1..89, the window is 90 wide and 1+2h+7+1 tall. The handle must
// resolve; OpenLevel checks it first.
SIZE LayOutLevel(PopupLevel& level) {
  auto menu = FindMenu(level.menu);
  level.items.clear();
  // Each row's right edge is left at 0 here and set once the widest label is known.
  int item_height = LineHeight(nullptr) + kItemPadding;
  int width = 0, y = 1;
  for (const MenuItem& item : menu->items) {
    int height = (item.type & MFT_SEPARATOR) ? kSeparatorHeight : item_height;
    level.items.push_back({1, y, 0, y + height});
    y += height;
    std::u16string text = item.text;
    // The mnemonic marker takes no width.
    text.erase(std::remove(text.begin(), text.end(), u'&'), text.end());
    width = std::max(width, TextWidth(nullptr, text));
  }
  width += kCheckColumn + kArrowColumn + 2;
  for (RECT& rect : level.items) rect.right = 1 + width;
  return {width + 2, y + 1};
}

// The loop stops at the shorter of the item list and the laid-out rows, so a menu edited after
// layout paints only the rows it has room for.
void PaintLevel(const PopupLevel& level, HDC dc) {
  auto menu = FindMenu(level.menu);
  if (!menu) return;
  RECT client;
  GetClientRect(level.hwnd, &client);
  FillWhite(dc, client);
  FrameBlack(dc, client);
  for (size_t i = 0; i < menu->items.size() && i < level.items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    RECT rect = level.items[i];
    if (item.type & MFT_SEPARATOR) {
      int middle = (rect.top + rect.bottom) / 2;
      FillBlack(dc, {rect.left + 2, middle, rect.right - 2, middle + 1});
      continue;
    }
    // A grayed item can be highlighted by a stylus move but is still drawn unlit.
    bool lit = static_cast<int>(i) == level.highlighted && Selectable(item);
    if (lit) FillBlack(dc, rect);
    // Disabled text stays gray even on the highlighted row; a lit row draws white on the black
    // bar.
    Ink ink = (item.state & (MF_GRAYED | MF_DISABLED)) ? Ink::Gray : lit ? Ink::White : Ink::Black;
    if (item.state & MFS_CHECKED) {
      // A tick, or a dot for radio items, in the check column.
      int cx = rect.left + kCheckColumn / 2, cy = (rect.top + rect.bottom) / 2;
      // The pen and brush follow the row's ink so the mark shows on either background, and both
      // are restored afterwards.
      HGDIOBJ old_pen = SelectObject(dc, GetStockObject(lit ? WHITE_PEN : BLACK_PEN));
      HGDIOBJ old_brush = SelectObject(dc, GetStockObject(lit ? WHITE_BRUSH : BLACK_BRUSH));
      if (item.type & MFT_RADIOCHECK) {
        Ellipse(dc, cx - 2, cy - 2, cx + 3, cy + 3);
      } else {
        // The tick is drawn twice, one pixel apart, to get a two-pixel stroke. Each pass goes from
        // (cx-3, cy-1) down to (cx-1, cy+1), then up to (cx+4, cy-4), each shifted by `thick`.
        for (int thick = 0; thick < 2; ++thick) {
          MoveToEx(dc, cx - 3, cy + thick - 1, nullptr);
          LineTo(dc, cx - 1, cy + thick + 1);
          LineTo(dc, cx + 4, cy + thick - 4);
        }
      }
      SelectObject(dc, old_brush);
      SelectObject(dc, old_pen);
    }
    // The label sits between the check column and the arrow column.
    DrawLabel(dc, nullptr, item.text, {rect.left + kCheckColumn, rect.top, rect.right - kArrowColumn, rect.bottom},
              DT_LEFT | DT_SINGLELINE | DT_VCENTER, ink);
    if (item.submenu) {
      // A right-pointing triangle six pixels tall, centred in the arrow column.
      int cx = rect.right - kArrowColumn / 2, cy = (rect.top + rect.bottom) / 2;
      POINT points[3] = {{cx - 1, cy - 3}, {cx - 1, cy + 3}, {cx + 2, cy}};
      HGDIOBJ old_pen = SelectObject(dc, GetStockObject(lit ? WHITE_PEN : BLACK_PEN));
      HGDIOBJ old_brush = SelectObject(dc, GetStockObject(lit ? WHITE_BRUSH : BLACK_BRUSH));
      Polygon(dc, points, 3);
      SelectObject(dc, old_brush);
      SelectObject(dc, old_pen);
    }
  }
}

// Painting finds the level whose window this is in the current Tracking; with no Tracking nothing
// is drawn. MA_NOACTIVATE keeps a tap on a popup from activating it, so activation stays where it
// was while Track reads the input.
LRESULT CALLBACK MenuPopupProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
      if (Tracking* tracking = Current())
        for (const PopupLevel& level : tracking->levels)
          if (level.hwnd == hwnd) PaintMessage(hwnd, message, wparam, [&](HDC dc) { PaintLevel(level, dc); });
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

// Where a popup goes: at the point with the alignment asked, kept on the screen and off the
// excluded rectangle (the menu-bar button that opened it).
POINT Place(SIZE size, int x, int y, UINT flags, const RECT* exclude) {
  // Alignment moves the point to the popup's left or top edge. Example: size 90x50 at x=200 with
  // TPM_RIGHTALIGN gives x=110. The result is then clamped to the screen: on a 240-wide screen,
  // left-aligned x=200 becomes 150. A popup wider than the screen is pinned at 0.
  if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
  if (flags & TPM_RIGHTALIGN) x -= size.cx;
  if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
  if (flags & TPM_BOTTOMALIGN) y -= size.cy;
  int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  x = std::clamp<int>(x, 0, std::max<int>(0, screen_w - size.cx));
  y = std::clamp<int>(y, 0, std::max<int>(0, screen_h - size.cy));
  // Only y moves to clear the excluded rectangle: above it when the popup fits there, otherwise
  // below it when that fits, otherwise it stays overlapping.
  if (exclude) {
    RECT rect{x, y, x + size.cx, y + size.cy};
    bool overlap = rect.left < exclude->right && exclude->left < rect.right && rect.top < exclude->bottom &&
                   exclude->top < rect.bottom;
    if (overlap) {
      if (exclude->top - size.cy >= 0)
        y = exclude->top - size.cy;
      else if (exclude->bottom + size.cy <= screen_h)
        y = exclude->bottom;
    }
  }
  return {x, y};
}

// WM_INITMENUPOPUP goes out before the handle is checked and laid out, so items the owner adds in
// that message are measured and shown. The low word of lParam is the new level's depth (0 for the
// root). Nothing is pushed on failure.
bool OpenLevel(Tracking& tracking, HMENU menu, int x, int y, UINT flags, const RECT* exclude) {
  if (!(tracking.flags & TPM_NONOTIFY) && tracking.owner)
    SendMessageW(tracking.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                 MAKELONG(static_cast<WORD>(tracking.levels.size()), FALSE));
  if (!FindMenu(menu)) return false;
  PopupLevel level;
  level.menu = menu;
  SIZE size = LayOutLevel(level);
  POINT at = Place(size, x, y, flags, exclude);
  level.hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"MENUPOPUP", nullptr, WS_POPUP, at.x, at.y, size.cx,
                               size.cy, tracking.owner, nullptr, nullptr, nullptr);
  if (!level.hwnd) return false;
  tracking.levels.push_back(level);
  ShowWindow(level.hwnd, SW_SHOWNOACTIVATE);
  RequestRepaint(level.hwnd);
  return true;
}

// Destroys windows from the top level down until `keep` levels remain; keep 0 closes every level.
void CloseLevelsAbove(Tracking& tracking, size_t keep) {
  while (tracking.levels.size() > keep) {
    DestroyWindow(tracking.levels.back().hwnd);
    tracking.levels.pop_back();
  }
}

// Lighting the same index again does nothing, so a stylus moving inside a row keeps its submenu
// open. Any change closes every deeper level first. An index of -1 clears the highlight.
void Highlight(Tracking& tracking, size_t depth, int index) {
  PopupLevel& level = tracking.levels[depth];
  if (level.highlighted == index) return;
  CloseLevelsAbove(tracking, depth + 1);
  level.highlighted = index;
  RequestRepaint(level.hwnd);
}

// Opens only for a selectable highlighted item that has a submenu, and only if no deeper level is
// open, so repeated calls never stack copies. The submenu overlaps the parent's right edge by 2
// pixels, with its top level with the row. Example: parent window spanning x 100..190 → submenu at
// x 188.
void OpenSubmenu(Tracking& tracking, size_t depth) {
  PopupLevel& level = tracking.levels[depth];
  auto menu = FindMenu(level.menu);
  if (!menu || level.highlighted < 0 || level.highlighted >= static_cast<int>(menu->items.size())) return;
  const MenuItem& item = menu->items[level.highlighted];
  if (!item.submenu || !Selectable(item) || tracking.levels.size() > depth + 1) return;
  RECT outer;
  GetWindowRect(level.hwnd, &outer);
  RECT rect = level.items[level.highlighted];
  OpenLevel(tracking, item.submenu, outer.right - 2, outer.top + rect.top, TPM_LEFTALIGN, nullptr);
}

// An item with a submenu opens it instead of ending the loop. If that submenu was already open,
// the Highlight call clears its highlight and closes anything above it. A leaf records its id and
// ends tracking.
void Choose(Tracking& tracking, size_t depth) {
  PopupLevel& level = tracking.levels[depth];
  auto menu = FindMenu(level.menu);
  if (!menu || level.highlighted < 0 || level.highlighted >= static_cast<int>(menu->items.size())) return;
  const MenuItem& item = menu->items[level.highlighted];
  if (!Selectable(item)) return;
  if (item.submenu) {
    OpenSubmenu(tracking, depth);
    if (tracking.levels.size() > depth + 1) Highlight(tracking, depth + 1, -1);
    return;
  }
  tracking.chosen = item.id;
  tracking.done = true;
}

// Works on the topmost level and wraps around. Example: 4 items, down from 3 gives (3+1+4)%4=0; up
// from 0 gives 3. With nothing lit it starts at the first or last item. At most `count` tries are
// made, so a menu with no selectable item, an empty menu or an unresolved handle leaves the
// highlight as it is.
void MoveHighlight(Tracking& tracking, int step) {
  size_t depth = tracking.levels.size() - 1;
  PopupLevel& level = tracking.levels[depth];
  auto menu = FindMenu(level.menu);
  int count = menu ? static_cast<int>(menu->items.size()) : 0;
  int at = level.highlighted;
  for (int tries = 0; tries < count; ++tries) {
    at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
    if (Selectable(menu->items[at])) {
      Highlight(tracking, depth, at);
      return;
    }
  }
}

// Escape and Left close only the top submenu. At the root, Escape ends tracking with nothing
// chosen and Left does nothing. Right opens the lit row's submenu and moves into it.
void Key(Tracking& tracking, WPARAM key) {
  size_t depth = tracking.levels.size() - 1;
  switch (key) {
    case VK_ESCAPE:
      if (depth == 0)
        tracking.done = true;
      else
        CloseLevelsAbove(tracking, depth);
      return;
    case VK_UP: MoveHighlight(tracking, -1); return;
    case VK_DOWN: MoveHighlight(tracking, 1); return;
    case VK_RIGHT:
      OpenSubmenu(tracking, depth);
      // After opening, the new level is the topmost, so MoveHighlight lights its first selectable
      // item.
      if (tracking.levels.size() > depth + 1) MoveHighlight(tracking, 1);
      return;
    case VK_LEFT:
      if (depth > 0) CloseLevelsAbove(tracking, depth);
      return;
    case VK_RETURN: Choose(tracking, depth); return;
    default: return;
  }
}

// A character picks the item whose mnemonic (the letter after '&') it is.
void Mnemonic(Tracking& tracking, WCHAR ch) {
  size_t depth = tracking.levels.size() - 1;
  auto menu = FindMenu(tracking.levels[depth].menu);
  if (!menu) return;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const std::u16string& text = menu->items[i].text;
    size_t amp = text.find(u'&');
    if (amp != std::u16string::npos && amp + 1 < text.size() && FoldCase(text.substr(amp + 1, 1)) == FoldCase(std::u16string(1, ch))) {
      Highlight(tracking, depth, static_cast<int>(i));
      Choose(tracking, depth);
      return;
    }
  }
}

// Each message's point is turned into screen coordinates, because the message may be aimed at the
// owner, a popup or another window. Levels are searched from the topmost down, so a submenu lying
// over its parent takes the tap.
void Stylus(Tracking& tracking, const MSG& msg) {
  POINT point = PointOf(msg.lParam);
  if (msg.hwnd) ClientToScreen(msg.hwnd, &point);
  for (size_t depth = tracking.levels.size(); depth-- > 0;) {
    PopupLevel& level = tracking.levels[depth];
    RECT outer;
    GetWindowRect(level.hwnd, &outer);
    if (!PtInRect(&outer, point)) continue;
    POINT inside{point.x - outer.left, point.y - outer.top};
    int index = -1;
    // Rows do not overlap, so at most one matches. Points on the frame leave index at -1.
    for (size_t i = 0; i < level.items.size(); ++i)
      if (PtInRect(&level.items[i], inside)) index = static_cast<int>(i);
    // A press or move lights the row under the point, or clears the highlight between rows. A
    // press also opens that row's submenu, and a release over a row chooses it. A right press or
    // double-click inside a popup changes nothing.
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_MOUSEMOVE) {
      Highlight(tracking, depth, index);
      if (msg.message == WM_LBUTTONDOWN) OpenSubmenu(tracking, depth);
    } else if (msg.message == WM_LBUTTONUP && index >= 0) {
      Highlight(tracking, depth, index);
      Choose(tracking, depth);
    }
    return;
  }
  // A tap anywhere else closes the menu and goes no further.
  if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) tracking.done = true;
}

// Handles are checked and nested tracking is refused before Current is set, and Current is cleared
// again on every way out. The loop takes every message of the thread: keys and stylus messages are
// handled here and never dispatched, while the rest are dispatched so other windows and the
// popups' painting go on. Returns 0 when nothing was chosen.
Result<UINT> Track(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* exclude) {
  if (!FindMenu(menu)) return Error{ERROR_INVALID_MENU_HANDLE};
  if (!FindWindowObject(owner)) return Error{ERROR_INVALID_WINDOW_HANDLE};
  if (Current()) return Error{ERROR_INVALID_PARAMETER};  // one popup menu at a time
  Tracking tracking;
  tracking.owner = owner;
  tracking.flags = flags;
  Current() = &tracking;
  if (!OpenLevel(tracking, menu, x, y, flags, exclude)) {
    CloseLevelsAbove(tracking, 0);
    Current() = nullptr;
    return Error{ERROR_INVALID_MENU_HANDLE};
  }
  bool quit = false;
  int quit_code = 0;
  MSG msg;
  while (!tracking.done) {
    // GetMessageW returns 0 for WM_QUIT. Its exit code is kept and posted again after cleanup, so
    // the caller's own loop still ends.
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      quit = true;
      quit_code = static_cast<int>(msg.wParam);
      break;
    }
    switch (msg.message) {
      case WM_KEYDOWN: Key(tracking, msg.wParam); break;
      case WM_CHAR: Mnemonic(tracking, static_cast<WCHAR>(msg.wParam)); break;
      case WM_KEYUP: break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_MOUSEMOVE:
      case WM_RBUTTONDOWN:
      case WM_LBUTTONDBLCLK: Stylus(tracking, msg); break;
      case WM_CANCELMODE: tracking.done = true; break;
      default:
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        break;
    }
    // If the owner is destroyed mid-loop, tracking ends with whatever was chosen so far.
    if (!IsWindow(owner)) break;
  }
  CloseLevelsAbove(tracking, 0);
  Current() = nullptr;
  if (quit) PostQuitMessage(quit_code);
  return tracking.chosen;
}

}  // namespace

// Gives the screen rectangle of the command's row in the first open level that shows it, searched
// from the root up. Submenu rows and separators are skipped. Returns nothing while no menu is
// tracked.
std::optional<RECT> ShownMenuItemRect(UINT command) {
  Tracking* tracking = Current();
  if (!tracking) return std::nullopt;
  for (const PopupLevel& level : tracking->levels) {
    auto menu = FindMenu(level.menu);
    if (!menu) continue;
    for (size_t i = 0; i < menu->items.size() && i < level.items.size(); ++i) {
      const MenuItem& item = menu->items[i];
      if (item.id != command || item.submenu || (item.type & MFT_SEPARATOR)) continue;
      RECT outer;
      GetWindowRect(level.hwnd, &outer);
      RECT r = level.items[i];
      OffsetRect(&r, outer.left, outer.top);
      return r;
    }
  }
  return std::nullopt;
}

// CS_DBLCLKS lets double taps arrive as WM_LBUTTONDBLCLK, which the tracking loop handles with the
// other stylus messages.
void RegisterMenuPopupClass() {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = MenuPopupProc;
  wc.lpszClassName = u"MENUPOPUP";
  (void)AddBuiltInClass(wc, 0);
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

namespace {

// Errors are passed on through Fail. With TPM_RETURNCMD the chosen id is returned, 0 when
// cancelled. Otherwise WM_COMMAND is posted with the id in the low word and 0 in the high word,
// only for a non-zero choice and a live owner, and TRUE is returned even if nothing was picked.
BOOL Finish(Result<UINT> chosen, UINT flags, HWND owner) {
  if (!chosen) return Fail(chosen.code());
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(*chosen);
  if (*chosen && IsWindow(owner)) PostMessageW(owner, WM_COMMAND, MAKELONG(*chosen, 0), 0);
  return TRUE;
}

}  // namespace

// The reserved integer and the rectangle argument are not used, and no area is excluded.
extern "C" BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  return Finish(Track(hMenu, uFlags, x, y, hWnd, nullptr), uFlags, hWnd);
}

extern "C" BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hWnd, LPTPMPARAMS lptpm) {
  // The excluded rectangle is read only when cbSize matches TPMPARAMS.
  const RECT* exclude = (lptpm && lptpm->cbSize == sizeof(TPMPARAMS)) ? &lptpm->rcExclude : nullptr;
  return Finish(Track(hMenu, uFlags, x, y, hWnd, exclude), uFlags, hWnd);
}
