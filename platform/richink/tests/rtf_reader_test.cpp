// Our RTF reader: formatting as the writers of RTF put it down, and damaged documents read
// as far as they go.
#include "richink/rtf_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "richink/tests/document_description.h"
#include "testing/test_device.h"

namespace ce::richink {
namespace {

using Lines = std::vector<std::string>;

std::string Joined(const Lines& paragraphs) {
  std::string all;
  for (const std::string& paragraph : paragraphs) all += paragraph + "\n";
  return all;
}

Document Read(const std::string& rtf) { return ReadRtf({reinterpret_cast<const BYTE*>(rtf.data()), rtf.size()}); }

TEST(RtfReaderTest, FormattingBecomesParagraphsAndRuns) {
  ce::testing::TestDevice device;
  struct Case {
    const char* name;
    std::string rtf;
    Lines paragraphs;
  } const cases[] = {
      {"character formatting switched on and off",
       "{\\rtf1 a\\b b\\i c\\b0 d\\i0\\ul e\\ulnone\\strike f\\strike0 g}",
       {"left: {}a {b}b {b i}c {i}d {u}e {s}f {}g"}},
      {"groups keep their formatting to themselves", "{\\rtf1 a{\\b b{\\i c}d}e}", {"left: {}a {b}b {b i}c {b}d {}e"}},
      {"sizes, \\plain and the default font",
       "{\\rtf1\\deff1{\\fonttbl{\\f0\\froman Times;}{\\f1\\fswiss Arial;}}\\fs40 big\\f0 serif\\plain plain}",
       {"left: {Arial 20pt}big {Times 20pt}serif {Arial}plain"}},
      {"a font table without inner groups, and a face with an alternative",
       "{\\rtf1{\\fonttbl\\f0 Courier;\\f1 Tahoma{\\*\\falt Arial};}\\f1 x}", {"left: {Tahoma}x"}},
      {"colours, the first entry being the automatic one",
       "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\\cf1 red\\cf2 navy\\cf0 auto \\cf9 none}",
       {"left: {#ff0000}red {#000080}navy {}auto none"}},
      {"alignments and indents by paragraph",
       "{\\rtf1\\qc c\\par\\qr r\\par\\qj j\\par\\pard\\li720\\fi-360 i\\par\\pard l}",
       {"center: {}c", "right: {}r", "justify: {}j", "left 720/-360: {}i", "left: {}l"}},
      {"WordPad's bullets: \\pntext and {\\*\\pn}",
       "{\\rtf1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 One\\par"
       "{\\pntext\\f1\\'B7\\tab}Two\\par\\pard After}",
       {"left bullet 720/-720: {}One", "left bullet 720/-720: {}Two", "left: {}After"}},
      {"Word's list items: \\listtext before the \\pard, then \\ls",
       "{\\rtf1{\\*\\listtable{\\list x}}{\\listtext\\pard\\plain \\'b7\\tab}\\pard\\ls1\\li720\\fi-360 Item\\par}",
       {"left bullet 720/-360: {}Item"}},
      {"line breaks and tabs stay inside the paragraph", "{\\rtf1 a\\line b\\tab c\\par d}",
       {"left: {}a\\nb\\tc", "left: {}d"}},
      {"code page characters and Unicode with its fallback",
       "{\\rtf1\\ansi\\ansicpg1252 \\'80\\'e9\\uc1\\u8364?\\u-4064?\\uc0\\u233 x}",
       {"left: {}\xE2\x82\xAC\xC3\xA9\xE2\x82\xAC\xEF\x80\xA0\xC3\xA9x"}},
      {"a font's character set picks its code page",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f1\\'c4\\f0\\'c4}",
       {"left: {Arial Cyr}\xD0\x94 {Arial}\xC3\x84"}},
      {"destinations we do not show",
       "{\\rtf1{\\*\\generator x;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title t}}{\\header h}{\\*\\unknown u}"
       "{\\pict\\bin2 {}}{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt link}} body}",
       {"left: {}link body"}},
      {"escaped braces, backslash and symbols", "{\\rtf1 a\\{b\\}c\\\\d\\~e\\_f\\-g}",
       {"left: {}a{b}c\\d\xC2\xA0" "e-fg"}},
      {"an empty paragraph in the middle, none after the last \\par", "{\\rtf1 a\\par\\par b\\par}",
       {"left: {}a", "left:", "left: {}b"}},
      {"truncated in a group", "{\\rtf1\\ansi Hello {\\b wor", {"left: {}Hello  {b}wor"}},
      {"truncated in an escape", "{\\rtf1 x\\'8", {"left: {}x"}},
      {"text after the document's closing brace", "{\\rtf1 a}}}b", {"left: {}a"}},
      {"out-of-range values are bounded", "{\\rtf1\\fs99999999 big\\fs0 small\\li-99999999 x}",
       {"left -31680/0: {200pt}big {1pt}smallx"}},
      {"nothing at all", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(Read(c.rtf)), Joined(c.paragraphs));
  }
}

TEST(RtfReaderTest, ADocumentWrittenByAWordProcessor) {
  ce::testing::TestDevice device;
  std::ifstream file(std::string(CE_RICHINK_RTF_FIXTURES) + "/receipt.rtf", std::ios::binary);
  const std::string rtf((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(rtf.empty());
  EXPECT_EQ(Describe(Read(rtf)), Joined({
                                     "center: {Liberation Serif b}Caf\xC3\xA9 Receipt",
                                     "left: {Liberation Serif i}Thank you {Liberation Serif} for your order",
                                     "left: {Liberation Serif 20pt}Total 42",
                                     "left: {Liberation Serif}Price \xE2\x82\xAC 5 paid",
                                     "left bullet 709/-283: {Liberation Serif}Apples",
                                     "left bullet 709/-283: {Liberation Serif}Pears",
                                 }));
}

TEST(RtfReaderTest, HostileNestingAndGarbageEndCleanly) {
  ce::testing::TestDevice device;
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 100000; ++i) deep += "{\\b";
  deep += " deep";
  for (int i = 0; i < 100000; ++i) deep += "}";
  deep += " after";
  EXPECT_EQ(Describe(Read(deep)), Joined({"left: {b}deep {} after"}));

  std::string garbage = "{\\rtf";
  for (int i = 0; i < 20000; ++i) garbage += char((i * 7919) & 0xFF);
  Read(garbage);  // returns
  EXPECT_EQ(Describe(Read("{\\rtf1\\bin999999999 {\\b x}")), "") << "\\bin never reads past the end";
}

}  // namespace
}  // namespace ce::richink
