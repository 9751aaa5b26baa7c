/*
 * Implements the render object's COM surface: reference counting that destroys the object when the
 * count reaches zero, an interface query that accepts only the one identifier, and access to the
 * held bitmap. SetBitmap and SetOriginalSize fill the object before it is handed out. Draw
 * stretches the bitmap onto a device context. GetBitmap can pass ownership to the caller, which
 * decides whether the destructor deletes the bitmap.
 */
#include "imgdecmp/image_render.h"

namespace ce::imgdecmp {
namespace {
// The interface has no identifier of its own here: the object answers for IUnknown only.
constexpr IID kUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}  // namespace

ImageRender::~ImageRender() {
  if (bitmap_ && owner_ == BitmapOwner::RenderObject) DeleteObject(bitmap_);
}

HRESULT ImageRender::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = nullptr;
  if (!IsEqualIID(riid, kUnknown)) return E_NOINTERFACE;
  *ppvObject = static_cast<IUnknown*>(this);
  // The returned pointer carries its own reference, which the caller must Release.
  AddRef();
  return S_OK;
}

ULONG ImageRender::AddRef() { return ++references_; }

ULONG ImageRender::Release() {
  ULONG left = --references_;
  // The destructor is private, so reaching zero here is the only way the object ends.
  if (left == 0) delete this;
  return left;
}

HRESULT ImageRender::Draw(HDC hdc, const RECT* prc) {
  if (!hdc || !prc) return E_INVALIDARG;
  // Having no bitmap yet is not an error: nothing is drawn, and S_FALSE tells the caller so.
  if (!bitmap_) return S_FALSE;
  HDC source = CreateCompatibleDC(hdc);
  if (!source) return E_FAIL;
  HGDIOBJ old = SelectObject(source, bitmap_);
  BITMAP info{};
  GetObjectW(bitmap_, sizeof info, &info);
  BOOL drawn = StretchBlt(hdc, prc->left, prc->top, prc->right - prc->left, prc->bottom - prc->top, source,
                          0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  return drawn ? S_OK : E_FAIL;
}

HRESULT ImageRender::GetBitmap(HBITMAP* phbm, BOOL fTakeOwnership) {
  if (!phbm) return E_POINTER;
  *phbm = bitmap_;
  if (!bitmap_) return S_FALSE;
  // Ownership passes for good: a later call with FALSE does not take it back, and the destructor
  // then leaves the bitmap alone.
  if (fTakeOwnership) owner_ = BitmapOwner::Caller;
  return S_OK;
}

HRESULT ImageRender::GetOrigSize(SIZE* psize) {
  if (!psize) return E_POINTER;
  *psize = original_size_;
  return S_OK;
}

void ImageRender::SetBitmap(HBITMAP bitmap, BitmapOwner owner) {
  bitmap_ = bitmap;
  owner_ = owner;
}

}  // namespace ce::imgdecmp
