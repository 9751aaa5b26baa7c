#include "aygshell/menu_bar.h"

#include <map>

#include "aygshell/bar_painting.h"
#include "aygshell/menu_bar_record.h"
#include "ce/user_paint.h"
#include "aygshell/shell_state.h"
#include "aygshell/taskbar.h"
#include "kernel/resource_registry.h"
#include "kernel/result.h"

using namespace ce;
using namespace ce::aygshell;

namespace {

// The toolbar's button messages that the bar answers.
constexpr UINT kEnableButton = WM_USER + 1;
constexpr UINT kIsButtonEnabled = WM_USER + 9;
constexpr UINT kSetState = WM_USER + 17;
constexpr UINT kGetState = WM_USER + 18;
constexpr UINT kDeleteButton = WM_USER + 22;
constexpr UINT kButtonCount = WM_USER + 24;
constexpr UINT kCommandToIndex = WM_USER + 25;
constexpr UINT kButtonStructSize = WM_USER + 30;

constexpr int kScreenHeight = 320;

std::map<HWND, std::shared_ptr<MenuBar>>& Bars() {
  static auto* bars = new std::map<HWND, std::shared_ptr<MenuBar>>;
  return *bars;
}

MenuBarButton* ButtonByCommand(MenuBar& bar, WPARAM command) {
  for (MenuBarButton& button : bar.buttons)
    if (button.command == command) return &button;
  return nullptr;
}

HMENU HandleOf(const std::shared_ptr<Menu>& menu) { return menu ? menu->handle : nullptr; }

LRESULT ButtonMessage(MenuBar& bar, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kButtonCount: return static_cast<LRESULT>(bar.buttons.size());
    case kButtonStructSize: return 0;
    case kCommandToIndex:
      for (size_t i = 0; i < bar.buttons.size(); ++i)
        if (bar.buttons[i].command == wparam) return static_cast<LRESULT>(i);
      return -1;
    case kDeleteButton:
      if (wparam >= bar.buttons.size()) return FALSE;
      bar.buttons.erase(bar.buttons.begin() + static_cast<ptrdiff_t>(wparam));
      return TRUE;
    case kEnableButton: {
      MenuBarButton* button = ButtonByCommand(bar, wparam);
      if (!button) return FALSE;
      if (LOWORD(lparam)) button->state |= kButtonEnabled;
      else button->state &= static_cast<BYTE>(~kButtonEnabled);
      return TRUE;
    }
    case kIsButtonEnabled: {
      MenuBarButton* button = ButtonByCommand(bar, wparam);
      return button && (button->state & kButtonEnabled) ? TRUE : FALSE;
    }
    case kSetState: {
      MenuBarButton* button = ButtonByCommand(bar, wparam);
      if (!button) return FALSE;
      button->state = static_cast<BYTE>(LOWORD(lparam));
      return TRUE;
    }
    case kGetState: {
      MenuBarButton* button = ButtonByCommand(bar, wparam);
      return button ? button->state : -1;
    }
  }
  return 0;
}

LRESULT CALLBACK MenuBarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto found = Bars().find(hwnd);
  std::shared_ptr<MenuBar> bar = found == Bars().end() ? nullptr : found->second;
  switch (message) {
    case WM_NCDESTROY:
      if (bar) {
        if (bar->menu) ReleaseMenuHandles(*bar->menu);
        Bars().erase(hwnd);
      }
      break;
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE: the window the bar serves stays in front
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(hwnd, &paint)) {
        if (bar) PaintMenuBar(dc, *bar, IsWindowEnabled(hwnd) != FALSE);
        EndPaint(hwnd, &paint);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case SHCMBM_GETSUBMENU: {
      MenuBarButton* button = bar ? ButtonByCommand(*bar, static_cast<WPARAM>(lparam)) : nullptr;
      return reinterpret_cast<LRESULT>(button ? HandleOf(button->popup) : nullptr);
    }
    case SHCMBM_GETMENU:
      return reinterpret_cast<LRESULT>(bar ? HandleOf(bar->menu) : nullptr);
    case SHCMBM_SETSUBMENU: {
      MenuBarButton* button = bar ? ButtonByCommand(*bar, wparam) : nullptr;
      if (!button) return 0;
      std::shared_ptr<Menu> menu = LookupMenu(reinterpret_cast<HMENU>(lparam));
      if (lparam && !menu) return 0;
      HMENU old = HandleOf(button->popup);
      button->popup = menu;
      return reinterpret_cast<LRESULT>(old);
    }
    case kEnableButton:
    case kSetState:
    case kDeleteButton:
      InvalidateRect(hwnd, nullptr, FALSE);
      return bar ? ButtonMessage(*bar, message, wparam, lparam) : 0;
    case kIsButtonEnabled:
    case kGetState:
    case kButtonCount:
    case kCommandToIndex:
    case kButtonStructSize:
      return bar ? ButtonMessage(*bar, message, wparam, lparam) : 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

std::u16string StringOf(HINSTANCE instance, UINT id) {
  Result<std::u16string_view> text = FindStringResource(instance, id);
  return text ? std::u16string(*text) : std::u16string();
}

Result<std::shared_ptr<Menu>> LoadMenuOf(HINSTANCE instance, WORD id) {
  auto bytes = CE_TRY(FindResourceBytes(instance, ResourceId(4 /* RT_MENU */), ResourceId(id)));
  return ReadMenuTemplate(bytes);
}

// Buttons as the menu-bar record lays them out; the menu is read when the record names one.
Status BuildFromRecord(MenuBar& bar, HINSTANCE instance, UINT record_id) {
  auto bytes = CE_TRY(FindResourceBytes(instance, ResourceId(10 /* RT_RCDATA */),
                                        ResourceId(static_cast<int>(record_id))));
  MenuBarRecord record = CE_TRY(ParseMenuBarRecord(bytes));
  if (record.menu_id) {
    Result<std::shared_ptr<Menu>> menu = LoadMenuOf(instance, record.menu_id);
    // A record whose menu is missing still gives its buttons, without drop-downs.
    if (menu) bar.menu = *menu;
  }
  for (const MenuBarButtonRecord& r : record.buttons) {
    MenuBarButton button{r.image, r.command, r.state, r.style, StringOf(instance, r.string_id), nullptr};
    if (bar.menu && r.popup != kNoPopup) button.popup = SubMenuAt(*bar.menu, r.popup);
    bar.buttons.push_back(std::move(button));
  }
  return Ok();
}

// A bar made from a menu directly: each popup a drop-down button, each item a button.
Status BuildFromMenu(MenuBar& bar, HINSTANCE instance, UINT menu_id) {
  if (menu_id > 0xFFFF) return Error{ERROR_INVALID_PARAMETER};
  bar.menu = CE_TRY(LoadMenuOf(instance, static_cast<WORD>(menu_id)));
  for (const MenuItem& item : bar.menu->items) {
    if (item.flags & kMenuItemSeparator) continue;
    BYTE state = (item.flags & kMenuItemGrayed) ? 0 : kButtonEnabled;
    BYTE style = item.popup ? (kButtonDropDown | kButtonAutoSize) : kButtonAutoSize;
    bar.buttons.push_back(MenuBarButton{-2, item.id, state, style, item.text, item.popup});
  }
  return Ok();
}

bool IsKnownSize(DWORD size) {
  return size == sizeof(SHMENUBARINFO) || size == SHMENUBARINFO_HANDHELD_SIZE;
}

}  // namespace

namespace ce::aygshell {

std::shared_ptr<MenuBar> FindMenuBar(HWND window) {
  auto found = Bars().find(window);
  if (found == Bars().end() || !IsWindow(window)) return nullptr;
  return found->second;
}

void RefreshMenuBars() {
  for (auto& [window, bar] : Bars())
    if (IsWindow(window)) InvalidateRect(window, nullptr, FALSE);
}

void ForgetMenuBars() {
  for (auto& [window, bar] : Bars())
    if (bar->menu) ReleaseMenuHandles(*bar->menu);
  Bars().clear();
}

void RegisterMenuBarClass() {
  WNDCLASSW existing{};
  if (GetClassInfoW(nullptr, MENUBAR_CLASSW, &existing)) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = MenuBarProc;
  wc.lpszClassName = MENUBAR_CLASSW;
  RegisterClassW(&wc);
}

}  // namespace ce::aygshell

extern "C" BOOL SHCreateMenuBar(SHMENUBARINFO* pmbi) {
  if (!pmbi || !IsKnownSize(pmbi->cbSize)) return Fail(ERROR_INVALID_PARAMETER);
  pmbi->hwndMB = nullptr;
  if (!IsWindow(pmbi->hwndParent)) return Fail(ERROR_INVALID_WINDOW_HANDLE);

  auto bar = std::make_shared<MenuBar>();
  bar->owner = pmbi->hwndParent;
  bar->sip_button_shown = !(pmbi->dwFlags & SHCMBF_HIDESIPBUTTON);
  Status built = Ok();
  if (pmbi->dwFlags & SHCMBF_EMPTYBAR) built = Ok();
  else if (pmbi->dwFlags & SHCMBF_HMENU) built = BuildFromMenu(*bar, pmbi->hInstRes, pmbi->nToolBarId);
  else built = BuildFromRecord(*bar, pmbi->hInstRes, pmbi->nToolBarId);
  if (!built) {
    if (bar->menu) ReleaseMenuHandles(*bar->menu);
    return Fail(built.error());
  }

  EnsureTaskbar();
  RegisterMenuBarClass();
  HWND window = CreateWindowExW(0, MENUBAR_CLASSW, u"", WS_POPUP, 0,
                                kScreenHeight - SH_MENUBAR_HEIGHT, kTaskbarWidth,
                                SH_MENUBAR_HEIGHT, pmbi->hwndParent, nullptr, pmbi->hInstRes,
                                nullptr);
  if (!window) {
    if (bar->menu) ReleaseMenuHandles(*bar->menu);
    return FALSE;
  }
  bar->window = window;
  Bars()[window] = bar;
  // Shown without activation: the dialog the bar serves stays the window in front.
  if (!(pmbi->dwFlags & SHCMBF_HIDDEN)) ShowWindow(window, SW_SHOWNA);
  pmbi->hwndMB = window;
  return TRUE;
}
