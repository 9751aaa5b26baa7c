/*
 * Flattens a document into one string of plain text.
 */
#include "richink/document.h"

namespace ce::richink {

std::u16string PlainText(const Document& document) {
  std::u16string text;
  for (size_t i = 0; i < document.paragraphs.size(); ++i) {
    // The separator goes before every paragraph except the first, so the text never ends in one.
    if (i > 0) text += u"\r\n";
    for (const Run& run : document.paragraphs[i].runs) {
      for (char16_t c : run.text) {
        if (c == u'\n')
          text += u"\r\n";
        else
          text += c;
      }
    }
  }
  return text;
}

}  // namespace ce::richink
