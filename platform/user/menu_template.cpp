// RT_MENU templates, standard (version 0) and extended (version 1), read with every length
// checked: a damaged template gives no menu.
#include <string>

#include "kernel/resource_registry.h"
#include "user/menu.h"

namespace ce::user {
namespace {

// Caps applied while reading: submenu nesting depth, items in one menu, and UTF-16 units in one
// string (not counting its terminator).
constexpr int kMaxDepth = 16;
constexpr size_t kMaxItemsPerMenu = 1024;
constexpr size_t kMaxText = 1024;

// A little-endian cursor over a bounded buffer; each read fails rather than run past `size_`.
// Example: bytes 0x34 0x12 read as the word 0x1234.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Word(WORD* out) {
    if (pos_ + 2 > size_) return false;
    *out = static_cast<WORD>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool Dword(DWORD* out) {
    WORD low, high;
    if (!Word(&low) || !Word(&high)) return false;
    *out = low | (static_cast<DWORD>(high) << 16);
    return true;
  }
  // Reads UTF-16 units up to a zero unit. Fails at the end of the data or past kMaxText units.
  bool String(std::u16string* out) {
    out->clear();
    for (;;) {
      WORD ch;
      if (!Word(&ch)) return false;
      if (!ch) return true;
      if (out->size() >= kMaxText) return false;
      out->push_back(static_cast<char16_t>(ch));
    }
  }
  bool Skip(size_t count) {
    if (pos_ + count > size_) return false;
    pos_ += count;
    return true;
  }
  // Alignment counts from the start of the buffer: position 6 skips 2 bytes, position 8 skips
  // none.
  bool AlignDword() { return Skip((4 - pos_ % 4) % 4); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Keeps every handle made so far, to be destroyed when the template turns out damaged.
struct Building {
  HMENU root = nullptr;
  ~Building() {
    if (root) DestroyMenuTree(root);
  }
  // Hands out the finished root and leaves nothing for the destructor to free.
  HMENU Release() {
    HMENU menu = root;
    root = nullptr;
    return menu;
  }
};

// Items are read until one carries MF_END. A popup entry has no id, only text, and its own items
// follow at once, read recursively one level deeper. Other entries hold an id word, then text.
bool ReadStandardLevel(Reader& in, Menu& menu, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    WORD flags;
    if (!in.Word(&flags)) return false;
    MenuItem item;
    // Only the listed state and type bits are kept; MF_POPUP and MF_END are not stored.
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
    item.type = flags & (MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY | MF_OWNERDRAW | MF_BITMAP);
    if (flags & MF_POPUP) {
      if (!in.String(&item.text)) return false;
      auto sub = NewMenu(true);
      if (!sub) return false;
      item.submenu = *sub;
      // A popup item's id has all bits set.
      item.id = static_cast<UINT>(-1);
      menu.items.push_back(item);  // owned from here: destroyed with the root on failure
      if (!ReadStandardLevel(in, *FindMenu(*sub), depth + 1)) return false;
    } else {
      WORD id;
      if (!in.Word(&id) || !in.String(&item.text)) return false;
      item.id = id;
      // An entry with zero flags, zero id and empty text becomes a separator.
      if (!flags && !id && item.text.empty()) item.type |= MFT_SEPARATOR;
      menu.items.push_back(item);
    }
    // The count is checked after each push, so a level may hold kMaxItemsPerMenu items and one
    // more fails the template.
    if (menu.items.size() > kMaxItemsPerMenu) return false;
    if (flags & MF_END) return true;
  }
}

// Every item starts on a 4-byte boundary and holds type, state and id dwords, a resinfo word and
// text. When the low bit of resinfo is set, an aligned help-id dword follows (read but not kept)
// and then the submenu's items. MF_END in resinfo ends the level.
bool ReadExtendedLevel(Reader& in, Menu& menu, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    DWORD type, state, id;
    WORD resinfo;
    MenuItem item;
    if (!in.AlignDword() || !in.Dword(&type) || !in.Dword(&state) || !in.Dword(&id) || !in.Word(&resinfo) ||
        !in.String(&item.text))
      return false;
    item.type = type;
    item.state = state;
    item.id = id;
    if (resinfo & 0x01) {
      DWORD help_id;
      if (!in.AlignDword() || !in.Dword(&help_id)) return false;
      auto sub = NewMenu(true);
      if (!sub) return false;
      item.submenu = *sub;
      menu.items.push_back(item);
      if (!ReadExtendedLevel(in, *FindMenu(*sub), depth + 1)) return false;
    } else {
      menu.items.push_back(item);
    }
    if (menu.items.size() > kMaxItemsPerMenu) return false;
    if (resinfo & MF_END) return true;
  }
}

}  // namespace

// The header holds a version word and an offset word. Version 0 skips `offset` bytes after the
// header. In version 1 the offset includes the help-id dword, so it must be at least 4; offset 4
// starts the items at byte 8. Any other version fails, and on every failure `building` destroys
// the partly built tree.
Result<HMENU> ParseMenuTemplate(const uint8_t* data, size_t size) {
  if (!data) return Error{ERROR_INVALID_PARAMETER};
  Reader in(data, size);
  WORD version, offset;
  if (!in.Word(&version) || !in.Word(&offset)) return Error{ERROR_INVALID_DATA};
  Building building;
  auto root = NewMenu(false);
  if (!root) return root;
  building.root = *root;
  Menu& menu = *FindMenu(*root);
  bool ok = false;
  if (version == 0) {
    ok = in.Skip(offset) && ReadStandardLevel(in, menu, 0);
  } else if (version == 1) {
    DWORD help_id;
    ok = offset >= 4 && in.Dword(&help_id) && in.Skip(offset - 4) && ReadExtendedLevel(in, menu, 0);
  }
  if (!ok) return Error{ERROR_INVALID_DATA};
  return building.Release();
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

// Resource type 4 is RT_MENU. Every failure sets the error and returns null.
extern "C" HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
  ResourceId name(lpMenuName);
  if (!name.valid()) return Fail<HMENU>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  auto bytes = FindResourceBytes(reinterpret_cast<HMODULE>(hInstance), ResourceId(4), name);
  if (!bytes) return Fail<HMENU>(bytes.code(), nullptr);
  auto menu = ParseMenuTemplate(bytes->data(), bytes->size());
  if (!menu) return Fail<HMENU>(menu.code(), nullptr);
  return *menu;
}

extern "C" HMENU LoadMenuIndirectW(const void* lpMenuTemplate) {
  // The caller's memory has no stated size: the reader stops at the template's end marks,
  // and never reads past what a menu may hold.
  auto menu = ParseMenuTemplate(static_cast<const uint8_t*>(lpMenuTemplate), 64 * 1024);
  if (!menu) return Fail<HMENU>(menu.code(), nullptr);
  return *menu;
}
