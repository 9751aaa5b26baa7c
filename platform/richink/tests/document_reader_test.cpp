// The rich-ink control's reading of documents: the content decides the format, and damaged
// input gives what could be read.
#include <gtest/gtest.h>

#include <string>

#include "richink/document_reader.h"
#include "richink/ink_note.h"
#include "richink/pocket_word.h"
#include "richink/tests/fixture_bytes.h"
#include "richink/word_document.h"
#include "testing/test_device.h"

namespace ce::richink {
namespace {

// Wraps the string's bytes as a span for ReadDocument, which picks the format from the content
// alone. An empty string gives an empty span.
std::u16string TextOf(const std::string& bytes) {
  return PlainText(ReadDocument({reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()}));
}

// Each line end, whether \n, \n\r or a lone \r, becomes one CRLF. Bytes without a signature are
// read in the system code page, where the case expects 0x80 to become the euro sign.
TEST(DocumentReaderTest, EachFormatGivesItsText) {
  ce::testing::TestDevice device;
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  } const cases[] = {
      {"plain text, bare line feeds", "Coffee 3.50\nTea 2.00", u"Coffee 3.50\r\nTea 2.00"},
      {"UTF-8 after EF BB BF", "\xEF\xBB\xBF" "caf\xC3\xA9", u"caf\u00E9"},
      {"\\n\\r and bare \\r line ends", "a\n\rb\rc", u"a\r\nb\r\nc"},
      {"8-bit text of the system code page", "\x80 5", u"\u20AC 5"},
      {"UTF-16 after FF FE", std::string("\xFF\xFEO\0K\0\n\0\xAC\x20", 10), u"OK\r\n\u20AC"},
      {"RTF with formatting, tables and code-page characters",
       "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
       "\\pard\\qc\\b Total\\b0  \\'80 5\\par\\i caf\\'e9\\i0\\fs40  big\\line next\\tab x}",
       u"Total \u20AC 5\r\ncaf\u00E9 big\r\nnext\tx"},
      {"RTF Unicode with its fallback skipped", "{\\rtf1\\uc1 a\\u8364?b\\u-4064?c}", u"a\u20ACb\uF020c"},
      {"unknown destinations are skipped", "{\\rtf1{\\*\\generator Writer;}{\\*\\unknown x}Body}", u"Body"},
      {"escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", u"a{b}c\\d"},
      {"truncated RTF gives what was read", "{\\rtf1\\ansi Hello {\\b wor", u"Hello wor"},
      {"a dangling escape at the end", "{\\rtf1 x\\'8", u"x"},
      {"text after the document's closing brace", "{\\rtf1 a}}}b", u"a"},
      {"an empty document", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextOf(c.bytes), c.text);
  }
}

// 100000 groups opened and never closed must not exhaust the reader, and the text of the deepest
// group it keeps still comes out.
TEST(DocumentReaderTest, DeepNestingAndGarbageEndCleanly) {
  ce::testing::TestDevice device;
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 100000; ++i) deep += "{";
  deep += "deep";
  EXPECT_EQ(TextOf(deep), u"deep");
  std::string garbage;
  for (int i = 0; i < 5000; ++i) garbage += char((i * 7919) & 0xFF);
  garbage.insert(0, "{\\rtf");
  // The result is not checked. The test passes if the read returns at all.
  TextOf(garbage);  // no crash, no hang
}

// Whatever the file is called, its content picks the reader: each committed document reads
// through the control's reader exactly as through its own.
TEST(DocumentReaderTest, DocumentsOfOtherProgramsGoToTheirReaders) {
  // The file names only label the cases. ReadDocument sees just the bytes, so it must recognise
  // each format from content. The text must be non-empty, so that two empty results cannot pass as
  // equal.
  ce::testing::TestDevice device;
  struct Case {
    const char* file;
    Document (*read)(std::span<const BYTE> bytes);
  } const cases[] = {
      {"Shopping.psw", ReadPocketWord},
      {"Letter.pwd", ReadPocketWord},
      {"Note.pwi", ReadInkNote},
      {"Receipt.doc", ReadWordDocument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<BYTE> bytes = FixtureBytes(c.file);
    ASSERT_FALSE(bytes.empty());
    const std::u16string text = PlainText(ReadDocument(bytes));
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text, PlainText(c.read(bytes)));
  }
}

}  // namespace
}  // namespace ce::richink
