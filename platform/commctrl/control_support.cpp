// Texts in callers' buffers and system colours for the common controls.
#include "commctrl/control_support.h"

#include <algorithm>

namespace ce::commctrl {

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

COLORREF SystemColor(int index) { return GetSysColor(index); }

}  // namespace ce::commctrl
