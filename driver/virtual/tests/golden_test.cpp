// Golden files: every tests/golden/<case>.bin is printed on a fresh printer and must give
// <case>.png dot for dot (testing/golden.h). A mismatch leaves <case>-FAILED.png beside it;
// CE_UPDATE_GOLDEN=1 writes the pictures anew (look at them before committing).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/virtual/png_file.h"
#include "driver/virtual/virtual_printer.h"
#include "testing/golden.h"
#include "testing/test_device.h"

namespace orb60 {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = CE_GOLDEN_DIR;

std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> GoldenCases() {
  std::vector<std::string> cases;
  for (const auto& entry : fs::directory_iterator(kGoldenDir))
    if (entry.path().extension() == ".bin") cases.push_back(entry.path().stem().string());
  std::sort(cases.begin(), cases.end());
  return cases;
}

// Prints the stream in pieces of the given size (0: all at once).
DotImage Print(const std::vector<uint8_t>& stream, size_t piece) {
  auto printer = VirtualPrinter::Detached();
  if (piece == 0) piece = std::max<size_t>(stream.size(), 1);
  for (size_t at = 0; at < stream.size(); at += piece) {
    size_t n = std::min(piece, stream.size() - at);
    EXPECT_TRUE(printer->Feed(std::span<const uint8_t>(stream).subspan(at, n)).ok());
  }
  EXPECT_TRUE(printer->FinishJob().ok());
  return PaperDots(printer->paper());
}

class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, PrintsItsPicture) {
  std::vector<uint8_t> stream = ReadBytes(kGoldenDir / (GetParam() + ".bin"));
  auto printer = VirtualPrinter::Detached();
  ASSERT_TRUE(printer->Feed(stream).ok());
  ASSERT_TRUE(printer->FinishJob().ok());
  fs::path scratch = ce::testing::MakeScratchFolder("orb60_golden");
  fs::path printed = scratch / (GetParam() + ".png");
  ASSERT_TRUE(WritePaperPng(printer->paper(), printed).ok());
  ce::testing::ExpectMatchesGolden(printed, kGoldenDir, GetParam());
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

// The host sends in pieces (the text job sends 64 bytes at a time); where a piece ends must
// never change what is printed, even inside a command.
TEST_P(GoldenTest, PrintsTheSameInPiecesOfAnySize) {
  std::vector<uint8_t> stream = ReadBytes(kGoldenDir / (GetParam() + ".bin"));
  DotImage whole = Print(stream, 0);
  for (size_t piece : {1, 2, 3, 7, 64})
    EXPECT_TRUE(Print(stream, piece) == whole) << "pieces of " << piece;
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace orb60
