// What the common controls add to the controls' shared support (user/control_support.h):
// their style bits, texts in callers' buffers, system colours, and their class registrations.
#pragma once

#include <string>

#include "ce/commctrl.h"
#include "ce/gdi.h"
#include "ce/user.h"
#include "user/control_support.h"

namespace ce::commctrl {

using user::DrawPlainText;
using user::FillSolid;
using user::FrameSolid;
using user::LineHeight;
using user::PaintMessage;
using user::RequestRepaint;
using user::SendNotify;
using user::StateOf;
using user::TextWidth;

// A window's style bits.
inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// Text within a caller's buffer: copies at most capacity - 1 characters and ends them;
// returns the characters copied.
int CopyText(std::u16string_view text, LPWSTR buffer, int capacity);
// A zero-terminated text of outside origin, read up to a sane bound.
std::u16string ReadText(LPCWSTR text, size_t limit = 4096);

COLORREF SystemColor(int index);

// The common controls' own classes, registered by InitCommonControlsEx.
void RegisterListViewClass();
void RegisterUpDownClass();
void RegisterTrackbarClass();
void RegisterToolbarClass();

}  // namespace ce::commctrl
