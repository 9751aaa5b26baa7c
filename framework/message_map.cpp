/*
 * Decides which map entry takes a message: Matches tests one entry by its kind, and
 * FindMessageEntry tries a map's own entries in order before following its base link. The first
 * match wins, so a class's entry hides a base entry for the same message.
 */
#include "framework/message_map.h"

namespace ce::fw {

bool MessageMapEntry::Matches(const MessageArgs& args) const {
  switch (kind) {
    case EntryKind::Message:
      return args.message == message;
    case EntryKind::RegisteredMessage:
      // A null pointer or a number still 0 matches nothing, so an unregistered entry never catches
      // message 0.
      return registered && *registered != 0 && args.message == *registered;
    case EntryKind::Command: {
      if (args.message != WM_COMMAND) return false;
      UINT id = LOWORD(args.wparam);
      // Menus and accelerators (no control) count as notification code 0.
      UINT notification = args.lparam ? HIWORD(args.wparam) : 0;
      // Only the low 16 bits of code count, since the notification in wparam is a WORD.
      return notification == static_cast<WORD>(code) && id >= first_id && id <= last_id;
    }
    case EntryKind::Notify: {
      if (args.message != WM_NOTIFY || !args.lparam) return false;
      const auto* header = reinterpret_cast<const NMHDR*>(args.lparam);
      UINT id = static_cast<UINT>(header->idFrom);
      return header->code == code && id >= first_id && id <= last_id;
    }
  }
  return false;
}

const MessageMapEntry* FindMessageEntry(const MessageMap& map, const MessageArgs& args) {
  for (const MessageMap* level = &map; level; level = level->base)
    for (const MessageMapEntry& entry : level->entries)
      if (entry.Matches(args)) return &entry;
  return nullptr;
}

}  // namespace ce::fw
