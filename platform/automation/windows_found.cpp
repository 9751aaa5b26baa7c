// Finding the windows and controls that actions address.
#include <algorithm>
#include <vector>

#include "automation/automation.h"
#include "user/window.h"

namespace ce::automation {
namespace {

// A window counts as usable only when it is visible and enabled; a null handle is never usable.
bool Usable(HWND hwnd) { return hwnd && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

// Reads the window object's stored text instead of sending a message; unknown handles give an
// empty string.
std::u16string TextOf(HWND hwnd) {
  auto window = user::FindWindowObject(hwnd);
  return window ? window->text : std::u16string{};
}

std::u16string ClassOf(HWND hwnd) {
  auto window = user::FindWindowObject(hwnd);
  return window && window->cls ? window->cls->name : std::u16string{};
}

// Top-level windows of this process, topmost first.
std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> windows;
  for (HWND hwnd = GetWindow(GetDesktopWindow(), GW_CHILD); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT))
    if (user::FindWindowObject(hwnd)) windows.push_back(hwnd);
  return windows;
}

// A direct child with the id wins over any deeper one, because all children are checked before the
// search goes down. Nesting deeper than 32 levels is not searched.
HWND FindDescendant(HWND parent, int control_id, int depth) {
  if (depth > 32) return nullptr;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgCtrlID(child) == control_id) return child;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (HWND found = FindDescendant(child, control_id, depth + 1)) return found;
  return nullptr;
}

}  // namespace

// The first usable top-level window that matches wins, in z-order. An empty title or class matches
// anything. The title must match exactly, while the class is compared after case folding.
HWND FindWindowMatching(const WindowMatch& match) {
  std::u16string wanted_class = user::FoldCase(match.class_name);
  for (HWND hwnd : TopLevelWindows()) {
    if (!Usable(hwnd)) continue;
    if (!match.title.empty() && TextOf(hwnd) != match.title) continue;
    if (!wanted_class.empty() && user::FoldCase(ClassOf(hwnd)) != wanted_class) continue;
    return hwnd;
  }
  return nullptr;
}

// The active window is preferred when it is usable and known here. Otherwise the topmost usable
// top-level window is used.
HWND ActiveDialog() {
  HWND active = GetActiveWindow();
  if (Usable(active) && user::FindWindowObject(active)) return active;
  for (HWND hwnd : TopLevelWindows())
    if (Usable(hwnd)) return hwnd;
  return nullptr;
}

HWND FindControl(HWND parent, int control_id) {
  if (!parent || !IsWindow(parent)) return nullptr;
  return FindDescendant(parent, control_id, 0);
}

// Looks only at direct children and compares text exactly, hidden or disabled controls included.
HWND FindControlByText(HWND parent, std::u16string_view text) {
  if (!parent || !IsWindow(parent)) return nullptr;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (TextOf(child) == text) return child;
  return nullptr;
}

// The window a person's tap there reaches: the window system's own hit test.
HWND WindowAtPoint(POINT screen) { return WindowFromPoint(screen); }

// The length is clamped to 0 through 1 MiB and the buffer gets one extra place for the terminator.
// For example, a length of 5 gives 6 places; WM_GETTEXT copies at most 5 characters, and the
// result is cut to what was copied, never past 5.
Result<std::u16string> ReadText(HWND window) {
  if (!window || !IsWindow(window)) return Error{ERROR_INVALID_WINDOW_HANDLE};
  LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  if (length < 0) length = 0;
  if (length > 1 << 20) length = 1 << 20;
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return text;
}

// Looks in the dialog ActiveDialog picks; no window and no control give different errors.
Result<std::u16string> ReadText(int control_id) {
  HWND dialog = ActiveDialog();
  if (!dialog) return Error{ERROR_INVALID_WINDOW_HANDLE};
  HWND control = FindControl(dialog, control_id);
  if (!control) return Error{ERROR_CONTROL_ID_NOT_FOUND};
  return ReadText(control);
}

// Gives the text that follows a failed step in script failure messages. Codes not listed print as
// "error" and their number.
std::string DescribeFailure(DWORD code) {
  switch (code) {
    case ERROR_INVALID_WINDOW_HANDLE: return "no window to act on";
    case ERROR_CONTROL_ID_NOT_FOUND: return "no such control in the active window";
    case ERROR_ACCESS_DENIED: return "the window is hidden, disabled or covered";
    case ERROR_INVALID_INDEX: return "no such item";
    case ERROR_NOT_SUPPORTED: return "the window does not offer that";
    case ERROR_INVALID_PARAMETER: return "invalid value";
    case ERROR_TIMEOUT: return "timed out";
    case ERROR_OPERATION_ABORTED: return "the program is quitting";
    case ERROR_CANTWRITE: return "cannot write the file";
    case ERROR_PATH_NOT_FOUND: return "cannot make the folder";
    default: return "error " + std::to_string(code);
  }
}

}  // namespace ce::automation
