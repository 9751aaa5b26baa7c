// Which mailboxes are the device's message stores, and reading one.
//
// Every Maildir (a folder with "cur" or "new" in it) and every mbox file (a file that begins
// with "From ") directly in the device's messaging folder \Messaging is a store named after
// it. A user's own Maildir on the host joins them when the registry names it:
// HKEY_LOCAL_MACHINE\Software\Messaging, string value "User Maildir" = the host path. Stores
// are only ever read.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "cemapi/mail_message.h"
#include "kernel/device.h"

namespace ce::mapi {

inline constexpr char kMessagingFolder[] = "Messaging";
inline constexpr char16_t kUserMaildirKey[] = u"Software\\Messaging";
inline constexpr char16_t kUserMaildirValue[] = u"User Maildir";

enum class MailboxKind { Maildir, Mbox };

struct Mailbox {
  std::u16string name;
  std::filesystem::path path;
  MailboxKind kind = MailboxKind::Maildir;
};

// The stores in name order, the user's Maildir last.
std::vector<Mailbox> ListMailboxes(const Device& device);

// The messages of the store's receive folder: a Maildir's new and cur messages in file-name
// order, an mbox file's in file order. Files too big or not messages at all are skipped.
std::vector<MailMessage> ReadMailbox(const Mailbox& mailbox);

}  // namespace ce::mapi
