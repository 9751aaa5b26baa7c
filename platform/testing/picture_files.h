// Picture files that tests feed to decoders, made in memory.
#pragma once

#include <cstddef>
#include <vector>

#include "ce/types.h"

namespace ce::testing {

// Puts a little-endian 32-bit number at `at`, as the BMP headers hold them.
inline void PutDword(std::vector<BYTE>& bytes, size_t at, DWORD value) {
  for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<BYTE>(value >> (8 * i));
}

// A 24-bit BMP file, 3 x 2, bottom-up: red, green, blue over white, black, grey.
inline std::vector<BYTE> SmallBmp() {
  std::vector<BYTE> b(14 + 40 + 2 * 12, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutDword(b, 2, static_cast<DWORD>(b.size()));
  PutDword(b, 10, 54);
  PutDword(b, 14, 40);
  PutDword(b, 18, 3);
  PutDword(b, 22, 2);
  b[26] = 1;
  b[28] = 24;
  const BYTE rows[2][9] = {{255, 255, 255, 0, 0, 0, 128, 128, 128}, {0, 0, 255, 0, 255, 0, 255, 0, 0}};
  for (size_t r = 0; r < 2; ++r)
    for (size_t i = 0; i < 9; ++i) b[54 + r * 12 + i] = rows[r][i];
  return b;
}

}  // namespace ce::testing
