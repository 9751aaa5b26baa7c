// LoadBitmapW: a bitmap resource (the info header, its colours and the pixels) made into a
// bitmap at the screen's depth. The decoding is the image decompressor's; the function is
// the core library's, where programs look it up by name.
#include "ce/gdi.h"
#include "ce/resources.h"
#include "imgdecmp/decode_bytes.h"
#include "kernel/builtin_modules.h"
#include "kernel/resource_registry.h"

namespace ce::user {
namespace {

int ScreenBitsPerPixel() {
  HDC screen = GetDC(nullptr);
  int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return bits > 0 ? bits : 16;
}

}  // namespace
}  // namespace ce::user

using namespace ce;

extern "C" HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  if (!lpBitmapName) return Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  Result<std::span<const BYTE>> bytes = FindResourceBytes(hInstance, ResourceId(2 /* RT_BITMAP */),
                                                          ResourceId(lpBitmapName));
  if (!bytes) return Fail<HBITMAP>(bytes.code(), nullptr);
  Result<HBITMAP> bitmap = imgdecmp::DecodePackedDibBytes(*bytes, user::ScreenBitsPerPixel());
  if (!bitmap) return Fail<HBITMAP>(bitmap.code(), nullptr);
  return *bitmap;
}

namespace {

const bool registered = [] {
  AddBuiltinExports(u"coredll.dll", {{"LoadBitmapW", 0, reinterpret_cast<void*>(&LoadBitmapW)}});
  return true;
}();

}  // namespace
