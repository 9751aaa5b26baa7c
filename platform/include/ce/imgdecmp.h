// The image decompressor ("imgdecmp.dll", export ordinal 1): turns a picture that arrives as a
// stream of bytes (PNG, JPEG, GIF, BMP and its 2-bit form, XBM) into a bitmap at the bit depth
// the caller asks for. The caller hands in what it has already read and a callback that gives
// more; the decompressor asks for more only when it needs it, so a picture never has to be in
// memory as a whole.
#pragma once

#include "ce/objbase.h"
#include "ce/gdi.h"

// What the decompressor hands to the progress callback: the picture being made. Methods in
// this order.
struct IImageRender : IUnknown {
  // Draws the picture stretched into the rectangle.
  virtual HRESULT STDMETHODCALLTYPE Draw(HDC hdc, const RECT* prc) = 0;
  // Stores the bitmap made so far through phbm (S_FALSE and none before there is one). With
  // fTakeOwnership the caller becomes the bitmap's owner: the render object no longer deletes
  // it when it is released.
  virtual HRESULT STDMETHODCALLTYPE GetBitmap(HBITMAP* phbm, BOOL fTakeOwnership) = 0;
  // The picture's own size, before scaling and limits.
  virtual HRESULT STDMETHODCALLTYPE GetOrigSize(SIZE* psize) = 0;
};

// Gives up to dwBufferMax bytes in szBuffer; 0 says that no more data comes.
typedef DWORD(CALLBACK* GETIMAGEDATA)(LPSTR szBuffer, DWORD dwBufferMax, LPARAM lParam);
// Called while the picture is made and once at the end with bComplete TRUE.
typedef void(CALLBACK* IMAGEPROGRESS)(IImageRender* pRender, BOOL bComplete, LPARAM lParam);

typedef struct tagDecompressImageInfo {
  DWORD dwSize;             // the handheld's size (DECOMPRESSIMAGEINFO_HANDHELD_SIZE) or sizeof
  LPBYTE pbBuffer;          // the data buffer, refilled through pfnGetData
  DWORD dwBufferMax;        // its capacity in bytes
  DWORD dwBufferCurrent;    // bytes already in it when the call starts
  HBITMAP* phBM;            // receives the bitmap (the caller owns it), or NULL
  IImageRender** ppImageRender;  // receives the render object (one reference), or NULL
  int iBitDepth;            // of the bitmap made: 1, 2, 4, 8, 16, 24 or 32
  LPARAM lParam;            // handed to both callbacks
  HDC hdc;                  // for palettes; may be NULL
  int iScale;               // percent of the picture's own size (100: unscaled)
  int iMaxWidth;            // the bitmap is shrunk, keeping its shape, to fit these
  int iMaxHeight;
  GETIMAGEDATA pfnGetData;
  IMAGEPROGRESS pfnImageProgress;  // may be NULL
  COLORREF crTransparentOverride;  // what transparent pixels become; 0xFFFFFFFF: white
} DECOMPRESSIMAGEINFO;

// dwSize as the handheld's callers fill it: fifteen 32-bit fields.
#define DECOMPRESSIMAGEINFO_HANDHELD_SIZE 60

extern "C" {

// S_OK with the bitmap stored through phBM (and the render object through ppImageRender);
// E_INVALIDARG for a bad record, E_OUTOFMEMORY for a picture larger than the decompressor makes,
// E_FAIL for data that is no picture it reads, damaged or cut short. A failure stores nothing.
HRESULT DecompressImageIndirect(DECOMPRESSIMAGEINFO* pParams);

}  // extern "C"
