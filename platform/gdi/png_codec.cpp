/*
 * Converts between PNG data and the graphics system's pixels through libpng's simplified API.
 * DecodePng and ReadPngFile produce BGRA pixels after Finish enforces size limits. WriteSurfacePng
 * encodes part of a surface as RGB and publishes the file by rename. The ce functions wrap these
 * for bitmap handles and DCs, and loaded PNGs become 24-bit top-down DIB-section bitmaps.
 */
#include "gdi/png_codec.h"

#include <png.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "ce/gdi_platform.h"
#include "gdi/device_context.h"
#include "gdi/dib_format.h"
#include "gdi/png_files.h"

namespace ce::gdi {
namespace {

Result<PngPixels> Finish(png_image& image, const void* data, size_t size, bool from_memory) {
  // Rejects empty images, a side over Surface::kMaxSide and more than kMaxPngPixels pixels before
  // any buffer is sized, and frees the libpng state on the way out.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(Surface::kMaxSide) ||
      image.height > static_cast<png_uint_32>(Surface::kMaxSide) ||
      static_cast<size_t>(image.width) * image.height > kMaxPngPixels) {
    png_image_free(&image);
    return Error{ERROR_INVALID_DATA};
  }
  // The output format must be set before PNG_IMAGE_SIZE, which sizes the buffer from it at four
  // bytes per pixel with packed rows.
  image.format = PNG_FORMAT_BGRA;
  PngPixels out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.bgra.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.bgra.data(), 0, nullptr)) {
    png_image_free(&image);
    return Error{ERROR_INVALID_DATA};
  }
  return out;
}

}  // namespace

Result<PngPixels> DecodePng(const void* data, size_t size) {
  // Eight bytes is the length of the PNG signature, so shorter data cannot be a PNG.
  if (!data || size < 8) return Error{ERROR_INVALID_DATA};
  png_image image;
  // The simplified API needs a zeroed struct with only version set before a read begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return Error{ERROR_INVALID_DATA};
  return Finish(image, data, size, true);
}

Result<PngPixels> ReadPngFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{ERROR_FILE_NOT_FOUND};
  in.seekg(0, std::ios::end);
  auto size = static_cast<size_t>(in.tellg());
  // Files over 256 MiB are refused before the read buffer is allocated.
  if (size > (size_t{1} << 28)) return Error{ERROR_INVALID_DATA};
  in.seekg(0);
  std::vector<char> bytes(size);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return Error{ERROR_CANTREAD};
  return DecodePng(bytes.data(), bytes.size());
}

Status WriteSurfacePng(const Surface& surface, RECT area, const std::filesystem::path& file) {
  RECT whole{0, 0, surface.Width(), surface.Height()};
  // The area is clipped to the surface, and with no overlap nothing is written.
  if (!IntersectRect(&area, &area, &whole)) return Error{ERROR_INVALID_PARAMETER};
  int w = area.right - area.left, h = area.bottom - area.top;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  std::vector<int> xs(static_cast<size_t>(w));
  for (int i = 0; i < w; ++i) xs[static_cast<size_t>(i)] = area.left + i;
  std::vector<COLORREF> row(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    // Each row is read as colours at the listed x positions and packed three bytes per pixel in R,
    // G, B order to match PNG_FORMAT_RGB.
    surface.ReadColors(area.top + y, xs.data(), w, row.data());
    uint8_t* out = rgb.data() + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x) {
      out[3 * x] = GetRValue(row[static_cast<size_t>(x)]);
      out[3 * x + 1] = GetGValue(row[static_cast<size_t>(x)]);
      out[3 * x + 2] = GetBValue(row[static_cast<size_t>(x)]);
    }
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  // Written under a name of its own and then renamed, so that whoever waits for the picture
  // (a test, a script's next step in another process) never reads half of it, and a failed
  // write leaves nothing behind.
  const std::filesystem::path part = file.string() + ".part-" + std::to_string(getpid());
  std::error_code ec;
  if (!png_image_write_to_file(&image, part.c_str(), 0, rgb.data(), 0, nullptr)) {
    std::filesystem::remove(part, ec);
    return Error{ERROR_CANTWRITE};
  }
  // A failed rename leaves the temporary file behind, so it is removed before the error is
  // returned.
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return Error{ERROR_CANTWRITE};
  }
  return Ok();
}

}  // namespace ce::gdi

namespace ce {

Status SaveBitmapPng(HBITMAP bitmap, const std::filesystem::path& file) {
  auto object = gdi::LookupObject<gdi::BitmapObject>(bitmap);
  if (!object) return Error{ERROR_INVALID_HANDLE};
  const gdi::Surface& s = object->Pixels();
  return gdi::WriteSurfacePng(s, RECT{0, 0, s.Width(), s.Height()}, file);
}

Status SaveDCPng(HDC dc, const std::filesystem::path& file) {
  auto context = gdi::LookupDC(dc);
  if (!context || !context->Target()) return Error{ERROR_INVALID_HANDLE};
  // The drawable rectangle is in the DC's coordinates, and adding the origin moves it onto the
  // target surface.
  RECT area = context->DrawableRect();
  area.left += context->Origin().x, area.right += context->Origin().x;
  area.top += context->Origin().y, area.bottom += context->Origin().y;
  return gdi::WriteSurfacePng(*context->Target(), area, file);
}

namespace {
Result<HBITMAP> BitmapFromPng(Result<gdi::PngPixels> pixels) {
  if (!pixels) return pixels.error();
  gdi::SurfaceFormat format;
  format.bits_per_pixel = 24;
  auto surface = gdi::Surface::Create(pixels->width, pixels->height, gdi::RowOrder::TopDown, format);
  if (!surface) return surface.error();
  gdi::Surface& s = *surface.value();
  for (int y = 0; y < s.Height(); ++y) {
    const uint8_t* in = pixels->bgra.data() + static_cast<size_t>(y) * s.Width() * 4;
    uint8_t* out = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      // Transparent parts come out over white, as they would show on a page.
      unsigned a = in[4 * x + 3];
      // Opaque pixels are copied as they are, and the others are mixed over 255 with rounding: a =
      // 128 on a channel of 0 gives (255 * 127 + 127) / 255 = 127.
      if (a == 255) {
        out[3 * x] = in[4 * x], out[3 * x + 1] = in[4 * x + 1], out[3 * x + 2] = in[4 * x + 2];
        continue;
      }
      for (int c = 0; c < 3; ++c) out[3 * x + c] = static_cast<uint8_t>((in[4 * x + c] * a + 255 * (255 - a) + 127) / 255);
    }
  }
  // AddBitmap gives 0 on failure, and the reason is then taken from GetLastError.
  HBITMAP h = gdi::AddBitmap(std::move(surface), gdi::BitmapKind::DibSection);
  if (!h) return Error{GetLastError()};
  return h;
}
}  // namespace

Result<HBITMAP> LoadPngBitmap(const std::filesystem::path& file) { return BitmapFromPng(gdi::ReadPngFile(file)); }

Result<HBITMAP> LoadPngBitmapFromMemory(const void* data, size_t size) {
  return BitmapFromPng(gdi::DecodePng(data, size));
}

}  // namespace ce
