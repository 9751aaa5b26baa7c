/*
 * Turns PrinterState into the records the driver's escapes return, and into a text form and back.
 * Serialize writes one "key value" line per field, with byte strings as hex behind an 'x'. Parse
 * starts from a default-built state and overwrites a field only when its line passes that key's
 * shape and range checks. So unknown keys, bad numbers and oversize data all leave the defaults.
 * The logo, user characters and swipes are written only when present, and they come back through
 * the same checks.
 */
#include "driver/virtual/printer_state.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>

namespace orb60 {
namespace {

// Indexed by the Capability value; CapabilityName gives "" for any number outside it.
constexpr const char* kCapabilityNames[kCapabilityCount] = {
    "irda", "card-reader", "three-head", "katakana", "kanji", "fahrenheit",
    "bluetooth", "upgradable", "korean", "black-mark", "barcode-reader"};

// Limits of what the state file may ask for: values outside them keep the default.
constexpr size_t kMaxIdentity = 22;
// kMaxTrack bounds each decoded track; kMaxSwipes caps the queue that Parse rebuilds.
constexpr size_t kMaxTrack = 256;
constexpr size_t kMaxSwipes = 64;

// Two lowercase digits per byte, high nibble first; e.g. {0x1F, 0xA0} gives "1fa0".
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// Either case is accepted. An odd length or any non-hex character rejects the whole string. An
// empty string gives an empty vector.
std::optional<std::vector<uint8_t>> Unhex(std::string_view text) {
  if (text.size() % 2) return std::nullopt;
  std::vector<uint8_t> bytes(text.size() / 2);
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    int hi = nibble(text[2 * i]), lo = nibble(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return bytes;
}

// The whole text must be a decimal number within [low, high]. Trailing text, leading spaces or a
// '+' sign, overflow, or a value out of range all give nullopt.
std::optional<long> Number(std::string_view text, long low, long high) {
  long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

// Track text travels hex-encoded so that any byte, a line end included, survives.
std::string EncodeSwipe(const Swipe& swipe) {
  std::string line;
  // Three fields joined by single spaces, each 'x' plus its hex; e.g. tracks "A", "", "" give "x41
  // x x".
  for (int t = 0; t < 3; ++t) {
    if (t) line += ' ';
    line += 'x' + Hex(std::vector<uint8_t>(swipe.tracks[t].begin(), swipe.tracks[t].end()));
  }
  return line;
}

std::optional<Swipe> DecodeSwipe(std::string_view text) {
  Swipe swipe;
  for (int t = 0; t < 3; ++t) {
    // A missing field comes out empty and fails the 'x' check; anything after the third field is
    // ignored.
    size_t space = text.find(' ');
    std::string_view field = text.substr(0, space);
    if (field.empty() || field[0] != 'x') return std::nullopt;
    auto bytes = Unhex(field.substr(1));
    // A track longer than kMaxTrack bytes rejects the whole swipe, not just that track.
    if (!bytes || bytes->size() > kMaxTrack) return std::nullopt;
    swipe.tracks[t].assign(bytes->begin(), bytes->end());
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  }
  return swipe;
}

}  // namespace

const char* CapabilityName(Capability capability) {
  int k = static_cast<int>(capability);
  return k >= 0 && k < kCapabilityCount ? kCapabilityNames[k] : "";
}

PrinterState::PrinterState() {
  // The default capabilities are bits 0, 1, 7 and 9, so capabilities starts as 643.
  for (Capability c : {Capability::kIrda, Capability::kCardReader, Capability::kUpgradableFirmware,
                       Capability::kBlackMark})
    Set(c, true);
  // Each glyph table is zeroed at its full size: 224 * 48 bytes for font A and 224 * 16 for font
  // B.
  for (int f = 0; f < 2; ++f)
    user_fonts[f].glyphs.assign(kUserCharCount * GlyphBytes(static_cast<CharFont>(f)), 0);
}

void PrinterState::Set(Capability capability, bool on) {
  // Every Capability bit (0 to 10) fits in the 16-bit mask.
  uint16_t bit = static_cast<uint16_t>(1u << static_cast<int>(capability));
  capabilities = on ? (capabilities | bit) : (capabilities & ~bit);
}

std::array<uint8_t, 32> PrinterState::InformationRecord() const {
  std::array<uint8_t, 32> record{};
  // Bytes 0-21 hold the identity padded with spaces, and the firmware digits start at byte 22. The
  // text is cut at 27 bytes, so firmware 200 fills bytes 22-24 and leaves 25-26 zero. An empty
  // identity leaves the firmware out too.
  if (!identity.empty()) {
    std::string text = identity.substr(0, kMaxIdentity);
    text.resize(kMaxIdentity, ' ');
    text += std::to_string(std::clamp(firmware, 0, 99999));
    std::copy_n(text.begin(), std::min<size_t>(text.size(), 27), record.begin());
  }
  // Seven capabilities per byte: k = 0-6 go to byte 27 and k = 7-10 to byte 28, e.g. k = 9 sets
  // bit 2 of byte 28.
  for (int k = 0; k < kCapabilityCount; ++k)
    if (capabilities & (1u << k)) record[27 + k / 7] |= static_cast<uint8_t>(1u << (k % 7));
  record[31] = switches & 0x7F;
  return record;
}

uint8_t PrinterState::StatusByte() const {
  uint8_t status = 0;
  if (paper == PaperState::kOut) status |= kStatusOutOfPaper;
  // Overheat counts from 65 °C up; low battery counts from 6.6 V down unless switch 4 is set.
  if (temperature_celsius >= kOverheatCelsius) status |= kStatusOverheat;
  if (battery_decivolts <= kLowBatteryDecivolts && !(switches & kSwitchSuppressLowBattery))
    status |= kStatusBatteryLow;
  return status;
}

std::array<uint8_t, 2> PrinterState::BatteryAndTemperature() const {
  int temperature = temperature_celsius;
  // Integer arithmetic, so 28 °C becomes 82 °F and is sent as 114. A battery of 74 is sent as 106.
  if (Has(Capability::kFahrenheit)) temperature = temperature * 9 / 5 + 32;
  return {static_cast<uint8_t>(std::clamp(battery_decivolts + 32, 0, 255)),
          static_cast<uint8_t>(std::clamp(temperature + 32, 0, 255))};
}

void PrinterState::RestorePredefinedSettings() {
  // A fresh default state supplies the predefined values; every other field stays as it is.
  PrinterState defaults;
  black_mark = defaults.black_mark;
  serial_speed = defaults.serial_speed;
  irda_speed = defaults.irda_speed;
  irda_protocol = defaults.irda_protocol;
}

std::string PrinterState::Serialize() const {
  std::ostringstream out;
  // Identity travels as hex so that a line end or any other byte in it cannot break the line
  // format.
  out << "identity x" << Hex(std::vector<uint8_t>(identity.begin(), identity.end())) << '\n'
      << "firmware " << firmware << '\n'
      << "capabilities " << capabilities << '\n'
      << "switches " << int(switches) << '\n'
      << "battery " << battery_decivolts << '\n'
      << "temperature " << temperature_celsius << '\n'
      << "paper " << (paper == PaperState::kOut ? "out" : "present") << '\n'
      << "code-page " << code_page << '\n'
      << "black-mark " << int(black_mark) << '\n'
      << "serial-speed " << serial_speed << '\n'
      << "irda-speed " << irda_speed << '\n'
      << "irda-protocol " << irda_protocol << '\n'
      << "beeps " << beeps << '\n'
      << "powered-off " << int(powered_off) << '\n'
      << "next-job " << next_job << '\n';
  // An empty logo writes no line, and Parse's default is already an empty logo.
  if (!logo.Empty())
    out << "logo " << logo.width_bytes << ' ' << logo.height << " x" << Hex(logo.rows) << '\n';
  for (int f = 0; f < 2; ++f) {
    const UserFont& font = user_fonts[f];
    size_t size = GlyphBytes(static_cast<CharFont>(f));
    for (int i = 0; i < kUserCharCount; ++i) {
      if (!font.defined[i]) continue;
      // Glyph i takes bytes [i * size, (i + 1) * size) and is written under code i + 32.
      std::vector<uint8_t> glyph(font.glyphs.begin() + i * size, font.glyphs.begin() + (i + 1) * size);
      out << "char " << (f ? 'B' : 'A') << ' ' << (i + kUserCharFirst) << " x" << Hex(glyph) << '\n';
    }
  }
  for (const Swipe& swipe : swipes) out << "swipe " << EncodeSwipe(swipe) << '\n';
  return out.str();
}

PrinterState PrinterState::Parse(std::string_view text) {
  PrinterState state;
  // Lines split at '\n', and a last line without one is still read. A line with no space is
  // skipped.
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    // The value is everything after the first space, so it may itself contain spaces.
    std::string_view key = line.substr(0, space), value = line.substr(space + 1);
    // The ranges below are chosen so the cast keeps the value: capabilities at most 2047 in
    // uint16, switches at most 127 in uint8, and 0 or 1 for the bools.
    auto set_number = [&](auto& field, long low, long high) {
      if (auto n = Number(value, low, high)) field = static_cast<std::remove_reference_t<decltype(field)>>(*n);
    };
    if (key == "identity") {
      // "x" followed by up to 22 hex bytes sets the identity, "x" alone clears it, and any other
      // form keeps the default.
      if (value.size() > 1 && value[0] == 'x')
        if (auto bytes = Unhex(value.substr(1)); bytes && bytes->size() <= kMaxIdentity)
          state.identity.assign(bytes->begin(), bytes->end());
      if (value == "x") state.identity.clear();
    } else if (key == "firmware") {
      set_number(state.firmware, 0, 99999);
    } else if (key == "capabilities") {
      set_number(state.capabilities, 0, (1 << kCapabilityCount) - 1);
    } else if (key == "switches") {
      set_number(state.switches, 0, 127);
    } else if (key == "battery") {
      // 0-223 keeps battery plus 32 within a byte for escape 7002.
      set_number(state.battery_decivolts, 0, 223);
    } else if (key == "temperature") {
      // -32 to 223 keeps the Celsius temperature plus 32 within 0-255.
      set_number(state.temperature_celsius, -32, 223);
    } else if (key == "paper") {
      if (value == "out") state.paper = PaperState::kOut;
      if (value == "present") state.paper = PaperState::kPresent;
    } else if (key == "code-page") {
      set_number(state.code_page, 1, 65535);
    } else if (key == "black-mark") {
      set_number(state.black_mark, 0, 1);
    } else if (key == "serial-speed") {
      set_number(state.serial_speed, 1, 1000000);
    } else if (key == "irda-speed") {
      set_number(state.irda_speed, 0, 1);
    } else if (key == "irda-protocol") {
      set_number(state.irda_protocol, 0, 1);
    } else if (key == "powered-off") {
      set_number(state.powered_off, 0, 1);
    } else if (key == "beeps") {
      set_number(state.beeps, 0, 1 << 30);
    } else if (key == "next-job") {
      set_number(state.next_job, 1, 9999999);
    } else if (key == "logo") {
      int width = 0, height = 0;
      char hex[2] = {};
      std::string copy(value);
      int taken = 0;
      // %1[x] demands a literal 'x', and %n records where the hex starts. %n is not counted, so a
      // result of 3 means both numbers and the 'x' matched. The limits are those DownloadLogo
      // applies.
      if (sscanf(copy.c_str(), "%d %d %1[x]%n", &width, &height, hex, &taken) == 3 && width > 0 &&
          width <= kLogoMaxWidthBytes && height > 0 && height <= kLogoMaxHeight &&
          width * height <= kLogoMaxBytes) {
        auto bytes = Unhex(std::string_view(copy).substr(taken));
        // The hex must hold exactly width * height bytes, or the default empty logo stays.
        if (bytes && bytes->size() == size_t(width) * height) state.logo = {width, height, *bytes};
      }
    } else if (key == "char") {
      // Expects "A 65 x…" or "B 65 x…": the font letter, a space, the code, a space, then 'x' and
      // the glyph in hex.
      if (value.size() < 4 || (value[0] != 'A' && value[0] != 'B') || value[1] != ' ') continue;
      CharFont font = value[0] == 'A' ? CharFont::kA : CharFont::kB;
      std::string_view rest = value.substr(2);
      size_t gap = rest.find(' ');
      if (gap == std::string_view::npos || rest.size() < gap + 2 || rest[gap + 1] != 'x') continue;
      auto code = Number(rest.substr(0, gap), kUserCharFirst, 255);
      auto glyph = Unhex(rest.substr(gap + 2));
      if (!code || !glyph || glyph->size() != size_t(GlyphBytes(font))) continue;
      UserFont& target = state.user_fonts[int(font)];
      // E.g. code 65 gives index 33, which takes bytes 1584-1631 of font A's table.
      int index = int(*code) - kUserCharFirst;
      target.defined[index] = true;
      // A later line for the same font and code overwrites an earlier one.
      std::copy(glyph->begin(), glyph->end(), target.glyphs.begin() + index * glyph->size());
    } else if (key == "swipe") {
      // Swipes past the 64th are dropped; the rest keep their order in the file.
      if (state.swipes.size() < kMaxSwipes)
        if (auto swipe = DecodeSwipe(value)) state.swipes.push_back(*swipe);
    }
  }
  return state;
}

}  // namespace orb60
