/*
 * Makes and runs the shell's menu bars. SHCreateMenuBar first plans the buttons, from a menu or
 * from a menu-bar record. It then creates the bar window, records its MenuBar in the process-wide
 * map keyed by window, and hands the buttons to the toolbar. MenuBarProc looks the bar up on every
 * message; it handles painting, drop-downs, the SHCMBM_ messages and forwarding to the owner, and
 * passes everything else to the toolbar's procedure. A bar's entry and menu go away on
 * WM_NCDESTROY, or all bars at once through ForgetMenuBars.
 */
#include "aygshell/menu_bar.h"
#include "ce/user_hit_test.h"

#include <map>
#include <string>
#include <vector>

#include "aygshell/bar_painting.h"
#include "aygshell/menu_bar_record.h"
#include "aygshell/shell_state.h"
#include "aygshell/taskbar.h"
#include "ce/commctrl.h"
#include "ce/user_paint.h"
#include "commctrl/toolbar.h"
#include "kernel/resource_registry.h"
#include "kernel/result.h"

using namespace ce;
using namespace ce::aygshell;

namespace {

constexpr int kScreenHeight = 320;

// Allocated once and never freed, so the map outlives static destruction. Messages that arrive
// while a bar window is being created find no entry and go to the toolbar.
std::map<HWND, std::shared_ptr<MenuBar>>& Bars() {
  static auto* bars = new std::map<HWND, std::shared_ptr<MenuBar>>;
  return *bars;
}

// A button as the bar is made with it, before the toolbar window exists.
struct PlannedButton {
  // A toolbar image index, or I_IMAGENONE for the text-only buttons made from a menu.
  int image;
  WORD command;
  BYTE state;
  BYTE style;
  std::u16string text;
  // A submenu of the planned menu, with no ownership of its own; null when the button has no
  // drop-down.
  HMENU popup;
};

struct PlannedBar {
  HMENU menu = nullptr;
  std::vector<PlannedButton> buttons;
};

// A missing string gives an empty text, which leaves the button without a label.
std::u16string StringOf(HINSTANCE instance, UINT id) {
  Result<std::u16string_view> text = FindStringResource(instance, id);
  return text ? std::u16string(*text) : std::u16string();
}

// Buttons as the menu-bar record lays them out; the menu is loaded when the record names one.
Status PlanFromRecord(PlannedBar& plan, HINSTANCE instance, UINT record_id) {
  auto bytes = CE_TRY(FindResourceBytes(instance, ResourceId(10 /* RT_RCDATA */),
                                        ResourceId(static_cast<int>(record_id))));
  MenuBarRecord record = CE_TRY(ParseMenuBarRecord(bytes));
  // A record whose menu is missing still gives its buttons, without drop-downs.
  if (record.menu_id) plan.menu = LoadMenuW(instance, MAKEINTRESOURCEW(record.menu_id));
  for (const MenuBarButtonRecord& r : record.buttons) {
    // r.popup is an item index in the loaded menu; kNoPopup, or no menu at all, gives a plain
    // button.
    HMENU popup = plan.menu && r.popup != kNoPopup ? GetSubMenu(plan.menu, r.popup) : nullptr;
    plan.buttons.push_back({r.image, r.command, r.state, r.style, StringOf(instance, r.string_id), popup});
  }
  return Ok();
}

// A bar made from a menu directly: each popup a drop-down button, each item a button.
Status PlanFromMenu(PlannedBar& plan, HINSTANCE instance, UINT menu_id) {
  // Ids above 0xFFFF cannot pass through MAKEINTRESOURCEW.
  if (menu_id > 0xFFFF) return Error{ERROR_INVALID_PARAMETER};
  plan.menu = LoadMenuW(instance, MAKEINTRESOURCEW(menu_id));
  if (!plan.menu) return Error{GetLastError()};
  int count = GetMenuItemCount(plan.menu);
  for (int i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_TYPE;
    info.dwTypeData = text;
    info.cch = 128;
    // Separators and items that cannot be read are skipped, so a bar may have fewer buttons than
    // the menu has items.
    if (!GetMenuItemInfoW(plan.menu, static_cast<UINT>(i), TRUE, &info) || (info.fType & MFT_SEPARATOR)) continue;
    // Example: a grayed item gets state 0 and shows disabled; every other item gets
    // kButtonEnabled.
    BYTE state = (info.fState & MFS_GRAYED) ? 0 : kButtonEnabled;
    BYTE style = info.hSubMenu ? (kButtonDropDown | kButtonAutoSize) : kButtonAutoSize;
    plan.buttons.push_back({I_IMAGENONE, static_cast<WORD>(info.wID), state, style, text, info.hSubMenu});
  }
  return Ok();
}

// Gives the planned buttons to the toolbar: texts through its string list, so that
// TB_GETBUTTON answers string indexes as for any toolbar.
void AddPlannedButtons(HWND window, MenuBar& bar, const PlannedBar& plan) {
  SendMessageW(window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  std::vector<TBBUTTON> buttons;
  for (const PlannedButton& planned : plan.buttons) {
    TBBUTTON button{};
    button.iBitmap = planned.image;
    button.idCommand = planned.command;
    button.fsState = planned.state;
    button.fsStyle = planned.style;
    button.iString = -1;
    if (!planned.text.empty()) {
      // TB_ADDSTRINGW reads a list that ends with an empty string. The added '\0' plus c_str's own
      // terminator end the list, and the reply is the new string's index.
      std::u16string list = planned.text + u'\0';
      button.iString = SendMessageW(window, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(list.c_str()));
    }
    buttons.push_back(button);
    // Drop-downs are keyed by command, so two buttons that share a command both get the later
    // popup.
    if (planned.popup) bar.popups[planned.command] = planned.popup;
  }
  if (!buttons.empty())
    SendMessageW(window, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
}

// The drop-down of a button opens above the bar, its commands going to the bar's owner.
void OpenPopup(HWND window, MenuBar& bar, int command) {
  // IsMenu guards against a popup that was destroyed after it was set.
  auto popup = bar.popups.find(command);
  if (popup == bar.popups.end() || !IsMenu(popup->second)) return;
  RECT button{};
  if (!SendMessageW(window, TB_GETRECT, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(&button))) return;
  // With TPM_BOTTOMALIGN the popup's bottom edge sits at the bar's top, so it opens upward from
  // the button's left edge; its commands go to bar.owner.
  POINT corner{button.left, 0};
  ClientToScreen(window, &corner);
  TrackPopupMenu(popup->second, TPM_LEFTALIGN | TPM_BOTTOMALIGN, corner.x, corner.y, 0, bar.owner, nullptr);
}

LRESULT CALLBACK MenuBarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // A copy of the shared pointer keeps the bar alive for this call, even after WM_NCDESTROY erases
  // its entry.
  auto found = Bars().find(hwnd);
  std::shared_ptr<MenuBar> bar = found == Bars().end() ? nullptr : found->second;
  switch (message) {
    // Destroying the bar's menu also destroys its submenus; the message then still reaches the
    // toolbar procedure.
    case WM_NCDESTROY:
      if (bar) {
        if (bar->menu) DestroyMenu(bar->menu);
        Bars().erase(hwnd);
      }
      break;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // the window the bar serves stays in front
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(hwnd, &paint)) {
        if (bar) PaintMenuBar(dc, hwnd, *bar);
        EndPaint(hwnd, &paint);
      }
      return 0;
    }
    // Returning nonzero reports the background as erased; WM_PAINT draws the whole bar itself.
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_COMMAND:
      // The toolbar reports its buttons to the bar itself; they are the owner's commands.
      return bar && IsWindow(bar->owner) ? SendMessageW(bar->owner, message, wparam, lparam) : 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      // TB_SETPARENT made the bar its own parent, so its drop-down notifications arrive here; all
      // other notifications go to the owner.
      if (bar && header && header->hwndFrom == hwnd && header->code == static_cast<UINT>(TBN_DROPDOWN)) {
        OpenPopup(hwnd, *bar, reinterpret_cast<NMTOOLBARW*>(lparam)->iItem);
        return 0;  // TBDDRET_DEFAULT
      }
      return bar && IsWindow(bar->owner) ? SendMessageW(bar->owner, message, wparam, lparam) : 0;
    }
    case SHCMBM_GETSUBMENU: {
      if (!bar) return 0;
      auto popup = bar->popups.find(static_cast<int>(lparam));
      return reinterpret_cast<LRESULT>(popup == bar->popups.end() ? nullptr : popup->second);
    }
    case SHCMBM_GETMENU:
      return reinterpret_cast<LRESULT>(bar ? bar->menu : nullptr);
    case SHCMBM_SETSUBMENU: {
      // The command must belong to a button, and a non-null menu must be a valid menu. The
      // previous menu is returned, not destroyed, and null clears the drop-down.
      if (!bar || SendMessageW(hwnd, TB_COMMANDTOINDEX, wparam, 0) < 0) return 0;
      auto menu = reinterpret_cast<HMENU>(lparam);
      if (menu && !IsMenu(menu)) return 0;
      HMENU& slot = bar->popups[static_cast<int>(wparam)];
      HMENU old = slot;
      slot = menu;
      return reinterpret_cast<LRESULT>(old);
    }
  }
  // Every message not answered above, including all TB_ messages, is handled as for any toolbar.
  return commctrl::ToolbarWindowProc(hwnd, message, wparam, lparam);
}

bool IsKnownSize(DWORD size) {
  return size == sizeof(SHMENUBARINFO) || size == SHMENUBARINFO_HANDHELD_SIZE;
}

}  // namespace

namespace ce::aygshell {

// A handle whose window is gone gives null, even if its entry remains in the map.
std::shared_ptr<MenuBar> FindMenuBar(HWND window) {
  auto found = Bars().find(window);
  if (found == Bars().end() || !IsWindow(window)) return nullptr;
  return found->second;
}

void RefreshMenuBars() {
  for (auto& [window, bar] : Bars())
    if (IsWindow(window)) InvalidateRect(window, nullptr, FALSE);
}

// No windows are destroyed here; only the menus are freed and the map is emptied.
void ForgetMenuBars() {
  for (auto& [window, bar] : Bars())
    if (bar->menu) DestroyMenu(bar->menu);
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
  // Cleared first, so every failure leaves hwndMB null.
  pmbi->hwndMB = nullptr;
  if (!IsWindow(pmbi->hwndParent)) return Fail(ERROR_INVALID_WINDOW_HANDLE);

  PlannedBar plan;
  Status planned = Ok();
  // SHCMBF_EMPTYBAR wins over SHCMBF_HMENU; with neither flag, nToolBarId names a menu-bar record.
  if (pmbi->dwFlags & SHCMBF_EMPTYBAR) planned = Ok();
  else if (pmbi->dwFlags & SHCMBF_HMENU) planned = PlanFromMenu(plan, pmbi->hInstRes, pmbi->nToolBarId);
  else planned = PlanFromRecord(plan, pmbi->hInstRes, pmbi->nToolBarId);
  if (!planned) {
    // The plan owns its menu until the bar takes it, so each failure path destroys it.
    if (plan.menu) DestroyMenu(plan.menu);
    return Fail(planned.error());
  }

  EnsureTaskbar();
  RegisterMenuBarClass();
  HWND window = CreateWindowExW(0, MENUBAR_CLASSW, u"", WS_POPUP | CCS_NORESIZE | CCS_NODIVIDER, 0,
                                kScreenHeight - SH_MENUBAR_HEIGHT, kTaskbarWidth, SH_MENUBAR_HEIGHT,
                                pmbi->hwndParent, nullptr, pmbi->hInstRes, nullptr);
  if (!window) {
    if (plan.menu) DestroyMenu(plan.menu);
    return FALSE;
  }
  auto bar = std::make_shared<MenuBar>();
  bar->window = window;
  bar->owner = pmbi->hwndParent;
  bar->menu = plan.menu;
  bar->sip_button_shown = !(pmbi->dwFlags & SHCMBF_HIDESIPBUTTON);
  // Registered before any TB_ message is sent, so painting and forwarded messages find the bar.
  Bars()[window] = bar;
  // The toolbar now notifies itself, so its WM_COMMAND and WM_NOTIFY come back through MenuBarProc
  // to the owner.
  SendMessageW(window, TB_SETPARENT, reinterpret_cast<WPARAM>(window), 0);
  // The button height is two pixels less than the bar's; the width part is zero.
  SendMessageW(window, TB_SETBUTTONSIZE, 0, MAKELONG(0, SH_MENUBAR_HEIGHT - 2));
  AddPlannedButtons(window, *bar, plan);
  // Shown without activation: the dialog the bar serves stays the window in front.
  if (!(pmbi->dwFlags & SHCMBF_HIDDEN)) ShowWindow(window, SW_SHOWNA);
  pmbi->hwndMB = window;
  return TRUE;
}
