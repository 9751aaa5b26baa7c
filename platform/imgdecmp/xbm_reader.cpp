// X bitmaps: C source text with "#define <name>_width <n>", "#define <name>_height <n>" and
// an array of bytes (or, in the old form, 16-bit words) holding the rows, least significant
// bit first, 1 for black. The text is read whole, up to kMaxXbmText; its header (the text
// before the brace) is at most kMaxXbmHeader.
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "imgdecmp/decoders.h"

namespace ce::imgdecmp {
namespace {

constexpr size_t kMaxXbmText = 16 * 1024 * 1024;

// The text before the values' opening brace; a longer one is no bitmap.
constexpr size_t kMaxXbmHeader = 8 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

struct XbmHeader {
  int64_t width = -1;
  int64_t height = -1;
  bool words = false;  // the old form: 16-bit words
};

// "#define <name>_width <n>" and "_height <n>", one line each, in one pass over the header;
// the first definition of each counts, and one without a number leaves it unknown.
XbmHeader ReadHeader(std::string_view head) {
  XbmHeader header;
  bool width_seen = false, height_seen = false;
  size_t at = 0;
  while (at < head.size()) {
    size_t end = head.find('\n', at);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(at, end - at);
    at = end + 1;
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    constexpr std::string_view kDefine = "#define";
    if (line.substr(i, kDefine.size()) != kDefine) continue;
    i += kDefine.size();
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t name = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    std::string_view word = line.substr(name, i - name);
    int64_t* target = nullptr;
    if (word.ends_with("_width") && !width_seen) {
      width_seen = true;
      target = &header.width;
    } else if (word.ends_with("_height") && !height_seen) {
      height_seen = true;
      target = &header.height;
    } else {
      continue;
    }
    while (i < line.size() && IsBlank(line[i])) ++i;
    int64_t value = 0;
    size_t digits = i;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
      value = value * 10 + (line[i] - '0');
      if (value > INT32_MAX) break;
    }
    if (i > digits && value <= INT32_MAX) *target = value;
  }
  header.words = head.find("short") != std::string_view::npos;
  return header;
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
  size_t open = std::string_view(text).substr(0, kMaxXbmHeader).find('{');
  if (open == std::string::npos) return Error{ERROR_INVALID_DATA};
  XbmHeader header = ReadHeader(std::string_view(text.data(), open));
  int64_t width = header.width, height = header.height;
  if (width < 0 || height < 0) return Error{ERROR_INVALID_DATA};
  CE_TRY_STATUS(CheckPictureSize(width, height));
  bool words = header.words;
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
