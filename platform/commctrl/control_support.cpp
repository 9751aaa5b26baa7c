// Notifications, texts and flat drawing shared by the controls.
#include "commctrl/control_support.h"

#include <algorithm>

namespace ce::commctrl {

LRESULT SendNotify(HWND from, HWND to, NMHDR* header, UINT code) {
  header->hwndFrom = from;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
  header->code = code;
  if (!to) return 0;
  return SendMessageW(to, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

int CopyText(std::u16string_view text, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  int count = static_cast<int>(std::min(text.size(), static_cast<size_t>(capacity - 1)));
  std::copy_n(text.data(), count, buffer);
  buffer[count] = 0;
  return count;
}

std::u16string ReadText(LPCWSTR text, size_t limit) {
  std::u16string result;
  if (!text) return result;
  for (size_t i = 0; i < limit && text[i]; ++i) result.push_back(text[i]);
  return result;
}

void Invalidate(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

COLORREF SystemColor(int index) { return GetSysColor(index); }

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  FillSolid(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, color);
  FillSolid(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
  FillSolid(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, color);
  FillSolid(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

namespace {

// A memory DC with the font selected, for measuring.
struct MeasureDC {
  explicit MeasureDC(HFONT font) : dc(CreateCompatibleDC(nullptr)) {
    if (dc) old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  }
  ~MeasureDC() {
    if (dc) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
  }
  HDC dc;
  HGDIOBJ old = nullptr;
};

}  // namespace

void DrawPlainText(HDC dc, HFONT font, std::u16string_view text, RECT rect, UINT format, COLORREF color) {
  if (text.empty()) return;
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  int old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old_color = SetTextColor(dc, color);
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect, format);
  SetTextColor(dc, old_color);
  SetBkMode(dc, old_mode);
  SelectObject(dc, old);
}

int TextWidth(HFONT font, std::u16string_view text) {
  if (text.empty()) return 0;
  MeasureDC measure(font);
  SIZE size{};
  if (!measure.dc || !GetTextExtentPoint32W(measure.dc, text.data(), static_cast<int>(text.size()), &size)) return 0;
  return size.cx;
}

int TextHeight(HFONT font) {
  MeasureDC measure(font);
  TEXTMETRICW metrics{};
  if (!measure.dc || !GetTextMetricsW(measure.dc, &metrics)) return 13;
  return metrics.tmHeight;
}

}  // namespace ce::commctrl
