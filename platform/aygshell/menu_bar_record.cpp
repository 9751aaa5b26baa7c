/*
 * Reads a menu-bar record. Word 0 names the menu, word 1 gives the button count, and seven
 * little-endian words follow for each button. Example: two buttons need 4 + 2 * 14 = 32 bytes, and
 * button 1 starts at word 9.
 */
#include "aygshell/menu_bar_record.h"

namespace ce::aygshell {
namespace {

constexpr size_t kWordsPerButton = 7;

WORD WordAt(std::span<const BYTE> bytes, size_t index) {
  return static_cast<WORD>(bytes[index * 2] | (bytes[index * 2 + 1] << 8));
}

}  // namespace

Result<MenuBarRecord> ParseMenuBarRecord(std::span<const BYTE> bytes) {
  if (bytes.size() < 4) return Error{ERROR_INVALID_DATA};
  MenuBarRecord record;
  record.menu_id = WordAt(bytes, 0);
  size_t count = WordAt(bytes, 1);
  if (count > kMaxMenuBarButtons || bytes.size() < 4 + count * kWordsPerButton * 2)
    return Error{ERROR_INVALID_DATA};
  for (size_t i = 0; i < count; ++i) {
    size_t at = 2 + i * kWordsPerButton;
    MenuBarButtonRecord button;
    button.image = static_cast<SHORT>(WordAt(bytes, at));
    button.command = WordAt(bytes, at + 1);
    button.state = static_cast<BYTE>(WordAt(bytes, at + 2));
    button.style = static_cast<BYTE>(WordAt(bytes, at + 3));
    button.string_id = WordAt(bytes, at + 4);
    // Word 5 of each button is skipped.
    button.popup = WordAt(bytes, at + 6);
    record.buttons.push_back(button);
  }
  return record;
}

}  // namespace ce::aygshell
