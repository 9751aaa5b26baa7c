/*
 * Gives UserFont access to its records and builds the byte stream that downloads the defined
 * characters to the printer. Every accessor first checks the code against 32-255, then indexes the
 * record at (code - 32) times the record size, whose first byte marks the character as defined and
 * whose glyph follows; BuildFontDownload reads glyph bytes only through Defined and Glyph.
 */
#include "applet/user_font.h"

namespace applet {
namespace {

constexpr uint8_t ESC = 0x1B, FS = 0x1C, GS = 0x1D;

// Font B records are 17 bytes, so code 65 starts at (65 - 32) * 17 = 561.
size_t RecordAt(FontKind kind, int code) { return size_t(code - kFirstUserCode) * RecordSize(kind); }
bool InRange(int code) { return code >= kFirstUserCode && code < kFirstUserCode + kUserCodes; }

}  // namespace

UserFont UserFont::Empty(FontKind kind) {
  UserFont font;
  font.kind = kind;
  font.block.assign(FontFileSize(kind), 0);
  return font;
}

// The two file sizes differ, so at most one kind matches; the bytes are taken as they are, and a
// record whose first byte is not its code just reads as undefined.
std::optional<UserFont> UserFont::FromFile(std::span<const uint8_t> bytes) {
  for (FontKind kind : {FontKind::A, FontKind::B}) {
    if (bytes.size() != size_t(FontFileSize(kind))) continue;
    UserFont font;
    font.kind = kind;
    font.block.assign(bytes.begin(), bytes.end());
    return font;
  }
  return std::nullopt;
}

bool UserFont::Defined(int code) const { return InRange(code) && block[RecordAt(kind, code)] == code; }

void UserFont::SetDefined(int code, bool defined) {
  if (InRange(code)) block[RecordAt(kind, code)] = defined ? uint8_t(code) : 0;
}

std::span<uint8_t> UserFont::Glyph(int code) {
  if (!InRange(code)) return {};
  return std::span<uint8_t>(block).subspan(RecordAt(kind, code) + 1, GlyphByteCount(kind));
}

std::span<const uint8_t> UserFont::Glyph(int code) const {
  if (!InRange(code)) return {};
  return std::span<const uint8_t>(block).subspan(RecordAt(kind, code) + 1, GlyphByteCount(kind));
}

std::vector<uint8_t> BuildFontDownload(const UserFont& font, ResetFirst reset, TestPrint test, KanjiPrinter kanji,
                                       uint8_t feed) {
  const bool a = font.kind == FontKind::A;
  std::vector<uint8_t> out;
  out.reserve(DownloadCapacity(font.kind));
  // Font A uses parameters 0x30 and 0x32, font B 0x31 and 0x33, and later ESC ! 0 or 1.
  if (reset == ResetFirst::Yes) out.insert(out.end(), {ESC, '&', uint8_t(a ? 0x30 : 0x31)});
  for (int code = kFirstUserCode; code < kFirstUserCode + kUserCodes; ++code) {
    if (!font.Defined(code)) continue;
    out.insert(out.end(), {ESC, '&', uint8_t(a ? 0x32 : 0x33), uint8_t(code), uint8_t(code)});
    std::span<const uint8_t> glyph = font.Glyph(code);
    out.insert(out.end(), glyph.begin(), glyph.end());
  }
  if (test == TestPrint::Yes) {
    // Feed 34 dots, user-defined characters on, no rotation, not upside down, no character
    // spacing, left margin 0, line spacing 0, the font.
    out.insert(out.end(), {ESC, 'J', 0x22, ESC, '%', 0x01, ESC, 'V', 0x00, ESC, '{', 0x00, ESC, ' ', 0x00, GS, 'L',
                           0x00, 0x00, ESC, '3', 0x00, ESC, '!', uint8_t(a ? 0 : 1)});
    if (kanji == KanjiPrinter::Yes) out.insert(out.end(), {FS, '.', FS, 'C', 0x00});
    // All 224 codes, 0x20 to 0xFF, one byte each, then a line feed and the final feed.
    for (int code = 0x20; code <= 0xFF; ++code) out.push_back(uint8_t(code));
    out.insert(out.end(), {0x0A, ESC, 'J', feed});
  }
  return out;
}

}  // namespace applet
