#include "driver/virtual/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace orb60 {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

constexpr int kMaxReadDimension = 1 << 22;

}  // namespace

ce::Status WritePaperPng(const Paper& paper, const std::filesystem::path& file) {
  File out(fopen(file.c_str(), "wb"));
  if (!out) return ce::Error{ERROR_ACCESS_DENIED};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return ce::Error{ERROR_NOT_ENOUGH_MEMORY};
  }
  std::vector<uint8_t> row(kPaperRowBytes);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return ce::Error{ERROR_DISK_FULL};
  }
  png_init_io(png, out.get());
  int height = std::max(1, paper.Height());
  png_set_IHDR(png, info, kPaperWidth, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // PNG grey: 1 is white; the paper: 1 is a black dot.
    for (int i = 0; i < kPaperRowBytes; ++i)
      row[i] = y < paper.Height() ? uint8_t(~paper.Row(y)[i]) : 0xFF;
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (fflush(out.get()) != 0) return ce::Error{ERROR_DISK_FULL};
  return ce::Ok();
}

ce::Result<DotImage> ReadDotPng(const std::filesystem::path& file) {
  File in(fopen(file.c_str(), "rb"));
  if (!in) return ce::Error{ERROR_FILE_NOT_FOUND};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return ce::Error{ERROR_NOT_ENOUGH_MEMORY};
  }
  DotImage image;
  std::vector<uint8_t> row;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ce::Error{ERROR_INVALID_DATA};
  }
  png_init_io(png, in.get());
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > kMaxReadDimension || height > kMaxReadDimension) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ce::Error{ERROR_INVALID_DATA};
  }
  // Whatever the file's format, read it as 8-bit grey.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_rgb_to_gray_fixed(png, 1, -1, -1);
  png_read_update_info(png, info);
  image.width = int(width);
  image.height = int(height);
  image.dots.resize(size_t(width) * height);
  row.resize(png_get_rowbytes(png, info));
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (png_uint_32 x = 0; x < width; ++x) image.dots[size_t(y) * width + x] = row[x] < 128;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

DotImage PaperDots(const Paper& paper) {
  DotImage image;
  image.width = kPaperWidth;
  image.height = std::max(1, paper.Height());
  image.dots.assign(size_t(image.width) * image.height, 0);
  for (int y = 0; y < paper.Height(); ++y)
    for (int x = 0; x < kPaperWidth; ++x) image.dots[size_t(y) * kPaperWidth + x] = paper.Dot(x, y);
  return image;
}

}  // namespace orb60
