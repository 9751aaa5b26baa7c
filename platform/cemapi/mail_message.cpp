// Messages are parsed with GMime. Its objects are reference counted GObjects; each one made
// here is held by a GObjectRef so that every path gives it back.
#include "cemapi/mail_message.h"

#include <gmime/gmime.h>

#include <mutex>

#include "cemapi/html_text.h"
#include "kernel/utf.h"

namespace ce::mapi {
namespace {

// Parsing nests no deeper than this many multiparts; deeper parts are not looked at.
constexpr int kMaxPartDepth = 32;

// g_mime_init runs once per process, however many threads parse, before the first stream or parser
// is made.
void StartGMime() {
  static std::once_flag started;
  std::call_once(started, [] { g_mime_init(); });
}

// Adopts the one reference its constructor is given and drops it at scope exit; copying is deleted
// so that reference is never dropped twice. A null object is allowed and then nothing is released.
template <class T>
class GObjectRef {
 public:
  explicit GObjectRef(T* object) : object_(object) {}
  ~GObjectRef() {
    if (object_) g_object_unref(object_);
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_;
};

// Copies a string allocated for the caller and then releases it with g_free; null gives an empty
// string.
std::string TakeText(char* text) {
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

// CR LF between lines, whatever the message used; a lone CR counts as a line end too.
std::u16string HandheldLines(std::string_view utf8) {
  std::u16string text = ToUtf16(utf8);
  std::u16string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A CR LF pair counts as one line end and a lone CR or LF as one each. For example "a\r\rb\n"
    // becomes "a\r\n\r\nb" once the trailing break is trimmed. NUL code units are dropped.
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines += u"\r\n";
    } else if (c == u'\n') {
      lines += u"\r\n";
    } else if (c != u'\0') {
      lines += c;
    }
  }
  // The line break that ends a message's last line is the format's, not the text's.
  while (lines.size() >= 2 && lines.ends_with(u"\r\n")) lines.resize(lines.size() - 2);
  return lines;
}

bool IsAttachment(GMimeObject* part) {
  GMimeContentDisposition* disposition = g_mime_object_get_content_disposition(part);
  return disposition && g_mime_content_disposition_is_attachment(disposition);
}

struct BodyParts {
  GMimeTextPart* plain = nullptr;
  GMimeTextPart* html = nullptr;
};

// Depth first, in part order. The search stops at the first text/plain part, while only the first
// text/html part found before it is kept. Non-text parts and parts marked as attachments are
// skipped.
void FindBodyParts(GMimeObject* object, int depth, BodyParts& found) {
  if (!object || depth > kMaxPartDepth || found.plain) return;
  if (GMIME_IS_MULTIPART(object)) {
    GMimeMultipart* multipart = GMIME_MULTIPART(object);
    int count = g_mime_multipart_get_count(multipart);
    for (int i = 0; i < count && !found.plain; ++i) FindBodyParts(g_mime_multipart_get_part(multipart, i), depth + 1, found);
    return;
  }
  if (!GMIME_IS_TEXT_PART(object) || IsAttachment(object)) return;
  GMimeContentType* type = g_mime_object_get_content_type(object);
  if (!type) return;
  if (g_mime_content_type_is_type(type, "text", "plain")) found.plain = GMIME_TEXT_PART(object);
  else if (!found.html && g_mime_content_type_is_type(type, "text", "html")) found.html = GMIME_TEXT_PART(object);
}

// Uses the first From address: its display name when non-empty, else the bare address if it is a
// mailbox. A group address without a name gives nothing.
std::optional<std::u16string> SenderName(GMimeMessage* message) {
  InternetAddressList* from = g_mime_message_get_from(message);
  if (!from || internet_address_list_length(from) < 1) return std::nullopt;
  InternetAddress* address = internet_address_list_get_address(from, 0);
  if (!address) return std::nullopt;
  const char* name = internet_address_get_name(address);
  if (name && *name) return ToUtf16(name);
  if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
    const char* mailbox = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
    if (mailbox && *mailbox) return ToUtf16(mailbox);
  }
  return std::nullopt;
}

// Plain text is preferred over HTML. With neither, the body stays empty, and a missing sender or
// subject stays nullopt.
MailMessage Describe(GMimeMessage* message) {
  MailMessage mail;
  mail.sender = SenderName(message);
  if (const char* subject = g_mime_message_get_subject(message)) mail.subject = ToUtf16(subject);
  BodyParts parts;
  FindBodyParts(g_mime_message_get_mime_part(message), 0, parts);
  // TakeText takes ownership of the string returned by g_mime_text_part_get_text so that it is
  // freed on every path.
  if (parts.plain) mail.body = HandheldLines(TakeText(g_mime_text_part_get_text(parts.plain)));
  else if (parts.html) mail.body = HandheldLines(HtmlToText(TakeText(g_mime_text_part_get_text(parts.html))));
  return mail;
}

GMimeStream* MemoryStream(std::span<const std::byte> bytes) {
  return g_mime_stream_mem_new_with_buffer(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

std::optional<MailMessage> ReadMailMessage(std::span<const std::byte> bytes) {
  // Empty input, or input over kMaxMessageBytes, is refused before GMime is touched.
  if (bytes.empty() || bytes.size() > kMaxMessageBytes) return std::nullopt;
  StartGMime();
  GObjectRef<GMimeStream> stream(MemoryStream(bytes));
  if (!stream) return std::nullopt;
  GObjectRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
  // The three GObjectRefs are released in reverse order: message, parser, stream.
  GObjectRef<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message) return std::nullopt;
  return Describe(message.get());
}

std::vector<MailMessage> ReadMboxMessages(std::span<const std::byte> bytes) {
  std::vector<MailMessage> messages;
  if (bytes.empty()) return messages;
  StartGMime();
  GObjectRef<GMimeStream> stream(MemoryStream(bytes));
  if (!stream) return messages;
  GObjectRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MBOX);
  // Stops at the end of the stream, at kMaxMailboxMessages, or at the first message that fails to
  // parse. The messages read before that are kept.
  while (messages.size() < kMaxMailboxMessages && !g_mime_parser_eos(parser.get())) {
    GObjectRef<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message) break;
    messages.push_back(Describe(message.get()));
  }
  return messages;
}

}  // namespace ce::mapi
