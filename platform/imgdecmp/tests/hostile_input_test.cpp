// Damaged, cut-short and oversized pictures: every one fails cleanly (a negative status, no
// bitmap, the callbacks used as agreed) and nothing is made from sizes a header only claims.
#include <gtest/gtest.h>

#include <random>

#include "decompress_fixture.h"
#include "format_cases.h"
#include "imgdecmp/decoders.h"
#include "imgdecmp/picture.h"

namespace ce::imgdecmp::testing {
namespace {

void ExpectCleanFailure(const Decompressed& d) {
  EXPECT_LT(d.status, 0);
  EXPECT_EQ(d.bitmap, nullptr);
  EXPECT_EQ(d.complete_calls, 1);
  EXPECT_EQ(d.data_calls_after_end, 0);
}

TEST(HostileInputTest, CutShortFilesFail) {
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    Bytes whole = c.write();
    for (size_t length = 0; length + c.unneeded_tail < whole.size(); ++length) {
      SCOPED_TRACE(length);
      Decompressed d = Decompress(Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length)));
      ExpectCleanFailure(d);
      if (d.status >= 0) return;  // one report per format is enough
    }
  }
}

// Random damage anywhere: the result may be a picture or a failure, but a picture is a real
// bitmap within the limits and a failure leaves nothing behind.
TEST(HostileInputTest, RandomDamageNeverCrashes) {
  std::mt19937 random(20240611);
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    Bytes whole = c.write();
    for (int round = 0; round < 150; ++round) {
      Bytes damaged = whole;
      int changes = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < changes; ++i) {
        size_t at = random() % damaged.size();
        switch (random() % 3) {
          case 0: damaged[at] = static_cast<BYTE>(random()); break;
          case 1: damaged[at] ^= static_cast<BYTE>(1u << (random() % 8)); break;
          default: damaged[at] = (random() % 2) ? 0xFF : 0x00; break;
        }
      }
      if (round % 5 == 0) damaged.resize(random() % damaged.size());
      Decompressed d = Decompress(damaged);
      EXPECT_EQ(d.complete_calls, 1);
      EXPECT_EQ(d.data_calls_after_end, 0);
      if (d.status >= 0) {
        ASSERT_NE(d.bitmap, nullptr) << "round " << round;
        SIZE size = BitmapSize(d.bitmap);
        EXPECT_GT(size.cx, 0);
        EXPECT_LE(size.cx, kMaxSide);
        EXPECT_GT(size.cy, 0);
        EXPECT_LE(size.cy, kMaxSide);
      } else {
        EXPECT_EQ(d.bitmap, nullptr) << "round " << round;
      }
    }
  }
}

uint32_t Crc32(const BYTE* data, size_t length) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PutBe(Bytes& b, size_t at, uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b.at(at + static_cast<size_t>(i)) = static_cast<BYTE>(v >> (8 * (size - 1 - i)));
}
void PutLe(Bytes& b, size_t at, uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b.at(at + static_cast<size_t>(i)) = static_cast<BYTE>(v >> (8 * i));
}

Bytes PngClaiming(uint32_t width, uint32_t height) {
  Bytes b = WritePng(ColourfulPicture(), PngKind::Rgb);
  PutBe(b, 16, width, 4);  // IHDR data starts after the signature, length and type
  PutBe(b, 20, height, 4);
  PutBe(b, 29, Crc32(b.data() + 12, 17), 4);
  return b;
}

// The probe: a small PNG whose tEXt chunk claims 2 GiB - 1 bytes, with a few bytes after.
Bytes PngWithHugeTextChunk() {
  Bytes png = WritePng(ColourfulPicture(), PngKind::Rgb);
  constexpr size_t kAfterHeader = 33;  // signature, IHDR
  Bytes text = {0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't'};
  for (int i = 0; i < 100; ++i) text.push_back('x');
  png.insert(png.begin() + kAfterHeader, text.begin(), text.end());
  png.resize(141);
  return png;
}

Bytes JpegClaiming(uint16_t width, uint16_t height) {
  Bytes b = WriteJpeg(TwoBlocksPicture());
  for (size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) {
      PutBe(b, i + 5, height, 2);
      PutBe(b, i + 7, width, 2);
      break;
    }
  return b;
}

Bytes GifClaiming(uint16_t width, uint16_t height) {
  Bytes b = WriteGif(ColourfulPicture(), GifKind::Plain);
  PutLe(b, 6, width, 2);
  PutLe(b, 8, height, 2);
  return b;
}

Bytes BmpClaiming(BmpKind kind, uint32_t width, uint32_t height) {
  Bytes b = WriteBmp(kind == BmpKind::Bits2 ? FourGreysPicture() : ColourfulPicture(), kind);
  PutLe(b, 18, width, 4);
  PutLe(b, 22, height, 4);
  return b;
}

Bytes XbmClaiming(int width, int height) {
  std::string text = "#define big_width " + std::to_string(width) + "\n#define big_height " +
                     std::to_string(height) + "\nstatic char big_bits[] = {\n";
  for (int i = 0; i < 4000; ++i) text += "0x00,";
  text += "0x00};\n";
  return Bytes(text.begin(), text.end());
}

TEST(HostileInputTest, HugeDeclaredSizesAreRefusedWithoutMakingThem) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"png 20000 x 20000", PngClaiming(20000, 20000)},
      {"png 5000 x 5000 (sides allowed, too many pixels)", PngClaiming(5000, 5000)},
      {"jpeg 60000 x 60000", JpegClaiming(60000, 60000)},
      {"gif screen 65535 x 65535", GifClaiming(65535, 65535)},
      {"bmp 0x7FFFFFFF wide", BmpClaiming(BmpKind::Bits24, 0x7FFFFFFF, 2)},
      {"bmp 30000 x 30000", BmpClaiming(BmpKind::Bits8, 30000, 30000)},
      {"2bp 20000 x 20000", BmpClaiming(BmpKind::Bits2, 20000, 20000)},
      {"xbm 100000 x 100000", XbmClaiming(100000, 100000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t taken_before = PictureBytesTakenOnThisThread();
    Decompressed d = Decompress(c.bytes);
    EXPECT_EQ(d.status, E_OUTOFMEMORY);
    EXPECT_EQ(d.bitmap, nullptr);
    EXPECT_EQ(PictureBytesTakenOnThisThread(), taken_before);
  }
}

TEST(HostileInputTest, HugeScaleIsRefused) {
  DecompressOptions options;
  options.scale = 1000000;
  Decompressed d = Decompress(WriteBmp(ColourfulPicture(), BmpKind::Bits24), options);
  EXPECT_EQ(d.status, E_OUTOFMEMORY);
  EXPECT_EQ(d.bitmap, nullptr);
}

TEST(HostileInputTest, DataOfNoKnownFormatFails) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"nothing", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
      {"bmp signature alone", Bytes{'B', 'M'}},
      {"xbm without numbers", [] { std::string t = "#define a_width 8\n#define a_height 1\nstatic char a_bits[] = { };"; return Bytes(t.begin(), t.end()); }()},
      {"xbm with a bad digit", [] { std::string t = "#define a_width 8\n#define a_height 1\nstatic char a_bits[] = { 0xZZ };"; return Bytes(t.begin(), t.end()); }()},
      {"gif without an image", [] { Bytes g = WriteGif(ColourfulPicture(), GifKind::Plain); g.resize(13 + 3 * 16); g.push_back(';'); return g; }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCleanFailure(Decompress(c.bytes));
  }
}

// The header before the values is read in one pass and is bounded: a file of repeated
// "#define" is refused at once however long it is, while a real header, comments and
// CR LF line ends included, still reads.
TEST(HostileInputTest, XbmHeaderIsBounded) {
  const std::string values = "static char a_bits[] = {\n0x01, 0x01 };\n";
  std::string defines;
  while (defines.size() < 16 * 1024) defines += "#define";
  const std::string real = "/* made by hand */\r\n#define a_width 9\r\n#define a_height 1\r\n";
  Decompressed refused = Decompress(defines + "\n#define a_width 9\n#define a_height 1\n" + values);
  ExpectCleanFailure(refused);

  Decompressed read = Decompress(real + values);
  ASSERT_EQ(read.status, S_OK);
  EXPECT_EQ(BitmapSize(read.bitmap).cx, 9);
  EXPECT_EQ(PixelOf(read.bitmap, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(read.bitmap, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(read.bitmap, 8, 0), RGB(0, 0, 0));
  DeleteObject(read.bitmap);
}

// Chunk lengths are held to the reader's limits before anything is made for them: the probe
// fails at once, without libpng taking memory for the chunk it claims.
TEST(HostileInputTest, PngChunkLengthsAreLimited) {
  Bytes probe = PngWithHugeTextChunk();
  ASSERT_EQ(probe.size(), 141u);
  size_t taken_before = PngBytesTakenOnThisThread();
  Decompressed d = Decompress(probe);
  ExpectCleanFailure(d);
  EXPECT_LT(PngBytesTakenOnThisThread() - taken_before, size_t{1} << 20);
}

}  // namespace
}  // namespace ce::imgdecmp::testing
