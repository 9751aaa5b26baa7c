// Word 97-2003 documents read through libwv: fixtures/Receipt.doc was made by LibreOffice
// from fixtures/Receipt.rtf (see fixtures/README.md).
#include <gtest/gtest.h>

#include <vector>

#include "richink/tests/document_description.h"
#include "richink/tests/fixture_bytes.h"
#include "richink/word_document.h"
#include "testing/test_device.h"

namespace ce::richink {
namespace {

TEST(WordDocumentTest, DocumentsGiveWhatCouldBeRead) {
  ce::testing::TestDevice device;
  const std::vector<BYTE> receipt = FixtureBytes("Receipt.doc");
  ASSERT_FALSE(receipt.empty());
  std::vector<BYTE> cut(receipt.begin(), receipt.begin() + 4096);
  ByteWriter garbage;
  for (BYTE b : {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}) garbage.U8(b);
  for (uint32_t i = 0; i < 8192; ++i) garbage.U8((i * 7919u) >> 3);
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    bool looks_like;
    std::string document;
  } const cases[] = {
      {"a document from a converter: sizes, bold, italic, alignment, line break, code-page text", receipt, true,
       "center: {Arial 16pt b}Corner Shop\n"
       "left: {Arial}Coffee  {Arial i}caf\xC3\xA9 au lait {Arial} \xE2\x82\xAC 3.50\n"
       "left: {Arial 14pt}Tea 2.00 {Arial}\\nsecond line\n"
       "right: {Arial b}Total \xE2\x82\xAC 5.50\n"},
      {"a field shows its result, not its code; hidden text is left out; colours, underline, strike-out",
       FixtureBytes("Fields.doc"), true,
       "left: {Arial 12pt}Page 1 of the list\n"
       "left: {Arial 12pt}Visible text\n"
       "left: {Arial 12pt #ff0000}Red {Arial 12pt} and  {Arial 12pt u}underlined {Arial 12pt} and  {Arial 12pt s}struck\n"},
      {"cut short: the compound file no longer holds together", cut, true, ""},
      {"garbage after the compound-file signature", garbage.bytes, true, ""},
      {"an RTF file", FixtureBytes("Receipt.rtf"), false, ""},
      {"empty", {}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LooksLikeWordDocument(c.bytes), c.looks_like);
    EXPECT_EQ(Describe(ReadWordDocument(c.bytes)), c.document);
  }
}

}  // namespace
}  // namespace ce::richink
