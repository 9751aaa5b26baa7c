/*
 * Checks PrinterState's byte answers and its text form. It covers the information record layout,
 * the status bits chosen by paper, temperature, battery and switches, and the
 * battery-and-temperature pair. It also checks that Serialize and Parse round-trip the fields set
 * here, and that a damaged text parses to a default state. Each test fills a fresh PrinterState's
 * public fields and compares against literal bytes.
 */
#include "driver/virtual/printer_state.h"

#include <gtest/gtest.h>

#include <string>

namespace orb60 {
namespace {

TEST(PrinterState, InformationRecordLayout) {
  PrinterState state;
  state.identity = "ORB-60 Test";
  state.firmware = 195;
  state.capabilities = 0;
  state.Set(Capability::kKanji, true);        // byte 27 bit 4
  state.Set(Capability::kFahrenheit, true);   // byte 27 bit 5
  state.Set(Capability::kBlackMark, true);    // byte 28 bit 2
  state.Set(Capability::kBarcodeReader, true);  // byte 28 bit 3
  state.switches = 0x45;
  auto record = state.InformationRecord();
  // The identity is space-padded to 22 bytes ("ORB-60 Test" is 11 characters plus 11 spaces), then
  // the firmware follows as decimal text in 5 NUL-padded bytes.
  std::string text(record.begin(), record.begin() + 27);
  EXPECT_EQ(text.substr(0, 22), "ORB-60 Test           ");
  EXPECT_EQ(text.substr(22, 5), std::string("195\0\0", 5));
  // Bits 4 and 5 give 0x10 + 0x20 = 0x30; bits 2 and 3 below give 0x04 + 0x08 = 0x0C.
  EXPECT_EQ(record[27], 0x30);
  EXPECT_EQ(record[28], 0x0C);
  EXPECT_EQ(record[29], 0);
  EXPECT_EQ(record[30], 0);
  EXPECT_EQ(record[31], 0x45);

  state.identity.clear();  // a printer without identity: first byte 0
  EXPECT_EQ(state.InformationRecord()[0], 0);
}

TEST(PrinterState, StatusByte) {
  struct Case {
    PaperState paper;
    int celsius;
    int decivolts;
    uint8_t switches;
    uint8_t status;
  } cases[] = {
      {PaperState::kPresent, 28, 74, 0, 0x00},
      {PaperState::kOut, 28, 74, 0, 0x04},
      {PaperState::kPresent, 65, 74, 0, 0x08},
      {PaperState::kPresent, 64, 74, 0, 0x00},
      {PaperState::kPresent, 28, 66, 0, 0x40},
      {PaperState::kPresent, 28, 66, kSwitchSuppressLowBattery, 0x00},
      {PaperState::kOut, 70, 60, 0, 0x4C},
  };
  // The cases straddle each threshold: 65 C sets 0x08 but 64 C does not, and 66 dV sets 0x40
  // unless kSwitchSuppressLowBattery is on. The last case combines 0x04 + 0x08 + 0x40 = 0x4C.
  for (const Case& c : cases) {
    PrinterState state;
    state.paper = c.paper;
    state.temperature_celsius = c.celsius;
    state.battery_decivolts = c.decivolts;
    state.switches = c.switches;
    EXPECT_EQ(state.StatusByte(), c.status) << c.celsius << " C, " << c.decivolts << " dV";
  }
}

TEST(PrinterState, BatteryAndTemperatureCarry32) {
  PrinterState state;
  state.battery_decivolts = 74;
  state.temperature_celsius = 28;
  // Both bytes carry an offset of 32: 74 + 32 = 106 and 28 + 32 = 60.
  EXPECT_EQ(state.BatteryAndTemperature(), (std::array<uint8_t, 2>{106, 60}));
  state.temperature_celsius = -12;
  // -12 + 32 = 20, so readings down to -32 still fit in an unsigned byte.
  EXPECT_EQ(state.BatteryAndTemperature()[1], 20);
  // A printer that reports Fahrenheit converts its reading.
  state.Set(Capability::kFahrenheit, true);
  state.temperature_celsius = 100;
  // 100 C is 212 F, and the offset gives 244.
  EXPECT_EQ(state.BatteryAndTemperature()[1], 212 + 32);
}

TEST(PrinterState, SerializeKeepsEverything) {
  PrinterState state;
  // The newline here, and the NUL and 0xF1 in the swipe track, must survive the text format.
  state.identity = "Shop printer\nline";
  state.firmware = 12345;
  state.capabilities = 0x5A5;
  state.switches = 0x7F;
  state.battery_decivolts = 60;
  state.temperature_celsius = -5;
  state.paper = PaperState::kOut;
  state.code_page = 866;
  state.black_mark = true;
  state.serial_speed = 115200;
  state.irda_speed = 1;
  state.irda_protocol = 1;
  state.beeps = 3;
  state.powered_off = true;
  state.next_job = 42;
  state.logo = {2, 3, {1, 2, 3, 4, 5, 6}};
  state.user_fonts[0].defined[33] = true;
  state.user_fonts[0].glyphs[33 * 48 + 7] = 0xF0;
  state.user_fonts[1].defined[0] = true;
  state.user_fonts[1].glyphs[15] = 0x81;
  state.swipes.push_back({{"%B123^DOE/J?", "", std::string("\xF1\n\0x", 4)}});
  PrinterState copy = PrinterState::Parse(state.Serialize());
  // Comparing whole serializations covers every field at once; the direct checks below cover the
  // escaped ones.
  EXPECT_EQ(copy.Serialize(), state.Serialize());
  EXPECT_EQ(copy.identity, state.identity);
  EXPECT_EQ(copy.swipes.at(0).tracks[2], state.swipes[0].tracks[2]);
  EXPECT_EQ(copy.logo.rows, state.logo.rows);
  EXPECT_TRUE(copy.powered_off);
}

TEST(PrinterState, DamagedFileGivesDefaults) {
  PrinterState defaults;
  const std::string damaged[] = {
      "battery 9999\n", "firmware -1\n", "logo 49 10 x00\n", "logo 1 1 xZZ\n", "logo 2 2 x0011\n",
      "char A 31 x" + std::string(96, '0') + "\n", "char A 65 x00\n", "swipe x41 x42\n",
      "paper maybe\n", "identity x" + std::string(46, '4') + "\n", "\x01\x02\xFF\n",
  };
  // Each text holds one bad line, such as an out-of-range value, malformed or mis-sized hex, an
  // unknown word or raw bytes, and must leave the whole state at its defaults.
  for (const std::string& text : damaged) {
    PrinterState state = PrinterState::Parse(text);
    EXPECT_EQ(state.Serialize(), defaults.Serialize()) << text;
  }
}

}  // namespace
}  // namespace orb60
