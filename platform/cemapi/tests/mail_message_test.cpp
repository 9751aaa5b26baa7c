// Messages written by Python's e-mail package, read back decoded; and the broken ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cemapi/mail_message.h"
#include "cemapi/html_text.h"
#include "kernel/utf.h"

namespace ce::mapi {
namespace {

namespace fs = std::filesystem;

// Both fixture folders sit beside the golden directory given by CE_GOLDEN_DIR at build time.
const fs::path kFixtures = fs::path(CE_GOLDEN_DIR).parent_path() / "fixtures";
const fs::path kMalformed = fs::path(CE_GOLDEN_DIR).parent_path() / "malformed";

// A file that cannot be opened gives an empty vector, not a test failure.
std::vector<std::byte> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> bytes(text.size());
  std::transform(text.begin(), text.end(), bytes.begin(), [](char c) { return std::byte(c); });
  return bytes;
}

std::string Utf8(const std::optional<std::u16string>& text) { return text ? ToUtf8(*text) : "<none>"; }

// One fixture file and its expected decoded sender, subject and body, all in UTF-8.
struct MessageCase {
  const char* file;
  const char* sender;
  const char* subject;
  const char* body;
};

TEST(MailMessageTest, DecodesTransferEncodingsCharsetsAndEncodedWords) {
  const MessageCase kCases[] = {
      {"01.eml", "Petr Novák", "Účtenka č. 7", "Dobrý den,\r\nzaplaceno: 120 Kč"},            // base64, UTF-8
      {"02.eml", "Anne", "Café à Paris", "Un café crème coûte 3 €."},                           // quoted-printable
      {"03.eml", "Ole", "Smørbrød", "Smørbrød og øl."},                                         // ISO-8859-1
      {"04.eml", "<none>", "No sender", "From nobody."},
      {"05.eml", "Quiet", "<none>", "No subject here."},
      {"06.eml", "Empty", "Empty body", ""},
      {"07.eml", "One", "One character", "x"},
      {"08.eml", "Web Shop", "Your order", "Order 42 & more\r\nTotal: 9€"},                         // HTML only
      {"09.eml", "Jürgen Groß", "Grüße aus Köln", "Plain wins."},                               // alternative
  };
  for (const MessageCase& c : kCases) {
    SCOPED_TRACE(c.file);
    // Each message is read from Maildir/new. Bodies keep their CRLF line ends. 04, 05 and 06 cover
    // a missing sender, a missing subject and an empty body. 08 shows HTML turned into text, and
    // 09 shows the plain part of an alternative chosen.
    std::optional<MailMessage> message = ReadMailMessage(ReadBytes(kFixtures / "Maildir" / "new" / c.file));
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(Utf8(message->sender), c.sender);
    EXPECT_EQ(Utf8(message->subject), c.subject);
    EXPECT_EQ(ToUtf8(message->body), c.body);
  }
}

TEST(MailMessageTest, MboxGivesItsMessagesInFileOrder) {
  std::vector<MailMessage> messages = ReadMboxMessages(ReadBytes(kFixtures / "Archive.mbox"));
  // Exactly two messages, in the order they appear in the file.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(Utf8(messages[0].subject), "First in mbox");
  EXPECT_EQ(ToUtf8(messages[0].body), "Kept in the archive.\r\nSecond line.");
  EXPECT_EQ(Utf8(messages[1].sender), "Eve");
  EXPECT_EQ(Utf8(messages[1].subject), "Encoded é");
}

// Every broken message is read without harm; those that say something show what parsed.
TEST(MailMessageTest, MalformedMessagesAreShownAsFarAsTheyParse) {
  // Counts the .eml files so the final check can tell whether the corpus was actually found.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kMalformed)) {
    if (entry.path().extension() != ".eml") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    std::optional<MailMessage> message = ReadMailMessage(ReadBytes(entry.path()));
    std::string name = entry.path().filename().string();
    // Only these three files have checked content. Every other file only has to parse without
    // harm, and may return nullopt.
    if (name == "unterminated_multipart.eml") {
      ASSERT_TRUE(message.has_value());
      EXPECT_EQ(ToUtf8(message->body), "still here");
    } else if (name == "html_unclosed_tag.eml") {
      ASSERT_TRUE(message.has_value());
      EXPECT_EQ(ToUtf8(message->body), "shown");
    } else if (name == "nul_bytes.eml") {
      ASSERT_TRUE(message.has_value());
      // NUL bytes in the input must not reach the decoded body.
      EXPECT_EQ(ToUtf8(message->body).find('\0'), std::string::npos);
    }
  }
  // At least ten files, so a missing or empty directory cannot pass with no work done.
  EXPECT_GE(files, 10);
  // The same corpus as one mbox: every piece parses or is left out, and the walk ends.
  std::vector<std::byte> all;
  for (const auto& entry : fs::directory_iterator(kMalformed)) {
    if (entry.path().extension() != ".eml") continue;
    // Each file gets an mbox separator line before it and a newline after it, so the broken
    // messages sit back to back.
    std::string from = "From x Thu Jan  1 00:00:00 1970\n";
    for (char c : from) all.push_back(static_cast<std::byte>(c));
    std::vector<std::byte> bytes = ReadBytes(entry.path());
    all.insert(all.end(), bytes.begin(), bytes.end());
    all.push_back(std::byte{'\n'});
  }
  // At most one message per file. Broken pieces may be dropped or merged, but splitting must never
  // invent extra messages.
  EXPECT_LE(ReadMboxMessages(all).size(), static_cast<size_t>(files));
}

TEST(MailMessageTest, MessagesAboveTheLimitAreNotRead) {
  // One byte over the limit, so the boundary itself is tested.
  std::vector<std::byte> huge(kMaxMessageBytes + 1, std::byte{'a'});
  EXPECT_FALSE(ReadMailMessage(huge).has_value());
}

TEST(HtmlTextTest, KeepsTheTextAPersonReads) {
  // Cases: paragraphs and breaks become newlines, and style and script content is dropped. Runs of
  // blanks collapse and the ends are trimmed. Unknown entities and a lone "&" stay as written.
  // Code point 0x110000 (one past the last) and zero each become the UTF-8 replacement character.
  // A comment and a trailing "<" disappear.
  const std::pair<const char*, const char*> kCases[] = {
      {"<p>one</p><p>two</p>", "one\ntwo"},
      {"a<br>b<br/>c", "a\nb\nc"},
      {"<style>x{}</style><SCRIPT>alert(1)</SCRIPT>kept", "kept"},
      {"  lots   of\n\n blanks ", "lots of blanks"},
      {"&lt;tag&gt; &amp; &#65;&#x42; &unknown; &", "<tag> & AB &unknown; &"},
      {"&#1114112;&#0;", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"<!-- hidden -->shown<", "shown"},
      {"", ""},
  };
  for (auto [html, text] : kCases) {
    SCOPED_TRACE(html);
    EXPECT_EQ(HtmlToText(html), text);
  }
}

}  // namespace
}  // namespace ce::mapi
