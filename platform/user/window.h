// The window system's own records: classes, windows, windows of other processes, and the
// process-wide state (one user-interface thread per process).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ce/user.h"
#include "kernel/handle_table.h"
#include "kernel/result.h"

namespace ce::user {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::u16string menu_name;
  std::vector<uint8_t> class_bytes;
  int window_count = 0;
  bool built_in = false;
};

struct DialogState;  // dialog.h

class Window : public KernelObject {
 public:
  ~Window() override;

  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = nullptr;  // the desktop window for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;  // Z order: first is on top
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::u16string text;
  RECT rect{};  // in the parent's client coordinates (screen for top-level windows)
  std::vector<uint8_t> extra;
  LONG user_data = 0;
  DWORD thread_id = 0;
  bool destroying = false;
  bool minimized = false;
  bool redraw = true;
  // Painting (paint.cpp): the update rectangle (client coordinates), whether BeginPaint is
  // to erase the background, and the part of the frame still to draw (screen coordinates).
  RECT update{};
  bool erase = false;
  RECT frame_update{};
  std::unique_ptr<DialogState> dialog;
  // Opaque per-control record of the built-in controls.
  std::shared_ptr<void> control;
};

// A top-level window of another process of the device, as that process published it.
class RemoteWindow : public KernelObject {
 public:
  uint32_t pid = 0;
  uint32_t remote_hwnd = 0;
  uint32_t thread_id = 0;
  std::u16string class_name;
  std::u16string title;
};

struct UserState {
  HWND desktop = nullptr;
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND foreground = nullptr;
  std::map<std::u16string, std::shared_ptr<WindowClass>> classes;  // by folded name
  ATOM next_atom = 0xC000;
  std::array<uint8_t, 256> key_state{};  // bit 7: down, bit 0: toggled
  std::vector<HWND> shell_hooks;          // RegisterShellHookWindow
};

UserState& State();

// The live window behind a handle of this process, else null.
std::shared_ptr<Window> FindWindowObject(HWND hwnd);
std::shared_ptr<RemoteWindow> FindRemoteWindow(HWND hwnd);
// Same, with ERROR_INVALID_WINDOW_HANDLE as the last error when it is not.
std::shared_ptr<Window> GetWindowObject(HWND hwnd);

std::u16string FoldCase(std::u16string_view text);
std::u16string ToU16(LPCWSTR text);
std::shared_ptr<WindowClass> FindClass(LPCWSTR name_or_atom);
void RegisterBuiltInClasses();

bool IsTopLevel(const Window& window);
HWND TopLevelOf(HWND hwnd);
// Client area's origin in screen coordinates and its size.
RECT ClientRectOnScreen(const Window& window);
RECT WindowRectOnScreen(const Window& window);
RECT NonClientInsets(const Window& window);
inline constexpr ATOM kComboBoxAtom = 0x0085;
// The scroll bars a window shows in its frame (WS_VSCROLL, WS_HSCROLL). A combo box's
// scroll style belongs to its drop-down list, not to its frame.
DWORD FrameScrollBars(const Window& window);

// The 32-bit values that stand for procedures in the 32-bit long slots.
LONG ProcedureToken(void* procedure);
void* ProcedureFromToken(LONG_PTR token);

LRESULT CallProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Focus and activation moves that other parts need.
void ActivateAnotherWindow(HWND leaving);
void FocusAwayFrom(HWND hwnd);
void UnlinkFromParent(Window& window);

// Z order of a window among its siblings.
void PlaceInZOrder(Window& window, HWND insert_after);

// Tells the shell's windows (RegisterShellHookWindow) that a top-level window was activated
// (HSHELL_WINDOWACTIVATED) or changed its title (HSHELL_REDRAW). Message boxes show their own
// caption and are not told of.
void NotifyShellHooks(WPARAM event, HWND about);
bool IsMessageBoxWindow(HWND hwnd);

// Publishing top-level windows for other processes (cross_process.cpp).
void PublishTopLevelWindows();

// Thread ids are the host's thread ids.
DWORD CurrentThreadId();

// Drops every window, class, timer and queued message of this process: what a test starts
// from.
void ResetProcessState();

}  // namespace ce::user
