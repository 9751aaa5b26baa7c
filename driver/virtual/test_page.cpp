/*
 * Builds the command stream of the printer's test print from a PrinterState. Stream appends raw
 * bytes and text in chained calls and hands the bytes over through Take. TestPageStream writes a
 * centred heading and identity, one line per setting and per capability the state has, and a
 * character table. The extended page adds a second font's table, style samples, user-defined
 * tables and the logo, the last two only when the state has any.
 */
#include "driver/virtual/test_page.h"

#include <cstdio>
#include <string>

namespace orb60 {
namespace {

class Stream {
 public:
  Stream& Bytes(std::initializer_list<uint8_t> bytes) {
    out_.insert(out_.end(), bytes);
    return *this;
  }
  Stream& Text(const std::string& text) {
    out_.insert(out_.end(), text.begin(), text.end());
    return *this;
  }
  Stream& Line(const std::string& text) { return Text(text).Bytes({0x0A}); }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

std::string Format(const char* format, auto... values) {
  char text[128];
  // snprintf cuts output longer than 127 characters and always ends the text, so the buffer is
  // never overrun.
  snprintf(text, sizeof text, format, values...);
  return text;
}

void CharacterTable(Stream& s, const char* title) {
  s.Line(title);
  // Rows start at 0x20, 0x30 up to 0xF0: 14 rows covering 0x20 through 0xFF; bytes below 0x20 are
  // left out, among them 0x0A and 0x1B, which this stream uses as commands. E.g. row 0x40 prints
  // "40 " and then the bytes 0x40 to 0x4F.
  for (int row = 0x20; row < 0x100; row += 16) {
    s.Text(Format("%02X ", row));
    for (int c = row; c < row + 16; ++c) s.Bytes({uint8_t(c)});
    s.Bytes({0x0A});
  }
}

}  // namespace

std::vector<uint8_t> TestPageStream(const PrinterState& state, TestPage page) {
  Stream s;
  auto record = state.InformationRecord();
  // The identity is the first 27 bytes of the information record, cut at the first NUL; with no
  // NUL all 27 stay, so the record must hold at least 27 bytes.
  std::string identity(record.begin(), record.begin() + 27);
  identity = identity.substr(0, identity.find('\0'));
  s.Bytes({0x1B, 0x40, 0x1B, 0x61, 0x01, 0x1B, 0x21, 0x38}).Line("ORB-60");
  s.Bytes({0x1B, 0x21, 0x00}).Line(page == TestPage::kExtended ? "Extended test print" : "Test print");
  s.Line(identity.empty() ? "(no identity)" : identity);
  s.Bytes({0x1B, 0x61, 0x00, 0x0A});
  s.Line(Format("Firmware:    %d", state.firmware));
  // Tenths of a volt split into whole and tenth: 74 prints 7.4 V.
  s.Line(Format("Battery:     %d.%d V", state.battery_decivolts / 10, state.battery_decivolts % 10));
  s.Line(Format("Head:        %d C", state.temperature_celsius));
  s.Line(Format("Paper:       %s", state.paper == PaperState::kOut ? "out" : "present"));
  s.Line(Format("Code page:   %d", state.code_page));
  s.Line(Format("Serial:      %d bps", state.serial_speed));
  s.Line(Format("IrDA speed:  max %s bps", state.irda_speed ? "57600" : "115200"));
  s.Line(Format("IrDA mode:   %s", state.irda_protocol ? "raw" : "reliable"));
  s.Line(Format("Black mark:  %s", state.black_mark ? "on" : "off"));
  std::string switches;
  // Bit 0 is written first: switches 0b0000101 give 1010000.
  for (int i = 0; i < 7; ++i) switches += state.switches & (1 << i) ? '1' : '0';
  s.Line("Switches 1-7: " + switches);
  s.Line("Capabilities:");
  for (int k = 0; k < kCapabilityCount; ++k)
    if (state.Has(Capability(k))) s.Line(std::string("  ") + CapabilityName(Capability(k)));
  s.Bytes({0x0A});
  CharacterTable(s, "Font A:");
  if (page == TestPage::kExtended) {
    s.Bytes({0x0A, 0x1B, 0x4D, 0x01});
    CharacterTable(s, "Font B:");
    s.Bytes({0x1B, 0x4D, 0x00, 0x0A});
    s.Bytes({0x1B, 0x45, 0x01}).Line("Emphasized").Bytes({0x1B, 0x45, 0x00});
    s.Bytes({0x1B, 0x2D, 0x01}).Line("Underlined").Bytes({0x1B, 0x2D, 0x00});
    s.Bytes({0x1B, 0x21, 0x20}).Line("Double width");
    s.Bytes({0x1B, 0x21, 0x10}).Line("Double height");
    s.Bytes({0x1B, 0x21, 0x00});
    // The user-defined tables are printed only if at least one character is defined in any user
    // font.
    bool any_user_chars = false;
    for (const UserFont& font : state.user_fonts)
      for (bool defined : font.defined) any_user_chars |= defined;
    if (any_user_chars) {
      s.Bytes({0x0A, 0x1B, 0x25, 0x01});
      CharacterTable(s, "User-defined A:");
      s.Bytes({0x1B, 0x4D, 0x01});
      CharacterTable(s, "User-defined B:");
      s.Bytes({0x1B, 0x4D, 0x00, 0x1B, 0x25, 0x00});
    }
    if (!state.logo.Empty()) s.Bytes({0x0A}).Line("Logo:").Bytes({0x1D, 0x2F, 0x00});
  }
  s.Bytes({0x1B, 0x4A, 0x44});
  return s.Take();
}

}  // namespace orb60
