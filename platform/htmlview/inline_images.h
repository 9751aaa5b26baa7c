// The pictures of a page: one entry per distinct address the page names, with the cookie the
// parent answers with, and the bitmap once it came (owned here when the answer said so).
#pragma once

#include <string>
#include <vector>

#include "ce/gdi.h"

namespace ce::htmlview {

enum class ImageState { Wanted, Asked, Shown, Failed };

struct InlineImage {
  std::string address;  // as the page names it
  DWORD cookie = 0;
  ImageState state = ImageState::Wanted;
  HBITMAP bitmap = nullptr;
  bool owned = false;
  int width = 0;
  int height = 0;
};

class InlineImages {
 public:
  InlineImages() = default;
  ~InlineImages() { Clear(); }
  InlineImages(const InlineImages&) = delete;
  InlineImages& operator=(const InlineImages&) = delete;

  // The entry of an address, made when it is new (at most kMaxImages; null beyond).
  InlineImage* Want(const std::string& address);
  InlineImage* Find(const std::string& address);
  InlineImage* FindCookie(DWORD cookie);
  // Entries not asked for yet, marked as asked.
  std::vector<InlineImage*> TakeWanted();
  // Stores the answer; an owned bitmap whose cookie is unknown is deleted at once.
  bool SetImage(DWORD cookie, HBITMAP bitmap, int width, int height, bool owned);
  void Fail(DWORD cookie);
  void Clear();

  static constexpr size_t kMaxImages = 512;

 private:
  std::vector<InlineImage> images_;
  DWORD next_cookie_ = 1;
};

}  // namespace ce::htmlview
