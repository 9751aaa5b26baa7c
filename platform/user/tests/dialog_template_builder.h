// Builds dialog templates in the handheld's binary layout, for tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "ce/user.h"

namespace ce::user::testing {

// TemplateBuilder collects a dialog's style, size and title, then its items, and Build turns them
// into a little-endian byte stream. The header holds the style with DS_SETFONT forced on, a zero
// extended style, the item count, x and y of 0, the size, no menu, the default class, the title,
// then font size 8 and "Tahoma". Each item starts on a 4-byte boundary with its style, a zero
// extended style, its rectangle, its id, 0xFFFF and a class atom, then its text and a zero for
// creation data. The bytes are copied into uint32_t storage so the returned pointer is
// DWORD-aligned. That pointer stays valid until the next Build or until the builder is destroyed.
// Size returns the byte count of the last Build.
class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, short cx, short cy, std::u16string title = u"Dialog") {
    // DS_SETFONT always goes in, because Build always writes the font size and face.
    style_ = style | DS_SETFONT;
    cx_ = cx;
    cy_ = cy;
    title_ = std::move(title);
  }
  // Controls by class atom (0x0080 button ... 0x0085 combo box).
  TemplateBuilder& Item(WORD atom, WORD id, DWORD style, std::u16string text, short x = 4, short y = 4,
                        short cx = 40, short cy = 12) {
    // Every item gets WS_CHILD and WS_VISIBLE on top of its style. Returning *this lets calls be
    // chained.
    items_.push_back({atom, id, static_cast<DWORD>(style | WS_CHILD | WS_VISIBLE), std::move(text), x, y, cx, cy});
    return *this;
  }

  // The template in a DWORD-aligned buffer.
  const DLGTEMPLATE* Build() {
    // Starts from empty, so Build can be called again after more items are added.
    bytes_.clear();
    Dword(style_);
    Dword(0);
    Word(static_cast<WORD>(items_.size()));
    Word(0), Word(0), Word(static_cast<WORD>(cx_)), Word(static_cast<WORD>(cy_));
    Word(0);  // no menu
    Word(0);  // the dialog class
    String(title_);
    Word(8);
    String(u"Tahoma");
    for (const ItemSpec& item : items_) {
      while (bytes_.size() % 4) bytes_.push_back(0);
      Dword(item.style);
      Dword(0);
      Word(static_cast<WORD>(item.x)), Word(static_cast<WORD>(item.y));
      Word(static_cast<WORD>(item.cx)), Word(static_cast<WORD>(item.cy));
      Word(item.id);
      // 0xFFFF marks that a class atom follows instead of a class name.
      Word(0xFFFF);
      Word(item.atom);
      String(item.text);
      Word(0);  // no creation data
    }
    // Rounds up to whole words with a zeroed tail, so 37 bytes become 10 words, or 40 bytes.
    storage_.assign((bytes_.size() + 3) / 4, 0);
    memcpy(storage_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<const DLGTEMPLATE*>(storage_.data());
  }
  size_t Size() const { return bytes_.size(); }

 private:
  struct ItemSpec {
    WORD atom;
    WORD id;
    DWORD style;
    std::u16string text;
    short x, y, cx, cy;
  };
  void Word(WORD value) {
    // Writes the low byte first.
    bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
  }
  void Dword(DWORD value) {
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
  }
  void String(const std::u16string& text) {
    for (char16_t c : text) Word(static_cast<WORD>(c));
    // Ends each string with a zero word.
    Word(0);
  }

  DWORD style_;
  short cx_, cy_;
  std::u16string title_;
  std::vector<ItemSpec> items_;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> storage_;
};

}  // namespace ce::user::testing
