/*
 * Keeps the page's pictures in one vector, in the order they were first asked for: Want adds an
 * entry per new address, TakeWanted hands out the new entries once, and SetImage or Fail settles
 * each entry by its cookie.
 */
#include "htmlview/inline_images.h"

namespace ce::htmlview {

// Cookies count up from 1, one per entry, so the first address gets 1 and the second 2; a repeated
// address returns its existing entry even after the limit is reached.
InlineImage* InlineImages::Want(const std::string& address) {
  if (InlineImage* known = Find(address)) return known;
  if (images_.size() >= kMaxImages) return nullptr;
  images_.push_back(InlineImage{address, next_cookie_++});
  return &images_.back();
}

InlineImage* InlineImages::Find(const std::string& address) {
  for (InlineImage& image : images_) {
    if (image.address == address) return &image;
  }
  return nullptr;
}

InlineImage* InlineImages::FindCookie(DWORD cookie) {
  for (InlineImage& image : images_) {
    if (image.cookie == cookie) return &image;
  }
  return nullptr;
}

std::vector<InlineImage*> InlineImages::TakeWanted() {
  std::vector<InlineImage*> wanted;
  for (InlineImage& image : images_) {
    if (image.state != ImageState::Wanted) continue;
    image.state = ImageState::Asked;
    wanted.push_back(&image);
  }
  return wanted;
}

bool InlineImages::SetImage(DWORD cookie, HBITMAP bitmap, int width, int height, bool owned) {
  InlineImage* image = FindCookie(cookie);
  if (!image || !bitmap) {
    if (owned && bitmap) DeleteObject(bitmap);
    return false;
  }
  // A replaced owned bitmap is deleted, unless the same handle is given again.
  if (image->owned && image->bitmap && image->bitmap != bitmap) DeleteObject(image->bitmap);
  BITMAP info{};
  // The bitmap's own size overrides the width and height passed in.
  if (GetObjectW(bitmap, sizeof(info), &info)) {
    width = info.bmWidth;
    height = info.bmHeight;
  }
  image->bitmap = bitmap;
  image->owned = owned;
  image->width = width > 0 ? width : 0;
  image->height = height > 0 ? height : 0;
  image->state = ImageState::Shown;
  return true;
}

void InlineImages::Fail(DWORD cookie) {
  // A late failure never takes back a picture that is already shown.
  if (InlineImage* image = FindCookie(cookie); image && image->state != ImageState::Shown) {
    image->state = ImageState::Failed;
  }
}

void InlineImages::Clear() {
  for (InlineImage& image : images_) {
    if (image.owned && image.bitmap) DeleteObject(image.bitmap);
  }
  images_.clear();
}

}  // namespace ce::htmlview
