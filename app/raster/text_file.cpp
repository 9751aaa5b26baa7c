/*
 * Reads a file into UTF-16 by mapping it read-only. A leading FF FE pair marks UTF-16 that is
 * copied as is, and any other content is converted from the system's ANSI code page.
 * NormaliseLineEnds first turns each break form into a single U+FEFF mark and then expands the
 * marks. The two-unit forms are therefore matched before their one-unit parts, and no "\r\n" that
 * one pass produces is split again by a later pass.
 */
#include "app/raster/text_file.h"

#include <cstring>
#include <string_view>

#include "ce/files.h"
#include "ce/codepages.h"

namespace vostrel {
namespace {

constexpr char16_t kBreakMark = u'\uFEFF';

void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  std::u16string out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, from)) {
    out.append(text, from, at - from);
    out.append(with);
    from = at + what.size();
  }
  out.append(text, from, std::u16string::npos);
  text.swap(out);
}

std::u16string DecodeText(const BYTE* bytes, DWORD size) {
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    // (size - 2) / 2 rounds down, so a 7-byte file gives 2 units and loses its last byte.
    std::u16string text((size - 2) / 2, u'\0');
    std::memcpy(text.data(), bytes + 2, text.size() * 2);
    return text;
  }
  if (size == 0) return {};
  // The first call only measures the converted length; a failure returns empty text.
  const int chars = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(bytes), static_cast<int>(size), nullptr, 0);
  if (chars <= 0) return {};
  std::u16string text(static_cast<size_t>(chars), u'\0');
  MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(bytes), static_cast<int>(size), text.data(), chars);
  return text;
}

}  // namespace

std::u16string ReadTextFile(const std::u16string& path) {
  HANDLE file = CreateFileForMappingW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::u16string text;
  const DWORD size = GetFileSize(file, nullptr);
  // Empty files and unreadable sizes skip the mapping, so they yield empty text, the same as a
  // missing file.
  HANDLE mapping = size == 0 || size == INVALID_FILE_SIZE
                       ? nullptr
                       : CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping) {
    if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
      text = DecodeText(static_cast<const BYTE*>(view), size);
      UnmapViewOfFile(view);
    }
    CloseHandle(mapping);
  }
  CloseHandle(file);
  return text;
}

// Example: "a\r\n\rb" becomes "a", mark, "\r", "b" after the first pass, then "a", mark, mark, "b"
// after the third, and finally "a\r\n\r\nb", giving two breaks.
std::u16string NormaliseLineEnds(std::u16string text) {
  const std::u16string mark(1, kBreakMark);
  ReplaceAll(text, u"\r\n", mark);
  ReplaceAll(text, u"\n\r", mark);
  ReplaceAll(text, u"\r", mark);
  ReplaceAll(text, u"\n", mark);
  ReplaceAll(text, mark, u"\r\n");
  return text;
}

}  // namespace vostrel
