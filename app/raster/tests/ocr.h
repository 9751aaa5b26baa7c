// Reading printed paper back with tesseract (Debian's tesseract-ocr): what a person would
// read off the receipt.
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vostrel::testing {

// The words tesseract reads in a PNG, as one text; empty when it cannot run.
inline std::string ReadPaper(const std::filesystem::path& png) {
  const std::string command = "tesseract '" + png.string() + "' stdout --psm 6 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  std::array<char, 512> chunk{};
  while (size_t got = fread(chunk.data(), 1, chunk.size(), pipe)) text.append(chunk.data(), got);
  pclose(pipe);
  return text;
}

}  // namespace vostrel::testing
