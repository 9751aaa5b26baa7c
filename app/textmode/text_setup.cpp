/*
 * Builds the printer command bytes for a text-formatting setting. The Kanji flag is learnt from
 * the printer first if it is still unknown. The font choice, together with that flag, decides
 * which Kanji commands, downloadable-character command and Kanji print-mode commands are included.
 * The remaining commands encode margins, width, line spacing, character set, print mode, spacing
 * and an optional tab list in a fixed order. The profile overload only reads the settings and
 * delegates.
 */
#include "app/textmode/text_setup.h"

#include <cassert>

namespace vostrel {

namespace {

constexpr BYTE ESC = 0x1B;
constexpr BYTE FS = 0x1C;
constexpr BYTE GS = 0x1D;

// Print mode bits of ESC ! and of FS !.
constexpr BYTE kModeFontB = 0x01;
constexpr BYTE kModeBold = 0x08;
constexpr BYTE kModeDoubleHeight = 0x10;
constexpr BYTE kModeDoubleWidth = 0x20;
constexpr BYTE kModeUnderline = 0x80;
constexpr BYTE kKanjiModeDoubleWidth = 0x04;
constexpr BYTE kKanjiModeDoubleHeight = 0x08;
constexpr BYTE kKanjiModeUnderline = 0x80;

// The underline thickness used by both ESC - and FS -.
constexpr BYTE kUnderlineDots = 2;

// Every parameter is the low 8 bits of its value.
BYTE Low(DWORD value) { return static_cast<BYTE>(value & 0xFF); }

// Collects the block in order; Take moves the bytes out and leaves the block empty.
class CommandBlock {
 public:
  void Add(std::initializer_list<BYTE> bytes) { bytes_.insert(bytes_.end(), bytes); }
  void Add(BYTE byte) { bytes_.push_back(byte); }
  std::vector<BYTE> Take() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
};

void LearnKanjiFlag(KanjiFlag& kanji, const TextSetupPrinter& printer) {
  // Nothing is asked when the flag is known or no callback was given. A printer that returns no
  // record leaves the flag unknown, so the next block asks again.
  if (kanji.known || !printer.get_printer_info) return;
  if (std::optional<PrinterInfo> info = printer.get_printer_info()) kanji.Learn(*info);
}

}  // namespace

std::vector<BYTE> EncodeTextSetup(const TextFormatSettings& settings, KanjiFlag& kanji,
                                  const TextSetupPrinter& printer) {
  LearnKanjiFlag(kanji, printer);
  const bool has_kanji = kanji.HasKanji();
  const DWORD font = settings.font;
  // Any font value above 3 counts as Japanese, so unknown values such as 7 take the Kanji path as
  // well.
  const bool japanese = font > static_cast<DWORD>(PrinterFont::kDownloadableB);
  const bool font_b = font == static_cast<DWORD>(PrinterFont::kFontB) ||
                      font == static_cast<DWORD>(PrinterFont::kDownloadableB);
  CommandBlock block;

  // Kanji mode on (code system 1) for the Japanese font, else off (code system 0).
  if (has_kanji) {
    // Both Kanji commands are sent only to a Kanji printer; other printers get neither.
    if (japanese)
      block.Add({FS, '&', FS, 'C', 1});
    else
      block.Add({FS, '.', FS, 'C', 0});
  }
  // The downloadable fonts are the user-defined characters.
  if (!japanese) {
    bool downloadable = font == static_cast<DWORD>(PrinterFont::kDownloadableA) ||
                        font == static_cast<DWORD>(PrinterFont::kDownloadableB);
    // ESC % selects the user-defined characters (1) or the resident ones (0) for the non-Japanese
    // fonts.
    block.Add({ESC, '%', BYTE(downloadable ? 1 : 0)});
  }
  // No rotation, no upside-down printing.
  block.Add({ESC, 'V', 0, ESC, '{', 0});
  block.Add({ESC, '-', kUnderlineDots});
  if (has_kanji) block.Add({FS, '-', kUnderlineDots});
  // The value is split into two bytes, low byte first; for example, width 384 gives 0x80, 0x01.
  // Bits above 16 are dropped.
  block.Add({GS, 'L', Low(settings.left_position), Low(settings.left_position >> 8)});
  block.Add({GS, 'W', Low(settings.width), Low(settings.width >> 8)});
  // Height 34 selects the printer's default spacing with ESC 2. Any other height goes as one byte
  // with ESC 3, so 300 would become 44.
  if (settings.height == kDefaultLineHeight)
    block.Add({ESC, '2'});
  else
    block.Add({ESC, '3', Low(settings.height)});
  block.Add({ESC, 'R', Low(settings.charset)});

  // Example: Font B with bold and underline gives 0x01 | 0x08 | 0x80 = 0x89.
  BYTE mode = font_b ? kModeFontB : 0;
  if (settings.bold) mode |= kModeBold;
  if (settings.double_height) mode |= kModeDoubleHeight;
  if (settings.double_width) mode |= kModeDoubleWidth;
  if (settings.underline) mode |= kModeUnderline;
  block.Add({ESC, '!', mode, ESC, ' ', Low(settings.space)});

  // FS ! and FS S go only for the Japanese font on a Kanji printer. FS S carries the left Kanji
  // spacing and then the right character spacing.
  if (has_kanji && japanese) {
    BYTE kanji_mode = 0;
    if (settings.double_width) kanji_mode |= kKanjiModeDoubleWidth;
    if (settings.double_height) kanji_mode |= kKanjiModeDoubleHeight;
    if (settings.underline) kanji_mode |= kKanjiModeUnderline;
    block.Add({FS, '!', kanji_mode, FS, 'S', Low(settings.left_space), Low(settings.space)});
  }

  // A tab list of another length is no list: the printer keeps its own stops.
  if (settings.tabulators && settings.tabulators->size() == kTabListSize) {
    block.Add({ESC, 'D'});
    for (BYTE stop : *settings.tabulators) {
      // The stops go up to the first zero, and the trailing 0 ends ESC D. A full list is therefore
      // ESC D, 32 stops and 0, which is 35 bytes.
      if (stop == 0) break;
      block.Add(stop);
    }
    block.Add(0);
  }

  std::vector<BYTE> bytes = block.Take();
  // The longest block is 79 bytes: the Kanji printer with the Japanese font, ESC 3 and the full
  // tab list. The check runs only in debug builds.
  assert(bytes.size() <= kLongestTextSetup);
  return bytes;
}

std::vector<BYTE> EncodeTextSetup(const ce::fw::Profile& profile, KanjiFlag& kanji,
                                  const TextSetupPrinter& printer) {
  // The settings are read from the profile again on every call.
  return EncodeTextSetup(ReadTextFormatSettings(profile), kanji, printer);
}

}  // namespace vostrel
