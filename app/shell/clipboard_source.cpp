/*
 * Lists what the clipboard offers and prints one chosen entry. FillClipboardPicker stores a format
 * number as each combo entry's item data. PrintClipboardFormat maps that number to the format
 * actually read, and copies the data out before closing the clipboard. Text goes to the text print
 * dialog; a bitmap or packed DIB becomes a new bitmap for the picture print dialog.
 */
#include "app/shell/clipboard_source.h"

#include <cstring>
#include <string>

#include "app/printlink/print_texts.h"
#include "app/raster/picture_print_dialog.h"
#include "app/res/main_dialog_ids.h"
#include "app/textmode/text_print_dialog.h"
#include "ce/modules.h"
#include "ce/resources.h"
#include "ce/system.h"
#include "ce/user.h"
#include "ce/user_clipboard.h"
#include "framework/wait_cursor.h"
#include "kit/raster.h"

namespace vostrel {
namespace {

void AddEntry(HWND list, UINT string_id, UINT format) {
  std::u16string text = LoadPrintText(string_id);
  LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // If the add fails (negative index), no item data is set.
  if (index >= 0) SendMessageW(list, CB_SETITEMDATA, index, format);
}

// All three text formats are read as Unicode text; any other number, including the 0 of the
// "empty" or "unknown" entry, gives 0, meaning there is nothing to read.
UINT FormatToRead(UINT entry_format) {
  switch (entry_format) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_UNICODETEXT:
      return CF_UNICODETEXT;
    case CF_BITMAP:
      return CF_BITMAP;
    case CF_DIB:
      return CF_DIB;
    default:
      return 0;
  }
}

// A copy at the bitmap's own size and depth. ConvertBitmap would hand the clipboard's own
// bitmap back when nothing is to be converted, and the picture dialog deletes what it gets.
HBITMAP CopyOfBitmap(HBITMAP source) {
  BITMAP shape{};
  // A handle that does not describe a whole BITMAP gives no copy.
  if (GetObjectW(source, sizeof shape, &shape) != sizeof shape) return nullptr;
  HBITMAP copy = kit::CreateRasterDib(nullptr, shape.bmWidth, shape.bmHeight, static_cast<BYTE>(shape.bmPlanes),
                                      static_cast<BYTE>(shape.bmBitsPixel), kit::Gray::No, nullptr);
  if (!copy) return nullptr;
  HDC from = CreateCompatibleDC(nullptr);
  HDC to = CreateCompatibleDC(nullptr);
  HGDIOBJ old_from = SelectObject(from, source);
  HGDIOBJ old_to = SelectObject(to, copy);
  BOOL copied = BitBlt(to, 0, 0, shape.bmWidth, shape.bmHeight, from, 0, 0, SRCCOPY);
  // Both DCs get their old bitmaps back before they are deleted, so neither bitmap is left
  // selected.
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  // A failed blit deletes the new bitmap rather than handing over an empty one.
  if (!copied) {
    DeleteObject(copy);
    return nullptr;
  }
  return copy;
}

void RunPictureDialog(HWND dialog, HBITMAP picture) {
  PicturePrintDialog picture_dialog(kClipboardPicturePath, picture, dialog);
  picture_dialog.DoModal();
}

}  // namespace

void FillClipboardPicker(HWND dialog, HWND list) {
  ce::fw::WaitCursor wait;
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // If the clipboard cannot be opened, the list stays as it was just reset: empty.
  if (!OpenClipboard(dialog)) return;
  bool any_format = false;
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
    any_format = true;
    if (format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT)
      AddEntry(list, res::kClipboardTextString, format);
    else if (format == CF_BITMAP || format == CF_DIB)
      AddEntry(list, res::kClipboardPictureString, format);
  }
  // Only when no printable format was found is a single entry with data 0 added and selected; it
  // is "Unknown format" if formats existed, "Clipboard is empty" otherwise.
  if (SendMessageW(list, CB_GETCOUNT, 0, 0) == 0) {
    AddEntry(list, any_format ? res::kUnknownFormatString : res::kClipboardEmptyString, 0);
    SendMessageW(list, CB_SETCURSEL, 0, 0);
  }
  CloseClipboard();
}

void PrintClipboardFormat(HWND dialog, UINT format) {
  if (!OpenClipboard(dialog)) return;
  const UINT read = FormatToRead(format);
  HANDLE data = read ? GetClipboardData(read) : nullptr;
  if (!data) {
    CloseClipboard();
    return;
  }
  if (read == CF_UNICODETEXT) {
    // Only as far as the block goes: a text without its terminating zero ends there.
    const auto* text = static_cast<const WCHAR*>(data);
    // The length scan is capped at the block's character count: a 12-byte block allows at most 6
    // characters.
    const size_t limit = LocalSize(data) / sizeof(WCHAR);
    size_t length = 0;
    while (length < limit && text[length] != 0) ++length;
    std::u16string copy(text, length);
    // The text has been copied into `copy`, so the clipboard is closed before the modal dialog
    // runs.
    CloseClipboard();
    TextPrintDialog text_dialog(std::move(copy), dialog);
    text_dialog.DoModal();
    return;
  }
  // A DIB is rebuilt from its packed bytes, and a bitmap handle is copied; either way the
  // clipboard's own data is never handed on.
  HBITMAP picture = read == CF_DIB ? PictureFromPackedDib(static_cast<const BYTE*>(data), LocalSize(data))
                                   : CopyOfBitmap(static_cast<HBITMAP>(data));
  CloseClipboard();
  RunPictureDialog(dialog, picture);
}

HBITMAP PictureFromPackedDib(const BYTE* block, size_t size) {
  if (!block || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER header;
  std::memcpy(&header, block, sizeof header);
  // The header must claim at least its own size and still fit inside the block.
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > size) return nullptr;
  const size_t colours = header.biClrUsed;
  if (colours > 256) return nullptr;
  // With biSize 40 and biClrUsed 2, the pixels start at byte 48.
  const size_t pixel_start = header.biSize + colours * 4;
  const size_t pixel_bytes = header.biSizeImage;
  if (pixel_start > size) return nullptr;
  void* pixels = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(block), DIB_RGB_COLORS, &pixels,
                                     nullptr, 0);
  if (!picture) return nullptr;
  DIBSECTION section{};
  // The image-size bytes must fit both after pixel_start in the block and in the section's own
  // rows: width 10 at 24 bits gives 32 bytes per row, so a height of 4 allows 128 bytes.
  const bool fits = pixels && pixel_bytes <= size - pixel_start &&
                    GetObjectW(picture, sizeof section, &section) == sizeof section &&
                    pixel_bytes <= static_cast<size_t>(section.dsBm.bmWidthBytes) *
                                       static_cast<size_t>(section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight
                                                                                     : section.dsBm.bmHeight);
  if (!fits) {
    DeleteObject(picture);
    return nullptr;
  }
  // An image size of 0 copies nothing and leaves the section's pixels as created.
  if (pixel_bytes) std::memcpy(pixels, block + pixel_start, pixel_bytes);
  return picture;
}

}  // namespace vostrel
