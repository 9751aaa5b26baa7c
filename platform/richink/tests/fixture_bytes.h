// The rich-ink tests' inputs: committed fixtures read whole, and small files put together
// field by field (little-endian) where a case needs values no real file would have.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ce/types.h"

namespace ce::richink {

inline const std::filesystem::path kFixtures = std::filesystem::path(CE_GOLDEN_DIR).parent_path() / "fixtures";

inline std::vector<BYTE> FixtureBytes(const char* name) {
  std::ifstream in(kFixtures / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ByteWriter {
  std::vector<BYTE> bytes;
  ByteWriter& U8(uint32_t value) {
    bytes.push_back(static_cast<BYTE>(value));
    return *this;
  }
  ByteWriter& U16(uint32_t value) { return U8(value).U8(value >> 8); }
  ByteWriter& U32(uint32_t value) { return U16(value).U16(value >> 16); }
  ByteWriter& Text(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  ByteWriter& Utf16(const std::u16string& text) {
    for (char16_t c : text) U16(c);
    return *this;
  }
};

}  // namespace ce::richink
