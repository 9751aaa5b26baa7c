// Script lines: every good form gives its step, every bad line its number and why.
#include <gtest/gtest.h>

#include "automation/script_parser.h"

namespace ce::automation {
namespace {

// Parses with "/scripts" as the script's folder; relative screenshot paths are joined to it. With
// errors null, any error fails the test and shows the first message. Returns Describe's lines,
// each "N: step", where N is the source line.
std::vector<std::string> Steps(std::string_view text, std::vector<ScriptError>* errors = nullptr) {
  Script script;
  auto found = ParseScript(text, "/scripts", script);
  if (errors) *errors = found;
  else EXPECT_TRUE(found.empty()) << text << ": " << (found.empty() ? "" : found[0].message);
  return script.Describe();
}

TEST(ScriptParserTest, GoodLinesGiveTheirSteps) {
  struct Case {
    const char* line;
    const char* step;
  };
  // Each case is a whole script of one line, so its step is numbered 1. The pairs show the
  // canonical form: the action is matched without case; ids in hex print in decimal, so 0x3E9
  // gives 1001; key names print in upper case through their aliases ("return" gives ENTER); a code
  // that has a name gets the name, while 0xC1 stays hex; "2s" gives 2000; pagesetup prints
  // orientation before range; and a # inside quotes is text, not a comment.
  const Case cases[] = {
      {"wait window \"Test dialog\"", "wait window \"Test dialog\""},
      {"WAIT window \"T\" class \"Dialog\"", "wait window \"T\" class \"Dialog\""},
      {"wait class \"#32770\"", "wait window class \"#32770\""},
      {"wait closed \"Test dialog\"", "wait closed \"Test dialog\""},
      {"tap 1001", "tap 1001"},
      {"tap 0x3E9", "tap 1001"},
      {"tap \"OK\"", "tap \"OK\""},
      {"tap 120 200", "tap 120 200"},
      {"type \"hello\"", "type \"hello\""},
      {"type \"say \\\"hi\\\" \\\\ # not a comment\"", "type \"say \\\"hi\\\" \\\\ # not a comment\""},
      {"type \"größe €\"", "type \"größe €\""},
      {"type 1001 \"x\"", "type 1001 \"x\""},
      {"key ENTER", "key ENTER"},
      {"key return", "key ENTER"},
      {"key esc", "key ESCAPE"},
      {"key a", "key A"},
      {"key 0x2E", "key DELETE"},
      {"key 0xC1", "key 0xC1"},
      {"hwkey 3", "hwkey 3"},
      {"pick 1002 \"Item two\"", "pick 1002 \"Item two\""},
      {"pick 1002 \"3\"", "pick 1002 \"3\""},
      {"pick 1002 3", "pick 1002 3"},
      {"answer ok", "answer OK"},
      {"answer No", "answer NO"},
      {"menu 32783", "menu 32783"},
      {"expect text 1003 \"hello\"", "expect text 1003 \"hello\""},
      {"expect checked 1002", "expect checked 1002"},
      {"expect unchecked 1002", "expect unchecked 1002"},
      {"expect box \"Printer is off-line.\"", "expect box \"Printer is off-line.\""},
      {"screenshot \"out/dialog.png\"", "screenshot \"/scripts/out/dialog.png\""},
      {"screenshot \"/tmp/x.png\"", "screenshot \"/tmp/x.png\""},
      {"sleep 200", "sleep 200"},
      {"sleep 2s", "sleep 2000"},
      {"pagesetup ok", "pagesetup ok"},
      {"pagesetup selection landscape ok", "pagesetup landscape selection ok"},
      {"pagesetup cancel", "pagesetup cancel"},
      {"file \"\\\\My Documents\\\\a.txt\"", "file \"\\\\My Documents\\\\a.txt\""},
      {"file cancel", "file cancel"},
      {"quit", "quit"},
      {"quit 3", "quit 3"},
      {"  tap 1001   # trailing comment", "tap 1001"},
  };
  // Only the first step is compared, after checking that the line gave exactly one.
  for (const Case& c : cases) {
    auto steps = Steps(c.line);
    ASSERT_EQ(steps.size(), 1u) << c.line;
    EXPECT_EQ(steps[0], std::string("1: ") + c.step) << c.line;
  }
}

// The cases mark the limits. Control ids run from 1 to 65535, so 0, 65536, negatives and
// overflowing digits are refused. hwkey 5 is refused while hwkey 3 is accepted. Sleep is refused
// above 3600s and for units other than s. Lines longer than 4096 bytes are refused. A tab inside a
// typed string is refused because control characters are sent as keys.
TEST(ScriptParserTest, BadLinesAreRefusedWithWhy) {
  struct Case {
    std::string line;
    // Compared as a prefix: the actual message may go on past it.
    const char* message;  // the start of it
  };
  const Case cases[] = {
      {"frobnicate 3", "unknown action \"frobnicate\""},
      {"\"tap\" 1001", "a line starts with an action"},
      {"tap", "usage: tap"},
      {"tap 0", "tap: \"0\" is no control id"},
      {"tap 65536", "tap: \"65536\" is no control id"},
      {"tap -5", "tap: \"-5\" is no control id"},
      {"tap 99999999999999999999", "tap: \"99999999999999999999\" is no control id"},
      {"tap 10 x", "tap: a point is two numbers"},
      {"type hello", "usage: type"},
      {"type \"unterminated", "a string has no closing quote"},
      {"type \"bad \\q escape\"", "unknown escape \\q"},
      {"type \"a\"b", "a string must be followed by a blank"},
      {"type \"a\\tb\"", "type: control characters are keys"},
      {"key FOO", "key: unknown key \"FOO\""},
      {"key 0x1FF", "key: unknown key"},
      {"hwkey 5", "usage: hwkey"},
      {"pick 1002", "usage: pick"},
      {"pick 1002 x", "pick: an item is a string"},
      {"answer MAYBE", "usage: answer"},
      {"menu 0", "usage: menu"},
      {"expect text 1003", "usage: expect"},
      {"expect", "usage: expect"},
      {"screenshot out.png", "usage: screenshot"},
      {"sleep", "usage: sleep"},
      {"sleep 2h", "usage: sleep"},
      {"sleep 3601s", "usage: sleep"},
      {"timeout 0", "usage: timeout"},
      {"pagesetup", "usage: pagesetup"},
      {"pagesetup ok cancel", "usage: pagesetup"},
      {"pagesetup selection cancel", "usage: pagesetup"},
      {"pagesetup portrait landscape ok", "usage: pagesetup"},
      {"file", "usage: file"},
      {"quit 256", "usage: quit"},
      {"tap 1001\x01", "the line holds a control character"},
      {std::string("tap 1001\0", 9), "the line holds a control character"},
      {"type \"\xC3\x28\"", "the line is not UTF-8"},
      {"tap " + std::string(5000, '1'), "the line is longer than 4096 bytes"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptError> errors;
    auto steps = Steps(c.line, &errors);
    // Each bad line yields exactly one error, even where several things are wrong with it.
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0].line, 1) << c.line;
    // rfind with position 0 matches only at the start, so 0 means the message begins with the
    // expected text.
    EXPECT_EQ(errors[0].message.rfind(c.message, 0), 0u) << c.line << " gave: " << errors[0].message;
  }
}

TEST(ScriptParserTest, LinesKeepTheirNumbersPastCommentsBlanksAndErrors) {
  std::vector<ScriptError> errors;
  auto steps = Steps(
      "\xEF\xBB\xBF# a script\r\n"
      "\n"
      "wait window \"Test dialog\"\r\n"
      "   \t\n"
      "tap x\n"
      "timeout 2\n"
      "key ENTER\n"
      "bogus\n"
      "quit",
      &errors);
  // The parse goes on past errors, so both bad lines (5 and 8) are reported, and the good lines
  // after them still give steps.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].line, 5);
  EXPECT_EQ(errors[1].line, 8);
  EXPECT_EQ(steps, (std::vector<std::string>{"3: wait window \"Test dialog\"", "7: key ENTER", "9: quit"}));
}

TEST(ScriptParserTest, FilesAreLimitedAndReadRelativeToTheirFolder) {
  Script script;
  // A file that can't be read gives a single error numbered 0, since no line is to blame.
  auto missing = LoadScriptFile("/nonexistent/script.txt", script);
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].line, 0);
  std::string huge(kMaxScriptBytes + 1, '#');
  // One byte over kMaxScriptBytes is refused whole with one error, even though every line would be
  // a comment.
  auto too_big = ParseScript(huge, "/", script);
  ASSERT_EQ(too_big.size(), 1u);
  EXPECT_EQ(too_big[0].message, "the script is larger than 1 MiB");
}

}  // namespace
}  // namespace ce::automation
