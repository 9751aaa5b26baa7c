// Printed barcodes must scan: each is printed through GS k and read back from the paper with
// ZXing.
#define ZX_USE_UTF8 1
#include "driver/virtual/barcode.h"

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "driver/virtual/png_file.h"
#include "driver/virtual/virtual_printer.h"
#include "testing/golden.h"
#include "testing/test_device.h"

namespace orb60 {
namespace {

constexpr int kQuietZone = 40;

std::vector<uint8_t> BarcodeCommand(int m, const std::string& data, int module = 3, int hri = 2, int height = 80) {
  std::vector<uint8_t> bytes = {0x1D, 0x77, uint8_t(module), 0x1D, 0x68, uint8_t(height), 0x1D, 0x66, 0x00,
                                0x1D, 0x48, uint8_t(hri),   0x1D, 0x6B, uint8_t(m), uint8_t(data.size())};
  for (char c : data) bytes.push_back(uint8_t(c));
  return bytes;
}

// The paper as a grey picture with a white border, as a scanner would see it.
std::vector<uint8_t> Scan(const Paper& paper, int& width, int& height) {
  width = kPaperWidth + 2 * kQuietZone;
  height = paper.Height() + 2 * kQuietZone;
  std::vector<uint8_t> grey(size_t(width) * height, 255);
  for (int y = 0; y < paper.Height(); ++y)
    for (int x = 0; x < kPaperWidth; ++x)
      if (paper.Dot(x, y)) grey[size_t(y + kQuietZone) * width + x + kQuietZone] = 0;
  return grey;
}

std::optional<std::string> Decode(const Paper& paper, ZXing::BarcodeFormat format) {
  int width = 0, height = 0;
  std::vector<uint8_t> grey = Scan(paper, width, height);
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setTryHarder(true);
  auto result = ZXing::ReadBarcode({grey.data(), width, height, ZXing::ImageFormat::Lum}, hints);
  if (!result.isValid()) return std::nullopt;
  return result.text();
}

struct ScanCase {
  const char* name;
  int symbology;
  std::string data;
  ZXing::BarcodeFormat format;
  std::string expected;  // what the scanner reads
};
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class BarcodeScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(BarcodeScanTest, ScansBackToItsData) {
  const ScanCase& c = GetParam();
  auto printer = VirtualPrinter::Detached();
  ASSERT_TRUE(printer->Feed(BarcodeCommand(c.symbology, c.data, 2)).ok());
  ASSERT_GT(printer->paper().Height(), 80) << "nothing printed";
  auto text = Decode(printer->paper(), c.format);
  ASSERT_TRUE(text.has_value()) << "not readable";
  EXPECT_EQ(*text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Symbologies, BarcodeScanTest,
    ::testing::Values(
        ScanCase{"UpcA", 65, "01234567890", ZXing::BarcodeFormat::UPCA, "012345678905"},
        ScanCase{"UpcAWithCheckDigit", 65, "012345678905", ZXing::BarcodeFormat::UPCA, "012345678905"},
        ScanCase{"UpcE", 66, "0123456", ZXing::BarcodeFormat::UPCE, "01234565"},
        ScanCase{"Ean13", 67, "400638133393", ZXing::BarcodeFormat::EAN13, "4006381333931"},
        ScanCase{"Ean8", 68, "9638507", ZXing::BarcodeFormat::EAN8, "96385074"},
        ScanCase{"Code39", 69, "CODE-39 $", ZXing::BarcodeFormat::Code39, "CODE-39 $"},
        ScanCase{"Itf", 70, "1234567890", ZXing::BarcodeFormat::ITF, "1234567890"},
        ScanCase{"Codabar", 71, "A40156B", ZXing::BarcodeFormat::Codabar, "40156"},
        ScanCase{"Code93", 72, "CODE93 TEST", ZXing::BarcodeFormat::Code93, "CODE93 TEST"},
        ScanCase{"Code128", 73, "Hello 128", ZXing::BarcodeFormat::Code128, "Hello 128"},
        ScanCase{"Code128SetA", 73, "{AABC-123", ZXing::BarcodeFormat::Code128, "ABC-123"},
        ScanCase{"Code128SetB", 73, "{Bshop{{42}", ZXing::BarcodeFormat::Code128, "shop{42}"},
        ScanCase{"Code128SetC", 73, "{C1234", ZXing::BarcodeFormat::Code128, "1234"},
        ScanCase{"Code128Switching", 73, "{BNo.{C123456{Bx", ZXing::BarcodeFormat::Code128, "No.123456x"},
        ScanCase{"Code128Shift", 73, "{AAB{Sc", ZXing::BarcodeFormat::Code128, "ABc"}),
    [](const auto& info) { return std::string(info.param.name); });

// A receipt whose Code 128 switches from set B to set C inside the data, written as receipt
// libraries write it (sizes, text below, then GS k with the length): set C packs two digits in
// one symbol, so the symbol is narrower than the same text in set B, and it scans.
std::vector<uint8_t> InvoiceReceipt(const std::string& barcode) {
  std::vector<uint8_t> bytes = {0x1B, '@', 0x1B, 'a', 1};
  for (char c : std::string("Invoice\n")) bytes.push_back(uint8_t(c));
  std::vector<uint8_t> code = BarcodeCommand(73, barcode, 2, 2, 80);
  bytes.insert(bytes.end(), code.begin(), code.end());
  for (char c : std::string("\nThank you\n")) bytes.push_back(uint8_t(c));
  bytes.insert(bytes.end(), {0x1D, 'V', 66, 3});
  return bytes;
}

// Dots from the first black one to the last on a row of the paper.
int InkWidth(const Paper& paper, int y) {
  int left = kPaperWidth, right = -1;
  for (int x = 0; x < kPaperWidth; ++x)
    if (paper.Dot(x, y)) left = std::min(left, x), right = std::max(right, x);
  return right < left ? 0 : right - left + 1;
}

TEST(BarcodeReceipt, Code128SwitchingFromSetBToSetC) {
  auto printer = VirtualPrinter::Detached();
  ASSERT_TRUE(printer->Feed(InvoiceReceipt("{BINV-{C20261217")).ok());
  ASSERT_TRUE(printer->FinishJob().ok());
  EXPECT_EQ(Decode(printer->paper(), ZXing::BarcodeFormat::Code128), "INV-20261217");

  auto all_b = VirtualPrinter::Detached();
  ASSERT_TRUE(all_b->Feed(InvoiceReceipt("{BINV-20261217")).ok());
  const int bars = kDefaultLineSpacing + 40;
  // Four pairs instead of eight digits, one code change more: three symbols of 11 modules.
  EXPECT_EQ(InkWidth(all_b->paper(), bars) - InkWidth(printer->paper(), bars), 3 * 11 * 2);

  std::filesystem::path written = ce::testing::MakeScratchFolder("barcode_receipt") / "receipt_code128.png";
  ASSERT_TRUE(WritePaperPng(printer->paper(), written).ok());
  ce::testing::ExpectMatchesGolden(written, CE_GOLDEN_DIR, "receipt_code128");
}

// The own encoder keeps the sets it is told: "{C" data are digit pairs from the start code C.
TEST(Code128WithSets, UsesTheCodeSetsGiven) {
  auto symbol = EncodeCode128WithSets(std::vector<uint8_t>{'{', 'C', '1', '2', '3', '4'});
  ASSERT_TRUE(symbol);
  EXPECT_EQ(symbol->modules, Code128Modules({105, 12, 34}));
  EXPECT_EQ(symbol->text, "1234");
  // zint chooses set C for these digits too: its bars must be ours.
  auto zint = EncodeBarcode(73, std::vector<uint8_t>{'1', '2', '3', '4'});
  ASSERT_TRUE(zint);
  EXPECT_EQ(zint->modules, symbol->modules);
  // Software that sends one byte per pair gets the same symbol; a stretch that is not ASCII
  // digit pairs is read that way.
  auto bytes = EncodeCode128WithSets(std::vector<uint8_t>{'{', 'C', 12, 34});
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->modules, symbol->modules);
  EXPECT_EQ(bytes->text, "1234");
  auto mixed = EncodeCode128WithSets(std::vector<uint8_t>{'{', 'B', 'N', 'o', '{', 'C', 0, 99, 5});
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->modules, Code128Modules({104, 46, 79, 99, 0, 99, 5}));
  EXPECT_EQ(mixed->text, "No009905");
  EXPECT_FALSE(EncodeCode128WithSets(std::vector<uint8_t>{'{', 'C', 12, 100})) << "no pair is 100";
  // Set B for the same digits is another symbol.
  auto in_b = EncodeCode128WithSets(std::vector<uint8_t>{'{', 'B', '1', '2', '3', '4'});
  ASSERT_TRUE(in_b);
  EXPECT_EQ(in_b->modules, Code128Modules({104, 17, 18, 19, 20}));
}

// UPC-E data given as their UPC-A number are compressed as the printer does; a number whose
// zeros do not allow it is refused.
TEST(Barcode, UpcEComesFromItsUpcANumber) {
  auto bytes = [](std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  struct Case {
    const char* upca;
    const char* upce;
  } const cases[] = {
      {"01200000345", "0123450"},   // maker ends 000, 100 or 200; product 00xxx
      {"04560000087", "0456873"},   // maker ends 00; product 000xx
      {"03456000005", "0345654"},   // maker ends 0; product 0000x
      {"012345000058", "0123455"},  // product 0000x, x 5-9; with its check digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upca);
    auto from_upca = EncodeBarcode(66, bytes(c.upca));
    auto direct = EncodeBarcode(66, bytes(c.upce));
    ASSERT_TRUE(from_upca && direct);
    EXPECT_EQ(from_upca->modules, direct->modules);
    EXPECT_EQ(from_upca->text, direct->text);
  }
  EXPECT_FALSE(EncodeBarcode(66, bytes("01234567890"))) << "cannot be compressed";
  EXPECT_FALSE(EncodeBarcode(66, bytes("21200000345"))) << "number system 2";
  EXPECT_FALSE(EncodeBarcode(66, bytes("012000003451"))) << "wrong check digit";
  EXPECT_FALSE(EncodeBarcode(66, bytes("2123450"))) << "number system 2";
}

// Data the symbology cannot hold, and barcodes wider than the print area, print nothing; the
// bytes of the command are taken all the same, so the text after it prints.
TEST(Barcode, RefusedDataPrintsNothing) {
  struct Case {
    int symbology;
    std::string data;
    int module;
  } cases[] = {
      {65, "1234", 3},              // UPC-A too short
      {66, "12345", 3},             // UPC-E too short
      {65, "012345678901", 3},      // wrong check digit
      {67, "40063813339A", 3},      // not digits
      {70, "12345", 3},             // ITF needs pairs
      {73, "{C123", 3},             // set C with an odd digit
      {73, "{Aabc", 3},             // set A has no small letters
      {73, "{Dxyz", 3},             // no set D
      {73, "", 3},                  // no data
      {74, "123", 3},               // no such symbology
      {69, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 6},  // wider than 384 dots
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    auto printer = VirtualPrinter::Detached();
    std::vector<uint8_t> bytes = BarcodeCommand(c.symbology, c.data, c.module, 0);
    ASSERT_TRUE(printer->Feed(bytes).ok());
    EXPECT_EQ(printer->paper().Height(), 0);
    ASSERT_TRUE(printer->Feed(std::vector<uint8_t>{'x', '\n'}).ok());
    EXPECT_EQ(printer->paper().Height(), kDefaultLineSpacing);
  }
}

// The module width of GS w sets the width of the narrowest bar.
TEST(Barcode, ModuleWidthScalesTheBars) {
  for (int module : {2, 3, 4}) {
    auto printer = VirtualPrinter::Detached();
    ASSERT_TRUE(printer->Feed(BarcodeCommand(73, "{C1234", module, 0)).ok());
    int left = kPaperWidth, right = -1;
    for (int x = 0; x < kPaperWidth; ++x)
      if (printer->paper().Dot(x, 0)) left = std::min(left, x), right = std::max(right, x);
    // Start C, two values, check digit: 4 x 11 modules, stop 13 modules (the last 2 a bar).
    EXPECT_EQ(right - left + 1, (4 * 11 + 13) * module) << "module " << module;
  }
}

}  // namespace
}  // namespace orb60

namespace orb60 {
namespace {

// GS h sets the bars' height in dots, from 1 to 255; the human-readable text goes beside them.
TEST(Barcode, HeightSetsTheBarsHeight) {
  for (int height : {1, 162, 255}) {
    SCOPED_TRACE(height);
    auto printer = VirtualPrinter::Detached();
    ASSERT_TRUE(printer->Feed(BarcodeCommand(73, "{C1234", 2, 0, height)).ok());
    int rows = 0;
    for (int y = 0; y < printer->paper().Height(); ++y) {
      bool inked = false;
      for (int x = 0; x < kPaperWidth && !inked; ++x) inked = printer->paper().Dot(x, y);
      rows += inked;
    }
    EXPECT_EQ(rows, height);
    EXPECT_EQ(printer->paper().Height(), height);
    auto with_text = VirtualPrinter::Detached();
    ASSERT_TRUE(with_text->Feed(BarcodeCommand(73, "{C1234", 2, 3, height)).ok());
    EXPECT_GT(with_text->paper().Height(), height + 2 * CellHeight(CharFont::kA)) << "text above and below";
  }
}

}  // namespace
}  // namespace orb60
