// Image lists and their API functions.
#include "commctrl/image_list.h"

#include <string>

#include "ce/gdi.h"
#include "ce/gdi_icons.h"
#include "commctrl/control_support.h"
#include "kernel/embedded_files.h"

namespace ce::commctrl {
namespace {

// Limits: an image side of at most 256, at most 4096 images per list, and a PNG of at most 1 << 20
// = 1,048,576 bytes.
constexpr int kMaxImageSide = 256;
constexpr size_t kMaxImages = 4096;
constexpr size_t kMaxPngBytes = 1 << 20;

// Embedded file names, in the order of the standard image indexes.
const char* const kStandardImageFiles[kStandardImageCount] = {
    "std_00_cut.png",      "std_01_copy.png",     "std_02_paste.png",       "std_03_undo.png",
    "std_04_redo.png",     "std_05_delete.png",   "std_06_filenew.png",     "std_07_fileopen.png",
    "std_08_filesave.png", "std_09_printpre.png", "std_10_properties.png",  "std_11_help.png",
    "std_12_find.png",     "std_13_replace.png",  "std_14_print.png",
};

}  // namespace

// Looks up the handle in the process handle table. Gives null for a handle that is unknown or
// belongs to another kind. The shared pointer keeps the list alive while the caller holds it.
std::shared_ptr<ImageList> FindImageList(HIMAGELIST himl) {
  return HandleTable::Instance().Lookup<ImageList>(himl, HandleKind::ImageList);
}

// Checks run in this order: handle, byte size, image count, decodability. The new image's index is
// the old count, so a list of 3 images returns 3.
Result<int> AddPngImage(HIMAGELIST himl, std::span<const BYTE> png) {
  auto list = FindImageList(himl);
  if (!list) return Error{ERROR_INVALID_HANDLE};
  if (png.empty() || png.size() > kMaxPngBytes) return Error{ERROR_INVALID_DATA};
  if (list->images.size() >= kMaxImages) return Error{ERROR_NOT_ENOUGH_MEMORY};
  // Proven decodable now, so that a picture of the list always becomes an icon later.
  HICON probe = CreateIconFromPng(png.data(), png.size());
  if (!probe) return Error{ERROR_INVALID_DATA};
  DestroyIcon(probe);
  // Stores a copy of the PNG bytes. The picture is decoded again each time an icon is made from
  // it.
  list->images.emplace_back(png.begin(), png.end());
  return static_cast<int>(list->images.size() - 1);
}

// Adds each standard image in order and returns the index of the first one added. A missing
// embedded file returns an error, and images added before it stay in the list.
Result<int> AddStandardImages(HIMAGELIST himl) {
  int first = -1;
  for (const char* name : kStandardImageFiles) {
    std::span<const BYTE> png = FindEmbeddedFile(name);
    if (png.empty()) return Error{ERROR_RESOURCE_DATA_NOT_FOUND};
    int index = CE_TRY(AddPngImage(himl, png));
    if (first < 0) first = index;
  }
  return first;
}

}  // namespace ce::commctrl

using namespace ce;
using namespace ce::commctrl;

extern "C" {

// cInitial and cGrow are ignored. Both sides must be between 1 and 256, and flags is stored with
// the list.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow) {
  (void)cInitial;
  (void)cGrow;
  if (cx <= 0 || cy <= 0 || cx > kMaxImageSide || cy > kMaxImageSide) return Fail<HIMAGELIST>(ERROR_INVALID_PARAMETER, nullptr);
  // Insert returns 0 when the table cannot take the list.
  uintptr_t handle = HandleTable::Instance().Insert(HandleKind::ImageList, std::make_shared<ImageList>(cx, cy, flags));
  if (!handle) return Fail<HIMAGELIST>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  return reinterpret_cast<HIMAGELIST>(handle);
}

BOOL ImageList_Destroy(HIMAGELIST himl) {
  // Fails for an unknown handle or one of a different kind.
  if (!HandleTable::Instance().Remove(himl, HandleKind::ImageList)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST himl) {
  auto list = FindImageList(himl);
  if (!list) return Fail<int>(ERROR_INVALID_HANDLE, 0);
  return static_cast<int>(list->images.size());
}

BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy) {
  auto list = FindImageList(himl);
  if (!list) return Fail(ERROR_INVALID_HANDLE);
  if (!cx || !cy) return Fail(ERROR_INVALID_PARAMETER);
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

// Each call decodes a new icon, which the caller owns and must destroy.
HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags) {
  (void)flags;  // every icon keeps the picture's own transparency
  auto list = FindImageList(himl);
  if (!list) return Fail<HICON>(ERROR_INVALID_HANDLE, nullptr);
  if (i < 0 || static_cast<size_t>(i) >= list->images.size()) return Fail<HICON>(ERROR_INVALID_INDEX, nullptr);
  const std::vector<uint8_t>& png = list->images[static_cast<size_t>(i)];
  return CreateIconFromPng(png.data(), png.size());
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle) {
  auto list = FindImageList(himl);
  if (!list) return Fail(ERROR_INVALID_HANDLE);
  // fStyle is passed on as the flags, which ImageList_GetIcon ignores. An error there has already
  // set the last error.
  HICON icon = ImageList_GetIcon(himl, i, fStyle);
  if (!icon) return FALSE;
  // The background is painted only when ILD_TRANSPARENT is clear and a colour is set. A CLR_NONE
  // background paints nothing under the icon.
  if (!(fStyle & ILD_TRANSPARENT) && list->background != CLR_NONE)
    ce::commctrl::FillSolid(hdcDst, RECT{x, y, x + list->cx, y + list->cy}, list->background);
  // ILD_MASK draws only the icon's mask. The temporary icon is destroyed right after drawing.
  BOOL drawn = DrawIconEx(hdcDst, x, y, icon, list->cx, list->cy, 0, nullptr, (fStyle & ILD_MASK) ? DI_MASK : DI_NORMAL);
  DestroyIcon(icon);
  return drawn;
}

BOOL ImageList_Remove(HIMAGELIST himl, int i) {
  auto list = FindImageList(himl);
  if (!list) return Fail(ERROR_INVALID_HANDLE);
  // Index -1 empties the whole list.
  if (i == -1) {
    list->images.clear();
    return TRUE;
  }
  if (i < 0 || static_cast<size_t>(i) >= list->images.size()) return Fail(ERROR_INVALID_INDEX);
  // Later images move down one place. Removing index 1 from [a, b, c] leaves [a, c], and c is now
  // index 1.
  list->images.erase(list->images.begin() + i);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk) {
  auto list = FindImageList(himl);
  if (!list) return Fail<COLORREF>(ERROR_INVALID_HANDLE, CLR_NONE);
  // Returns the previous colour, so a caller can put it back.
  COLORREF old = list->background;
  list->background = clrBk;
  return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST himl) {
  auto list = FindImageList(himl);
  // A bad handle gives CLR_NONE, the same as a list with no background set.
  if (!list) return Fail<COLORREF>(ERROR_INVALID_HANDLE, CLR_NONE);
  return list->background;
}

}  // extern "C"
