// What receipt software sends to a printer of this class: the commands are performed, or
// consumed with exactly their parameters; never printed. The receipts are written the way
// widely used ESC/POS libraries write them (initialise, justification, sizes through GS !,
// columns through ESC $, code tables through ESC t, images as GS v 0, ESC * columns or
// GS ( L graphics, QR codes through GS ( k, a cut at the end).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "driver/virtual/fonts.h"
#include "driver/virtual/png_file.h"
#include "driver/virtual/text_mode.h"
#include "driver/virtual/virtual_printer.h"
#include "testing/golden.h"
#include "testing/test_device.h"

namespace orb60 {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A stream built the way a library writes it: text and command bytes one after another.
class Stream {
 public:
  Stream& Text(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  Stream& Raw(std::initializer_list<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  Stream& Raw(const Bytes& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Stream& Initialize() { return Raw({0x1B, '@'}); }
  Stream& Align(int n) { return Raw({0x1B, 'a', uint8_t(n)}); }
  Stream& Size(int width, int height) { return Raw({0x1D, '!', uint8_t((width - 1) << 4 | (height - 1))}); }
  Stream& Absolute(int dots) { return Raw({0x1B, '$', uint8_t(dots), uint8_t(dots >> 8)}); }
  Stream& Relative(int dots) { return Raw({0x1B, '\\', uint8_t(dots), uint8_t(dots >> 8)}); }
  Stream& CodeTable(int n) { return Raw({0x1B, 't', uint8_t(n)}); }
  Stream& Cut() { return Raw({0x1D, 'V', 66, 0}); }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// GS ( k: a QR code stored, sized and printed, as libraries send it for a printer with QR.
Bytes QrCode(std::string_view data) {
  size_t stored = data.size() + 3;
  Bytes bytes = {0x1D, '(', 'k', 4, 0, 49, 65, 50, 0,              // model 2
                 0x1D, '(', 'k', 3, 0, 49, 67, 6,                  // module size
                 0x1D, '(', 'k', 3, 0, 49, 69, 48,                 // error correction L
                 0x1D, '(', 'k', uint8_t(stored), uint8_t(stored >> 8), 49, 80, 48};
  bytes.insert(bytes.end(), data.begin(), data.end());
  bytes.insert(bytes.end(), {0x1D, '(', 'k', 3, 0, 49, 81, 48});  // print
  return bytes;
}

std::unique_ptr<VirtualPrinter> PrintStream(const Bytes& bytes, PrinterState state = {}) {
  auto printer = VirtualPrinter::Detached(std::move(state));
  EXPECT_TRUE(printer->Feed(bytes).ok());
  EXPECT_TRUE(printer->FinishJob().ok());
  return printer;
}

DotImage Dots(const Bytes& bytes) { return PaperDots(PrintStream(bytes)->paper()); }

void ExpectGolden(const Bytes& bytes, const std::string& name) {
  auto printer = PrintStream(bytes);
  fs::path written = ce::testing::MakeScratchFolder("escpos_receipts") / (name + ".png");
  ASSERT_TRUE(WritePaperPng(printer->paper(), written).ok());
  ce::testing::ExpectMatchesGolden(written, CE_GOLDEN_DIR, name);
}

// Every command the ORB-60 does not have, or has without anything to show on paper, takes
// exactly its own bytes: the line after it prints as it does alone. The parameters are
// chosen to look like text and line ends, so that a byte too few or too many shows.
TEST(EscPosCommands, UnsupportedCommandsTakeExactlyTheirParameters) {
  struct Case {
    const char* name;
    Bytes command;
  } const cases[] = {
      {"ESC ( A beeper", {0x1B, '(', 'A', 4, 0, 48, 'A', 'B', 'C'}},
      {"ESC K reverse feed", {0x1B, 'K', 'A'}},
      {"ESC e reverse feed lines", {0x1B, 'e', 'A'}},
      {"ESC U unidirectional", {0x1B, 'U', 'A'}},
      {"ESC r colour", {0x1B, 'r', 'A'}},
      {"ESC c 3 paper sensors", {0x1B, 'c', '3', 'A'}},
      {"ESC c 4 stop sensors", {0x1B, 'c', '4', 'A'}},
      {"ESC c 5 panel keys", {0x1B, 'c', '5', 'A'}},
      {"ESC p drawer kick", {0x1B, 'p', 0, 'A', 'B'}},
      {"ESC i full cut", {0x1B, 'i'}},
      {"ESC m partial cut", {0x1B, 'm'}},
      {"ESC u drawer status", {0x1B, 'u', 'A'}},
      {"ESC v paper status", {0x1B, 'v'}},
      {"ESC * unknown density", {0x1B, '*', 7, 3, 0, 'A', 'B', 'C'}},
      {"ESC W page area", {0x1B, 'W', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}},
      {"GS V 0 cut", {0x1D, 'V', 0}},
      {"GS V 48 cut", {0x1D, 'V', '0'}},
      {"GS V 65 feed and cut", {0x1D, 'V', 65, 'A'}},
      {"GS V 66 feed and cut", {0x1D, 'V', 66, 'A'}},
      {"GS V 97 reserve cut", {0x1D, 'V', 97, 'A'}},
      {"GS V 104 cut", {0x1D, 'V', 104, 'A'}},
      {"GS ( k QR code", QrCode("https://example.org/\n")},
      {"GS ( k PDF417 options", {0x1D, '(', 'k', 3, 0, 48, 65, 'A'}},
      {"GS ( E user setup", {0x1D, '(', 'E', 3, 0, 1, 'A', 'B'}},
      {"GS ( H response request", {0x1D, '(', 'H', 6, 0, 48, 48, 'A', 'B', 'C', 'D'}},
      {"GS ( L NV graphics print", {0x1D, '(', 'L', 6, 0, 48, 69, 'A', 'B', 1, 1}},
      {"GS ( L print with no graphics", {0x1D, '(', 'L', 2, 0, 48, 50}},
      {"GS 8 L NV graphics define", {0x1D, '8', 'L', 8, 0, 0, 0, 48, 67, 48, 0x0A, 0x1B, '@', 0x0A, 0x0A}},
      {"FS ( A", {0x1C, '(', 'A', 2, 0, 48, 'A'}},
      {"FS ( e automatic status", {0x1C, '(', 'e', 2, 0, 51, 8}},
      {"FS p NV image", {0x1C, 'p', 1, 'A'}},
      {"GS P motion units", {0x1D, 'P', 'A', 'B'}},
      {"GS E density", {0x1D, 'E', 'A'}},
      {"GS a status back", {0x1D, 'a', 'A'}},
      {"GS b smoothing", {0x1D, 'b', 'A'}},
      {"GS j ink status", {0x1D, 'j', 'A'}},
      {"GS g 0 counter", {0x1D, 'g', '0', 0, 'A', 'B'}},
      {"GS z 0 online recovery", {0x1D, 'z', '0', 'A', 'B'}},
      {"GS ^ macro", {0x1D, '^', 'A', 'B', 0}},
      {"GS : macro", {0x1D, ':'}},
      {"GS T page mode", {0x1D, 'T', 'A'}},
      {"GS $ page mode", {0x1D, '$', 'A', 'B'}},
      {"GS \\ page mode", {0x1D, '\\', 'A', 'B'}},
      {"GS I model", {0x1D, 'I', 1}},
      {"GS r paper", {0x1D, 'r', 1}},
      {"DLE EOT status", {0x10, 0x04, 1}},
      {"DLE ENQ", {0x10, 0x05, 2}},
      {"DLE DC4 1 pulse", {0x10, 0x14, 1, 0, 'A'}},
      {"DLE DC4 7", {0x10, 0x14, 7, 'A'}},
      {"DLE DC4 8 clear buffers", {0x10, 0x14, 8, 1, 3, 20, 1, 6, 2, 8}},
  };
  const Bytes line = Stream().Text("Line 42 total\n").bytes();
  const DotImage alone = Dots(line);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Dots(Stream().Raw(c.command).Raw(line).bytes()) == alone);
  }
}

// A QR code is a function the ORB-60 lacks: the receipt prints as if it were not there.
TEST(EscPosCommands, QrCodeFunctionPrintsNothing) {
  Stream with, without;
  with.Initialize().Align(1).Text("Scan to pay\n").Raw(QrCode("PAY:4711;EUR12.50")).Text("Thank you\n").Cut();
  without.Initialize().Align(1).Text("Scan to pay\n").Text("Thank you\n").Cut();
  EXPECT_TRUE(Dots(with.bytes()) == Dots(without.bytes()));
}

// A length-prefixed function longer than any buffer passes through in pieces: the printer
// neither waits for all of it nor prints what it carries.
TEST(EscPosCommands, LongSkippedFunctionPassesThroughInPieces) {
  Bytes big = {0x1D, '8', 'L', 0, 0, 0, 1, 48, 67};  // 16 MB of NV graphics to define
  auto printer = VirtualPrinter::Detached();
  ASSERT_TRUE(printer->Feed(big).ok());
  Bytes junk(1 << 16, 'X');
  for (uint8_t& b : junk) b = (&b - junk.data()) % 7 == 0 ? 0x0A : 'X';
  size_t left = (1u << 24) - 2;
  while (left) {
    size_t n = std::min(left, junk.size());
    ASSERT_TRUE(printer->Feed(std::span<const uint8_t>(junk).first(n)).ok());
    left -= n;
  }
  EXPECT_EQ(printer->paper().Height(), 0);
  ASSERT_TRUE(printer->Feed(Stream().Text("after\n").bytes()).ok());
  EXPECT_EQ(printer->paper().Height(), kDefaultLineSpacing);
}

// ESC t chooses the table for 0x80-0xFF: the byte prints the character of that page.
TEST(EscPosCommands, CodeTablesOfEscT) {
  struct Case {
    const char* name;
    int table;
    uint8_t byte;
    char32_t character;
  } const cases[] = {
      {"PC437 box", 0, 0xC4, U'─'},         {"PC437 corner", 0, 0xC9, U'╔'},
      {"Katakana", 1, 0xB1, U'ｱ'},          {"PC850", 2, 0x9B, U'ø'},
      {"PC860", 3, 0x8F, U'Â'},             {"PC863", 4, 0x8D, U'‗'},
      {"PC865", 5, 0x9D, U'Ø'},             {"WPC1252 euro", 16, 0x80, U'€'},
      {"PC866 Cyrillic", 17, 0x80, U'А'},   {"PC852", 18, 0xA5, U'ą'},
      {"PC858 euro", 19, 0xD5, U'€'},       {"ISO 8859-7", 15, 0xC1, U'Α'},
      {"WPC1251", 46, 0xC0, U'А'},          {"ISO 8859-2", 39, 0xB1, U'ą'},
      {"Katakana block", 1, 0x83, U'▄'},    {"Katakana box", 1, 0x8F, U'┼'},
      {"Katakana corner", 1, 0x9C, U'╭'},   {"Katakana double", 1, 0xE2, U'╪'},
      {"Katakana triangle", 1, 0xE4, U'◢'}, {"Katakana suit", 1, 0xEB, U'♣'},
      {"Katakana yen", 1, 0xF1, U'円'},     {"Katakana shade", 1, 0xFE, U'▓'},
  };
  FontSet fonts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto printer = PrintStream(Stream().CodeTable(c.table).Raw({c.byte}).bytes());
    const Glyph& glyph = fonts.Get(CharFont::kA, Weight::kNormal, c.character);
    bool same = true;
    for (int y = 0; y < glyph.height; ++y)
      for (int x = 0; x < glyph.width; ++x) same = same && printer->paper().Dot(x, y) == glyph.At(x, y);
    EXPECT_TRUE(same);
  }
  // A table the printer does not have leaves the one chosen before.
  EXPECT_TRUE(Dots(Stream().CodeTable(17).CodeTable(99).Raw({0x80}).bytes()) ==
              Dots(Stream().CodeTable(17).Raw({0x80}).bytes()));
}

// The Katakana page's graphics characters are the printer's own (no code page converter has
// them), its Katakana and Kanji come from the Japanese face: each byte prints a drawing, not
// the hollow box of a character the fonts lack (0xA0 is a blank).
TEST(EscPosCommands, KatakanaPageCharactersAreDrawn) {
  FontSet fonts;
  const Glyph& missing = fonts.Get(CharFont::kA, Weight::kNormal, U'\uE000');
  for (int byte = 0x80; byte <= 0xFE; ++byte) {
    if (byte == 0xA0) continue;
    SCOPED_TRACE(byte);
    auto printer = PrintStream(Stream().CodeTable(1).Raw({uint8_t(byte)}).bytes());
    bool box = true, blank = true;
    for (int y = 0; y < missing.height; ++y)
      for (int x = 0; x < missing.width; ++x) {
        box = box && printer->paper().Dot(x, y) == missing.At(x, y);
        blank = blank && !printer->paper().Dot(x, y);
      }
    EXPECT_FALSE(box);
    EXPECT_FALSE(blank);
  }
  // The drawn shapes fill their part of the cell to its edges, so that neighbours join: each
  // is looked at in the middle of the cell's top, right, bottom and left edges.
  struct Shape {
    char32_t character;
    bool top, right, bottom, left;
  } const shapes[] = {
      {U'◢', false, true, true, false}, {U'◣', false, false, true, true}, {U'◥', true, true, false, false},
      {U'◤', true, false, false, true}, {U'▔', true, false, false, false}, {U'▕', false, true, false, false},
  };
  for (const Shape& shape : shapes)
    for (CharFont font : {CharFont::kA, CharFont::kB}) {
      SCOPED_TRACE(uint32_t(shape.character));
      const Glyph& glyph = fonts.Get(font, Weight::kNormal, shape.character);
      const int w = glyph.width, h = glyph.height;
      EXPECT_EQ(glyph.At(w / 2, 0), shape.top);
      EXPECT_EQ(glyph.At(w - 1, h / 2), shape.right);
      EXPECT_EQ(glyph.At(w / 2, h - 1), shape.bottom);
      EXPECT_EQ(glyph.At(0, h / 2), shape.left);
    }
}

// Positions: ESC $ from the area's left edge, ESC \ from where the line is; a position
// outside the print area is ignored.
TEST(EscPosCommands, PositionsWithinTheLine) {
  EXPECT_TRUE(Dots(Stream().Text("ab").Absolute(120).Text("c\n").bytes()) ==
              Dots(Stream().Text("ab").Relative(96).Text("c\n").bytes()));
  EXPECT_TRUE(Dots(Stream().Text("abcd").Relative(-24).Text("X\n").bytes()) ==
              Dots(Stream().Text("abcd").Absolute(24).Text("X\n").bytes()));
  EXPECT_TRUE(Dots(Stream().Text("ab").Absolute(400).Text("c\n").bytes()) == Dots(Stream().Text("abc\n").bytes()));
  EXPECT_TRUE(Dots(Stream().Text("ab").Relative(-100).Text("c\n").bytes()) == Dots(Stream().Text("abc\n").bytes()));
}

// Status requests are answered, as a bidirectional port carries them back.
TEST(EscPosCommands, StatusRequestsAreAnswered) {
  const Bytes requests = {0x10, 0x04, 1, 0x10, 0x04, 2, 0x10, 0x04, 3, 0x10, 0x04, 4,
                          0x1D, 'r', 1, 0x1D, 'I', 67, 0x1B, 'v'};
  auto printer = VirtualPrinter::Detached();
  ASSERT_TRUE(printer->Feed(requests).ok());
  EXPECT_EQ(printer->TakeReplies(), (Bytes{0x16, 0x12, 0x12, 0x12, 0x00, '_', 'O', 'R', 'B', '-', '6', '0', 0, 0x00}));
  EXPECT_TRUE(printer->TakeReplies().empty());

  PrinterState hot;
  hot.temperature_celsius = kOverheatCelsius + 5;
  auto overheated = VirtualPrinter::Detached(hot);
  ASSERT_TRUE(overheated->Feed(Bytes{0x10, 0x04, 1, 0x10, 0x04, 3}).ok());
  EXPECT_EQ(overheated->TakeReplies(), (Bytes{0x1E, 0x52})) << "off line, recoverable error";

  // A host that asks without reading gets no more than a send buffer's worth kept for it.
  Bytes flood;
  for (int i = 0; i < 10000; ++i) flood.insert(flood.end(), {0x10, 0x04, 1});
  ASSERT_TRUE(printer->Feed(flood).ok());
  EXPECT_EQ(printer->TakeReplies().size(), 4096u);
}

struct ReceiptRow {
  const char* item;
  const char* quantity;
  const char* price;
};
// Prices without zeros: the printer's zero has a dot inside, which OCR takes for an eight.
constexpr ReceiptRow kReceiptRows[] = {{"Espresso", "2", "6.25"}, {"Croissant", "1", "2.85"}, {"Orange juice", "3", "13.45"}};

// Item, quantity and price in columns: the quantity at an absolute position, the price a
// fixed distance after it, the total's amount at the right.
Bytes TwoColumnReceipt() {
  Stream s;
  s.Initialize().Align(1).Size(2, 2).Text("CORNER CAFE\n").Size(1, 1).Text("12 Market Street\n").Align(0);
  s.Text("--------------------------------\n");
  for (const ReceiptRow& row : kReceiptRows)
    s.Text(row.item).Absolute(204).Text(row.quantity).Relative(60).Text(row.price).Text("\n");
  s.Text("--------------------------------\n").Raw({0x1B, 'E', 1}).Text("TOTAL").Absolute(312).Text("22.55\n");
  s.Raw({0x1B, 'E', 0}).Raw({0x1B, 'd', 3}).Cut();
  return s.bytes();
}

// Receipts as libraries write them, dot for dot.
TEST(EscPosReceipts, TwoColumnsPositioned) { ExpectGolden(TwoColumnReceipt(), "receipt_two_columns"); }

// The printed receipt read back by OCR (tesseract): every row is its item, quantity and price
// and nothing else, so no command's parameters reached the paper.
TEST(EscPosReceipts, TwoColumnsReadBackByOcr) {
  auto printer = PrintStream(TwoColumnReceipt());
  fs::path png = ce::testing::MakeScratchFolder("escpos_ocr") / "receipt.png";
  ASSERT_TRUE(WritePaperPng(printer->paper(), png).ok());
  std::string command = "tesseract '" + png.string() + "' - --psm 6 2>/dev/null";
  FILE* ocr = popen(command.c_str(), "r");
  ASSERT_NE(ocr, nullptr);
  std::vector<std::string> lines;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, ocr)) {
    std::string line = buffer;
    while (!line.empty() && isspace(uint8_t(line.back()))) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  ASSERT_EQ(pclose(ocr), 0) << "tesseract (scripts/install-deps) did not run";
  auto has = [&](const std::string& wanted) {
    for (std::string line : lines) {
      std::replace(line.begin(), line.end(), ',', '.');
      if (line == wanted) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("CORNER CAFE"));
  EXPECT_TRUE(has("12 Market Street"));
  for (const ReceiptRow& row : kReceiptRows)
    EXPECT_TRUE(has(std::string(row.item) + " " + row.quantity + " " + row.price)) << row.item;
  EXPECT_TRUE(has("TOTAL 22.55"));
  if (HasFailure())
    for (const std::string& line : lines) ADD_FAILURE() << "read: " << line;
}

TEST(EscPosReceipts, RulesFromBoxCharacters) {
  Stream s;
  s.Initialize().CodeTable(0).Raw({0x1B, '3', 24});
  auto row = [&](uint8_t left, uint8_t fill, uint8_t right) {
    s.Raw({left});
    for (int i = 0; i < 30; ++i) s.Raw({fill});
    s.Raw({right, '\n'});
  };
  row(0xC9, 0xCD, 0xBB);
  s.Raw({0xBA}).Text("  ORDER 0815      TABLE 4    ").Raw({0xBA, '\n'});
  row(0xCC, 0xCD, 0xB9);
  s.Raw({0xB3}).Text(" 1 x Soup").Absolute(360).Raw({0xB3, '\n'});
  row(0xC8, 0xCD, 0xBC);
  s.Raw({0xB0, 0xB1, 0xB2, 0xDB, '\n'});
  ExpectGolden(s.bytes(), "receipt_box_rules");
}

// The same rules from the Katakana page, whose graphics characters are the printer's own.
TEST(EscPosReceipts, RulesFromKatakanaGraphics) {
  Stream s;
  s.Initialize().CodeTable(1).Raw({0x1B, '3', 24});
  auto row = [&](uint8_t left, uint8_t fill, uint8_t right) {
    s.Raw({left});
    for (int i = 0; i < 30; ++i) s.Raw({fill});
    s.Raw({right, '\n'});
  };
  auto framed = [&](std::string_view text) { s.Raw({0x96}).Text(text).Absolute(372).Raw({0x96, '\n'}); };
  row(0x98, 0x95, 0x99);
  framed(" ORDER 0815          TABLE 4");
  row(0x93, 0x95, 0x92);
  framed(" 1 x Soup");
  s.Raw({0x93}).Text(" Total 500").Raw({0xF1}).Absolute(372).Raw({0x92, '\n'});
  row(0x9A, 0x95, 0x9B);
  s.Raw({0x9C, 0x95, 0x95, 0x9D, ' ', 0xE8, 0xE9, 0xEA, 0xEB, ' ', 0xEC, 0xED, ' ', 0xE1, 0xE0, 0xE2, 0xE0, 0xE3, '\n'});
  s.Raw({0x9E, 0x95, 0x95, 0x9F, ' ', 0xE4, 0xE5, 0xE6, 0xE7, ' ', 0xEE, 0xEF, 0xF0, ' ', 0x94, ' ', 0x97, ' ', 0xFE, '\n'});
  s.Raw({0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x8E, 0x8D, 0x8C, 0x8B, 0x8A, 0x89, 0x88, '\n'});
  s.Raw({0x91, 0x95, 0x8F, 0x95, 0x90}).Text(" 2026").Raw({0xF2}).Text("12").Raw({0xF3}).Text("17").Raw({0xF4, '\n'});
  ExpectGolden(s.bytes(), "receipt_katakana_rules");
}

TEST(EscPosReceipts, SizesOneToEight) {
  Stream s;
  s.Initialize();
  for (int n = 1; n <= 8; ++n) s.Size(n, n).Text(std::to_string(n)).Size(1, 1).Text(" ").Raw({0x0A});
  s.Size(8, 1).Text("W8").Size(1, 8).Text("H8\n").Size(1, 1);
  ExpectGolden(s.bytes(), "receipt_sizes");
}

TEST(EscPosReceipts, ModesAndImages) {
  Stream s;
  s.Initialize().Raw({0x1D, 'B', 1}).Text(" REVERSE ").Raw({0x1D, 'B', 0}).Text(" normal ");
  s.Raw({0x1B, '-', 2}).Text("under").Raw({0x1B, '-', 0}).Text("\n");
  s.Raw({0x1B, '{', 1}).Text("upside down\n").Raw({0x1B, '{', 0});
  // ESC * columns, 24-dot double density in stripes, line spacing 24 as libraries set it.
  s.Raw({0x1B, '3', 24});
  for (int stripe = 0; stripe < 2; ++stripe) {
    s.Raw({0x1B, '*', 33, 48, 0});
    for (int x = 0; x < 48; ++x)
      for (int b = 0; b < 3; ++b) s.Raw({uint8_t((x / 8 + stripe + b) % 2 ? 0xFF : 0x00)});
    s.Raw({0x0A});
  }
  s.Raw({0x1B, '2'}).Raw({0x1B, '*', 0, 16, 0});  // single density, 8 dots: twice as wide, three times as tall
  for (int x = 0; x < 16; ++x) s.Raw({uint8_t(0x80 >> (x % 8))});
  s.Text(" text after\n");
  // GS ( L: graphics kept in the buffer, then printed, centred.
  s.Align(1);
  s.Raw({0x1D, '(', 'L', 10 + 2 * 16, 0, 48, 112, 48, 1, 1, 49, 16, 0, 16, 0});
  for (int y = 0; y < 16; ++y) s.Raw({uint8_t(y < 8 ? 0xFF : 0x0F), uint8_t(y < 8 ? 0x00 : 0xF0)});
  s.Raw({0x1D, '(', 'L', 2, 0, 48, 50}).Align(0).Text("end\n");
  ExpectGolden(s.bytes(), "receipt_modes_images");
}

}  // namespace
}  // namespace orb60
