/*
 * Turns a host's byte stream into printer actions: Feed hands bytes to StepAll, which calls Step
 * until a command is incomplete, and Step sends each first byte to StepEsc, StepGs, StepFs or
 * StepText, each returning how many bytes the command took or 0 to wait for more. Bytes of an
 * incomplete command stay in pending_, while Skip lets long unsupported commands flow through by
 * counting down skipping_. Text, images and feeds go to layout_ and paper_; lasting settings
 * change only state_, a copy of the stored state, through UpdateState, and ApplyStateChanges lays
 * the job's differences over the store when the job ends. GS ( L / GS 8 L function 112 fills
 * graphics_, which stays until function 2 or 50 prints and empties it.
 */
#include "driver/virtual/interpreter.h"

#include <algorithm>
#include <optional>
#include <string>

#include "driver/virtual/barcode.h"
#include "driver/virtual/logo.h"
#include "driver/virtual/raster.h"

namespace orb60 {
namespace {

constexpr uint8_t ESC = 0x1B, FS = 0x1C, GS = 0x1D, DLE = 0x10;

// Parameters given either as a number or as its digit character.
int Digit(uint8_t n) { return n >= '0' && n <= '9' ? n - '0' : n; }
// Such a parameter that chooses one of 0 to `last`; nothing for any other value.
std::optional<int> DigitUpTo(uint8_t n, int last) {
  // Both 1 and '1' become 1; any other byte keeps its value, so 'A' (65) stays 65 and fails the
  // range check below.
  int digit = Digit(n);
  if (digit < 0 || digit > last) return std::nullopt;
  return digit;
}

// ESC - and FS -: 1 or 2 underlines that many dots thick, anything else ends the underline.
void SetUnderline(uint8_t n, bool& underline, int& thickness) {
  // The thickness is kept when the underline is turned off, so a later ESC - 1 or FS - 1 replaces
  // it but ESC ! bit 7 reuses the last one.
  int dots = Digit(n);
  underline = dots == 1 || dots == 2;
  if (underline) thickness = dots;
}

// Each step returns how many bytes its command takes, 0 while the command has not all arrived.
size_t Take(std::span<const uint8_t> rest, size_t length) { return rest.size() < length ? 0 : length; }

// A command of two bytes and one parameter byte, applied once it has arrived.
template <class Apply>
size_t WithByte(std::span<const uint8_t> rest, Apply&& apply) {
  // Returning 0 without calling apply lets the same command be stepped again, whole, once more
  // bytes arrive, so apply runs exactly once.
  if (rest.size() < 3) return 0;
  apply(rest[2]);
  return 3;
}

// A command of two bytes and a 16-bit parameter, low byte first.
template <class Apply>
size_t WithWord(std::span<const uint8_t> rest, Apply&& apply) {
  if (rest.size() < 4) return 0;
  // E.g. parameter bytes 0x2C 0x01 give 0x012C = 300.
  apply(rest[2] | rest[3] << 8);
  return 4;
}

// Shift JIS lead bytes; in this range a byte starts a two-byte character and the next byte is
// taken without checking it.
bool IsShiftJisLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Code table numbers of ESC t and the code pages behind them. The Katakana table is the
// one-byte half of Shift JIS.
int CodePageOfTable(int table) {
  // An ESC t table number without an entry here yields 0, which the caller treats as no change.
  static constexpr std::pair<int, int> kTables[] = {
      {0, 437},    {1, 932},    {2, 850},    {3, 860},    {4, 863},    {5, 865},    {11, 851},
      {13, 857},   {14, 737},   {15, 28597}, {16, 1252},  {17, 866},   {18, 852},   {19, 858},
      {32, 720},   {33, 775},   {34, 855},   {35, 861},   {36, 862},   {37, 864},   {38, 869},
      {39, 28592}, {40, 28605}, {41, 1098},  {44, 1125},  {45, 1250},  {46, 1251},  {47, 1253},
      {48, 1254},  {49, 1255},  {50, 1256},  {51, 1257},  {52, 1258},
  };
  for (auto [number, code_page] : kTables)
    if (number == table) return code_page;
  return 0;
}

// The length of a command whose parameters carry their own length: the header's bytes, then a
// 16-bit (pL pH) or 32-bit (p1 .. p4) count of what follows, low byte first.
std::optional<size_t> PrefixedLength(std::span<const uint8_t> rest, size_t header, int count_bytes) {
  // Until the header and all count bytes have arrived, the length is unknown and the caller must
  // wait.
  if (rest.size() < header + count_bytes) return std::nullopt;
  size_t length = 0;
  // Reads from the highest count byte down, so the first byte is the lowest. E.g. header 3,
  // count_bytes 2, bytes 0x10 0x02 give 0x0210 = 528 and a total of 3 + 2 + 528 = 533.
  for (int i = count_bytes - 1; i >= 0; --i) length = length << 8 | rest[header + i];
  return header + count_bytes + length;
}

// ESC S takes the index as a digit character: '0' selects 1200, '3' 9600, '6' 115200.
constexpr int kSerialSpeeds[] = {1200, 2400, 4800, 9600, 19200, 57600, 115200};

}  // namespace

// started_with_ is declared before state_, so it is loaded first and state_ starts as its copy;
// the pair is what ApplyStateChanges later compares.
Interpreter::Interpreter(StateStore& store, FontSet& fonts, Paper& paper)
    : fonts_(fonts), paper_(paper), layout_(fonts, paper), started_with_(store.Load()), state_(started_with_) {
  const PrinterState& state = state_;
  kanji_capable_ = state.Has(Capability::kKanji);
  cr_like_lf_ = state.switches & kSwitchCrLikeLf;
  powered_off_ = state.powered_off;
  code_page_ = state.code_page;
  // The code page and the stored user-defined characters reach the layout before any byte is
  // stepped.
  layout_.SetCodePage(code_page_);
  layout_.LoadUserChars(state);
}

// The flag is set even if the change leaves every value as it was; ApplyStateChanges compares
// field by field, so such a change writes nothing.
void Interpreter::UpdateState(const std::function<void(PrinterState&)>& change) {
  change(state_);
  state_changed_ = true;
}

// now is the store's current state, which others may have changed during the job. E.g. started
// with 5 beeps, the job beeped twice (state_ 7), now holds 6: the result is 8.
void Interpreter::ApplyStateChanges(PrinterState& now) const {
  if (!state_changed_) return;
  // Beeps count up, whoever else counted meanwhile; the rest is what the job set last.
  now.beeps += state_.beeps - started_with_.beeps;
  // Only fields the job itself changed are written over, so a setting the job left alone keeps
  // whatever another writer stored meanwhile.
  auto take = [&](auto member) {
    if (state_.*member != started_with_.*member) now.*member = state_.*member;
  };
  take(&PrinterState::black_mark);
  take(&PrinterState::serial_speed);
  take(&PrinterState::irda_speed);
  take(&PrinterState::irda_protocol);
  take(&PrinterState::powered_off);
  take(&PrinterState::logo);
  for (int f = 0; f < 2; ++f)
    if (state_.user_fonts[f] != started_with_.user_fonts[f]) now.user_fonts[f] = state_.user_fonts[f];
}

// With nothing pending, the caller's bytes are stepped in place and only their unfinished tail is
// copied.
void Interpreter::Feed(std::span<const uint8_t> bytes) {
  if (pending_.empty()) {
    // Read where the bytes are; only an incomplete command at their end is kept.
    size_t used = StepAll(bytes);
    pending_.assign(bytes.begin() + used, bytes.end());
    return;
  }
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  // Otherwise the new bytes join the pending ones, which are stepped from the start and lose the
  // prefix that complete commands took.
  pending_.erase(pending_.begin(), pending_.begin() + StepAll(pending_));
}

// Step needs a non-empty span; the loop test guarantees it, and a 0 stops the loop with the
// incomplete command left at at.
size_t Interpreter::StepAll(std::span<const uint8_t> bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    size_t used = Step(bytes.subspan(at));
    if (used == 0) break;
    at += used;
  }
  return at;
}

void Interpreter::Finish() {
  pending_.clear();
  if (!powered_off_) layout_.FlushLine();
}

// The stream is complete, so a 0 (incomplete) from Step cannot be completed later; jumping to the
// end stops the loop instead of repeating the same step forever.
void Interpreter::RunInternal(std::span<const uint8_t> bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    size_t used = Step(bytes.subspan(at));
    at += used ? used : bytes.size();
  }
  layout_.FlushLine();
}

size_t Interpreter::Step(std::span<const uint8_t> rest) {
  uint8_t b = rest[0];
  // After ESC + every byte is taken unread, including those of later Feed calls.
  if (powered_off_) return rest.size();
  if (skipping_) {
    // Continues a Skip: up to skipping_ bytes are taken without being read as commands.
    size_t n = std::min(skipping_, rest.size());
    skipping_ -= n;
    return n;
  }
  if (!peripheral_enabled_) {
    // Only ESC = with bit 0 set brings the printer back.
    if (b != ESC) return 1;
    // ESC = n needs all three bytes before the decision; until then the ESC waits.
    if (rest.size() < 3) return 0;
    if (rest[1] == '=' && (rest[2] & 1)) {
      peripheral_enabled_ = true;
      return 3;
    }
    return 1;
  }
  // line_ended_by_cr_ is true only for the byte right after a CR that fed a line, so with
  // cr_like_lf_ a CR LF pair feeds one line, not two.
  bool after_cr = line_ended_by_cr_;
  line_ended_by_cr_ = false;
  switch (b) {
    case 0x07:
      UpdateState([](PrinterState& s) { ++s.beeps; });
      return 1;
    case 0x09:
      layout_.Tab();
      return 1;
    case 0x0A:
      if (!after_cr) layout_.LineFeed();
      return 1;
    case 0x0C:
      FindBlackMark();
      return 1;
    case 0x0D:
      if (cr_like_lf_) {
        layout_.LineFeed();
        line_ended_by_cr_ = true;
      }
      return 1;
    case DLE:
      if (rest.size() < 2) return 0;
      if (rest[1] == 0x04) return WithByte(rest, [&](uint8_t n) { AnswerStatus(n); });
      if (rest[1] == 0x05) return Take(rest, 3);
      if (rest[1] == 0x14) {
        // DLE DC4 fn: most functions take 5 bytes, 7 takes 4 and 8 (clear buffers) 10.
        if (rest.size() < 3) return 0;
        // E.g. DLE DC4 8 takes 10 bytes, DLE DC4 7 takes 4, DLE DC4 1 takes 5.
        return Take(rest, rest[2] == 7 ? 4 : rest[2] == 8 ? 10 : 5);
      }
      return 1;
    case ESC:
      return StepEsc(rest);
    case GS:
      return StepGs(rest);
    case FS:
      return StepFs(rest);
    default:
      // Any other control byte below 0x20 is taken alone and ignored.
      if (b < 0x20) return 1;
      return StepText(rest);
  }
}

size_t Interpreter::StepText(std::span<const uint8_t> rest) {
  uint8_t b = rest[0];
  TextMode& mode = layout_.mode();
  // Past the paper's end characters are still consumed, so the bytes after them are read at the
  // right place.
  const bool printing = !PaperEnded();
  if (mode.kanji && kanji_capable_) {
    // In JIS a pair starts with any byte from 0x21 to 0x7E; in Shift JIS only with a lead byte.
    bool pair = mode.kanji_code_system == 1 ? IsShiftJisLead(b) : (b >= 0x21 && b <= 0x7E);
    if (pair) {
      if (rest.size() < 2) return 0;
      if (printing) layout_.PrintKanji(b, rest[1]);
      return 2;
    }
  }
  if (printing) layout_.PrintByte(b);
  return 1;
}

size_t Interpreter::StepEsc(std::span<const uint8_t> rest) {
  if (rest.size() < 2) return 0;
  TextMode& mode = layout_.mode();
  uint8_t c = rest[1];
  switch (c) {
    case ' ':
      return WithByte(rest, [&](uint8_t n) { mode.right_spacing = n; });
    case '!':
      return WithByte(rest, [&](uint8_t n) {
        // E.g. n = 0x39 sets font B, bold, double height and double width, and clears the
        // underline.
        mode.font = n & 0x01 ? CharFont::kB : CharFont::kA;
        mode.bold = n & 0x08;
        mode.height_scale = n & 0x10 ? 2 : 1;
        mode.width_scale = n & 0x20 ? 2 : 1;
        mode.underline = n & 0x80;
      });
    case '$':
      return WithWord(rest, [&](int n) { layout_.MoveTo(n); });
    case '\\':
      // The offset is signed: 0xFFF6 moves 10 dots left.
      return WithWord(rest, [&](int n) { layout_.MoveBy(int16_t(n)); });
    case '(':
      return SkipPrefixed(rest, 3, 2);
    case 'W':
      return Take(rest, 10);
    case '%':
      return WithByte(rest, [&](uint8_t n) { mode.user_chars = n & 1; });
    case '&':
      return DefineUserChars(rest);
    case '*':
      return PrintBitImageCommand(rest);
    case '-':
      return WithByte(rest, [&](uint8_t n) { SetUnderline(n, mode.underline, mode.underline_thickness); });
    case '.':
      PrintTestPage(true);
      return 2;
    case 'T':
      PrintTestPage(false);
      return 2;
    case '2':
      mode.line_spacing = kDefaultLineSpacing;
      return 2;
    case '3':
      return WithByte(rest, [&](uint8_t n) { mode.line_spacing = n; });
    case '=':
      return WithByte(rest, [&](uint8_t n) { peripheral_enabled_ = n & 1; });
    case '>':
      return WithByte(rest, [&](uint8_t n) {
        if (auto speed = DigitUpTo(n, 1)) UpdateState([&](PrinterState& s) { s.irda_speed = *speed; });
      });
    case '?':
      return WithByte(rest, [&](uint8_t n) {
        // Codes below kUserCharFirst are ignored; otherwise the character is forgotten in the
        // lasting state and in the layout, for the current font only.
        if (n < kUserCharFirst) return;
        CharFont font = mode.font;
        UpdateState([&](PrinterState& s) { s.user_fonts[int(font)].defined[n - kUserCharFirst] = false; });
        layout_.ForgetUserChar(font, n);
      });
    case '@':
      ResetPrinter();
      return 2;
    case 'D':
      return SetTabStops(rest);
    case 'E':
    case 'G':
      return WithByte(rest, [&](uint8_t n) { mode.bold = n & 1; });
    case 'J':
      return WithByte(rest, [&](uint8_t n) { layout_.FeedDots(n); });
    case 'M':
      return WithByte(rest, [&](uint8_t n) {
        if (auto font = DigitUpTo(n, 1)) mode.font = CharFont(*font);
      });
    case 'R':
      return WithByte(rest, [&](uint8_t n) {
        if (n < kCharsetCount) mode.charset = n;
      });
    case 'S':
      return WithByte(rest, [&](uint8_t n) {
        // Only digit characters are accepted: raw 0 to 6 give a negative index and change nothing.
        int index = n - '0';
        if (index >= 0 && index < int(std::size(kSerialSpeeds)))
          UpdateState([&](PrinterState& s) { s.serial_speed = kSerialSpeeds[index]; });
      });
    case 'V':
      return WithByte(rest, [&](uint8_t n) { mode.rotated = Digit(n) == 1; });
    case '_':
      // The predefined settings are restored in the lasting state before the reset, as with ESC @.
      UpdateState([](PrinterState& s) { s.RestorePredefinedSettings(); });
      ResetPrinter();
      return 2;
    case 'a':
      return WithByte(rest, [&](uint8_t n) {
        if (auto j = DigitUpTo(n, 2)) mode.justification = Justification(*j);
      });
    case 'c':
      return Take(rest, 4);
    case 'd':
      // E.g. n = 3 with a line spacing of 30 dots feeds 90 dots.
      return WithByte(rest, [&](uint8_t n) { layout_.FeedDots(n * mode.line_spacing); });
    case 'l':
      return WithByte(rest, [&](uint8_t n) { UpdateState([&](PrinterState& s) { s.black_mark = n & 1; }); });
    case 'p':
      return Take(rest, 5);
    case 't':
      return WithByte(rest, [&](uint8_t n) {
        // A table number without a code page leaves the current one unchanged.
        if (int cp = CodePageOfTable(n)) layout_.SetCodePage(cp);
      });
    case '{':
      return WithByte(rest, [&](uint8_t n) { mode.upside_down = n & 1; });
    case '+':
      // The printer turns itself off: nothing more of this job reaches it.
      layout_.FlushLine();
      powered_off_ = true;
      UpdateState([](PrinterState& s) { s.powered_off = true; });
      return 2;
    case 'K':
    case 'U':
    case 'e':
    case 'r':
      return Take(rest, 3);
    case 'u':
      // The drawer's sensor: there is no drawer, so it is never open.
      return WithByte(rest, [&](uint8_t) { Reply({0x00}); });
    case 'v':
      AnswerPaperSensor();
      return 2;
    // An ESC command not listed is taken as its two bytes only.
    default:
      return 2;
  }
}

size_t Interpreter::StepGs(std::span<const uint8_t> rest) {
  if (rest.size() < 2) return 0;
  TextMode& mode = layout_.mode();
  uint8_t c = rest[1];
  switch (c) {
    case '!':
      return WithByte(rest, [&](uint8_t n) {
        // Bits 4-6 give the width, bits 0-2 the height, each plus one: 0x11 is 2 x 2, 0x70 width 8
        // and height 1; bits 3 and 7 are ignored.
        mode.width_scale = ((n >> 4) & 7) + 1;
        mode.height_scale = (n & 7) + 1;
      });
    case '(':
      if (rest.size() < 3) return 0;
      // Only GS ( L is handled; every other GS ( command is skipped by its pL pH length.
      if (rest[2] == 'L') return GraphicsCommand(rest, 3, 2);
      return SkipPrefixed(rest, 3, 2);
    case '8':
      if (rest.size() < 3) return 0;
      // GS 8 L carries a 32-bit count; any other GS 8 command takes two bytes.
      if (rest[2] == 'L') return GraphicsCommand(rest, 3, 4);
      return 2;
    case ')':
      if (rest.size() < 4) return 0;
      // Only function 7 with 0 or 1 changes the protocol; the command always takes 4 bytes.
      if (rest[2] == 0x07 && (rest[3] == 0 || rest[3] == 1)) {
        int protocol = rest[3];
        UpdateState([&](PrinterState& s) { s.irda_protocol = protocol; });
      }
      return 4;
    case '*':
      return DownloadLogo(rest);
    case '/':
      return WithByte(rest, [&](uint8_t n) {
        std::optional<int> m = DigitUpTo(n, 3);
        if (!m) return;
        // Without a stored logo, or past the paper's end, GS / is consumed without printing.
        if (state_.logo.Empty() || PaperEnded()) return;
        layout_.FlushLine();
        PrintLogo(state_.logo, LogoMode(*m), layout_.AreaLeft(), paper_);
      });
    case 'H':
      return WithByte(rest, [&](uint8_t n) {
        if (auto p = DigitUpTo(n, 3)) mode.hri_position = HriPosition(*p);
      });
    case 'L':
      return WithWord(rest, [&](int n) { mode.left_margin = n; });
    case 'W':
      return WithWord(rest, [&](int n) { mode.print_width = n; });
    case 'V': {
      // The cuts: the line is printed; there is no cutter to do more.
      if (rest.size() < 3) return 0;
      uint8_t m = rest[2];
      // These cut modes carry an extra parameter byte; the others end after m.
      size_t length = m == 65 || m == 66 || m == 97 || m == 98 || m == 103 || m == 104 ? 4 : 3;
      if (rest.size() < length) return 0;
      layout_.FlushLine();
      return length;
    }
    case 'B':
      return WithByte(rest, [&](uint8_t n) { mode.reverse = n & 1; });
    case 'I':
      return WithByte(rest, [&](uint8_t n) { AnswerIdentity(n); });
    case 'r':
      return WithByte(rest, [&](uint8_t n) {
        // Both the raw value and its digit character are accepted; other values send no reply.
        if (n == 1 || n == '1') AnswerPaperSensor();
        if (n == 2 || n == '2') Reply({0x00});  // no drawer
      });
    case 'g':
      return Take(rest, 6);
    case '^':
    case 'z':
      return Take(rest, 5);
    case 'f':
      return WithByte(rest, [&](uint8_t n) {
        if (auto f = DigitUpTo(n, 1)) mode.hri_font = CharFont(*f);
      });
    case 'h':
      return WithByte(rest, [&](uint8_t n) {
        // Zero is ignored, so the barcode height stays what it was.
        if (n >= 1) mode.barcode_height = n;
      });
    case 'w':
      return WithByte(rest, [&](uint8_t n) {
        if (n >= 1 && n <= 6) mode.barcode_module = n;
      });
    case 'k':
      return PrintBarcodeCommand(rest);
    case 'v':
      return PrintRasterCommand(rest);
    case 0x0C:
      FindBlackMark();
      return 2;
    case 'P':
    case '$':
    case '\\':
      return Take(rest, 4);
    case 'E':
    case 'T':
    case 'a':
    case 'b':
    case 'j':
      return Take(rest, 3);
    default:
      return 2;
  }
}

// Each FS command is taken at its full length whether or not the printer has Kanji, so the bytes
// after it are read at the right place.
size_t Interpreter::StepFs(std::span<const uint8_t> rest) {
  if (rest.size() < 2) return 0;
  TextMode& mode = layout_.mode();
  // A printer without Kanji takes the commands' bytes and does nothing with them.
  bool kanji = kanji_capable_;
  uint8_t c = rest[1];
  // Always takes three bytes, applying the parameter only on a Kanji printer.
  auto one = [&](auto&& apply) { return WithByte(rest, [&](uint8_t n) { if (kanji) apply(n); }); };
  switch (c) {
    case '&':
      if (kanji) mode.kanji = true;
      return 2;
    case '.':
      if (kanji) mode.kanji = false;
      return 2;
    case 'C':
      return one([&](uint8_t n) {
        if (auto system = DigitUpTo(n, 1)) mode.kanji_code_system = *system;
      });
    case '!':
      return one([&](uint8_t n) {
        mode.kanji_double_width = n & 0x04;
        mode.kanji_double_height = n & 0x08;
        mode.kanji_underline = n & 0x80;
      });
    case '-':
      return one([&](uint8_t n) { SetUnderline(n, mode.kanji_underline, mode.kanji_underline_thickness); });
    case 'W':
      return one([&](uint8_t n) { mode.kanji_double_width = mode.kanji_double_height = n & 1; });
    case 'S':
      // FS S carries two spacing bytes, left then right.
      if (rest.size() < 4) return 0;
      if (kanji) {
        mode.kanji_left_spacing = rest[2];
        mode.kanji_right_spacing = rest[3];
      }
      return 4;
    case '2':
      return Take(rest, 76);
    case '(':
      return SkipPrefixed(rest, 3, 2);
    case '?':
    case 'p':
      return Take(rest, 4);
    default:
      return 2;
  }
}

// E.g. ESC D 8 16 10 NUL: the scan stops at the NUL, stops 8 and 16 are kept, 10 is not above 16
// and ends the list, and 6 bytes are taken.
size_t Interpreter::SetTabStops(std::span<const uint8_t> rest) {
  // ESC D n1 ... nk NUL, at most 32 stops; the stops must rise, a smaller one ends the list.
  constexpr size_t kMaxStops = 32;
  size_t end = 2;
  while (end < rest.size() && rest[end] != 0 && end - 2 < kMaxStops) ++end;
  bool terminated = end < rest.size() && rest[end] == 0;
  // Waits only while fewer than 32 stops have come without a NUL; after 32 nonzero bytes the
  // command ends there and the next byte is read as a new command.
  if (!terminated && end - 2 < kMaxStops) return 0;
  std::vector<int> stops;
  for (size_t i = 2; i < end; ++i) {
    if (!stops.empty() && rest[i] <= stops.back()) break;
    stops.push_back(rest[i]);
  }
  layout_.mode().tab_stops = std::move(stops);
  return terminated ? end + 1 : end;
}

// Two forms: m 0-6 with data up to a NUL, and m 65 and up with a length byte.
size_t Interpreter::PrintBarcodeCommand(std::span<const uint8_t> rest) {
  if (rest.size() < 3) return 0;
  int m = rest[2];
  std::span<const uint8_t> data;
  size_t total;
  if (m <= 6) {
    // The older form: data up to a NUL, at most 255 bytes.
    size_t end = 3;
    while (end < rest.size() && rest[end] != 0 && end - 3 < 255) ++end;
    // Even after 255 data bytes one more byte is needed to see whether it is the NUL; a non-NUL
    // byte there is left for the next step.
    if (end >= rest.size()) return 0;
    data = rest.subspan(3, end - 3);
    total = rest[end] == 0 ? end + 1 : end;
    // The older numbers are moved to the newer ones: m 0 becomes 65, m 6 becomes 71.
    m += 65;
  } else {
    if (rest.size() < 4) return 0;
    // The newer form's byte count is rest[3]; the data follow it directly.
    total = 4 + size_t(rest[3]);
    if (rest.size() < total) return 0;
    data = rest.subspan(4, rest[3]);
  }
  if (PaperEnded()) return total;
  layout_.FlushLine();
  PrintBarcode(layout_, paper_, m, data);
  return total;
}

size_t Interpreter::PrintRasterCommand(std::span<const uint8_t> rest) {
  if (rest.size() < 3) return 0;
  // Only GS v 0 is handled; any other GS v command takes three bytes.
  if (rest[2] != '0') return 3;
  if (rest.size() < 8) return 0;
  std::optional<int> m = DigitUpTo(rest[3], 3);
  size_t width_bytes = rest[4] | rest[5] << 8, height = rest[6] | rest[7] << 8;
  // E.g. 48 bytes per row and 100 rows make 8 + 4800 = 4808 bytes; the data are consumed even when
  // m is out of range.
  size_t total = 8 + width_bytes * height;
  if (rest.size() < total) return 0;
  if (m && !PaperEnded()) {
    layout_.FlushLine();
    PrintRaster(rest.subspan(8, width_bytes * height), int(width_bytes), int(height), RasterMode(*m),
                layout_.AreaLeft(), paper_);
  }
  return total;
}

// E.g. length 1000 with 300 bytes present: all 300 are taken and skipping_ becomes 700, which Step
// counts down as the rest arrives, so the command is never buffered.
size_t Interpreter::Skip(std::span<const uint8_t> rest, size_t length) {
  if (rest.size() >= length) return length;
  skipping_ = length - rest.size();
  return rest.size();
}

size_t Interpreter::SkipPrefixed(std::span<const uint8_t> rest, size_t header, int count_bytes) {
  std::optional<size_t> length = PrefixedLength(rest, header, count_bytes);
  return length ? Skip(rest, *length) : 0;
}

// E.g. area left 0, area width 384, image 100: room 284, centred at 142, right at 284; an image
// wider than the area gets room 0 and starts at the left edge.
int Interpreter::JustifiedLeft(int width) const {
  const TextMode& mode = layout_.mode();
  int left = layout_.AreaLeft(), room = std::max(0, layout_.AreaWidth() - width);
  if (mode.justification == Justification::kCenter) return left + room / 2;
  if (mode.justification == Justification::kRight) return left + room;
  return left;
}

size_t Interpreter::PrintBitImageCommand(std::span<const uint8_t> rest) {
  // ESC * m nL nH: columns of 8 dots (m 0, 1) or 24 dots (m 32, 33), top dot in bit 7; the
  // single-density modes print each column twice as wide, the 8-dot modes three times as tall.
  if (rest.size() < 5) return 0;
  int m = rest[2];
  size_t columns = rest[3] | rest[4] << 8;
  bool tall = m == 32 || m == 33;
  // E.g. m 33 with 200 columns takes 5 + 600 = 605 bytes; m 0 with 200 columns takes 205.
  size_t total = 5 + columns * (tall ? 3 : 1);
  // Any other mode is skipped as though each column took one byte.
  if (m != 0 && m != 1 && !tall) return Skip(rest, total);
  if (rest.size() < total) return 0;
  if (PaperEnded() || columns == 0) return total;
  int dots = tall ? 24 : 8;
  Glyph image(int(columns), dots);
  for (size_t x = 0; x < columns; ++x)
    for (int y = 0; y < dots; ++y)
      if (rest[5 + x * (dots / 8) + y / 8] & (0x80 >> (y % 8))) image.Set(int(x), y);
  // Modes 0 and 32 are single density, printed twice as wide; the 8-dot modes are printed three
  // times as tall.
  layout_.PlaceImage(std::move(image), m == 0 || m == 32 ? 2 : 1, tall ? 1 : 3);
  return total;
}

size_t Interpreter::GraphicsCommand(std::span<const uint8_t> rest, size_t header, int count_bytes) {
  // pL pH (or p1 .. p4) m fn [parameters]: function 112 keeps a picture in the print buffer
  // (a: 48 monochrome, bx by: 1 or 2, c: 49 the first colour, xL xH yL yH its size, then the
  // rows, bit 7 the leftmost dot); functions 2 and 50 print it.
  std::optional<size_t> length = PrefixedLength(rest, header, count_bytes);
  if (!length) return 0;
  size_t body = header + count_bytes;
  constexpr size_t kMaxGraphicsBytes = 4u << 20;
  // A length too short to hold m and fn, or over 4 MiB of parameters, is skipped without buffering
  // it.
  if (*length < body + 2 || *length > body + kMaxGraphicsBytes) return Skip(rest, *length);
  if (rest.size() < body + 2) return 0;
  uint8_t fn = rest[body + 1];
  if (fn == 2 || fn == 50) {
    // Printing with an empty buffer, or past the paper's end, only consumes the command.
    if (graphics_.rows.empty() || PaperEnded()) return Skip(rest, *length);
    layout_.FlushLine();
    // The printed width in dots, so the justification uses the scaled size: 13 bytes at scale_x 2
    // make 208 dots.
    int width = graphics_.width_bytes * 8 * graphics_.scale_x;
    DotScale scale = graphics_.scale_x == 2 ? (graphics_.scale_y == 2 ? DotScale::kQuadruple : DotScale::kDoubleWidth)
                                           : (graphics_.scale_y == 2 ? DotScale::kDoubleHeight : DotScale::kNormal);
    PrintBits(graphics_.rows, graphics_.width_bytes, graphics_.height, BitOrder::kLeftmostHigh, scale,
              JustifiedLeft(width), paper_);
    graphics_ = {};  // printing empties the buffer
    return Skip(rest, *length);
  }
  // Functions other than 2, 50 and 112 are skipped by their length.
  if (fn != 112) return Skip(rest, *length);
  // Function 112 is stored only once all its bytes have arrived.
  if (rest.size() < *length) return 0;
  auto p = rest.subspan(body, *length - body);
  // p holds m, fn, a, bx, by, c, xL, xH, yL, yH, then the rows; a picture with other values is
  // consumed and the buffer keeps what it had.
  if (p.size() < 10 || p[2] != 48 || (p[3] != 1 && p[3] != 2) || (p[4] != 1 && p[4] != 2) || p[5] != 49)
    return *length;
  int width = p[6] | p[7] << 8, height = p[8] | p[9] << 8;
  // Rows are padded to whole bytes: a width of 100 dots gives 13 bytes a row.
  size_t width_bytes = (size_t(width) + 7) / 8;
  // A size of zero, or fewer row bytes than the size needs, leaves the buffer unchanged.
  if (width == 0 || height == 0 || p.size() < 10 + width_bytes * height) return *length;
  // bx becomes the horizontal and by the vertical scale, each 1 or 2.
  graphics_ = {int(width_bytes), height, p[3], p[4],
               std::vector<uint8_t>(p.begin() + 10, p.begin() + 10 + width_bytes * height)};
  return *length;
}

void Interpreter::AnswerStatus(int n) {
  // Bits 1 and 4 are always set; bit 2 as well for the printer status (the drawer pin low).
  const bool out = state_.paper == PaperState::kOut;
  const bool hot = state_.temperature_celsius >= kOverheatCelsius;
  switch (n) {
    // 0x16 sets bits 1, 2 and 4; bit 3 is added when the paper is out or the printer too hot.
    case 1: Reply({uint8_t(0x16 | (out || hot ? 0x08 : 0))}); break;
    // Errors: paper out adds 0x20, heat 0x40; the base 0x12 sets bits 1 and 4.
    case 2: Reply({uint8_t(0x12 | (out ? 0x20 : 0) | (hot ? 0x40 : 0))}); break;
    case 3: Reply({uint8_t(0x12 | (hot ? 0x40 : 0))}); break;
    // With the paper out, 0x6C sets bits 2, 3, 5 and 6 together.
    case 4: Reply({uint8_t(0x12 | (out ? 0x6C : 0))}); break;
    default: break;
  }
}

void Interpreter::AnswerPaperSensor() {
  // All four low bits are set when the paper is out, none otherwise.
  Reply({uint8_t(state_.paper == PaperState::kOut ? 0x0F : 0x00)});
}

void Interpreter::ReplyText(std::string_view text) {
  // Texts go back as "_" text NUL.
  if (replies_.size() + text.size() + 2 > kMaxReplyBytes) return;
  replies_.push_back('_');
  replies_.insert(replies_.end(), text.begin(), text.end());
  replies_.push_back(0);
}

void Interpreter::AnswerIdentity(int n) {
  // Each request is accepted both as a number and as its digit character ('1' is 49).
  switch (n) {
    case 1:
    case 49: Reply({0x3C}); break;  // the model: 60
    case 2:
    case 50: Reply({uint8_t(kanji_capable_ ? 0x01 : 0x00)}); break;  // two-byte characters, no cutter
    case 3:
    // Only the low seven bits of the firmware number fit the one-byte answer.
    case 51: Reply({uint8_t(state_.firmware & 0x7F)}); break;
    // The full firmware number goes back as decimal text.
    case 65: ReplyText(std::to_string(state_.firmware)); break;
    case 66: ReplyText("QAVO"); break;
    case 67: ReplyText("ORB-60"); break;
    default: break;
  }
}

}  // namespace orb60
