/*
 * Keeps the process's single ShellState, created once and never freed, and keeps the taskbar
 * window and per-window wishes in step with it. EnsureTaskbar makes a fresh taskbar whenever the
 * remembered one is gone, resetting what belonged to the old one. WishesOf prunes destroyed
 * windows before returning an entry, and ApplyWishes turns one window's wishes into taskbar
 * visibility and icon flags.
 */
#include "aygshell/shell_state.h"

#include "aygshell/menu_bar.h"
#include "aygshell/taskbar.h"
#include "ce/user_shell_hook.h"

namespace ce::aygshell {
namespace {

// EnumWindows callback: the message id arrives through LPARAM, the taskbar itself is skipped, and
// returning TRUE keeps the enumeration going.
BOOL CALLBACK PostTaskbarCreated(HWND hwnd, LPARAM message) {
  if (hwnd != State().taskbar) PostMessageW(hwnd, static_cast<UINT>(message), 0, 0);
  return TRUE;
}

void DropWishesOfWindowsGone() {
  auto& wishes = State().wishes;
  for (auto it = wishes.begin(); it != wishes.end();)
    it = IsWindow(it->first) ? std::next(it) : wishes.erase(it);
}

}  // namespace

ShellState& State() {
  static ShellState* state = new ShellState;  // outlives the windows it names
  return *state;
}

void ResetShellState() {
  ForgetMenuBars();
  // Assigning a fresh value keeps the same object, so references taken from State() earlier stay
  // valid.
  State() = ShellState{};
}

HWND EnsureTaskbar() {
  auto& state = State();
  WCHAR class_name[16] = {};
  // The class check catches a stored handle that now names some other window; in that case a new
  // taskbar is made.
  if (state.taskbar && IsWindow(state.taskbar) && GetClassNameW(state.taskbar, class_name, 16) &&
      std::u16string_view(class_name) == TASKBAR_CLASSW)
    return state.taskbar;

  RegisterTaskbarClass();
  // Icons and flags of the old taskbar are dropped; programs add their icons again on
  // "TaskbarCreated".
  state.icons.clear();
  state.start_icon_shown = true;
  state.sip_button_shown = true;
  // Made hidden and shown without activation: the taskbar never takes the place in front.
  state.taskbar = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, TASKBAR_CLASSW, u"", WS_POPUP, 0, 0,
                                  kTaskbarWidth, SH_TASKBAR_HEIGHT, nullptr, nullptr, nullptr,
                                  nullptr);
  if (!state.taskbar) return nullptr;
  ShowWindow(state.taskbar, SW_SHOWNA);
  // From now on the title follows the window in front.
  RegisterShellHookWindow(state.taskbar);
  // Programs put their notification icons back when a taskbar comes.
  UINT created = RegisterWindowMessageW(u"TaskbarCreated");
  if (created) EnumWindows(PostTaskbarCreated, static_cast<LPARAM>(created));
  return state.taskbar;
}

WindowWishes& WishesOf(HWND hwnd) {
  DropWishesOfWindowsGone();
  return State().wishes[hwnd];
}

void ApplyWishes(HWND hwnd) {
  auto& state = State();
  const WindowWishes& wishes = WishesOf(hwnd);
  state.start_icon_shown = !wishes.hide_start_icon;
  state.sip_button_shown = !wishes.hide_sip_button;
  if (HWND taskbar = EnsureTaskbar()) {
    bool visible = IsWindowVisible(taskbar) != FALSE;
    // ShowWindow is called only when visibility must change, and SW_SHOWNA shows without
    // activating.
    if (wishes.hide_taskbar && visible) ShowWindow(taskbar, SW_HIDE);
    if (!wishes.hide_taskbar && !visible) ShowWindow(taskbar, SW_SHOWNA);
  }
  RefreshTaskbar();
}

}  // namespace ce::aygshell
