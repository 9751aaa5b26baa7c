// What the message stores show of one e-mail: its sender's name, its subject and its body as
// text, all decoded (transfer encodings, charsets and the encoded words of headers).
//
// Messages come from outside and are read as hostile: a message that does not parse is
// shown as far as it parses (missing parts stay empty), sizes are limited, nothing crashes.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ce::mapi {

struct MailMessage {
  std::optional<std::u16string> sender;   // the first sender's name, else its address
  std::optional<std::u16string> subject;
  std::u16string body;  // lines separated by CR LF, as the handheld keeps text; no break at the end
};

// A message file bigger than this is not read.
inline constexpr size_t kMaxMessageBytes = 8u << 20;
// A mailbox holds at most this many messages for the stores; later ones are left out.
inline constexpr size_t kMaxMailboxMessages = 5000;

// One message (a Maildir file, an .eml file). Nothing when no message could be made of the
// bytes at all.
std::optional<MailMessage> ReadMailMessage(std::span<const std::byte> bytes);

// The messages of an mbox file, in file order.
std::vector<MailMessage> ReadMboxMessages(std::span<const std::byte> bytes);

}  // namespace ce::mapi
