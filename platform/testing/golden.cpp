/*
 * Decides whether a PNG a test has just written matches its stored golden picture. Both files are
 * decoded to 8-bit RGBA through libpng's simplified API, so two files match when their sizes and
 * every pixel agree, however each was compressed. CE_UPDATE_GOLDEN switches the check into storing
 * the new picture, and a mismatch leaves a -FAILED copy beside the golden one.
 */
#include "testing/golden.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace ce::testing {
namespace {

namespace fs = std::filesystem;

struct Pixels {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::vector<png_byte> rgba;
  // Defaulted equality compares width, height and every RGBA byte, so a picture of another size
  // never matches.
  friend bool operator==(const Pixels&, const Pixels&) = default;
};

std::optional<Pixels> ReadPng(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  // Asking for RGBA after the header is read makes libpng convert grey, palette or RGB files to
  // four bytes a pixel before comparing.
  image.format = PNG_FORMAT_RGBA;
  Pixels pixels{image.width, image.height, std::vector<png_byte>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return pixels;
}

}  // namespace

void ExpectMatchesGolden(const fs::path& written, const fs::path& golden_dir, const std::string& name) {
  fs::path golden = golden_dir / (name + ".png");
  fs::path failed = golden_dir / (name + "-FAILED.png");
  std::error_code ec;
  const char* update = std::getenv("CE_UPDATE_GOLDEN");
  // Only the exact value "1" stores; any other value compares as usual.
  if (update && std::strcmp(update, "1") == 0) {
    fs::create_directories(golden_dir, ec);
    fs::copy_file(written, golden, fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << "cannot store " << golden << ": " << ec.message();
    return;
  }
  if (!fs::exists(golden)) {
    ADD_FAILURE() << golden << " is missing: run with CE_UPDATE_GOLDEN=1 and check it by eye";
    return;
  }
  std::optional<Pixels> want = ReadPng(golden);
  std::optional<Pixels> got = ReadPng(written);
  if (!want || !got) {
    ADD_FAILURE() << "unreadable picture: " << (want ? written : golden);
    return;
  }
  if (*want == *got) {
    // A match removes the -FAILED picture an earlier run may have left.
    fs::remove(failed, ec);
    return;
  }
  fs::copy_file(written, failed, fs::copy_options::overwrite_existing, ec);
  ADD_FAILURE() << name << " differs from its golden file; see " << failed;
}

}  // namespace ce::testing
