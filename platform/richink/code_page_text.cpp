/*
 * Turns code-page bytes into UTF-16 with two MultiByteToWideChar calls: the first asks how many
 * characters the text needs, the second fills a string of that length.
 */
#include "richink/code_page_text.h"

#include "ce/codepages.h"

namespace ce::richink {

std::u16string CodePageText(UINT code_page, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int chars = MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  // When the size query fails, each byte becomes one character on its own.
  if (chars <= 0) return std::u16string(bytes.begin(), bytes.end());
  std::u16string text(static_cast<size_t>(chars), u'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), size, text.data(), chars);
  return text;
}

}  // namespace ce::richink
