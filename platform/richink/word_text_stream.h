// libwv's reading of a Word 97-2003 document as a stream of events. libwv's header defines
// its own RECT, POINT and FILETIME, so it is kept to word_text_stream.cpp, and this header
// uses no platform type: word_document.cpp builds the document from the events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ce::richink {

struct WordParagraphProperties {
  int justification = 0;  // 0 left, 1 centre, 2 right, 3 and 4 justified
  int left_indent_twips = 0;
  int first_line_indent_twips = 0;
  bool list_item = false;
};

struct WordCharacterProperties {
  std::string face;  // UTF-8; empty when the font table does not name it
  int half_points = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  int color_index = 0;  // Word's sixteen colours, 0 automatic
  bool hidden = false;  // hidden text or a deleted revision
};

class WordTextEvents {
 public:
  virtual ~WordTextEvents() = default;
  virtual void BeginParagraph(const WordParagraphProperties& properties) = 0;
  virtual void EndParagraph() = 0;
  virtual void Format(const WordCharacterProperties& properties) = 0;
  // A character of the text, UTF-16, including the structure characters (paragraph mark 13,
  // line break 11, cell mark 7, ...).
  virtual void Char(char16_t c) = 0;
  // A special character: field begin 19, separator 20 and end 21, pictures, notes' marks.
  virtual void SpecialChar(char16_t c) = 0;
};

// libwv reads the bytes in a child process, because a damaged file can crash it or make it
// loop; the events come back through a pipe. A child that crashes, or has not finished after
// `kWordReadSeconds`, ends the reading: the events that arrived until then stand. False when
// the child did not finish its reading.
inline constexpr int kWordReadSeconds = 10;
bool StreamWordText(const unsigned char* bytes, size_t size, WordTextEvents& events);

}  // namespace ce::richink
