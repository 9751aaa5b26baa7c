// PNG through libpng. libpng reports errors by a long jump back into ReadPngRows, so that
// function and the callbacks libpng calls hold nothing with a destructor; what lives across
// the jump (the picture, the row table) belongs to ReadPng.
#include <csetjmp>
#include <cstdlib>

#include <png.h>

#include "imgdecmp/decoders.h"

namespace ce::imgdecmp {
namespace {

struct PngJob {
  ImageStream* stream = nullptr;
  Result<Picture> picture = Error{ERROR_INVALID_DATA};
  std::vector<png_bytep> rows;
  DWORD failure = ERROR_INVALID_DATA;
};

void ReadFromStream(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (job->stream->Read(data, length) != length) png_error(png, "cut short");
}

void Quiet(png_structp, png_const_charp) {}

// The most one chunk may hold; libpng is given no more than that (and its row buffers) at once,
// whatever a chunk claims.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
constexpr png_alloc_size_t kMaxPngAllocation = kMaxChunkBytes + 1024 * 1024;

thread_local size_t png_taken_on_thread = 0;

png_voidp TakeMemory(png_structp, png_alloc_size_t size) {
  if (size > kMaxPngAllocation) return nullptr;
  png_taken_on_thread += size;
  return std::malloc(size);
}

void GiveMemory(png_structp, png_voidp memory) { std::free(memory); }

void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Called only from the frame of ReadPngRows' setjmp; every local is trivially destructible.
DWORD ReadPngRows(png_structp png, png_infop info, PngJob* job) {
  if (setjmp(png_jmpbuf(png))) return job->failure;
  png_set_read_fn(png, job, &ReadFromStream);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, 16);
  // Only the chunks that make the picture are read (IHDR, PLTE, tRNS, IDAT, IEND); text,
  // colour profiles and every other ancillary chunk are skipped without being kept.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  if (!CheckPictureSize(width, height)) {
    job->failure = CheckPictureSize(width, height).code();
    return job->failure;
  }
  int colour_type = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, low grey depths to 8 bits, tRNS to alpha
  png_set_strip_16(png);
  if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) return ERROR_INVALID_DATA;

  job->picture = MakePicture(width, height);
  if (!job->picture) return job->picture.code();
  Picture& picture = *job->picture;
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = picture.Row(static_cast<int>(y));
  png_read_image(png, job->rows.data());
  png_read_end(png, nullptr);
  return ERROR_SUCCESS;
}

}  // namespace

size_t PngBytesTakenOnThisThread() { return png_taken_on_thread; }

Result<Picture> ReadPng(ImageStream& stream) {
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Quiet, nullptr,
                                             &TakeMemory, &GiveMemory);
  if (!png) return Error{ERROR_NOT_ENOUGH_MEMORY};
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Error{ERROR_NOT_ENOUGH_MEMORY};
  }
  PngJob job;
  job.stream = &stream;
  DWORD result = ReadPngRows(png, info, &job);
  png_destroy_read_struct(&png, &info, nullptr);
  if (result != ERROR_SUCCESS) return Error{result};
  return std::move(job.picture);
}

}  // namespace ce::imgdecmp
