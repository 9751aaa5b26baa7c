// Windows: creation and destruction, the window tree, texts and window longs.
#include <algorithm>
#include <unistd.h>

#include <cstring>

#include "user/cross_process.h"
#include "user/dialog.h"
#include "user/display.h"
#include "user/message_queue.h"
#include "user/window.h"

namespace ce::user {

// The desktop class is registered under atom 0x8001, the same atom EnsureDesktop looks up.
Result<ATOM> AddBuiltInClass(const WNDCLASSW& wc, ATOM atom);

Window::~Window() = default;

// Gives null for stale handles and handles of another kind, and leaves the last error alone.
// GetWindowObject is the form that sets it.
std::shared_ptr<Window> FindWindowObject(HWND hwnd) {
  return HandleTable::Instance().Lookup<Window>(hwnd, HandleKind::Window);
}

// Looks up the same handle kind, but as a window of another process.
std::shared_ptr<RemoteWindow> FindRemoteWindow(HWND hwnd) {
  return HandleTable::Instance().Lookup<RemoteWindow>(hwnd, HandleKind::Window);
}

std::shared_ptr<Window> GetWindowObject(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

namespace {

LRESULT CALLBACK DesktopProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The desktop is made on first use, and again once its handle has left the table. Built-in classes
// are registered first so that atom 0x8001 resolves. The desktop has no parent, covers the whole
// screen and uses DesktopProc rather than its class procedure.
HWND EnsureDesktop() {
  auto& state = State();
  if (state.desktop && FindWindowObject(state.desktop)) return state.desktop;
  RegisterBuiltInClasses();
  auto window = std::make_shared<Window>();
  window->cls = FindClass(MAKEINTATOM(0x8001));
  window->proc = DesktopProc;
  window->style = WS_VISIBLE | WS_CLIPCHILDREN;
  window->rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  window->thread_id = CurrentThreadId();
  uintptr_t handle = HandleTable::Instance().Insert(HandleKind::Window, window);
  window->hwnd = ToHandle<HWND>(handle);
  state.desktop = window->hwnd;
  return state.desktop;
}

LRESULT CALLBACK DesktopClassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

struct Creation {
  CREATESTRUCTW cs{};
};

}  // namespace

// The result is discarded, so a failed registration goes unreported.
void RegisterDesktopClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DesktopClassProc;
  wc.lpszClassName = u"#32769";
  (void)AddBuiltInClass(wc, 0x8001);
}

// Create makes every window without WS_CHILD a child of the desktop, so this holds for all popups.
bool IsTopLevel(const Window& window) { return window.parent == State().desktop; }

// Climbs parents until the next parent is the desktop, stopping early at a stale parent. An
// unknown handle gives null.
HWND TopLevelOf(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  while (window && window->parent && window->parent != State().desktop) {
    auto parent = FindWindowObject(window->parent);
    if (!parent) break;
    window = parent;
  }
  return window ? window->hwnd : nullptr;
}

// A combo box reserves no frame scroll bars whatever its style bits.
DWORD FrameScrollBars(const Window& window) {
  if (window.cls && window.cls->atom == kComboBoxAtom) return 0;
  return window.style & (WS_VSCROLL | WS_HSCROLL);
}

// Example: WS_BORDER alone gives 1 on each side. WS_EX_CLIENTEDGE with WS_BORDER gives 3. A
// caption bar replaces the edge with 1 and adds its height on top. WS_VSCROLL adds SM_CXVSCROLL
// (13) on the right.
RECT NonClientInsets(const Window& window) {
  // Captions of this device live in the taskbar, so only borders take room.
  int edge = 0;
  if (window.ex_style & WS_EX_CLIENTEDGE) edge += 2;
  if (window.ex_style & WS_EX_STATICEDGE) edge += 1;
  // WS_CAPTION is WS_BORDER plus WS_DLGFRAME, so this counts a border only when the dialog frame
  // bit is absent.
  if ((window.style & WS_CAPTION) == WS_BORDER) edge += 1;
  if ((window.style & WS_CAPTION) == WS_DLGFRAME || (window.ex_style & WS_EX_DLGMODALFRAME)) edge += 1;
  if (HasCaptionBar(window)) edge = 1;
  if (window.hwnd == State().desktop) edge = 0;
  RECT insets{edge, edge, edge, edge};
  if (HasCaptionBar(window)) insets.top += kCaptionBarHeight;
  if (FrameScrollBars(window) & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
  if (FrameScrollBars(window) & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return insets;
}

// window.rect is kept relative to the parent's client area. Adding the parent's client origin,
// itself found through this function, walks up to the desktop, whose rect is used as it is.
RECT WindowRectOnScreen(const Window& window) {
  RECT rect = window.rect;
  if (window.parent && window.hwnd != State().desktop) {
    if (auto parent = FindWindowObject(window.parent)) {
      RECT client = ClientRectOnScreen(*parent);
      rect.left += client.left;
      rect.right += client.left;
      rect.top += client.top;
      rect.bottom += client.top;
    }
  }
  return rect;
}

RECT ClientRectOnScreen(const Window& window) {
  RECT rect = WindowRectOnScreen(window);
  RECT insets = NonClientInsets(window);
  rect.left += insets.left;
  rect.top += insets.top;
  // Insets wider than the window leave an empty rectangle instead of an inverted one. For example,
  // a 10-pixel window with a 13-pixel bar keeps right equal to left.
  rect.right = std::max(rect.left, rect.right - insets.right);
  rect.bottom = std::max(rect.top, rect.bottom - insets.bottom);
  return rect;
}

// Nothing happens if the parent is already gone.
void UnlinkFromParent(Window& window) {
  if (auto parent = FindWindowObject(window.parent)) {
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.hwnd), siblings.end());
  }
}

namespace {

// Built-in class procedures with their dialog state need the window before WM_NCCREATE.
Result<HWND> Create(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x,
                    int y, int width, int height, HWND parent_or_owner, HMENU menu,
                    HINSTANCE instance, LPVOID param) {
  // Every check before the handle is inserted returns plainly, since there is nothing yet to undo.
  auto cls = FindClass(class_name);
  if (!cls) return Error{ERROR_CLASS_DOES_NOT_EXIST};
  HWND desktop = EnsureDesktop();
  auto window = std::make_shared<Window>();
  window->cls = cls;
  window->proc = cls->proc;
  window->style = style;
  window->ex_style = ex_style;
  window->instance = instance;
  window->thread_id = CurrentThreadId();
  window->extra.assign(static_cast<size_t>(cls->window_extra), 0);

  if (style & WS_CHILD) {
    // A WS_CHILD window needs a real parent other than the desktop, and its menu value becomes the
    // control id.
    if (!parent_or_owner || parent_or_owner == desktop) return Error{ERROR_INVALID_PARAMETER};
    auto parent = FindWindowObject(parent_or_owner);
    if (!parent) return Error{ERROR_INVALID_WINDOW_HANDLE};
    window->parent = parent_or_owner;
    window->id = reinterpret_cast<UINT_PTR>(menu);
  } else {
    window->parent = desktop;
    if (parent_or_owner && parent_or_owner != desktop) {
      if (!FindWindowObject(parent_or_owner)) return Error{ERROR_INVALID_WINDOW_HANDLE};
      // The owner is always the given window's top-level, so owning through a child means owning
      // through its top-level window.
      window->owner = TopLevelOf(parent_or_owner);
    }
    if (ex_style & WS_EX_TOPMOST) window->ex_style |= WS_EX_TOPMOST;
  }

  // Default position and size: top-level windows take the screen's area below the taskbar.
  int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  // A default x also resets y. A default size gives a child 0 by 0 and a top-level window the full
  // screen (240 by 320 here).
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = (style & WS_CHILD) ? 0 : screen_w;
    height = (style & WS_CHILD) ? 0 : screen_h;
  }
  // Negative sizes become 0, and sizes are capped at 0x7FFF.
  width = std::clamp(width, 0, 0x7FFF);
  height = std::clamp(height, 0, 0x7FFF);
  window->rect = {x, y, x + width, y + height};
  window->style &= ~WS_VISIBLE;  // shown below, after WM_CREATE

  // A zero handle means the table could not take another entry.
  uintptr_t handle = HandleTable::Instance().Insert(HandleKind::Window, window);
  if (!handle) return Error{ERROR_NOT_ENOUGH_MEMORY};
  HWND hwnd = ToHandle<HWND>(handle);
  window->hwnd = hwnd;
  // From here on the class count is raised, so each failure goes through DestroyWindow, whose
  // FreeWindow lowers it again.
  ++cls->window_count;

  // Children join below their siblings (creation order is tab order); top-level windows on top.
  auto parent = FindWindowObject(window->parent);
  // A child is appended last among its siblings, while a top-level window goes to the top of the Z
  // order.
  if (style & WS_CHILD)
    parent->children.push_back(hwnd);
  else
    PlaceInZOrder(*window, HWND_TOP);

  CREATESTRUCTW cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent_or_owner;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = window_name;
  cs.lpszClass = class_name;
  cs.dwExStyle = ex_style;

  // A zero from WM_NCCREATE cancels creation. Either creation message's handler may itself destroy
  // the window, hence the recheck after each one.
  if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return Error{ERROR_INVALID_PARAMETER};
  }
  if (!FindWindowObject(hwnd)) return Error{ERROR_INVALID_WINDOW_HANDLE};
  if (SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return Error{ERROR_INVALID_PARAMETER};
  }
  if (!FindWindowObject(hwnd)) return Error{ERROR_INVALID_WINDOW_HANDLE};

  RECT client;
  GetClientRect(hwnd, &client);
  // WM_SIZE carries the client size, for example 87 by 100 for a 100-pixel window with a vertical
  // bar.
  SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(client.right, client.bottom));
  RECT origin = ClientRectOnScreen(*window);
  POINT point{origin.left, origin.top};
  if (auto p = FindWindowObject(window->parent); p && p->hwnd != desktop) {
    RECT pc = ClientRectOnScreen(*p);
    point.x -= pc.left;
    point.y -= pc.top;
  }
  // The position is the client origin relative to the parent's client area; for a top-level window
  // it is in screen coordinates.
  SendMessageW(hwnd, WM_MOVE, 0, MAKELONG(point.x, point.y));

  // The list of top-level windows is republished whenever that set changes.
  if (IsTopLevel(*window)) PublishTopLevelWindows();
  // Showing happens only now, after WM_CREATE, and ShowWindow may activate the window and move the
  // focus.
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  if (!FindWindowObject(hwnd)) return Error{ERROR_INVALID_WINDOW_HANDLE};
  return hwnd;
}

// The parent gets WM_DESTROY before its children. The child list is copied because handlers may
// change it. Each child is marked destroying first, so a DestroyWindow call from its handler
// returns early.
void SendDestroy(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  if (!window) return;
  SendMessageW(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children = window->children;
  for (HWND child : children) {
    auto c = FindWindowObject(child);
    if (c && !c->destroying) {
      c->destroying = true;
      SendDestroy(child);
    }
  }
}

// Children are freed before the parent gets WM_NCDESTROY. The handle leaves the table last, so the
// window can still be looked up during WM_NCDESTROY. Focus, activation, capture and foreground
// references to it are cleared.
void FreeWindow(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  if (!window) return;
  std::vector<HWND> children = window->children;
  for (HWND child : children) FreeWindow(child);
  SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
  auto& state = State();
  if (state.focus == hwnd) state.focus = nullptr;
  if (state.active == hwnd) state.active = nullptr;
  if (state.capture == hwnd) state.capture = nullptr;
  if (state.foreground == hwnd) state.foreground = nullptr;
  MessageQueue::Instance().ForgetWindow(hwnd);
  ForgetWindowHotKeys(hwnd);
  UnlinkFromParent(*window);
  --window->cls->window_count;
  HandleTable::Instance().Remove(hwnd, HandleKind::Window);
}

}  // namespace

// The desktop can never be destroyed. A call on a window already being destroyed succeeds without
// doing anything.
Status DestroyWindowTree(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  if (!window || hwnd == State().desktop) return Error{ERROR_INVALID_WINDOW_HANDLE};
  if (window->destroying) return Ok();
  window->destroying = true;
  bool top_level = IsTopLevel(*window);

  // Owned windows go first.
  if (top_level) {
    auto desktop = FindWindowObject(State().desktop);
    // The desktop's child list is copied, since destroying an owned window unlinks it from that
    // list.
    std::vector<HWND> tops = desktop ? desktop->children : std::vector<HWND>{};
    for (HWND other : tops) {
      auto o = FindWindowObject(other);
      if (o && o->owner == hwnd && !o->destroying) (void)DestroyWindowTree(other);
    }
  }

  if (window->style & WS_VISIBLE) {
    // Hiding first produces the WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED messages that come
    // before WM_DESTROY.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The activation moves away before the focus does, and both before any WM_DESTROY, so the window
  // still exists for WM_ACTIVATE and WM_KILLFOCUS.
  if (top_level && State().active == hwnd) ActivateAnotherWindow(hwnd);
  FocusAwayFrom(hwnd);

  SendDestroy(hwnd);
  FreeWindow(hwnd);
  if (top_level) PublishTopLevelWindows();
  return Ok();
}

// The siblings of a window in Z order, top first.
std::vector<HWND> Siblings(const Window& window) {
  // Returns a copy, which is empty when the parent is gone.
  auto parent = FindWindowObject(window.parent);
  return parent ? parent->children : std::vector<HWND>{};
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

extern "C" HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName,
                                DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                                HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  // A failed Result becomes null, with its error code left as the last error.
  auto created = Create(dwExStyle, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight,
                        hWndParent, hMenu, hInstance, lpParam);
  if (!created) return Fail<HWND>(created.code(), nullptr);
  return *created;
}

extern "C" BOOL DestroyWindow(HWND hWnd) {
  Status destroyed = DestroyWindowTree(hWnd);
  if (!destroyed) return Fail(destroyed.error());
  return TRUE;
}

// A handle for another process's window counts only while that window is still among the ones
// currently published.
extern "C" BOOL IsWindow(HWND hWnd) {
  if (FindWindowObject(hWnd)) return TRUE;
  if (auto remote = FindRemoteWindow(hWnd)) {
    for (const PublishedWindow& w : WindowsOfOtherProcesses())
      if (w.pid == remote->pid && w.hwnd == remote->remote_hwnd) return TRUE;
  }
  return FALSE;
}

extern "C" HWND GetDesktopWindow() { return EnsureDesktop(); }

// The walk goes up only through WS_CHILD windows and matches any ancestor. It stops at a popup, so
// an owned popup is never a child of its owner.
extern "C" BOOL IsChild(HWND hWndParent, HWND hWnd) {
  auto window = FindWindowObject(hWnd);
  while (window && (window->style & WS_CHILD)) {
    if (window->parent == hWndParent) return TRUE;
    window = FindWindowObject(window->parent);
  }
  return FALSE;
}

// A window with neither WS_CHILD nor WS_POPUP has no parent to report, so null is returned.
extern "C" HWND GetParent(HWND hWnd) {
  auto window = GetWindowObject(hWnd);
  if (!window) return nullptr;
  if (window->style & WS_CHILD) return window->parent;
  if (window->style & WS_POPUP) return window->owner;
  return nullptr;
}

// A null new parent means the desktop. The style is left unchanged, and the window goes first
// among its new siblings.
extern "C" HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  auto window = GetWindowObject(hWndChild);
  if (!window || hWndChild == State().desktop) return nullptr;
  HWND desktop = EnsureDesktop();
  if (!hWndNewParent) hWndNewParent = desktop;
  auto parent = GetWindowObject(hWndNewParent);
  if (!parent) return nullptr;
  // A window cannot become its own descendant.
  for (HWND up = hWndNewParent; up && up != desktop;) {
    if (up == hWndChild) return Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
    auto w = FindWindowObject(up);
    up = w ? w->parent : nullptr;
  }
  HWND old = window->parent;
  bool was_top = IsTopLevel(*window);
  UnlinkFromParent(*window);
  window->parent = hWndNewParent;
  parent->children.insert(parent->children.begin(), hWndChild);
  if (was_top != IsTopLevel(*window)) PublishTopLevelWindows();
  return old == desktop ? desktop : old;
}

// Siblings are ordered top first, so GW_HWNDNEXT moves down the Z order. For a child that means
// later creation order.
extern "C" HWND GetWindow(HWND hWnd, UINT uCmd) {
  auto window = GetWindowObject(hWnd);
  if (!window) return nullptr;
  switch (uCmd) {
    case GW_CHILD:
      // With no children the answer is null.
      return window->children.empty() ? nullptr : window->children.front();
    case GW_OWNER:
      return window->owner;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
      std::vector<HWND> siblings = Siblings(*window);
      if (siblings.empty()) return nullptr;
      if (uCmd == GW_HWNDFIRST) return siblings.front();
      if (uCmd == GW_HWNDLAST) return siblings.back();
      // A window missing from its parent's list has no next or previous sibling.
      auto at = std::find(siblings.begin(), siblings.end(), hWnd);
      if (at == siblings.end()) return nullptr;
      if (uCmd == GW_HWNDNEXT) return (at + 1 == siblings.end()) ? nullptr : *(at + 1);
      return at == siblings.begin() ? nullptr : *(at - 1);
    }
    default:
      return Fail<HWND>(ERROR_INVALID_PARAMETER, nullptr);
  }
}

// The top-level list is copied, and windows destroyed during the walk are skipped. A callback
// returning FALSE stops the walk with FALSE.
extern "C" BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return Fail(ERROR_INVALID_PARAMETER);
  auto desktop = FindWindowObject(EnsureDesktop());
  std::vector<HWND> tops = desktop->children;
  for (HWND hwnd : tops)
    if (FindWindowObject(hwnd) && !lpEnumFunc(hwnd, lParam)) return FALSE;
  return TRUE;
}

namespace {
// Visits depth first, each child before its descendants, and stops the whole walk on the first
// FALSE.
bool EnumDescendants(HWND parent, WNDENUMPROC proc, LPARAM lparam) {
  auto window = FindWindowObject(parent);
  if (!window) return true;
  std::vector<HWND> children = window->children;
  for (HWND child : children) {
    if (!FindWindowObject(child)) continue;
    if (!proc(child, lparam)) return false;
    if (!EnumDescendants(child, proc, lparam)) return false;
  }
  return true;
}
}  // namespace

extern "C" BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return Fail(ERROR_INVALID_PARAMETER);
  // A null parent means the desktop, so every window in the process is visited.
  if (!hWndParent) hWndParent = EnsureDesktop();
  if (!GetWindowObject(hWndParent)) return FALSE;
  return EnumDescendants(hWndParent, lpEnumFunc, lParam) ? TRUE : FALSE;
}

namespace {
// A null name matches anything. An atom is compared as an atom, and a string is compared after
// case folding.
bool NameMatches(const std::u16string& have, LPCWSTR wanted, ATOM atom_have) {
  if (!wanted) return true;
  if (IS_INTRESOURCE(wanted))
    return atom_have == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(wanted));
  return FoldCase(have) == FoldCase(ToU16(wanted));
}
}  // namespace

// Only top-level windows of this process are searched, in Z order, before the windows other
// processes publish.
extern "C" HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName) {
  auto desktop = FindWindowObject(EnsureDesktop());
  for (HWND hwnd : desktop->children) {
    auto window = FindWindowObject(hwnd);
    if (!window) continue;
    if (!NameMatches(window->cls->name, lpClassName, window->cls->atom)) continue;
    if (lpWindowName && FoldCase(window->text) != FoldCase(ToU16(lpWindowName))) continue;
    return hwnd;
  }
  // Other processes know their classes by name only.
  if (lpClassName && IS_INTRESOURCE(lpClassName)) return Fail<HWND>(ERROR_CLASS_DOES_NOT_EXIST, nullptr);
  for (const PublishedWindow& w : WindowsOfOtherProcesses()) {
    if (lpClassName && FoldCase(w.class_name) != FoldCase(ToU16(lpClassName))) continue;
    if (lpWindowName && FoldCase(w.title) != FoldCase(ToU16(lpWindowName))) continue;
    return HandleForRemoteWindow(w);
  }
  // Nothing found gives ERROR_FILE_NOT_FOUND.
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

extern "C" DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  if (auto window = FindWindowObject(hWnd)) {
    // A local window always reports this process's id.
    if (lpdwProcessId) *lpdwProcessId = static_cast<DWORD>(getpid());
    return window->thread_id;
  }
  if (auto remote = FindRemoteWindow(hWnd)) {
    if (lpdwProcessId) *lpdwProcessId = remote->pid;
    return remote->thread_id;
  }
  return Fail<DWORD>(ERROR_INVALID_WINDOW_HANDLE, 0);
}

namespace {

// When the window has dialog state, the dialog indices take precedence. Indices of 0 or more read
// the extra bytes; negative ones read window fields. The 32-bit form turns procedures into tokens
// and cuts handles to 32 bits.
Result<LONG_PTR> GetLong(HWND hwnd, int index, bool pointer_form) {
  auto window = FindWindowObject(hwnd);
  if (!window) return Error{ERROR_INVALID_WINDOW_HANDLE};
  if (window->dialog && (index == DWL_MSGRESULT || index == DWL_DLGPROC || index == DWL_USER)) {
    DialogState& dialog = *window->dialog;
    if (index == DWL_MSGRESULT) return dialog.msg_result;
    if (index == DWL_USER) return dialog.user;
    void* proc = reinterpret_cast<void*>(dialog.proc);
    return pointer_form ? reinterpret_cast<LONG_PTR>(proc) : ProcedureToken(proc);
  }
  if (index >= 0) {
    size_t size = pointer_form ? sizeof(LONG_PTR) : sizeof(LONG);
    // On a 64-bit build the pointer form needs 8 bytes, so index 4 of 8 extra bytes works for a
    // LONG but fails for a LONG_PTR.
    if (static_cast<size_t>(index) + size > window->extra.size()) return Error{ERROR_INVALID_INDEX};
    if (pointer_form) {
      LONG_PTR value;
      // memcpy reads at any byte offset, whatever the alignment.
      memcpy(&value, window->extra.data() + index, sizeof value);
      return value;
    }
    LONG value;
    memcpy(&value, window->extra.data() + index, sizeof value);
    return value;
  }
  switch (index) {
    case GWL_STYLE: return static_cast<LONG>(window->style);
    case GWL_EXSTYLE: return static_cast<LONG>(window->ex_style);
    case GWL_USERDATA: return window->user_data;
    case GWL_ID: return static_cast<LONG>(window->id);
    case GWL_HWNDPARENT: {
      HWND value = (window->style & WS_CHILD) ? window->parent : window->owner;
      return static_cast<LONG>(reinterpret_cast<uintptr_t>(value));
    }
    case GWL_HINSTANCE: return static_cast<LONG>(reinterpret_cast<uintptr_t>(window->instance));
    case GWL_WNDPROC: {
      void* proc = reinterpret_cast<void*>(window->proc);
      return pointer_form ? reinterpret_cast<LONG_PTR>(proc) : ProcedureToken(proc);
    }
    default: return Error{ERROR_INVALID_INDEX};
  }
}

Result<LONG_PTR> SetLong(HWND hwnd, int index, LONG_PTR value, bool pointer_form) {
  auto window = FindWindowObject(hwnd);
  if (!window) return Error{ERROR_INVALID_WINDOW_HANDLE};
  // Reading the old value first also checks the handle and the index, so the writes below stay
  // within the extra bytes.
  LONG_PTR old = CE_TRY(GetLong(hwnd, index, pointer_form));
  if (window->dialog && (index == DWL_MSGRESULT || index == DWL_DLGPROC || index == DWL_USER)) {
    DialogState& dialog = *window->dialog;
    if (index == DWL_MSGRESULT) dialog.msg_result = value;
    if (index == DWL_USER) dialog.user = value;
    if (index == DWL_DLGPROC) {
      // A token that converts to null is rejected, and the old procedure is kept.
      void* proc = pointer_form ? reinterpret_cast<void*>(value) : ProcedureFromToken(value);
      if (!proc) return Error{ERROR_INVALID_PARAMETER};
      dialog.proc = reinterpret_cast<DLGPROC>(proc);
    }
    return old;
  }
  if (index >= 0) {
    if (pointer_form)
      memcpy(window->extra.data() + index, &value, sizeof value);
    else {
      LONG narrow = static_cast<LONG>(value);
      memcpy(window->extra.data() + index, &narrow, sizeof narrow);
    }
    return old;
  }
  switch (index) {
    case GWL_STYLE:
      // WS_VISIBLE and WS_DISABLED change through ShowWindow and EnableWindow only.
      window->style = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED)) |
                      (window->style & (WS_VISIBLE | WS_DISABLED));
      if (static_cast<DWORD>(value) & WS_DISABLED) window->style |= WS_DISABLED;
      else window->style &= ~WS_DISABLED;
      break;
    case GWL_EXSTYLE: window->ex_style = static_cast<DWORD>(value); break;
    case GWL_USERDATA: window->user_data = static_cast<LONG>(value); break;
    // Only the low 32 bits of the id are kept.
    case GWL_ID: window->id = static_cast<UINT_PTR>(static_cast<DWORD>(value)); break;
    case GWL_HWNDPARENT:
      // A child's parent cannot be changed through this index; only an owner can be set.
      if (window->style & WS_CHILD) return Error{ERROR_INVALID_PARAMETER};
      window->owner = ToHandle<HWND>(static_cast<uintptr_t>(static_cast<DWORD>(value)));
      break;
    case GWL_WNDPROC: {
      void* proc = pointer_form ? reinterpret_cast<void*>(value) : ProcedureFromToken(value);
      // A token that converts to null is rejected, and the old procedure is kept.
      if (!proc) return Error{ERROR_INVALID_PARAMETER};
      window->proc = reinterpret_cast<WNDPROC>(proc);
      break;
    }
    default: return Error{ERROR_INVALID_INDEX};
  }
  return old;
}

}  // namespace

// The last error is set to success on success, so a stored 0 can be told apart from a failure.
extern "C" LONG GetWindowLongW(HWND hWnd, int nIndex) {
  auto value = GetLong(hWnd, nIndex, false);
  if (!value) return Fail<LONG>(value.code(), 0);
  SetLastError(ERROR_SUCCESS);
  return static_cast<LONG>(*value);
}

extern "C" LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  auto old = SetLong(hWnd, nIndex, dwNewLong, false);
  if (!old) return Fail<LONG>(old.code(), 0);
  SetLastError(ERROR_SUCCESS);
  return static_cast<LONG>(*old);
}

extern "C" LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex) {
  auto value = GetLong(hWnd, nIndex, true);
  if (!value) return Fail<LONG_PTR>(value.code(), 0);
  SetLastError(ERROR_SUCCESS);
  return *value;
}

extern "C" LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  auto old = SetLong(hWnd, nIndex, dwNewLong, true);
  if (!old) return Fail<LONG_PTR>(old.code(), 0);
  SetLastError(ERROR_SUCCESS);
  return *old;
}

extern "C" BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString) {
  if (auto window = FindWindowObject(hWnd)) {
    // The result is whatever the window's WM_SETTEXT handler returns.
    return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)) ? TRUE : FALSE;
  }
  return Fail(ERROR_INVALID_WINDOW_HANDLE);
}

extern "C" int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount) {
  // A null buffer or a count of 0 or less returns 0 without setting an error.
  if (!lpString || nMaxCount <= 0) return 0;
  // The buffer is emptied first, so a failure leaves an empty string.
  lpString[0] = 0;
  if (FindWindowObject(hWnd))
    return static_cast<int>(SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                         reinterpret_cast<LPARAM>(lpString)));
  if (auto remote = FindRemoteWindow(hWnd)) {
    // The cached title of another process's window is cut to nMaxCount - 1 characters; for
    // example, a count of 4 keeps 3 and the terminator.
    int count = std::min<int>(static_cast<int>(remote->title.size()), nMaxCount - 1);
    std::copy(remote->title.begin(), remote->title.begin() + count, lpString);
    lpString[count] = 0;
    return count;
  }
  return Fail<int>(ERROR_INVALID_WINDOW_HANDLE, 0);
}

extern "C" int GetWindowTextLengthW(HWND hWnd) {
  // A local window answers through its own WM_GETTEXTLENGTH handler, which a subclass can see.
  if (FindWindowObject(hWnd)) return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
  if (auto remote = FindRemoteWindow(hWnd)) return static_cast<int>(remote->title.size());
  return Fail<int>(ERROR_INVALID_WINDOW_HANDLE, 0);
}
