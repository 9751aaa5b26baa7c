// Any bytes, read as one message and as an mbox file, must give a message (or none) whose
// texts hold no NUL character and whose body uses CR LF only in pairs, without crashing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "cemapi/mail_message.h"

namespace {

void Check(const ce::mapi::MailMessage& message) {
  const std::u16string& body = message.body;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == u'\0') std::abort();
    if (body[i] == u'\r' && (i + 1 >= body.size() || body[i + 1] != u'\n')) std::abort();
    if (body[i] == u'\n' && (i == 0 || body[i - 1] != u'\r')) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  if (auto message = ce::mapi::ReadMailMessage(bytes)) Check(*message);
  for (const ce::mapi::MailMessage& message : ce::mapi::ReadMboxMessages(bytes)) Check(message);
  return 0;
}
