/*
 * Checks EncodeTextSetup, which turns text-format settings into a printer command block, by
 * comparing whole byte vectors assembled from named pieces. A table of cases edits a default
 * TextFormatSettings and fixes the Kanji flag as already known. Separate tests cover the default
 * and full tab lists, the longest possible block, learning the Kanji flag through a printer
 * callback, and reading the settings from a registry profile on a test device.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/textmode/text_setup.h"
#include "ce/registry.h"
#include "testing/test_device.h"

namespace vostrel {
namespace {

using Bytes = std::vector<BYTE>;

// Concatenates the pieces in order, so an expected block reads as the sequence of commands the
// encoder emits.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Pads the given stops with zeros to kTabListSize, because the encoder takes only a list of
// exactly that length. The first 0 ends the stops: {4, 9, 0, 30} sends only 4 and 9.
std::vector<BYTE> TabList(std::initializer_list<BYTE> stops) {
  std::vector<BYTE> list(stops);
  list.resize(kTabListSize, 0);
  return list;
}

// Columns 8, 16, ... 248 make 31 stops, so the padding leaves exactly one 0 as the terminator.
std::vector<BYTE> DefaultTabList() {
  std::vector<BYTE> list;
  for (int stop = 8; stop <= 248; stop += 8) list.push_back(static_cast<BYTE>(stop));
  list.resize(kTabListSize, 0);
  return list;
}

// Exactly 32 stops and no 0 at all, which is the fullest list the encoder can send.
std::vector<BYTE> FullTabList() {
  std::vector<BYTE> list;
  for (int stop = 1; stop <= 32; ++stop) list.push_back(static_cast<BYTE>(stop));
  return list;
}

// The pieces of the block, named after what they set.
const Bytes kKanjiOff = {0x1C, 0x2E, 0x1C, 0x43, 0x00};
const Bytes kKanjiOn = {0x1C, 0x26, 0x1C, 0x43, 0x01};
const Bytes kResidentFont = {0x1B, 0x25, 0x00};
const Bytes kDownloadedFont = {0x1B, 0x25, 0x01};
const Bytes kNoRotation = {0x1B, 0x56, 0x00, 0x1B, 0x7B, 0x00};
const Bytes kUnderline2 = {0x1B, 0x2D, 0x02};
const Bytes kKanjiUnderline2 = {0x1C, 0x2D, 0x02};
const Bytes kFullWidthArea = {0x1D, 0x4C, 0x00, 0x00, 0x1D, 0x57, 0x80, 0x01};
const Bytes kDefaultSpacing = {0x1B, 0x32};
const Bytes kUsa = {0x1B, 0x52, 0x00};
const Bytes kPlainMode = {0x1B, 0x21, 0x00, 0x1B, 0x20, 0x00};

// change is null when the defaults stay untouched. kanji_printer becomes a known Kanji flag, so
// the encoder gets its answer without a printer.
struct SetupCase {
  const char* name;
  std::function<void(TextFormatSettings&)> change;
  bool kanji_printer;
  Bytes expected;
};

// Each expected block lists the pieces in the encoder's fixed order. A case that changes one
// setting swaps only the piece that setting drives.
const SetupCase kSetupCases[] = {
    {"all defaults: 31 bytes", nullptr, false,
     Join({kResidentFont, kNoRotation, kUnderline2, kFullWidthArea, kDefaultSpacing, kUsa,
           kPlainMode})},
    {"height 33", [](TextFormatSettings& s) { s.height = 33; }, false,
     Join({kResidentFont, kNoRotation, kUnderline2, kFullWidthArea, {0x1B, 0x33, 0x21}, kUsa,
           kPlainMode})},
    {"left position 300, width 200",
     [](TextFormatSettings& s) {
       // 300 = 0x012C goes out as 0x2C, 0x01, and width 200 goes out as 0xC8, 0x00, low byte
       // first.
       s.left_position = 300;
       s.width = 200;
     },
     false,
     Join({kResidentFont, kNoRotation, kUnderline2, {0x1D, 0x4C, 0x2C, 0x01, 0x1D, 0x57, 0xC8, 0x00},
           kDefaultSpacing, kUsa, kPlainMode})},
    {"downloadable B with every emphasis",
     [](TextFormatSettings& s) {
       s.font = 3;
       // With all four emphasis flags and font 3, the mode byte is 0xB9. That is the 0xB8 the
       // profile test gets for the same flags on font 2, plus the 0x01 that font B alone produces.
       s.bold = s.underline = s.double_width = s.double_height = 1;
       s.space = 5;
       s.charset = 13;
     },
     false,
     Join({kDownloadedFont, kNoRotation, kUnderline2, kFullWidthArea, kDefaultSpacing,
           {0x1B, 0x52, 0x0D}, {0x1B, 0x21, 0xB9, 0x1B, 0x20, 0x05}})},
    {"font B", [](TextFormatSettings& s) { s.font = 1; }, false,
     Join({kResidentFont, kNoRotation, kUnderline2, kFullWidthArea, kDefaultSpacing, kUsa,
           {0x1B, 0x21, 0x01, 0x1B, 0x20, 0x00}})},
    {"Japanese font without Kanji: no ESC %, no FS",
     [](TextFormatSettings& s) { s.font = 4; }, false,
     Join({kNoRotation, kUnderline2, kFullWidthArea, kDefaultSpacing, kUsa, kPlainMode})},
    {"Kanji printer, font A: Kanji mode off",
     nullptr, true,
     Join({kKanjiOff, kResidentFont, kNoRotation, kUnderline2, kKanjiUnderline2, kFullWidthArea,
           kDefaultSpacing, kUsa, kPlainMode})},
    {"tab list of 31 bytes: no ESC D",
     [](TextFormatSettings& s) { s.tabulators = std::vector<BYTE>(31, 8); }, false,
     Join({kResidentFont, kNoRotation, kUnderline2, kFullWidthArea, kDefaultSpacing, kUsa,
           kPlainMode})},
    {"empty tab list", [](TextFormatSettings& s) { s.tabulators = TabList({}); }, false,
     Join({kResidentFont, kNoRotation, kUnderline2, kFullWidthArea, kDefaultSpacing, kUsa,
           kPlainMode, {0x1B, 0x44, 0x00}})},
    {"stops up to the first zero",
     [](TextFormatSettings& s) {
       // The 30 after the 0 is never sent.
       s.tabulators = TabList({4, 9, 0, 30});
     },
     false,
     Join({kResidentFont, kNoRotation, kUnderline2, kFullWidthArea, kDefaultSpacing, kUsa,
           kPlainMode, {0x1B, 0x44, 0x04, 0x09, 0x00}})},
};

TEST(EncodeTextSetupTest, Cases) {
  // The defaults give 3 + 6 + 3 + 8 + 2 + 3 + 6 = 31 bytes, the base the later tests add to.
  ASSERT_EQ(kSetupCases[0].expected.size(), 31u);
  for (const SetupCase& c : kSetupCases) {
    SCOPED_TRACE(c.name);
    TextFormatSettings settings;
    if (c.change) c.change(settings);
    // The flag is marked known, so the empty printer argument is never needed.
    KanjiFlag kanji{c.kanji_printer, true};
    EXPECT_EQ(EncodeTextSetup(settings, kanji, {}), c.expected);
  }
}

TEST(EncodeTextSetupTest, DefaultTabListGoesOutWhole) {
  TextFormatSettings settings;
  settings.tabulators = DefaultTabList();
  KanjiFlag kanji{false, true};
  Bytes block = EncodeTextSetup(settings, kanji, {});
  Bytes tabs = {0x1B, 0x44};
  for (int stop = 8; stop <= 248; stop += 8) tabs.push_back(static_cast<BYTE>(stop));
  tabs.push_back(0x00);
  // The default list adds ESC D, 31 stops and the ending 0, which is 33 bytes after the 31.
  ASSERT_EQ(block.size(), 31 + tabs.size());
  EXPECT_EQ(Bytes(block.end() - tabs.size(), block.end()), tabs);
}

TEST(EncodeTextSetupTest, LongestBlockIsKanjiJapaneseWithFullTabList) {
  TextFormatSettings settings;
  settings.font = 4;
  settings.height = 40;
  settings.left_space = 3;
  settings.space = 2;
  settings.double_width = settings.underline = 1;
  settings.tabulators = FullTabList();
  // A Kanji printer with the Japanese font gets Kanji mode on, the Kanji underline, and the FS
  // group carrying left space 3 and space 2. Height 40 goes out as 0x28. With the 35-byte tab
  // command, this is the block the encoder's kLongestTextSetup has to equal.
  KanjiFlag kanji{true, true};
  Bytes tabs = {0x1B, 0x44};
  for (int stop = 1; stop <= 32; ++stop) tabs.push_back(static_cast<BYTE>(stop));
  tabs.push_back(0x00);
  const Bytes expected =
      Join({kKanjiOn, kNoRotation, kUnderline2, kKanjiUnderline2, kFullWidthArea,
            {0x1B, 0x33, 0x28}, kUsa, {0x1B, 0x21, 0xA0, 0x1B, 0x20, 0x02},
            {0x1C, 0x21, 0x84, 0x1C, 0x53, 0x03, 0x02}, tabs});
  Bytes block = EncodeTextSetup(settings, kanji, {});
  EXPECT_EQ(block, expected);
  EXPECT_EQ(block.size(), kLongestTextSetup);
}

// Only the capability byte is set; the rest of the record keeps its defaults.
PrinterInfo RecordWithCapabilities(BYTE byte27) {
  PrinterInfo info;
  info.bytes[PrinterInfo::kCapabilityBytes] = byte27;
  return info;
}

TEST(EncodeTextSetupTest, LearnsTheKanjiFlagOnceFromThePrinter) {
  struct LearnCase {
    const char* name;
    std::optional<PrinterInfo> record;
    bool known_after;
    bool kanji_after;
  };
  // 0x10 carries Kanji. 0x6F has that bit clear, so it counts as no Kanji, but it still makes the
  // flag known.
  const LearnCase cases[] = {
      {"Kanji capability", RecordWithCapabilities(0x10), true, true},
      {"every other capability", RecordWithCapabilities(0x6F), true, false},
      {"no record: not learnt", std::nullopt, false, false},
  };
  for (const LearnCase& c : cases) {
    SCOPED_TRACE(c.name);
    KanjiFlag kanji;
    int asked = 0;
    // Counts the calls so the test can see how often the encoder asks the printer.
    TextSetupPrinter printer{[&] {
      ++asked;
      return c.record;
    }};
    Bytes first = EncodeTextSetup(TextFormatSettings{}, kanji, printer);
    EXPECT_EQ(kanji.known, c.known_after);
    EXPECT_EQ(kanji.HasKanji(), c.kanji_after);
    // The first byte shows whether the block opened with the Kanji (FS) command or with ESC.
    EXPECT_EQ(first.front(), c.kanji_after ? 0x1C : 0x1B);
    Bytes second = EncodeTextSetup(TextFormatSettings{}, kanji, printer);
    EXPECT_EQ(second, first);
    // A learnt flag is never asked again; an unlearnt one at every block.
    EXPECT_EQ(asked, c.known_after ? 1 : 2);
  }
  // Without a DC nothing is asked and the flag stays unknown.
  KanjiFlag kanji;
  // A default-constructed printer holds no callback, so the flag cannot be learnt.
  EncodeTextSetup(TextFormatSettings{}, kanji, {});
  EXPECT_FALSE(kanji.known);
}

TEST(EncodeTextSetupTest, ReadsTheProfileSection) {
  ce::testing::TestDevice device;
  ce::fw::Profile profile(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel");
  KanjiFlag kanji{false, true};
  TextFormatSettings defaults;
  // Before anything is written, the profile section yields the same block as default settings.
  EXPECT_EQ(EncodeTextSetup(profile, kanji, {}), EncodeTextSetup(defaults, kanji, {}));

  namespace keys = text_format_keys;
  ASSERT_TRUE(profile.WriteInt(kTextFormatSection, keys::kFont, 2));
  ASSERT_TRUE(profile.WriteInt(kTextFormatSection, keys::kLeftPosition, 300));
  ASSERT_TRUE(profile.WriteInt(kTextFormatSection, keys::kWidth, 256));
  ASSERT_TRUE(profile.WriteInt(kTextFormatSection, keys::kHeight, 33));
  ASSERT_TRUE(profile.WriteInt(kTextFormatSection, keys::kCharset, 8));
  ASSERT_TRUE(profile.WriteInt(kTextFormatSection, keys::kSpace, 1));
  ASSERT_TRUE(profile.WriteInt(kTextFormatSection, keys::kBold, 1));
  ASSERT_TRUE(profile.WriteInt(kTextFormatSection, keys::kUnderline, 1));
  ASSERT_TRUE(profile.WriteInt(kTextFormatSection, keys::kDoubleWidth, 1));
  ASSERT_TRUE(profile.WriteInt(kTextFormatSection, keys::kDoubleHeight, 1));
  std::vector<BYTE> tabs = TabList({10, 20});
  // The tab list is stored as 32 binary bytes. Only 10 and 20 go out, as 0x0A and 0x14 before the
  // 0.
  ASSERT_TRUE(profile.WriteBinary(kTextFormatSection, keys::kTabulators, tabs));

  // Font 2 selects the downloaded font. Width 256 goes out as 0x00, 0x01, and charset 8 goes out
  // as 0x08.
  const Bytes expected =
      Join({kDownloadedFont, kNoRotation, kUnderline2,
            {0x1D, 0x4C, 0x2C, 0x01, 0x1D, 0x57, 0x00, 0x01}, {0x1B, 0x33, 0x21},
            {0x1B, 0x52, 0x08}, {0x1B, 0x21, 0xB8, 0x1B, 0x20, 0x01},
            {0x1B, 0x44, 0x0A, 0x14, 0x00}});
  EXPECT_EQ(EncodeTextSetup(profile, kanji, {}), expected);
}

}  // namespace
}  // namespace vostrel
