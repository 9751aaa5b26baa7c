/*
 * CaptureScreen first checks that the hot-key message is the chosen key pressed with the capture
 * modifier. It then copies the screen into a DIB section that kit::CreateRasterDib makes at the
 * memory DC's planes and colour depth. The DIB's header and pixel bits go to PutOnClipboard, which
 * copies both into one LocalAlloc block and gives it to the clipboard as CF_DIB. Each failure
 * before the clipboard step frees what was made so far and returns 1.
 */
#include "app/shell/screen_capture.h"

#include <cstring>

#include "app/shell/main_dialog.h"
#include "app/shell/screen_capture_dialog.h"
#include "ce/gdi.h"
#include "ce/system.h"
#include "ce/user.h"
#include "ce/user_clipboard.h"
#include "kit/raster.h"

namespace vostrel {
namespace {

constexpr DWORD kScreenCopy = 0x00CC0020;  // SRCCOPY
constexpr UINT kDefaultBeep = 0;           // MB_OK: the device's default sound

// The packed bitmap: header and colour entries (colours-used of them), then the pixels.
void PutOnClipboard(HWND owner, const BITMAPINFO* info, const void* pixels) {
  // If the clipboard cannot be opened, nothing is copied, yet CaptureScreen still beeps and
  // returns 0.
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  const BITMAPINFOHEADER& header = info->bmiHeader;
  // The head is the header plus biClrUsed four-byte entries: a 40-byte header with 3 masks counted
  // gives 52 bytes before the pixels.
  const size_t head = header.biSize + static_cast<size_t>(header.biClrUsed) * 4;
  const size_t size = head + header.biSizeImage;
  // LPTR zero-fills the block, and the header then the pixels are copied in, giving the packed
  // layout the clipboard picker reads back.
  if (auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, size))) {
    std::memcpy(block, info, head);
    std::memcpy(block + head, pixels, header.biSizeImage);
    // On success the clipboard takes the block; it is freed here only when SetClipboardData fails.
    if (!SetClipboardData(CF_DIB, block)) LocalFree(block);
  }
  CloseClipboard();
}

}  // namespace

LRESULT CaptureScreen(HWND main_dialog, int hot_key, WPARAM id, LPARAM flags) {
  // The hot-key id is kHotKeyIdBase plus the key code; another key, or a press without the capture
  // modifier, returns 1 without touching the screen.
  if (static_cast<int>(id) != kHotKeyIdBase + hot_key || !(LOWORD(flags) & kCaptureKeyModifier)) return 1;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  if (!memory) {
    ReleaseDC(nullptr, screen);
    return 1;
  }
  int width = GetDeviceCaps(screen, HORZRES);
  // When HORZRES reports 0 the physical width is tried; height does the same below, and if either
  // is still 0 the capture gives up.
  if (width == 0) width = GetDeviceCaps(screen, PHYSICALWIDTH);
  int height = GetDeviceCaps(screen, VERTRES);
  if (height == 0) height = GetDeviceCaps(screen, PHYSICALHEIGHT);
  if (width == 0 || height == 0) {
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return 1;
  }
  // The bottom row of the screen is left out.
  const BITMAPINFO* info = nullptr;
  // info is filled through the last argument and is checked for null further down, after the copy.
  HBITMAP picture = kit::CreateRasterDib(screen, width, height - 1, static_cast<BYTE>(GetDeviceCaps(memory, PLANES)),
                                         static_cast<BYTE>(GetDeviceCaps(memory, BITSPIXEL)), kit::Gray::No, &info);
  if (!picture) {
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return 1;
  }
  // The previous object is kept so it can be selected back before the memory DC is deleted.
  HGDIOBJ previous = SelectObject(memory, picture);
  if (!BitBlt(memory, 0, 0, width, height - 1, screen, 0, 0, kScreenCopy)) {
    SelectObject(memory, previous);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return 1;
  }
  // The DCs go once the copy is made; the pixels stay reachable through the DIB section itself.
  SelectObject(memory, previous);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  BITMAP description{};
  // For a DIB section GetObjectW fills bmBits; a null bmBits or info ends the capture with 1.
  if (GetObjectW(picture, sizeof description, &description) != sizeof description || !info || !description.bmBits) {
    DeleteObject(picture);
    return 1;
  }
  PutOnClipboard(main_dialog, info, description.bmBits);
  DeleteObject(picture);
  MessageBeep(kDefaultBeep);
  return 0;
}

}  // namespace vostrel
