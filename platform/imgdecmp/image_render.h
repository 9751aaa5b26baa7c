// The render object the decompressor hands to the progress callback and, when asked, to its
// caller: it holds the bitmap once there is one. It deletes the bitmap when its last reference
// goes only if nobody else owns it (the caller that received it through the record's bitmap
// field, or through GetBitmap with ownership, does).
#pragma once

#include <atomic>

#include "ce/imgdecmp.h"

namespace ce::imgdecmp {

enum class BitmapOwner { RenderObject, Caller };

class ImageRender final : public IImageRender {
 public:
  ImageRender() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE Draw(HDC hdc, const RECT* prc) override;
  HRESULT STDMETHODCALLTYPE GetBitmap(HBITMAP* phbm, BOOL fTakeOwnership) override;
  HRESULT STDMETHODCALLTYPE GetOrigSize(SIZE* psize) override;

  void SetOriginalSize(SIZE size) { original_size_ = size; }
  void SetBitmap(HBITMAP bitmap, BitmapOwner owner);

 private:
  ~ImageRender();

  std::atomic<ULONG> references_{1};
  HBITMAP bitmap_ = nullptr;
  BitmapOwner owner_ = BitmapOwner::RenderObject;
  SIZE original_size_{0, 0};
};

}  // namespace ce::imgdecmp
