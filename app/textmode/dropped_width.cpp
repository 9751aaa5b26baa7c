/*
 * Sets a combo box's dropped width from its widest item, measured in the list's own font, plus two
 * edge widths minus the scroll bar. Without a device context it falls back to the screen width
 * less the scroll bar.
 */
#include "app/textmode/dropped_width.h"

#include <algorithm>
#include <string>

#include "ce/gdi.h"

namespace vostrel {

void FitDroppedWidth(HWND list) {
  const int scroll_bar = GetSystemMetrics(SM_CXVSCROLL);
  int width = GetSystemMetrics(SM_CXSCREEN) - scroll_bar;
  if (HDC dc = GetDC(list)) {
    // The list's font is selected so that the measured extents match what the list draws.
    HGDIOBJ old_font = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    int widest = 0;
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
      if (length <= 0) continue;
      // The extra slot holds the terminator that CB_GETLBTEXT writes.
      std::u16string text(static_cast<size_t>(length) + 1, u'\0');
      SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
      SIZE extent{};
      if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(length), &extent))
        widest = std::max(widest, static_cast<int>(extent.cx));
    }
    if (old_font) SelectObject(dc, old_font);
    ReleaseDC(list, dc);
    width = widest + 2 * GetSystemMetrics(SM_CXEDGE) - scroll_bar;
  }
  // A negative width, for example from an empty list, is clamped to 0.
  SendMessageW(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(width, 0)), 0);
}

}  // namespace vostrel
