// X bitmaps: C source text with "#define <name>_width <n>", "#define <name>_height <n>" and
// an array of bytes (or, in the old form, 16-bit words) holding the rows, least significant
// bit first, 1 for black. The text is read whole, up to kMaxXbmText.
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "imgdecmp/decoders.h"

namespace ce::imgdecmp {
namespace {

constexpr size_t kMaxXbmText = 16 * 1024 * 1024;

// The number after "#define <name><suffix>", or -1.
int64_t DefinedNumber(std::string_view text, std::string_view suffix) {
  size_t at = 0;
  while ((at = text.find("#define", at)) != std::string_view::npos) {
    at += 7;
    size_t name = text.find_first_not_of(" \t", at);
    if (name == std::string_view::npos) return -1;
    size_t name_end = text.find_first_of(" \t\r\n", name);
    if (name_end == std::string_view::npos) return -1;
    std::string_view word = text.substr(name, name_end - name);
    if (word.size() < suffix.size() || word.substr(word.size() - suffix.size()) != suffix) continue;
    size_t digits = text.find_first_not_of(" \t", name_end);
    if (digits == std::string_view::npos || !std::isdigit(static_cast<unsigned char>(text[digits]))) return -1;
    int64_t value = 0;
    for (; digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])); ++digits) {
      value = value * 10 + (text[digits] - '0');
      if (value > INT32_MAX) return -1;
    }
    return value;
  }
  return -1;
}

// The values between the braces, as numbers of up to 16 bits; none for damaged text.
bool ReadValues(std::string_view text, size_t wanted, std::vector<unsigned>& values) {
  size_t open = text.find('{');
  if (open == std::string_view::npos) return false;
  size_t at = open + 1;
  while (values.size() < wanted) {
    while (at < text.size() && (std::isspace(static_cast<unsigned char>(text[at])) || text[at] == ',')) ++at;
    if (at >= text.size() || text[at] == '}') return false;
    unsigned base = 10;
    if (text[at] == '0' && at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X')) {
      base = 16;
      at += 2;
    }
    size_t start = at;
    unsigned value = 0;
    while (at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]))) {
      char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
      unsigned digit = std::isdigit(static_cast<unsigned char>(c)) ? unsigned(c - '0') : unsigned(c - 'a' + 10);
      if (digit >= base) return false;
      value = value * base + digit;
      if (value > 0xFFFF) return false;
      ++at;
    }
    // A number that the text's end cuts off may be missing digits.
    if (at == start || at >= text.size()) return false;
    values.push_back(value);
  }
  return true;
}

}  // namespace

Result<Picture> ReadXbm(ImageStream& stream) {
  std::string text;
  char chunk[4096];
  for (;;) {
    size_t got = stream.Read(chunk, sizeof chunk);
    text.append(chunk, got);
    if (got < sizeof chunk) break;
    if (text.size() > kMaxXbmText) return Error{ERROR_NOT_ENOUGH_MEMORY};
  }
  size_t open = text.find('{');
  if (open == std::string::npos) return Error{ERROR_INVALID_DATA};
  std::string_view head(text.data(), open);
  int64_t width = DefinedNumber(head, "_width");
  int64_t height = DefinedNumber(head, "_height");
  if (width < 0 || height < 0) return Error{ERROR_INVALID_DATA};
  CE_TRY_STATUS(CheckPictureSize(width, height));
  bool words = head.find("short") != std::string_view::npos;
  size_t bits_per_value = words ? 16 : 8;
  size_t values_per_row = (static_cast<size_t>(width) + bits_per_value - 1) / bits_per_value;
  size_t wanted = values_per_row * static_cast<size_t>(height);
  // Each value takes at least two characters of text: a text shorter than that is cut short,
  // whatever its header claims, and is refused before the pixels are made.
  if (wanted > (text.size() - open) / 2) return Error{ERROR_INVALID_DATA};
  std::vector<unsigned> values;
  values.reserve(wanted);
  if (!ReadValues(std::string_view(text).substr(open), wanted, values)) return Error{ERROR_INVALID_DATA};

  Picture picture = CE_TRY(MakePicture(width, height));
  for (int y = 0; y < picture.height; ++y) {
    uint8_t* out = picture.Row(y);
    for (int x = 0; x < picture.width; ++x, out += 4) {
      unsigned value = values[static_cast<size_t>(y) * values_per_row + static_cast<size_t>(x) / bits_per_value];
      if ((value >> (static_cast<size_t>(x) % bits_per_value)) & 1) out[0] = out[1] = out[2] = 0;
    }
  }
  return picture;
}

}  // namespace ce::imgdecmp
