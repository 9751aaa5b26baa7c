// The shell's picture loaders. BMP is read here and PNG by the graphics system; the other
// picture formats come with the image decompressor and are refused (ERROR_NOT_SUPPORTED).
#include <string>
#include <vector>

#include "aygshell/bmp_reader.h"
#include "ce/aygshell.h"
#include "ce/files.h"
#include "ce/gdi_platform.h"
#include "kernel/resource_registry.h"

using namespace ce;
using namespace ce::aygshell;

namespace {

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

Result<HBITMAP> ReadPicture(std::span<const BYTE> bytes, bool packed_allowed) {
  if (LooksLikeBmpFile(bytes)) return ReadBmpFile(bytes);
  if (LooksLikePng(bytes)) return LoadPngBitmapFromMemory(bytes.data(), bytes.size());
  if (packed_allowed && bytes.size() >= 4 && bytes[0] >= 40 && bytes[1] == 0 && bytes[2] == 0 &&
      bytes[3] == 0)
    return ReadPackedBitmap(bytes);
  return Error{ERROR_NOT_SUPPORTED};
}

HBITMAP Give(Result<HBITMAP> bitmap) {
  if (!bitmap) return Fail<HBITMAP>(bitmap.code(), nullptr);
  return *bitmap;
}

}  // namespace

extern "C" HBITMAP SHLoadDIBitmap(LPCWSTR szFileName) {
  Result<std::vector<BYTE>> bytes = ReadWholeFile(szFileName);
  if (!bytes) return Fail<HBITMAP>(bytes.code(), nullptr);
  if (!LooksLikeBmpFile(*bytes)) return Fail<HBITMAP>(ERROR_NOT_SUPPORTED, nullptr);
  return Give(ReadBmpFile(*bytes));
}

extern "C" HBITMAP SHLoadImageFile(LPCWSTR pszFileName) {
  Result<std::vector<BYTE>> bytes = ReadWholeFile(pszFileName);
  if (!bytes) return Fail<HBITMAP>(bytes.code(), nullptr);
  return Give(ReadPicture(*bytes, false));
}

// Picture resources: bitmap resources (packed bitmaps or PNG), then data resources holding
// a BMP or PNG file.
extern "C" HBITMAP SHLoadImageResource(HINSTANCE hinst, UINT uIdGif) {
  if (uIdGif > 0xFFFF) return Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  ResourceId name(static_cast<int>(uIdGif));
  Result<std::span<const BYTE>> bytes = FindResourceBytes(hinst, ResourceId(2 /* RT_BITMAP */), name);
  bool packed_allowed = bytes.ok();
  if (!bytes) bytes = FindResourceBytes(hinst, ResourceId(10 /* RT_RCDATA */), name);
  if (!bytes) return Fail<HBITMAP>(bytes.code(), nullptr);
  return Give(ReadPicture(*bytes, packed_allowed));
}
