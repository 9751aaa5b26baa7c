// Dialog templates in the handheld's binary layout, for the framework's tests: controls by
// predefined class atom or by class name.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ce/user.h"

namespace ce::fw::testing {

inline constexpr WORD kButtonAtom = 0x0080;
inline constexpr WORD kEditAtom = 0x0081;
inline constexpr WORD kStaticAtom = 0x0082;

// Collects item specs. Build then writes the header and every item into one byte buffer.
class TemplateBuilder {
 public:
  explicit TemplateBuilder(std::u16string title = u"Dialog", short cx = 160, short cy = 165)
      : title_(std::move(title)), cx_(cx), cy_(cy) {}

  TemplateBuilder& Item(WORD atom, WORD id, DWORD style, std::u16string text = {}) {
    items_.push_back({atom, {}, id, style, std::move(text)});
    return *this;
  }
  TemplateBuilder& Item(std::u16string class_name, WORD id, DWORD style, std::u16string text = {}) {
    // Atom 0 marks an item named by its class name instead of an atom.
    items_.push_back({0, std::move(class_name), id, style, std::move(text)});
    return *this;
  }

  const DLGTEMPLATE* Build() {
    // Cleared so that repeated Build or Bytes calls give the same bytes instead of appending.
    bytes_.clear();
    // DS_SETFONT means the point size and face name follow the title.
    Dword(DS_SETFONT | WS_POPUP | WS_CAPTION);
    Dword(0);
    Word(static_cast<WORD>(items_.size()));
    // x and y are 0, followed by the width and height.
    Word(0), Word(0), Word(static_cast<WORD>(cx_)), Word(static_cast<WORD>(cy_));
    Word(0);  // no menu
    Word(0);  // the dialog class
    String(title_);
    Word(8);
    String(u"Tahoma");
    // Items stack 14 units apart from y 4, so the first three land at 4, 18 and 32.
    short y = 4;
    for (const Spec& item : items_) {
      while (bytes_.size() % 4) bytes_.push_back(0);
      Dword(item.style | WS_CHILD | WS_VISIBLE);
      Dword(0);
      Word(4), Word(static_cast<WORD>(y)), Word(100), Word(12);
      y = static_cast<short>(y + 14);
      Word(item.id);
      if (item.atom) {
        // 0xFFFF says an atom follows instead of a class name.
        Word(0xFFFF);
        Word(item.atom);
      } else {
        String(item.class_name);
      }
      String(item.text);
      Word(0);  // no creation data
    }
    // Copies into uint32_t storage so the returned pointer is 4-byte aligned. For example, 45
    // bytes round up to 12 words. The pointer stays valid until the next Build or the builder's
    // destruction.
    storage_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(storage_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<const DLGTEMPLATE*>(storage_.data());
  }
  // The built template as bytes, for a resource table.
  std::vector<BYTE> Bytes() {
    Build();
    return std::vector<BYTE>(bytes_.begin(), bytes_.end());
  }

 private:
  struct Spec {
    WORD atom;
    std::u16string class_name;
    WORD id;
    DWORD style;
    std::u16string text;
  };
  // Little-endian: low byte first.
  void Word(WORD value) {
    bytes_.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(value >> 8));
  }
  void Dword(DWORD value) {
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
  }
  // UTF-16 code units followed by a zero terminator.
  void String(const std::u16string& text) {
    for (char16_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }

  std::u16string title_;
  short cx_, cy_;
  std::vector<Spec> items_;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> storage_;
};

}  // namespace ce::fw::testing
