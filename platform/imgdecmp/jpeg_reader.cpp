// JPEG through libjpeg-turbo. The library's errors long-jump back into ReadJpegRows, which
// (like the callbacks) holds nothing with a destructor; the picture belongs to ReadJpeg.
// Damaged data that the library would only warn about (and paint grey) fails here, except
// stray bytes between markers, which harm nothing.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "imgdecmp/decoders.h"

namespace ce::imgdecmp {
namespace {

// The number of bytes asked of the stream each time libjpeg's input runs dry.
constexpr size_t kChunk = 4096;
// Limit on the library's own working memory, set through its memory manager.
constexpr long kMaxLibraryMemory = 128L * 1024 * 1024;

// The library's error manager must stay the first member, because FailJump casts info->err back to
// the whole struct.
struct JpegFailure {
  jpeg_error_mgr manager;
  jmp_buf jump;
  DWORD code;
};

// The source manager must stay first for the same reason: the callbacks cast info->src back to
// JpegSource.
struct JpegSource {
  jpeg_source_mgr manager;
  ImageStream* stream;
  JOCTET chunk[kChunk];
};

// Lives in ReadJpeg's frame, so the picture and the CMYK row survive a long jump out of
// ReadJpegRows and are destroyed normally.
struct JpegJob {
  ImageStream* stream = nullptr;
  Result<Picture> picture = Error{ERROR_INVALID_DATA};
  std::vector<uint8_t> cmyk_row;
};

void FailJump(j_common_ptr info) {
  auto* failure = reinterpret_cast<JpegFailure*>(info->err);
  longjmp(failure->jump, 1);
}

void WarnOrFail(j_common_ptr info, int level) {
  // Negative levels are corrupt-data warnings and are made fatal, except extraneous data;
  // non-negative levels are trace messages and are ignored.
  if (level >= 0 || info->err->msg_code == JWRN_EXTRANEOUS_DATA) return;
  FailJump(info);
}

void Silent(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  size_t got = source->stream->Read(source->chunk, kChunk);
  // ERREXIT long-jumps through FailJump and does not return, so running out of data ends decoding
  // with failure->code.
  if (got == 0) ERREXIT(info, JERR_INPUT_EOF);
  source->manager.next_input_byte = source->chunk;
  source->manager.bytes_in_buffer = got;
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  while (count > 0) {
    // FillInput either supplies bytes or jumps away, so this loop cannot spin on an empty buffer.
    if (source->manager.bytes_in_buffer == 0) FillInput(info);
    size_t n = std::min(static_cast<size_t>(count), source->manager.bytes_in_buffer);
    source->manager.next_input_byte += n;
    source->manager.bytes_in_buffer -= n;
    count -= static_cast<long>(n);
  }
}

void TermSource(j_decompress_ptr) {}

// CMYK as JPEG writers store it (inverted, as Adobe does) to RGB.
void CmykToRgba(const uint8_t* cmyk, uint8_t* rgba, JDIMENSION width) {
  for (JDIMENSION x = 0; x < width; ++x) {
    unsigned k = cmyk[x * 4 + 3];
    // The values are stored inverted, so stored C times stored K over 255 gives red directly.
    // Example: C=200, K=128 gives 200*128/255 = 100.
    for (int c = 0; c < 3; ++c) rgba[x * 4 + c] = static_cast<uint8_t>(cmyk[x * 4 + c] * k / 255);
    rgba[x * 4 + 3] = 255;
  }
}

DWORD ReadJpegRows(jpeg_decompress_struct* info, JpegFailure* failure, JpegJob* job) {
  // A jump returns whatever ReadJpeg left in failure->code.
  if (setjmp(failure->jump)) return failure->code;
  jpeg_create_decompress(info);
  info->mem->max_memory_to_use = kMaxLibraryMemory;
  // The source is taken from the library's permanent pool, which jpeg_destroy_decompress frees, so
  // nothing here needs cleanup after a jump.
  auto* source = static_cast<JpegSource*>(
      (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegSource)));
  source->manager.init_source = &InitSource;
  source->manager.fill_input_buffer = &FillInput;
  source->manager.skip_input_data = &SkipInput;
  source->manager.resync_to_restart = &jpeg_resync_to_restart;
  source->manager.term_source = &TermSource;
  source->manager.next_input_byte = nullptr;
  source->manager.bytes_in_buffer = 0;
  source->stream = job->stream;
  info->src = &source->manager;

  jpeg_read_header(info, TRUE);
  // The header's size is checked before any pixel memory is taken.
  if (Status size = CheckPictureSize(info->image_width, info->image_height); !size) {
    failure->code = size.code();
    return failure->code;
  }
  bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
  // CMYK and YCCK both come out as CMYK for conversion; every other colour space comes out as
  // RGBA, written straight into the picture rows.
  info->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(info);
  // Any scaling, or a component count other than 4, would not fit the picture's 4-byte rows.
  if (info->output_width != info->image_width || info->output_height != info->image_height ||
      info->output_components != 4)
    return ERROR_INVALID_DATA;

  job->picture = MakePicture(info->output_width, info->output_height);
  if (!job->picture) return job->picture.code();
  Picture* picture = &*job->picture;
  if (cmyk) job->cmyk_row.resize(static_cast<size_t>(info->output_width) * 4);
  while (info->output_scanline < info->output_height) {
    int y = static_cast<int>(info->output_scanline);
    JSAMPROW row = cmyk ? job->cmyk_row.data() : picture->Row(y);
    if (jpeg_read_scanlines(info, &row, 1) != 1) return ERROR_INVALID_DATA;
    if (cmyk) CmykToRgba(job->cmyk_row.data(), picture->Row(y), info->output_width);
  }
  jpeg_finish_decompress(info);
  return ERROR_SUCCESS;
}

}  // namespace

Result<Picture> ReadJpeg(ImageStream& stream) {
  jpeg_decompress_struct info{};
  JpegFailure failure{};
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = &FailJump;
  failure.manager.emit_message = &WarnOrFail;
  failure.manager.output_message = &Silent;
  failure.code = ERROR_INVALID_DATA;
  JpegJob job;
  job.stream = &stream;
  DWORD result = ReadJpegRows(&info, &failure, &job);
  // Runs on every path, including after a long jump, to release the library's memory.
  jpeg_destroy_decompress(&info);
  if (result != ERROR_SUCCESS) return Error{result};
  return std::move(job.picture);
}

}  // namespace ce::imgdecmp
