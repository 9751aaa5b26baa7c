/*
 * Reads a document's bytes into paragraphs. ReadDocument tries each entry of kFormats in order.
 * Each entry pairs a test on the leading bytes or content with a reader, and the first entry that
 * claims the bytes reads them. Plain-text paths end in TextDocument, which makes one paragraph of
 * one default-format run per line.
 */
#include "richink/document_reader.h"

#include <cstring>
#include <string_view>

#include "ce/codepages.h"
#include "richink/code_page_text.h"
#include "richink/ink_note.h"
#include "richink/pocket_word.h"
#include "richink/rtf_reader.h"
#include "richink/word_document.h"

namespace ce::richink {
namespace {

bool StartsWith(std::span<const BYTE> bytes, std::string_view start) {
  return bytes.size() >= start.size() && std::memcmp(bytes.data(), start.data(), start.size()) == 0;
}

Document ReadUtf16(std::span<const BYTE> bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  // Little-endian pairs; an odd last byte is dropped.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return TextDocument(text);
}

Document ReadEightBitText(UINT code_page, std::span<const BYTE> bytes) {
  return TextDocument(CodePageText(code_page, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
}

// One format the control recognises by its content.
struct Format {
  bool (*claims)(std::span<const BYTE> bytes);
  Document (*read)(std::span<const BYTE> bytes);
};

// The formats tried in order; a document that none of them claims is 8-bit text of the
// system code page.
const Format kFormats[] = {
    {[](std::span<const BYTE> b) { return StartsWith(b, std::string_view("\xFF\xFE", 2)); },
     [](std::span<const BYTE> b) { return ReadUtf16(b.subspan(2)); }},
    {[](std::span<const BYTE> b) { return StartsWith(b, "\xEF\xBB\xBF"); },
     [](std::span<const BYTE> b) { return ReadEightBitText(CP_UTF8, b.subspan(3)); }},
    {[](std::span<const BYTE> b) { return StartsWith(b, "{\\rtf"); }, ReadRtf},
    {LooksLikePocketWord, ReadPocketWord},
    {LooksLikeInkNote, ReadInkNote},
    {LooksLikeWordDocument, ReadWordDocument},
};

}  // namespace

Document TextDocument(std::u16string_view text) {
  Document document;
  Paragraph paragraph;
  auto end_line = [&] {
    document.paragraphs.push_back(std::move(paragraph));
    paragraph = Paragraph{};
  };
  std::u16string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      // "\r\n" and "\n\r" are one line end, as are a bare "\r" and "\n".
      const char16_t pair = c == u'\r' ? u'\n' : u'\r';
      if (i + 1 < text.size() && text[i + 1] == pair) ++i;
      // An empty line still ends a paragraph, one with no runs.
      if (!line.empty()) paragraph.runs.push_back(Run{std::move(line), {}});
      line.clear();
      end_line();
    } else if (c != 0) {
      line += c;
    }
  }
  if (!line.empty()) paragraph.runs.push_back(Run{std::move(line), {}});
  // A trailing line end adds no empty paragraph, and empty text gives no paragraphs at all.
  if (!paragraph.runs.empty()) end_line();
  return document;
}

Document ReadDocument(std::span<const BYTE> bytes) {
  for (const Format& format : kFormats) {
    // The order matters: the mark checks come before RTF and the content sniffers, and the first
    // claim wins.
    if (format.claims(bytes)) return format.read(bytes);
  }
  return ReadEightBitText(CP_ACP, bytes);
}

}  // namespace ce::richink
