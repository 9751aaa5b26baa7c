#include "driver/virtual/png_file.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "kernel/file_support.h"

namespace orb60 {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// libpng's own limits are the paper's: whatever the printer prints it writes, and whatever it
// wrote reads back (libpng's default would refuse a job of more than 1,000,000 rows).
void LimitToPaper(png_structp png) {
  png_set_user_limits(png, kPaperWidth, kMaxPaperRows);
  png_set_chunk_malloc_max(png, 1 << 20);
}

// Where the bytes go, and the host's error when they could not.
struct Output {
  FILE* file = nullptr;
  int error = 0;
};

void WriteBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  if (fwrite(data, 1, length, out->file) != length) {
    out->error = errno ? errno : EIO;
    png_error(png, "write failed");
  }
}

void FlushBytes(png_structp) {}

void Quiet(png_structp, png_const_charp) {}

// The PNG into an open file. A write the host refused gives the host's reason; libpng
// refusing the picture itself gives ERROR_INVALID_DATA.
ce::Status WritePng(const Paper& paper, FILE* file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, &Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return ce::Error{ERROR_NOT_ENOUGH_MEMORY};
  }
  Output out{file};
  std::vector<uint8_t> row(kPaperRowBytes);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return ce::Error{out.error ? ce::ErrorFromErrno(out.error) : DWORD(ERROR_INVALID_DATA)};
  }
  png_set_write_fn(png, &out, &WriteBytes, &FlushBytes);
  LimitToPaper(png);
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
  return ce::Ok();
}

// Reads a PNG with libpng's limits set to the paper's: `read` gets the reader with the header
// read. A file libpng refuses gives ERROR_INVALID_DATA. libpng leaves `read` by a jump on a
// broken file, so what it fills lives outside it.
ce::Status ReadPng(const std::filesystem::path& file, const std::function<void(png_structp, png_infop)>& read) {
  File in(fopen(file.c_str(), "rb"));
  if (!in) return ce::Error{ERROR_FILE_NOT_FOUND};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, &Quiet);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return ce::Error{ERROR_NOT_ENOUGH_MEMORY};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ce::Error{ERROR_INVALID_DATA};
  }
  png_init_io(png, in.get());
  LimitToPaper(png);
  png_read_info(png, info);
  read(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  return ce::Ok();
}

}  // namespace

// Written under a name of its own and renamed when complete: the file either holds the
// whole picture or is not there.
ce::Status WritePaperPng(const Paper& paper, const std::filesystem::path& file) {
  std::filesystem::path partial = file;
  partial += ".part-" + std::to_string(getpid());
  FILE* out = fopen(partial.c_str(), "wb");
  if (!out) return ce::Error{ce::ErrorFromErrno(errno)};
  ce::Status written = WritePng(paper, out);
  if (fflush(out) != 0 && written.ok()) written = ce::Error{ce::ErrorFromErrno(errno)};
  if (fclose(out) != 0 && written.ok()) written = ce::Error{ce::ErrorFromErrno(errno)};
  if (written.ok() && rename(partial.c_str(), file.c_str()) != 0)
    written = ce::Error{ce::ErrorFromErrno(errno)};
  if (!written.ok()) unlink(partial.c_str());
  return written;
}

ce::Result<int> ReadPaperLength(const std::filesystem::path& file) {
  int height = 0;
  CE_TRY_STATUS(ReadPng(file, [&](png_structp png, png_infop info) { height = int(png_get_image_height(png, info)); }));
  return height;
}

ce::Result<DotImage> ReadDotPng(const std::filesystem::path& file) {
  DotImage image;
  std::vector<uint8_t> row;
  CE_TRY_STATUS(ReadPng(file, [&](png_structp png, png_infop info) {
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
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
  }));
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
