/*
 * Keeps the input panel's shown, docked and locked flags in the shared shell state and answers the
 * SIP calls from them. Every change of visibility goes through ShowInputPanel, which flips the
 * flag and posts WM_SETTINGCHANGE to the top-level windows only when the state really changes.
 * SipGetInfo builds its answer from that state, SHSipInfo routes to the get and set calls, and
 * SHSipPreference also records each window's wish.
 */
#include "aygshell/input_panel.h"

#include <algorithm>
#include <cstring>

#include "aygshell/shell_state.h"
#include "aygshell/taskbar.h"
#include "kernel/result.h"

using namespace ce;
using namespace ce::aygshell;

namespace {

// These are the only flags SipSetInfo accepts; any other bit makes the call fail.
constexpr DWORD kSipFlags = SIPF_ON | SIPF_DOCKED | SIPF_LOCKED;

bool IsKnownSize(DWORD size) { return size == sizeof(SIPINFO) || size == SIPINFO_HANDHELD_SIZE; }

// The part of the screen that programs may use: below the taskbar, above the input panel
// when it is up, else above the menu bar.
RECT VisibleDesktop(const InputPanel& panel) {
  // Example: when the panel is hidden, the desktop runs down to 294, the panel's bottom; when it
  // is shown, the desktop ends at 214, the panel's top.
  RECT desktop{0, SH_TASKBAR_HEIGHT, kTaskbarWidth, kInputPanelRect.bottom};
  if (panel.shown) desktop.bottom = kInputPanelRect.top;
  return desktop;
}

// The message is posted rather than sent, so a busy window does not hold up the change; returning
// TRUE keeps the enumeration going.
BOOL CALLBACK PostSipChange(HWND hwnd, LPARAM) {
  if (hwnd != State().taskbar) PostMessageW(hwnd, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
  return TRUE;
}

// Windows hear of the input panel coming or going through WM_SETTINGCHANGE.
void ShowInputPanel(bool shown) {
  InputPanel& panel = State().input_panel;
  // Nothing is posted when the state is unchanged, so repeated calls send no notifications.
  if (panel.shown == shown) return;
  panel.shown = shown;
  EnumWindows(PostSipChange, 0);
}

LRESULT CALLBACK SipPrefProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    // The control keeps the input panel of its dialog down.
    if (HWND dialog = GetParent(hwnd)) SHSipPreference(dialog, SIP_DOWN);
    else SipShowIM(SIPF_OFF);
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

namespace ce::aygshell {

void RegisterSipPrefClass() {
  WNDCLASSW existing{};
  if (GetClassInfoW(nullptr, SIPPREF_CLASSW, &existing)) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = SipPrefProc;
  wc.lpszClassName = SIPPREF_CLASSW;
  RegisterClassW(&wc);
}

}  // namespace ce::aygshell

extern "C" BOOL SipShowIM(DWORD dwFlag) {
  if (dwFlag != SIPF_ON && dwFlag != SIPF_OFF) return Fail(ERROR_INVALID_PARAMETER);
  ShowInputPanel(dwFlag == SIPF_ON);
  return TRUE;
}

extern "C" BOOL SipGetInfo(SIPINFO* pSipInfo) {
  if (!pSipInfo || !IsKnownSize(pSipInfo->cbSize)) return Fail(ERROR_INVALID_PARAMETER);
  const InputPanel& panel = State().input_panel;
  SIPINFO info{};
  // cbSize is kept as given, so the caller's record size is reported back.
  info.cbSize = pSipInfo->cbSize;
  info.fdwFlags = (panel.shown ? SIPF_ON : 0) | (panel.docked ? SIPF_DOCKED : 0) |
                  (panel.locked ? SIPF_LOCKED : 0);
  info.rcVisibleDesktop = VisibleDesktop(panel);
  info.rcSipRect = kInputPanelRect;
  // A record of the handheld's size ends before the input method's data pointer.
  std::memcpy(pSipInfo, &info, std::min<size_t>(pSipInfo->cbSize, sizeof info));
  return TRUE;
}

extern "C" BOOL SipSetInfo(SIPINFO* pSipInfo) {
  if (!pSipInfo || !IsKnownSize(pSipInfo->cbSize) || (pSipInfo->fdwFlags & ~kSipFlags))
    return Fail(ERROR_INVALID_PARAMETER);
  InputPanel& panel = State().input_panel;
  // docked and locked are stored even when visibility is unchanged and no message goes out.
  panel.docked = (pSipInfo->fdwFlags & SIPF_DOCKED) != 0;
  panel.locked = (pSipInfo->fdwFlags & SIPF_LOCKED) != 0;
  ShowInputPanel((pSipInfo->fdwFlags & SIPF_ON) != 0);
  return TRUE;
}

extern "C" BOOL SHSipInfo(UINT uiAction, UINT, PVOID pvParam, UINT) {
  auto* info = static_cast<SIPINFO*>(pvParam);
  switch (uiAction) {
    case SPI_GETSIPINFO: return SipGetInfo(info);
    case SPI_SETSIPINFO: return SipSetInfo(info);
    default: return Fail(ERROR_INVALID_PARAMETER);
  }
}

extern "C" BOOL SHSipPreference(HWND hwnd, SIPSTATE st) {
  if (!IsWindow(hwnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  switch (st) {
    case SIP_UP: ShowInputPanel(true); break;
    case SIP_DOWN:
    case SIP_FORCEDOWN: ShowInputPanel(false); break;
    case SIP_UNCHANGED:
    case SIP_INPUTDIALOG: break;
    default: return Fail(ERROR_INVALID_PARAMETER);
  }
  // Only the accepted states reach this line. SIP_UNCHANGED and SIP_INPUTDIALOG are recorded
  // without moving the panel.
  WishesOf(hwnd).sip_preference = st;
  return TRUE;
}
