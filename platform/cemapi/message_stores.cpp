/*
 * Finds the mailboxes in a device's messaging folder, plus one host Maildir that the registry may
 * name, and reads the messages of one mailbox. ListMailboxes scans the folder and sorts what it
 * finds by path. It calls each entry that is not hidden a Maildir if it has a cur or new
 * subfolder, or an mbox if it is a regular file starting with "From ". It then appends the
 * registry's Maildir, so that one always comes last. ReadMailbox passes the bytes of an mbox,
 * capped in size, to ReadMboxMessages. For a Maildir it gathers the files in new and cur, orders
 * them by file name and parses each one with ReadMailMessage.
 */
#include "cemapi/message_stores.h"

#include <algorithm>
#include <fstream>

#include "ce/registry.h"
#include "kernel/utf.h"

namespace ce::mapi {
namespace {

namespace fs = std::filesystem;

// An mbox file bigger than this is not read (a Maildir's limit is per message).
constexpr uintmax_t kMaxMboxBytes = 64u << 20;

// Returns an empty vector if the size cannot be read or is above the limit, so callers cannot tell
// an empty file from a refused one. The vector is trimmed to gcount, so a file that shrinks
// between the size check and the read yields only the bytes actually read.
std::vector<std::byte> ReadFileBytes(const fs::path& file, uintmax_t limit) {
  std::error_code ec;
  uintmax_t size = fs::file_size(file, ec);
  if (ec || size > limit) return {};
  std::vector<std::byte> bytes(static_cast<size_t>(size));
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// Either subfolder is enough. A filesystem error counts as "not a directory".
bool IsMaildir(const fs::path& folder) {
  std::error_code ec;
  return fs::is_directory(folder / "cur", ec) || fs::is_directory(folder / "new", ec);
}

// Needs all five bytes, including the trailing space. A file shorter than five bytes is never an
// mbox.
bool IsMbox(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  char start[5] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(start, sizeof start);
  return in.gcount() == 5 && std::string_view(start, 5) == "From ";
}

// Any failure gives nullopt: a missing key, a failed query, a value that is not REG_SZ, an empty
// string, or a path that is not a Maildir.
std::optional<fs::path> UserMaildir() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUserMaildirKey, 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
  WCHAR path[1024] = {};
  DWORD type = 0;
  // Passes one character less than the buffer (2046 of 2048 bytes), so the last WCHAR stays zero
  // and the text ends even if the stored value has no terminator.
  DWORD size = sizeof path - sizeof(WCHAR);
  LONG result = RegQueryValueExW(key, kUserMaildirValue, nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ || path[0] == 0) return std::nullopt;
  fs::path folder = ToUtf8(path);
  if (!IsMaildir(folder)) return std::nullopt;
  return folder;
}

}  // namespace

std::vector<Mailbox> ListMailboxes(const Device& device) {
  std::vector<Mailbox> stores;
  std::error_code ec;
  // If the messaging folder is missing, ec is set and the loop runs zero times, giving an empty
  // list.
  for (const auto& entry : fs::directory_iterator(device.Root() / kMessagingFolder, ec)) {
    std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // A directory that is not a Maildir falls through to IsMbox, which rejects anything that is
    // not a regular file, so it is skipped.
    if (entry.is_directory(ec) && IsMaildir(entry.path()))
      stores.push_back({ToUtf16(name), entry.path(), MailboxKind::Maildir});
    else if (IsMbox(entry.path()))
      stores.push_back({ToUtf16(name), entry.path(), MailboxKind::Mbox});
  }
  // Every entry shares the same parent, so sorting by path sorts by name. This happens before the
  // user's Maildir is appended, which keeps that one last.
  std::sort(stores.begin(), stores.end(), [](const Mailbox& a, const Mailbox& b) { return a.path < b.path; });
  if (std::optional<fs::path> own = UserMaildir()) {
    // A path ending in a separator has an empty filename. For example "D:/mail/Personal/" falls
    // back to the parent's name, "Personal".
    fs::path name = own->filename().empty() ? own->parent_path().filename() : own->filename();
    stores.push_back({ToUtf16(name.string()), *own, MailboxKind::Maildir});
  }
  return stores;
}

std::vector<MailMessage> ReadMailbox(const Mailbox& mailbox) {
  // An mbox over 64 MiB (64 << 20 bytes) reaches ReadMboxMessages as an empty vector.
  if (mailbox.kind == MailboxKind::Mbox) return ReadMboxMessages(ReadFileBytes(mailbox.path, kMaxMboxBytes));

  std::vector<fs::path> files;
  std::error_code ec;
  for (const char* part : {"new", "cur"}) {
    for (const auto& entry : fs::directory_iterator(mailbox.path / part, ec)) {
      std::string name = entry.path().filename().string();
      if (!name.empty() && name[0] != '.' && entry.is_regular_file(ec)) files.push_back(entry.path());
    }
  }
  // Sorting by file name merges new and cur into one order, so the order the folders were scanned
  // in does not matter.
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  std::vector<MailMessage> messages;
  for (const fs::path& file : files) {
    // The cap counts parsed messages, not files, so skipped files do not use it up.
    if (messages.size() >= kMaxMailboxMessages) break;
    std::vector<std::byte> bytes = ReadFileBytes(file, kMaxMessageBytes);
    // Files that are empty, unreadable or above kMaxMessageBytes are skipped before parsing.
    if (bytes.empty()) continue;
    if (std::optional<MailMessage> message = ReadMailMessage(bytes)) messages.push_back(std::move(*message));
  }
  return messages;
}

}  // namespace ce::mapi
