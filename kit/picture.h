// The picture loader: a picture file, or a picture among a module's resources, turned into a
// bitmap at the screen's colour depth that the caller owns and deletes. The loader never looks
// at a file's extension: the platform's loaders are tried in turn (the shell's file loader,
// SHLoadDIBitmap, the image decompressor fed chunk by chunk) and the first bitmap wins. It
// shows no message; a failure is simply no bitmap.
//
//   HBITMAP picture = kit::LoadPicture(u"\\My Documents\\logo.gif", nullptr);
//   HBITMAP logo = kit::LoadPicture(MAKEINTRESOURCEW(IDB_LOGO), instance);
//
// The print application and the applet each link the kit; the applet calls
// UseAppletPictureLoading once at start, which changes the few points where its build
// differs. User-interface thread only; one load at a time.
#pragma once

#include <functional>

#include "ce/imgdecmp.h"
#include "ce/user.h"

namespace kit {

// The record handed to the image decompressor.
using DecompressRecord = DECOMPRESSIMAGEINFO;

// Size of the loader's read buffer: the first chunk of a file and every later one.
inline constexpr DWORD kPictureChunkSize = 5120;

// `source` above 65535 is a zero-terminated path; 65535 and below a resource identifier
// (MAKEINTRESOURCEW). `module` is the module whose resources are searched (none: the default
// module); it is ignored for paths.
HBITMAP LoadPicture(LPCWSTR source, HINSTANCE module);

// The decompressor's data callback: the next chunk of the file whose handle is `user`; 0 at
// the end, on a failed read, or when the message pump says stop.
DWORD ReadPictureChunk(LPSTR buffer, DWORD capacity, LPARAM user);
// The decompressor's progress callback: lets one waiting window message through.
void OnPictureProgress(IImageRender* render, BOOL complete, LPARAM user);

enum class PumpResult { GoOn, Stop };
// Dispatches one waiting window message, if there is one.
PumpResult PumpOneMessage();

// What the applet's build uses in place of the application framework.
struct AppletPictureHost {
  HINSTANCE module = nullptr;               // the default module, searched directly
  std::function<void()> begin_wait_cursor;  // the applet's wait cursor
  std::function<void()> end_wait_cursor;
  std::function<HWND()> current_dialog;     // for dialog keys; may give none
};

// The applet's build: its wait cursor around the whole load, its own module as the default,
// files opened as normal files, and a message pump that never stops a load.
void UseAppletPictureLoading(AppletPictureHost host);
// The print application's build (the default).
void UseApplicationPictureLoading();

}  // namespace kit
