// Pocket Word documents and ink notes: the fixtures made by fixtures/make_pocket_word.py,
// damaged copies of them and files with counts and values no writer would put there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "richink/ink_note.h"
#include "richink/pocket_word.h"
#include "richink/tests/document_description.h"
#include "richink/tests/fixture_bytes.h"
#include "testing/test_device.h"

namespace ce::richink {
namespace {

// Shopping.psw as Describe writes it: one line per paragraph, with the format that differs from
// the default in braces and line breaks and tabs escaped.
const std::string kShopping =
    "center: {Tahoma 16pt b}Shopping list\n"
    "left bullet 360/-360: {}Coffee beans  {Courier New i #ff0000}\xE2\x82\xAC 7.50\n"
    "left bullet 360/-360: {u}Cr\xC3\xA8me fra\xC3\xAE" "che\\nsecond line\n"
    "right: {12pt}Total\\t {12pt b s}12.00\n";

// Keeps at most size bytes. A size past the end leaves the bytes whole.
std::vector<BYTE> Cut(std::vector<BYTE> bytes, size_t size) {
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

// Compares bytes as unsigned, so that text above 0x7F matches. When the text is missing, the test
// fails and the offset returned is the size of the bytes.
size_t OffsetOf(const std::vector<BYTE>& bytes, const std::string& text) {
  auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end(),
                        [](BYTE b, char c) { return b == static_cast<BYTE>(c); });
  EXPECT_NE(at, bytes.end()) << text;
  return static_cast<size_t>(at - bytes.begin());
}

// A .pwd header, then the records the case writes.
ByteWriter PwdFile() {
  // The signature, one byte of 2, then zeros.
  ByteWriter file;
  file.Text("{\\pwi").U8(2).U8(0).U8(0).U16(0).U16(0);
  return file;
}

// A type-2 record whose counts are written as claimed, independent of the runs and text that
// follow. That lets a case claim more than it holds.
std::vector<BYTE> ParagraphRecord(uint32_t alignment, uint32_t left, uint32_t runs_claimed, uint32_t font,
                                  uint32_t half_points, uint32_t text_claimed, const std::u16string& text,
                                  uint32_t record_length = 0) {
  ByteWriter body;
  body.U8(alignment).U8(0).U32(left).U32(0).U16(runs_claimed);
  body.U16(font).U16(half_points).U8(0).U32(0).U16(text_claimed).Utf16(text);
  ByteWriter record;
  // A record_length of 0 means the real body size, which does not count the 6-byte type and length
  // header.
  record.U16(2).U32(record_length ? record_length : body.bytes.size()).bytes.insert(record.bytes.end(),
                                                                                     body.bytes.begin(),
                                                                                     body.bytes.end());
  return record.bytes;
}

// Appends a record to a header, by value, so each case gets its own copy of the header.
std::vector<BYTE> Join(ByteWriter file, const std::vector<BYTE>& more) {
  file.bytes.insert(file.bytes.end(), more.begin(), more.end());
  return file.bytes;
}

TEST(PocketWordTest, DocumentsGiveTheirParagraphsRunsAndFormats) {
  ce::testing::TestDevice device;
  const std::vector<BYTE> shopping = FixtureBytes("Shopping.psw");
  ASSERT_FALSE(shopping.empty());
  ByteWriter font_table = PwdFile();
  // Record type 1, with a length of 15: the 2-byte count, 1 byte, and the 12 bytes of "Tahoma" in
  // UTF-16.
  font_table.U16(1).U32(2 + 1 + 2 * 6).U16(0xFFFF).U8(6).Utf16(u"Tahoma");  // claims 65535 fonts, holds 1
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    std::string document;
  } const cases[] = {
      {".psw: 8-bit text of code page 1252, fonts, bullets, indents, styles, colour", shopping, kShopping},
      {".pwd: UTF-16 text, an unknown record skipped", FixtureBytes("Letter.pwd"),
       "left: {Tahoma}Dear customer,\n"
       "justify: {Tahoma}Thank you for your order of \xE2\x82\xAC 42.  {Tahoma b}\xE6\x97\xA5\xE6\x9C\xAC\n"
       "right: {Tahoma i}Kind regards\n"},
      {"cut inside a run's text: the text up to the cut",
       Cut(shopping, OffsetOf(shopping, "Cr\xE8me") + 3),
       "center: {Tahoma 16pt b}Shopping list\n"
       "left bullet 360/-360: {}Coffee beans  {Courier New i #ff0000}\xE2\x82\xAC 7.50\n"
       "left bullet 360/-360: {u}Cr\xC3\xA8\n"},
      {"cut inside a record's header", Cut(shopping, OffsetOf(shopping, "Cr\xE8me") - 28),
       "center: {Tahoma 16pt b}Shopping list\n"
       "left bullet 360/-360: {}Coffee beans  {Courier New i #ff0000}\xE2\x82\xAC 7.50\n"},
      {"cut inside the file header", Cut(shopping, 9), ""},
      {"the signature alone", Cut(shopping, 5), ""},
      {"a run count of 65535 with one run, text claiming 65535 characters",
       Join(PwdFile(), ParagraphRecord(1, 0, 0xFFFF, 0xFFFF, 20, 0xFFFF, u"abc")), "center: {}abc\n"},
      {"a record claiming 4 GB", Join(PwdFile(), ParagraphRecord(2, 0, 1, 0xFFFF, 20, 2, u"ok", 0xFFFFFFFF)),
       "right: {}ok\n"},
      {"a font table claiming 65535 fonts",
       Join(font_table, ParagraphRecord(0, 0, 1, 0, 24, 2, u"hi")), "left: {Tahoma 12pt}hi\n"},
      {"out-of-range alignment, font, size and indent",
       Join(PwdFile(), ParagraphRecord(9, 0x7FFFFFFF, 1, 7, 60000, 1, u"x")), "left 31680/0: {819pt}x\n"},
      {"size 0 is the default size; control characters dropped, CR and LF as line breaks",
       Join(PwdFile(), ParagraphRecord(0, 0, 1, 0xFFFF, 0, 7, u"a\x01" u"b\rc\nd")), "left: {}ab\\nc\\nd\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Even a file cut to 9 bytes passes the content check, since it still starts with the
    // signature.
    EXPECT_TRUE(LooksLikePocketWord(c.bytes));
    EXPECT_EQ(Describe(ReadPocketWord(c.bytes)), c.document);
  }
}

// 200000 bytes after the signature. Reading must end, and must give no more characters than there
// are bytes.
TEST(PocketWordTest, GarbageAfterTheSignatureEndsCleanly) {
  ce::testing::TestDevice device;
  ByteWriter garbage;
  garbage.Text("{\\pwi");
  for (uint32_t i = 0; i < 200000; ++i) garbage.U8((i * 7919u) >> 3);
  const Document document = ReadPocketWord(garbage.bytes);
  size_t characters = 0;
  for (const Paragraph& paragraph : document.paragraphs)
    for (const richink::Run& run : paragraph.runs) characters += run.text.size();
  EXPECT_LE(characters, garbage.bytes.size());
}

// An ink note is not a Pocket Word document. Four bytes of a note fail both checks, and reading
// RTF as Pocket Word gives no paragraphs.
TEST(PocketWordTest, TheContentDecidesWhichReaderApplies) {
  ce::testing::TestDevice device;
  const std::vector<BYTE> note = FixtureBytes("Note.pwi");
  const std::vector<BYTE> rtf = FixtureBytes("Receipt.rtf");
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    bool pocket_word;
    bool ink_note;
  } const cases[] = {
      {".psw", FixtureBytes("Shopping.psw"), true, false},
      {".pwd", FixtureBytes("Letter.pwd"), true, false},
      {".pwi", note, false, true},
      {"RTF", rtf, false, false},
      {"empty", {}, false, false},
      {"signature cut short", Cut(note, 4), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LooksLikePocketWord(c.bytes), c.pocket_word);
    EXPECT_EQ(LooksLikeInkNote(c.bytes), c.ink_note);
  }
  EXPECT_TRUE(ReadPocketWord(rtf).paragraphs.empty());
}

// The cut lands 39 bytes before "at 1" in UTF-16. Only the paragraph before the damaged stroke
// record survives.
TEST(InkNoteTest, TheTypedTextIsReadAndTheStrokesSkipped) {
  ce::testing::TestDevice device;
  const std::vector<BYTE> note = FixtureBytes("Note.pwi");
  EXPECT_EQ(Describe(ReadInkNote(note)), "left: {}Call the printer shop\nleft: {b}at 10:30\n");
  // Cut inside the second stroke record: the text before it stands.
  EXPECT_EQ(Describe(ReadInkNote(Cut(note, OffsetOf(note, std::string("a\0t\0 \0" "1\0", 8)) - 39))),
            "left: {}Call the printer shop\n");
}

}  // namespace
}  // namespace ce::richink
