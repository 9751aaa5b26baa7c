// What the virtual ORB-60 remembers between jobs and between processes: its identity and
// capabilities, what the user set with the orb60 tool (battery, temperature, paper), the
// settings the maintenance commands change, the downloaded logo and user-defined characters,
// and the card swipes waiting to be read.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orb60 {

// Capability numbers in the order of the information record (bit k mod 7 of byte 27 + k / 7).
enum class Capability : int {
  kIrda = 0,
  kCardReader = 1,
  kThreeHeadReader = 2,
  kKatakana = 3,
  kKanji = 4,
  kFahrenheit = 5,
  kBluetooth = 6,
  kUpgradableFirmware = 7,
  kKorean = 8,
  kBlackMark = 9,
  kBarcodeReader = 10,
};
constexpr int kCapabilityCount = 11;
const char* CapabilityName(Capability capability);  // short names the orb60 tool uses

enum class PaperState { kPresent, kOut };

constexpr int kLogoMaxWidthBytes = 48;
constexpr int kLogoMaxHeight = 247;
constexpr int kLogoMaxBytes = 16384;

// The downloaded logo: rows top first, bit 0 the leftmost dot of each byte, 1 = black.
struct Logo {
  int width_bytes = 0;
  int height = 0;
  std::vector<uint8_t> rows;
  bool Empty() const { return width_bytes == 0 || height == 0; }
  bool operator==(const Logo&) const = default;
};

enum class CharFont { kA = 0, kB = 1 };
constexpr int kUserCharFirst = 32;
constexpr int kUserCharCount = 224;  // codes 32-255
constexpr int CellWidth(CharFont font) { return font == CharFont::kA ? 12 : 8; }
constexpr int CellHeight(CharFont font) { return font == CharFont::kA ? 24 : 16; }
// Glyph bytes per character as downloaded: rows top first, 2 bytes a row for font A (12 dots,
// bit 7 of the first byte the leftmost), 1 byte a row for font B.
constexpr int GlyphBytes(CharFont font) { return font == CharFont::kA ? 48 : 16; }

// One font's user-defined characters.
struct UserFont {
  std::array<bool, kUserCharCount> defined{};
  std::vector<uint8_t> glyphs;  // kUserCharCount * GlyphBytes(font)
  bool operator==(const UserFont&) const = default;
};

// A card waiting in the reader: the text of each track, any of them empty.
struct Swipe {
  std::array<std::string, 3> tracks;
};

struct PrinterState {
  PrinterState();

  // Identity: at most 22 characters shown before the firmware number, which begins at byte 22.
  std::string identity = "ORB-60 Virtual  Firm. ";
  int firmware = 200;
  uint16_t capabilities = 0;  // bit k: Capability k
  uint8_t switches = 0;       // bits 0-6: factory switches 1-7

  int battery_decivolts = 74;  // 7.4 V
  int temperature_celsius = 28;
  PaperState paper = PaperState::kPresent;

  // The character table for bytes 0x80-0xFF, as a code page number.
  int code_page = 1252;

  // Settings the maintenance commands change.
  bool black_mark = false;
  int serial_speed = 9600;
  int irda_speed = 0;     // 0: max 115200 bps, 1: max 57600 bps
  int irda_protocol = 0;  // 0: reliable, 1: raw
  int beeps = 0;          // how often the beeper sounded, for whoever wants to know
  // Turned off by its command: off line (no status, nothing printed) until orb60 reset.
  bool powered_off = false;

  int next_job = 1;

  Logo logo;
  std::array<UserFont, 2> user_fonts;  // by CharFont

  std::deque<Swipe> swipes;

  bool Has(Capability capability) const {
    return capabilities & (1u << static_cast<int>(capability));
  }
  void Set(Capability capability, bool on);

  // The 32-byte information record that the driver's escape 7003 returns.
  std::array<uint8_t, 32> InformationRecord() const;
  // The status byte of escape 7001: 0x04 out of paper, 0x08 head over heat, 0x40 battery low.
  uint8_t StatusByte() const;
  // The two bytes of escape 7002: battery in 0.1 V and head temperature (in Fahrenheit when the
  // printer has that capability), each plus 32.
  std::array<uint8_t, 2> BatteryAndTemperature() const;

  // What "reset to predefined state" restores: line speeds, IrDA and black-mark settings.
  void RestorePredefinedSettings();

  // A text form, one "key value" line each; Parse accepts only well-formed values and leaves
  // the defaults for anything else, so a damaged file never stops the printer.
  std::string Serialize() const;
  static PrinterState Parse(std::string_view text);
};

constexpr int kOverheatCelsius = 65;
constexpr int kLowBatteryDecivolts = 66;
constexpr uint8_t kStatusOutOfPaper = 0x04;
constexpr uint8_t kStatusOverheat = 0x08;
constexpr uint8_t kStatusBatteryLow = 0x40;
// Switch 4 ("No 'Low Battery'") keeps the printer from reporting a low battery.
constexpr uint8_t kSwitchSuppressLowBattery = 0x08;
// Switch 2 ("CR like LF") makes a carriage return print the line.
constexpr uint8_t kSwitchCrLikeLf = 0x02;

}  // namespace orb60
