// Random and truncated streams never crash the interpreter (fixed seed, so that a failure
// repeats). The libFuzzer target in fuzz/ explores further when built with clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "driver/virtual/fonts.h"
#include "driver/virtual/interpreter.h"
#include "driver/virtual/virtual_printer.h"

namespace orb60 {
namespace {

// Bytes that start commands and their usual second bytes, so that random streams reach the
// commands and not only text.
constexpr uint8_t kInteresting[] = {0x1B, 0x1D, 0x1C, 0x10, 0x0A, 0x0D, 0x09, 0x0C, 0x07, 0x00,
                                    '!',  '&',  '*',  '/',  'k',  'v',  '0',  'D',  'J',  'L',
                                    'W',  'V',  '{',  '%',  'T',  '.',  '=',  0x32, 0x33, 0x49,
                                    0xFF, 0x7F, 'C',  'S',  '-',  ')',  '(',  0x41, 0x43, 0x30,
                                    '$',  '\\', '8',  'B',  'I',  'r',  'v',  'p',  0x70, 0x32};

std::vector<uint8_t> RandomStream(std::mt19937& random) {
  std::uniform_int_distribution<int> length(0, 400), byte(0, 255), pick(0, 2),
      interesting(0, int(std::size(kInteresting)) - 1);
  std::vector<uint8_t> stream(size_t(length(random)));
  for (uint8_t& b : stream) b = pick(random) ? uint8_t(byte(random)) : kInteresting[interesting(random)];
  return stream;
}

TEST(Robustness, RandomStreamsInRandomPieces) {
  std::mt19937 random(20261216);
  auto printer = VirtualPrinter::Detached();
  std::uniform_int_distribution<int> piece(1, 80);
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> stream = RandomStream(random);
    size_t size = size_t(piece(random));
    for (size_t at = 0; at < stream.size(); at += size)
      ASSERT_TRUE(printer->Feed(std::span<const uint8_t>(stream).subspan(at, std::min(size, stream.size() - at))).ok());
    ASSERT_TRUE(printer->FinishJob().ok());
    ASSERT_LE(printer->paper().Height(), kMaxPaperRows);
  }
}

// Every golden stream cut at every length, the way a job ends when its DC is deleted early.
TEST(Robustness, TruncatedStreams) {
  auto printer = VirtualPrinter::Detached();
  for (const auto& entry : std::filesystem::directory_iterator(CE_GOLDEN_DIR)) {
    if (entry.path().extension() != ".bin") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t step = std::max<size_t>(1, stream.size() / 300);
    for (size_t cut = 0; cut < stream.size(); cut += step) {
      ASSERT_TRUE(printer->Feed(std::span<const uint8_t>(stream).first(cut)).ok());
      ASSERT_TRUE(printer->FinishJob().ok());
    }
  }
}

// Commands that announce more data than ever comes take what there is and print nothing of
// it; the memory they hold is only what was sent.
TEST(Robustness, HugeAnnouncedSizesWaitWithoutPrinting) {
  const std::vector<uint8_t> streams[] = {
      {0x1D, 0x76, 0x30, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3},
      {0x1D, 0x2A, 0xFF, 0xFF, 1, 2, 3},
      {0x1B, 0x26, 0x32, 0x20, 0xFF, 1, 2},
      {0x1D, 0x28, 0x6B, 0xFF, 0xFF, 1},
      {0x1B, 0x2A, 0x21, 0xFF, 0xFF, 1},
  };
  for (const auto& stream : streams) {
    auto printer = VirtualPrinter::Detached();
    ASSERT_TRUE(printer->Feed(stream).ok());
    ASSERT_TRUE(printer->FinishJob().ok());
    EXPECT_EQ(printer->paper().Height(), 0);
  }
  // Feeds beyond the longest paper stop at its end.
  auto printer = VirtualPrinter::Detached();
  std::vector<uint8_t> feeds;
  for (int i = 0; i < 10000; ++i) feeds.insert(feeds.end(), {0x1B, 0x64, 0xFF});
  ASSERT_TRUE(printer->Feed(feeds).ok());
  EXPECT_EQ(printer->paper().Height(), kMaxPaperRows);
}

// A job fed to the paper's end: what follows is parsed and no longer laid out, encoded or
// drawn (text, Kanji, barcodes, rasters, logos and test pages alike), while what still
// changes the printer's state does.
TEST(Robustness, PastThePapersEndCommandsAreOnlyParsed) {
  MemoryStateStore store;
  FontSet fonts;
  Paper paper;
  Interpreter interpreter(store, fonts, paper);
  std::vector<uint8_t> to_the_end = {0x1B, 0x33, 0xFF};
  for (int i = 0; i < 40; ++i) to_the_end.insert(to_the_end.end(), {0x1B, 0x64, 0xFF});
  interpreter.Feed(to_the_end);
  ASSERT_EQ(paper.Position(), kMaxPaperRows);

  const std::vector<uint8_t> after[] = {
      {'w', 'i', 'd', 'e', 0x1D, 0x21, 0x77, 'W', 'I', 'D', 'E'},
      {0x1B, 0x56, 0x01, 0x1B, 0x45, 0x01, 'T', 'u', 'r', 'n', 'e', 'd'},
      {0x1D, 0x6B, 0x49, 0x04, '1', '2', '3', '4'},
      {0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x01, 0x00, 0xFF},
      {0x1B, 0x54},
      {0x1D, 0x2A, 0x01, 0x01, 0xFF, 0x1D, 0x2F, 0x00},
  };
  for (const auto& bytes : after) {
    interpreter.Feed(bytes);
    EXPECT_TRUE(interpreter.layout().LineEmpty()) << int(bytes[0]);
    EXPECT_EQ(paper.Height(), kMaxPaperRows);
  }
  // The logo downloaded after the end is the printer's all the same.
  PrinterState now = store.Load();
  interpreter.ApplyStateChanges(now);
  EXPECT_EQ(now.logo.height, 1);
}

// A user-defined character defined again replaces its glyph (however often, whatever forms
// were made of it), while a line already holding the old one prints it as it was.
TEST(Robustness, RedefinedCharactersReplaceTheirGlyphs) {
  MemoryStateStore store;
  FontSet fonts;
  Paper paper;
  Interpreter interpreter(store, fonts, paper);
  auto define_b = [](uint8_t row) {
    std::vector<uint8_t> bytes = {0x1B, 0x26, 0x33, 'A', 'A'};
    bytes.insert(bytes.end(), 16, row);
    return bytes;
  };
  std::vector<uint8_t> job = {0x1B, 0x4D, 0x01, 0x1B, 0x25, 0x01};
  for (int i = 0; i < 5000; ++i) {
    std::vector<uint8_t> one = define_b(uint8_t(i));
    job.insert(job.end(), one.begin(), one.end());
    job.insert(job.end(), {0x1B, 0x45, uint8_t(i & 1), 0x1B, 0x56, uint8_t(i >> 1 & 1), 'A', 0x0A});
  }
  interpreter.Feed(job);
  EXPECT_LE(interpreter.layout().GlyphsKept(), 4u);

  std::vector<uint8_t> line = define_b(0xFF);
  line.insert(line.end(), {0x1B, 0x45, 0x00, 0x1B, 0x56, 0x00, 'A'});
  std::vector<uint8_t> blank = define_b(0x00);
  line.insert(line.end(), blank.begin(), blank.end());
  line.insert(line.end(), {'A', 0x0A});
  int top = paper.Position();
  interpreter.Feed(line);
  EXPECT_TRUE(paper.Dot(0, top));
  EXPECT_TRUE(paper.Dot(7, top + 15));
  EXPECT_FALSE(paper.Dot(8, top));
  EXPECT_FALSE(paper.Dot(15, top + 15));
}

}  // namespace
}  // namespace orb60
