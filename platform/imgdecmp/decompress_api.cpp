// DecompressImageIndirect and "imgdecmp.dll" as programs find it (export ordinal 1).
#include "ce/imgdecmp.h"
#include "imgdecmp/decoders.h"
#include "imgdecmp/image_render.h"
#include "imgdecmp/output_bitmap.h"
#include "kernel/builtin_modules.h"

using namespace ce;
using namespace ce::imgdecmp;

namespace {

// Invalid data and every other failure map to E_FAIL.
HRESULT ResultOf(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return S_OK;
    case ERROR_NOT_ENOUGH_MEMORY: return E_OUTOFMEMORY;
    case ERROR_INVALID_PARAMETER: return E_INVALIDARG;
    default: return E_FAIL;
  }
}

// Two record sizes are accepted. A null buffer is allowed only with both counts zero. Scale and
// maximum size must be positive.
bool RecordIsValid(const DECOMPRESSIMAGEINFO& p) {
  if (p.dwSize != DECOMPRESSIMAGEINFO_HANDHELD_SIZE && p.dwSize != sizeof(DECOMPRESSIMAGEINFO)) return false;
  if (!p.pbBuffer && (p.dwBufferMax != 0 || p.dwBufferCurrent != 0)) return false;
  if (p.dwBufferCurrent > p.dwBufferMax) return false;
  if (!IsSupportedBitDepth(p.iBitDepth)) return false;
  return p.iScale > 0 && p.iMaxWidth > 0 && p.iMaxHeight > 0;
}

Result<HBITMAP> Decode(ImageStream& stream, const DECOMPRESSIMAGEINFO& p, ImageRender& render) {
  Picture picture = CE_TRY(ReadPicture(stream));
  render.SetOriginalSize(SIZE{picture.width, picture.height});
  OutputRequest request;
  request.bit_depth = p.iBitDepth;
  request.scale_percent = p.iScale;
  request.max_width = p.iMaxWidth;
  request.max_height = p.iMaxHeight;
  // 0xFFFFFFFF means no override; the top byte of any other value is dropped.
  if (p.crTransparentOverride != 0xFFFFFFFF) request.background = p.crTransparentOverride & 0x00FFFFFF;
  return MakeOutputBitmap(picture, request);
}

// Registers the export when the module's statics are initialised, so programs can find it before
// any call.
const bool kExports = [] {
  AddBuiltinExports(u"imgdecmp.dll",
                    {{"DecompressImageIndirect", 1, reinterpret_cast<void*>(&DecompressImageIndirect)}});
  return true;
}();

}  // namespace

extern "C" HRESULT DecompressImageIndirect(DECOMPRESSIMAGEINFO* pParams) {
  if (!pParams || !RecordIsValid(*pParams)) return E_INVALIDARG;
  DECOMPRESSIMAGEINFO& p = *pParams;
  // The render object is reported to pfnImageProgress while reading and once at the end. The
  // caller receives it only on success, through an added reference, and the function releases its
  // own reference before returning.
  auto* render = new ImageRender();
  auto progress = [&p, render](BOOL complete) {
    if (p.pfnImageProgress) p.pfnImageProgress(render, complete, p.lParam);
  };
  ImageStream stream(p.pbBuffer, p.dwBufferMax, p.dwBufferCurrent, p.pfnGetData, p.lParam,
                     [&] { progress(FALSE); });

  Result<HBITMAP> bitmap = Decode(stream, p, *render);
  if (bitmap) {
    // With phBM the caller owns the bitmap; otherwise the render object does.
    render->SetBitmap(*bitmap, p.phBM ? BitmapOwner::Caller : BitmapOwner::RenderObject);
    if (p.phBM) *p.phBM = *bitmap;
  }
  DWORD code = bitmap.code();
  // The final progress call happens on failure too, and before the object is handed out.
  progress(TRUE);
  if (code == ERROR_SUCCESS && p.ppImageRender) {
    render->AddRef();
    *p.ppImageRender = render;
  }
  render->Release();
  return ResultOf(code);
}
