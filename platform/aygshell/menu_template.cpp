/*
 * Parses a handheld menu template into a tree of Menu objects and gives each menu of the tree a
 * handle. TemplateReader walks the bytes with one cursor, checking the header and then recursing
 * through Level for each popup, with one item counter shared by the whole tree. GiveHandles
 * registers menus only after the whole template has parsed, so a damaged template leaves no
 * handles behind.
 */
#include "aygshell/menu_template.h"

namespace ce::aygshell {
namespace {

// Level fails once depth exceeds this, so the top level at depth 0 plus eight nested popup levels
// are accepted.
constexpr int kMaxDepth = 8;
constexpr size_t kMaxItems = 1024;
constexpr size_t kMaxText = 256;

class TemplateReader {
 public:
  explicit TemplateReader(std::span<const BYTE> bytes) : bytes_(bytes) {}

  // Little-endian: the bytes 0x10 0x00 give 0x0010, which is kMenuItemPopup.
  bool Word(WORD* value) {
    if (at_ + 2 > bytes_.size()) return false;
    *value = static_cast<WORD>(bytes_[at_] | (bytes_[at_ + 1] << 8));
    at_ += 2;
    return true;
  }
  bool Skip(size_t count) {
    if (at_ + count > bytes_.size()) return false;
    at_ += count;
    return true;
  }
  // Reads up to and including the zero terminator; text longer than kMaxText characters, or text
  // that runs out of bytes before its terminator, fails.
  bool Text(std::u16string* text) {
    for (WORD c; Word(&c);) {
      if (c == 0) return true;
      if (text->size() >= kMaxText) return false;
      text->push_back(static_cast<char16_t>(c));
    }
    return false;
  }

  // The items of one level, up to and with the one marked MF_END.
  bool Level(Menu& menu, int depth) {
    if (depth > kMaxDepth) return false;
    for (;;) {
      // The counter is shared across every level, so this limit bounds the whole tree rather than
      // one menu.
      if (++items_ > kMaxItems) return false;
      MenuItem item;
      if (!Word(&item.flags)) return false;
      // Popup items carry no command word, so their id stays 0.
      if (!(item.flags & kMenuItemPopup) && !Word(&item.id)) return false;
      if (!Text(&item.text)) return false;
      if (item.flags & kMenuItemPopup) {
        item.popup = std::make_shared<Menu>();
        if (!Level(*item.popup, depth + 1)) return false;
      }
      bool last = (item.flags & kMenuItemEnd) != 0;
      // MF_END is stripped once used, so stored flags describe only the item; every level holds at
      // least one item because an item is read before the end mark is checked.
      item.flags &= static_cast<WORD>(~kMenuItemEnd);
      menu.items.push_back(std::move(item));
      if (last) return true;
    }
  }

 private:
  std::span<const BYTE> bytes_;
  size_t at_ = 0;
  size_t items_ = 0;
};

void GiveHandles(const std::shared_ptr<Menu>& menu) {
  menu->handle = ToHandle<HMENU>(HandleTable::Instance().Insert(HandleKind::Menu, menu));
  for (const MenuItem& item : menu->items)
    if (item.popup) GiveHandles(item.popup);
}

}  // namespace

Result<std::shared_ptr<Menu>> ReadMenuTemplate(std::span<const BYTE> bytes) {
  TemplateReader reader(bytes);
  WORD version = 0;
  WORD header_size = 0;
  if (!reader.Word(&version) || !reader.Word(&header_size) || version != 0 ||
      !reader.Skip(header_size))
    return Error{ERROR_INVALID_DATA};
  auto menu = std::make_shared<Menu>();
  if (!reader.Level(*menu, 0)) return Error{ERROR_INVALID_DATA};
  GiveHandles(menu);
  return menu;
}

void ReleaseMenuHandles(const Menu& menu) {
  HandleTable::Instance().Remove(menu.handle, HandleKind::Menu);
  for (const MenuItem& item : menu.items)
    if (item.popup) ReleaseMenuHandles(*item.popup);
}

std::shared_ptr<Menu> LookupMenu(HMENU handle) {
  return HandleTable::Instance().Lookup<Menu>(handle, HandleKind::Menu);
}

std::shared_ptr<Menu> SubMenuAt(const Menu& menu, size_t position) {
  return position < menu.items.size() ? menu.items[position].popup : nullptr;
}

}  // namespace ce::aygshell
