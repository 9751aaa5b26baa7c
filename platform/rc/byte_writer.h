// Little-endian words and zero-terminated UTF-16 strings, the units every resource layout
// is made of.
#pragma once

#include <string_view>
#include <vector>

#include "ce/types.h"

namespace ce::rc {

class ByteWriter {
 public:
  void Byte(BYTE value) { bytes_.push_back(value); }
  void Word(WORD value) {
    bytes_.push_back(static_cast<BYTE>(value & 0xFF));
    bytes_.push_back(static_cast<BYTE>(value >> 8));
  }
  void Dword(DWORD value) {
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
  }
  void String(std::u16string_view text) {
    for (char16_t c : text) Word(static_cast<WORD>(c));
    Word(0);
  }
  void AlignToDword() {
    while (bytes_.size() % 4) bytes_.push_back(0);
  }
  std::vector<BYTE> Take() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
};

}  // namespace ce::rc
