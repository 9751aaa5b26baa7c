/*
 * A window procedure keeping one process-wide grid of 0/1 cells, a saved copy of that grid, and an
 * off-screen bitmap the size of the window. WM_CREATE takes the window's size and makes the
 * bitmap. SDM_SETSIZE gives the grid its width and height and derives a square cell size. Taps and
 * the tool messages change cells, invalidate the window and notify the parent. WM_PAINT draws
 * every cell into the bitmap and copies the invalid part to the screen. Pack and Unpack move cells
 * to and from bit rows, most significant bit first, and MakePreview reuses Pack to fill a DIB
 * section.
 */
#include "applet/symbol_draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ce/aygshell.h"
#include "ce/gdi.h"

namespace applet {
namespace {

// Cell (column, row) sits at cells[row * width + column]. Comparing two Cells compares both sizes
// and every cell, which is what SDM_ISCHANGED answers.
struct Cells {
  std::vector<BYTE> cells;  // width x height, row after row, each 0 or 1
  int width = 0;
  int height = 0;
  bool operator==(const Cells&) const = default;
};

// surface holds surface_bitmap; surface_old is what surface held before, and ReleaseSurface
// selects it back before deleting.
struct SymbolGrid {
  Cells grid;
  Cells saved;
  RECT area{};
  int cell = 0;  // cell width = cell height
  HDC surface = nullptr;
  HBITMAP surface_bitmap = nullptr;
  HGDIOBJ surface_old = nullptr;
};

SymbolGrid& Grid() {
  static SymbolGrid grid;
  return grid;
}

bool HasCells() { return !Grid().grid.cells.empty(); }
// The operations that need cells on screen to act on.
bool Editable() {
  const SymbolGrid& g = Grid();
  return g.cell >= 1 && g.grid.width >= 1 && g.grid.height >= 1;
}

// The cell is the largest square that fits in both directions. For example, a 180 x 300 area with
// a 12 x 24 grid gives min(15, 12) = 12. A grid with no width or height gets cell 0, which
// disables Editable and Tap.
void ComputeCellSize() {
  SymbolGrid& g = Grid();
  if (g.grid.width < 1 || g.grid.height < 1) {
    g.cell = 0;
    return;
  }
  g.cell = std::min((g.area.right - g.area.left) / g.grid.width, (g.area.bottom - g.area.top) / g.grid.height);
}

void Notify(HWND hwnd) {
  NMHDR header{};
  header.hwndFrom = hwnd;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  header.code = 0;
  SendMessageW(GetParent(hwnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void Changed(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd);
}

void MakeSurface(int width, int height) {
  SymbolGrid& g = Grid();
  HDC screen = GetDC(nullptr);
  g.surface = CreateCompatibleDC(screen);
  // Clamped to at least 1 x 1, so an empty creation size still yields a bitmap.
  g.surface_bitmap = CreateCompatibleBitmap(screen, std::max(width, 1), std::max(height, 1));
  ReleaseDC(nullptr, screen);
  // Selected only when both objects exist; otherwise surface_old stays null and ReleaseSurface
  // skips the restore.
  if (g.surface && g.surface_bitmap) g.surface_old = SelectObject(g.surface, g.surface_bitmap);
}

void ReleaseSurface() {
  SymbolGrid& g = Grid();
  if (g.surface && g.surface_old) SelectObject(g.surface, g.surface_old);
  if (g.surface_bitmap) DeleteObject(g.surface_bitmap);
  if (g.surface) DeleteDC(g.surface);
  g.surface = nullptr;
  g.surface_bitmap = nullptr;
  g.surface_old = nullptr;
}

RECT CellRect(int column, int row) {
  const int c = Grid().cell;
  return RECT{c * column, c * row, c * (column + 1), c * (row + 1)};
}

void Paint(HWND hwnd, HDC given) {
  SymbolGrid& g = Grid();
  PAINTSTRUCT paint{};
  // A DC may be passed in wParam. In that case there is no BeginPaint or EndPaint, and the
  // rectangle copied is that DC's clip box.
  HDC dc = given ? given : BeginPaint(hwnd, &paint);
  RECT copy = paint.rcPaint;
  // An empty paint rectangle also falls back to the clip box, so a repaint is never copied as
  // nothing.
  if (given || IsRectEmpty(&copy)) GetClipBox(dc, &copy);
  if (g.surface) {
    HGDIOBJ old_brush = SelectObject(g.surface, GetStockObject(WHITE_BRUSH));
    HGDIOBJ old_pen = SelectObject(g.surface, GetStockObject(BLACK_PEN));
    // The whole grid is redrawn into the bitmap each time, but only the copy rectangle reaches the
    // screen. Set cells are drawn black with white edges, clear cells white with black edges.
    for (int row = 0; row < g.grid.height; ++row) {
      for (int column = 0; column < g.grid.width; ++column) {
        const bool set = g.grid.cells[size_t(row) * g.grid.width + column] != 0;
        SelectObject(g.surface, GetStockObject(set ? BLACK_BRUSH : WHITE_BRUSH));
        SelectObject(g.surface, GetStockObject(set ? WHITE_PEN : BLACK_PEN));
        const RECT r = CellRect(column, row);
        Rectangle(g.surface, r.left, r.top, r.right, r.bottom);
      }
    }
    SelectObject(g.surface, old_brush);
    SelectObject(g.surface, old_pen);
    BitBlt(dc, copy.left, copy.top, copy.right - copy.left, copy.bottom - copy.top, g.surface, copy.left, copy.top,
           SRCCOPY);
  }
  if (!given) EndPaint(hwnd, &paint);
}

LRESULT EraseBackground(HDC dc) {
  SymbolGrid& g = Grid();
  // Returning 1 tells Windows the background is handled, even without a bitmap, so the default
  // erase never runs.
  if (!g.surface) return 1;
  const RECT whole{0, 0, g.area.right, g.area.bottom};
  // Whitening the bitmap also wipes whatever lies beyond the grid's cells, which Paint never
  // draws. This matters when a 12 x 24 grid becomes 8 x 16.
  FillRect(g.surface, &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  BitBlt(dc, 0, 0, whole.right, whole.bottom, g.surface, 0, 0, SRCCOPY);
  return 1;
}

void SetSize(HWND hwnd, int width, int height) {
  SymbolGrid& g = Grid();
  const bool resized = width != g.grid.width || height != g.grid.height;
  g.grid.width = width;
  g.grid.height = height;
  // Every cell starts clear and the saved copy is made equal, so SDM_ISCHANGED answers 0 right
  // after a resize.
  g.grid.cells.assign(size_t(width) * height, 0);
  g.saved = g.grid;
  ComputeCellSize();
  // The background is erased only when the dimensions changed, which clears cells of a larger
  // former grid. Same-size resets just repaint.
  InvalidateRect(hwnd, nullptr, resized);
  Notify(hwnd);
}

// The row's bytes are bytes_per_row apart; a row never writes past its own bytes.
void Pack(WPARAM wparam, BYTE* out) {
  const Cells& grid = Grid().grid;
  const int stride = LOWORD(wparam);
  // A nonzero high word sets bits for clear cells instead of set ones.
  const BYTE set_bit_for = HIWORD(wparam) ? 0 : 1;
  if (!out || stride < 1) return;
  // Only the bytes the grid needs are written, capped by the stride. A 12-wide grid writes 2 bytes
  // a row with a stride of 2 or 4, leaving any padding untouched; a stride of 1 drops columns 8 to
  // 11.
  const int row_bytes = std::min(stride, (grid.width + 7) / 8);
  for (int row = 0; row < grid.height; ++row) {
    BYTE* bytes = out + size_t(row) * stride;
    std::memset(bytes, 0, row_bytes);
    for (int column = 0; column < grid.width && column / 8 < row_bytes; ++column)
      if (grid.cells[size_t(row) * grid.width + column] == set_bit_for) bytes[column / 8] |= 0x80 >> (column % 8);
  }
}

void Unpack(WPARAM wparam, const BYTE* in) {
  Cells& grid = Grid().grid;
  const int stride = LOWORD(wparam);
  const bool invert = HIWORD(wparam) != 0;
  if (!in || stride < 1) return;
  // Unpacking uses the same byte cap as Pack, and cells beyond it keep their values. The grid's
  // size is not changed, so the bytes must follow the current width and height.
  const int row_bytes = std::min(stride, (grid.width + 7) / 8);
  for (int row = 0; row < grid.height; ++row) {
    const BYTE* bytes = in + size_t(row) * stride;
    for (int column = 0; column < grid.width && column / 8 < row_bytes; ++column) {
      const bool bit = bytes[column / 8] & (0x80 >> (column % 8));
      // A cell is set when the bit and the invert flag differ; with invert on, a clear bit sets
      // the cell.
      grid.cells[size_t(row) * grid.width + column] = bit != invert ? 1 : 0;
    }
  }
}

// Returns null for an empty grid or when no DIB section can be made.
HBITMAP MakePreview() {
  const Cells& grid = Grid().grid;
  if (grid.cells.empty()) return nullptr;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = grid.width;
  info.header.biHeight = -grid.height;  // top-down
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.header.biCompression = BI_RGB;
  info.colours[0] = RGBQUAD{255, 255, 255, 0};
  // Index 0 is white and index 1 black. Pack is called inverted below, so clear cells get bit 1
  // and show black.
  info.colours[1] = RGBQUAD{0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  if (!bits) {
    DeleteObject(bitmap);
    return nullptr;
  }
  // DIB rows are padded to whole 32-bit words: a width of 12 gives (12 + 31) / 32 * 4 = 4 bytes,
  // of which Pack writes 2. The memset clears the rest.
  const int stride = (grid.width + 31) / 32 * 4;
  std::memset(bits, 0, size_t(stride) * grid.height);
  Pack(MAKELONG(stride, 1), static_cast<BYTE*>(bits));
  return bitmap;
}

void Tap(HWND hwnd, LPARAM lparam) {
  SymbolGrid& g = Grid();
  // Casting through short keeps taps left of or above the window negative, so PtInRect refuses
  // them.
  const int x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
  const POINT at{x, y};
  if (!PtInRect(&g.area, at) || g.cell < 1) return;
  // Taps inside the area but past the last cell are ignored, including a tap exactly on the right
  // or bottom edge at cell * width.
  if (x >= g.cell * g.grid.width || y >= g.cell * g.grid.height) return;
  // This reduces to x / cell. With a cell of 12, x = 143 gives column 11, and x = 144 was already
  // refused above.
  const int column = x * g.grid.width / (g.cell * g.grid.width);
  const int row = y * g.grid.height / (g.cell * g.grid.height);
  BYTE& cell = g.grid.cells[size_t(row) * g.grid.width + column];
  cell ^= 1;
  const RECT r = CellRect(column, row);
  InvalidateRect(hwnd, &r, FALSE);
  Notify(hwnd);
}

void ForEachCell(BYTE (*change)(BYTE, int column, int row)) {
  Cells& grid = Grid().grid;
  for (int row = 0; row < grid.height; ++row)
    for (int column = 0; column < grid.width; ++column) {
      BYTE& cell = grid.cells[size_t(row) * grid.width + column];
      cell = change(cell, column, row);
    }
}

}  // namespace

LRESULT CALLBACK SymbolDrawProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  SymbolGrid& g = Grid();
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      g.area = RECT{0, 0, create ? create->cx : 0, create ? create->cy : 0};
      g.cell = 0;
      // The grid state outlives any one window, so a bitmap left from an earlier window is
      // released before a new one is made.
      ReleaseSurface();
      MakeSurface(g.area.right, g.area.bottom);
      // The input panel is forced down and switched off so it does not cover the grid.
      SHSipPreference(hwnd, SIP_FORCEDOWN);
      SipShowIM(SIPF_OFF);
      return 0;
    }
    case WM_DESTROY:
      ReleaseSurface();
      return 0;
    case WM_ERASEBKGND:
      return EraseBackground(reinterpret_cast<HDC>(wparam));
    case WM_PAINT:
      // Until SDM_SETSIZE gives the grid cells, painting and taps fall through to DefWindowProcW.
      if (!HasCells()) break;
      Paint(hwnd, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_LBUTTONDOWN:
      if (!HasCells()) break;
      Tap(hwnd, lparam);
      return 0;
    case SDM_SETSIZE:
      SetSize(hwnd, LOWORD(lparam), HIWORD(lparam));
      return 0;
    case SDM_GETBITS:
      Pack(wparam, reinterpret_cast<BYTE*>(lparam));
      return 0;
    case SDM_SETBITS:
      Unpack(wparam, reinterpret_cast<const BYTE*>(lparam));
      // SDM_SETBITS repaints and notifies the parent; SDM_GETBITS only reads, so it does neither.
      Changed(hwnd);
      return 0;
    case SDM_MAKEPREVIEW:
      return reinterpret_cast<LRESULT>(MakePreview());
    default:
      break;
  }
  // The tool messages, SDM_CLEAR through SDM_ISCHANGED, act only while cells are on screen;
  // otherwise they go to DefWindowProcW. Each tool except SDM_STORE and SDM_ISCHANGED ends in
  // Changed.
  if (message >= SDM_CLEAR && message <= SDM_ISCHANGED && Editable()) {
    switch (message) {
      case SDM_CLEAR:
        ForEachCell([](BYTE, int, int) -> BYTE { return 0; });
        break;
      case SDM_FILL:
        ForEachCell([](BYTE, int, int) -> BYTE { return 1; });
        break;
      case SDM_REVERT:
        // The saved copy carries its own width and height, so the cell size is derived again from
        // them.
        g.grid = g.saved;
        ComputeCellSize();
        break;
      case SDM_STORE:
        g.saved = g.grid;
        return 0;
      case SDM_INVERT:
        ForEachCell([](BYTE cell, int, int) -> BYTE { return cell ^ 1; });
        break;
      case SDM_BOX: {
        const int last_column = g.grid.width - 1, last_row = g.grid.height - 1;
        Cells& grid = g.grid;
        auto toggle = [&](int column, int row) { grid.cells[size_t(row) * grid.width + column] ^= 1; };
        for (int row = 0; row <= last_row; ++row)
          for (int column = 0; column <= last_column; ++column)
            if (row == 0 || row == last_row || column == 0 || column == last_column) toggle(column, row);
        break;
      }
      case SDM_ISCHANGED:
        return g.grid == g.saved ? 0 : 1;
      default:
        break;
    }
    Changed(hwnd);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace applet
