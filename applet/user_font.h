// The user-defined font the font editor keeps: 224 glyph records, one for each code 32-255,
// in one zero-filled block that is also the ".fnt" file, byte for byte, with no header; the
// file's size alone tells font A from font B. Record c starts with c itself when the character
// is defined (0 when not), then the glyph rows from the top, dot 0 in bit 7 of a row's first
// byte.
//
// Plain bytes only: the reader takes files from anywhere, so it is fuzzed on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace applet {

enum class FontKind { A, B };

inline constexpr int kFirstUserCode = 32;
inline constexpr int kUserCodes = 224;

constexpr int GlyphWidth(FontKind kind) { return kind == FontKind::A ? 12 : 8; }
constexpr int GlyphHeight(FontKind kind) { return kind == FontKind::A ? 24 : 16; }
constexpr int RowBytes(FontKind kind) { return kind == FontKind::A ? 2 : 1; }
constexpr int GlyphByteCount(FontKind kind) { return GlyphHeight(kind) * RowBytes(kind); }
constexpr int RecordSize(FontKind kind) { return 1 + GlyphByteCount(kind); }
constexpr int FontFileSize(FontKind kind) { return kUserCodes * RecordSize(kind); }  // 10976, 3808
// What a download can grow to at most: twice the file's size.
constexpr int DownloadCapacity(FontKind kind) { return 2 * FontFileSize(kind); }

struct UserFont {
  FontKind kind = FontKind::A;
  std::vector<uint8_t> block = std::vector<uint8_t>(FontFileSize(FontKind::A), 0);

  static UserFont Empty(FontKind kind);
  // The font a ".fnt" file holds; none unless its size is exactly one of the two.
  static std::optional<UserFont> FromFile(std::span<const uint8_t> bytes);

  bool Defined(int code) const;
  void SetDefined(int code, bool defined);
  std::span<uint8_t> Glyph(int code);
  std::span<const uint8_t> Glyph(int code) const;
};

enum class ResetFirst { No, Yes };
enum class TestPrint { No, Yes };
enum class KanjiPrinter { No, Yes };

// The bytes a download sends: the optional reset of the printer's downloadable font, each
// defined character in ascending order (ESC & k c c and its glyph), and the optional test line
// of all 224 codes followed by a feed of `feed` dots. Empty when there is nothing to send.
std::vector<uint8_t> BuildFontDownload(const UserFont& font, ResetFirst reset, TestPrint test, KanjiPrinter kanji,
                                       uint8_t feed);

}  // namespace applet
