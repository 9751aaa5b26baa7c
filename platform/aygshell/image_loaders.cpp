// The shell's picture loaders, reading through the image decompressor's readers and making
// bitmaps at the screen's colour depth. The file loader (aygshell ordinal 75) reads every
// format the decompressor knows, whatever the file's extension; SHLoadDIBitmap reads BMP
// files (with their 2-bit form) only; the resource loader (ordinal 64) reads bitmap resources
// and data resources holding a picture file.
#include <algorithm>
#include <string>
#include <vector>

#include "ce/aygshell.h"
#include "ce/files.h"
#include "imgdecmp/decode_bytes.h"
#include "kernel/resource_registry.h"

using namespace ce;

namespace {

// Whole files are read at once; pictures larger than this are refused.
constexpr size_t kMaxPictureFile = 32 * 1024 * 1024;

Result<std::vector<BYTE>> ReadWholeFile(LPCWSTR path) {
  if (!path) return Error{ERROR_INVALID_PARAMETER};
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  std::vector<BYTE> bytes;
  DWORD size = GetFileSize(file, nullptr);
  DWORD read = 0;
  Status status = Ok();
  if (size == 0xFFFFFFFFu || size > kMaxPictureFile) {
    status = Error{ERROR_NOT_ENOUGH_MEMORY};
  } else {
    bytes.resize(size);
    if (size && !ReadFile(file, bytes.data(), size, &read, nullptr)) status = Error{GetLastError()};
    bytes.resize(read);
  }
  CloseHandle(file);
  if (!status) return status.error();
  return bytes;
}

// Loaded pictures match the screen, as bitmaps loaded from resources do.
int ScreenBitsPerPixel() {
  HDC screen = GetDC(nullptr);
  int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return bits > 0 ? bits : 16;
}

HBITMAP Give(Result<HBITMAP> bitmap) {
  if (!bitmap) return Fail<HBITMAP>(bitmap.code(), nullptr);
  return *bitmap;
}

}  // namespace

extern "C" HBITMAP SHLoadDIBitmap(LPCWSTR szFileName) {
  Result<std::vector<BYTE>> bytes = ReadWholeFile(szFileName);
  if (!bytes) return Fail<HBITMAP>(bytes.code(), nullptr);
  return Give(imgdecmp::DecodePictureBytes(*bytes, ScreenBitsPerPixel(), imgdecmp::PictureFormat::Bmp));
}

extern "C" HBITMAP SHLoadImageFile(LPCWSTR pszFileName) {
  Result<std::vector<BYTE>> bytes = ReadWholeFile(pszFileName);
  if (!bytes) return Fail<HBITMAP>(bytes.code(), nullptr);
  return Give(imgdecmp::DecodePictureBytes(*bytes, ScreenBitsPerPixel()));
}

// Picture resources: bitmap resources (packed bitmaps, or picture files such as the PNG
// files embedded at build time), then data resources holding a picture file.
extern "C" HBITMAP SHLoadImageResource(HINSTANCE hinst, UINT uIdGif) {
  if (uIdGif > 0xFFFF) return Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  ResourceId name(static_cast<int>(uIdGif));
  int bits = ScreenBitsPerPixel();
  Result<std::span<const BYTE>> bytes = FindResourceBytes(hinst, ResourceId(2 /* RT_BITMAP */), name);
  if (bytes) {
    std::span<const BYTE> head = bytes->first(std::min<size_t>(bytes->size(), 256));
    if (imgdecmp::RecognizeFormat(head) == imgdecmp::PictureFormat::Unknown)
      return Give(imgdecmp::DecodePackedDibBytes(*bytes, bits));
    return Give(imgdecmp::DecodePictureBytes(*bytes, bits));
  }
  bytes = FindResourceBytes(hinst, ResourceId(10 /* RT_RCDATA */), name);
  if (!bytes) return Fail<HBITMAP>(bytes.code(), nullptr);
  return Give(imgdecmp::DecodePictureBytes(*bytes, bits));
}
