// The two callbacks handed to the image decompressor and the one-message pump they share:
// a long decode keeps the user interface alive, one message at a time.
#include "ce/files.h"
#include "framework/message_pump.h"
#include "kit/picture.h"
#include "kit/picture_build.h"

namespace kit {
namespace picture {

BuildSettings& CurrentBuild() {
  static BuildSettings settings;
  return settings;
}

}  // namespace picture

void UseAppletPictureLoading(AppletPictureHost host) {
  picture::CurrentBuild() = {picture::Build::Applet, std::move(host)};
}

void UseApplicationPictureLoading() { picture::CurrentBuild() = {}; }

PumpResult PumpOneMessage() {
  MSG msg{};
  if (picture::CurrentBuild().build == picture::Build::Application) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) return PumpResult::GoOn;
    // The framework's pump posts a quit it meets again, for the loops below this load.
    return ce::fw::PumpMessage() ? PumpResult::GoOn : PumpResult::Stop;
  }
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return PumpResult::GoOn;
  if (msg.message == WM_QUIT) {
    // The applet's load goes on through a quit, but the quit must still reach the loop that
    // waits for it, or the applet would never end.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return PumpResult::GoOn;
  }
  const AppletPictureHost& host = picture::CurrentBuild().applet;
  HWND dialog = host.current_dialog ? host.current_dialog() : nullptr;
  if (dialog && IsDialogMessageW(dialog, &msg)) return PumpResult::GoOn;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return PumpResult::GoOn;
}

DWORD ReadPictureChunk(LPSTR buffer, DWORD capacity, LPARAM user) {
  if (PumpOneMessage() == PumpResult::Stop) return 0;
  DWORD read = 0;
  if (!ReadFile(reinterpret_cast<HANDLE>(user), buffer, capacity, &read, nullptr)) return 0;
  return read;
}

void OnPictureProgress(IImageRender*, BOOL, LPARAM) { PumpOneMessage(); }

}  // namespace kit
