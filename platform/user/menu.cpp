// The menu API over Menu records: building, querying and changing items, by position or by
// command (which searches popups as well).
#include "user/menu.h"

#include <algorithm>
#include <cstddef>

namespace ce::user {

namespace {
// kMaxItems caps one menu's items; InsertAt refuses with ERROR_NOT_ENOUGH_MEMORY at 1024.
// kMaxDepth bounds recursion in DestroyMenuTree and FindByCommand, so a popup chain that loops
// back on itself cannot recurse without end.
constexpr size_t kMaxItems = 1024;
constexpr int kMaxDepth = 16;
}  // namespace

std::shared_ptr<Menu> FindMenu(HMENU menu) { return HandleTable::Instance().Lookup<Menu>(menu, HandleKind::Menu); }

Result<HMENU> NewMenu(bool popup) {
  auto menu = std::make_shared<Menu>();
  menu->popup = popup;
  uintptr_t handle = HandleTable::Instance().Insert(HandleKind::Menu, menu);
  // A zero handle from the table is reported as out of memory.
  if (!handle) return Error{ERROR_NOT_ENOUGH_MEMORY};
  return ToHandle<HMENU>(handle);
}

void DestroyMenuTree(HMENU handle, int depth) {
  auto menu = FindMenu(handle);
  if (!menu) return;
  // The handle is removed before recursing, so a menu met a second time in a loop is no longer
  // found and stops the walk. The local shared_ptr keeps the record alive while its items are
  // walked. A menu deeper than kMaxDepth is removed, but its own popups are not visited.
  HandleTable::Instance().Remove(handle, HandleKind::Menu);
  if (depth > kMaxDepth) return;
  for (MenuItem& item : menu->items)
    if (item.submenu) DestroyMenuTree(item.submenu, depth + 1);
}

namespace {

// The search is depth-first in item order, and only command items match; popup items and
// separators never do. The first match wins, so a nested popup's item beats a later item of the
// outer menu. For example, with items [popup holding id 7, command id 7], id 7 is found inside the
// popup.
bool FindByCommand(const std::shared_ptr<Menu>& menu, UINT id, MenuPlace* place, int depth) {
  if (depth > kMaxDepth) return false;
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (!item.submenu && item.id == id && !(item.type & MFT_SEPARATOR)) {
      *place = {menu, i};
      return true;
    }
    if (item.submenu)
      if (auto sub = FindMenu(item.submenu); sub && FindByCommand(sub, id, place, depth + 1)) return true;
  }
  return false;
}

}  // namespace

Result<MenuPlace> LocateItem(HMENU handle, UINT item, bool by_position) {
  auto menu = FindMenu(handle);
  if (!menu) return Error{ERROR_INVALID_MENU_HANDLE};
  if (by_position) {
    // By position, the index refers to this menu only; nested popups are not counted.
    if (item >= menu->items.size()) return Error{ERROR_MENU_ITEM_NOT_FOUND};
    return MenuPlace{menu, item};
  }
  MenuPlace place;
  if (!FindByCommand(menu, item, &place, 0)) return Error{ERROR_MENU_ITEM_NOT_FOUND};
  return place;
}

namespace {

// An item as AppendMenuW, InsertMenuW and ModifyMenuW describe it.
Result<MenuItem> ItemFromFlags(UINT flags, UINT_PTR id_or_popup, LPCWSTR content) {
  MenuItem item;
  // Flags are split into state bits and type bits. Mode bits such as MF_POPUP and MF_BYPOSITION
  // are not stored.
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  item.type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY);
  if (flags & MF_POPUP) {
    item.submenu = reinterpret_cast<HMENU>(id_or_popup);
    // A popup argument must name a live menu. That menu is then marked as a popup.
    if (!FindMenu(item.submenu)) return Error{ERROR_INVALID_MENU_HANDLE};
    FindMenu(item.submenu)->popup = true;
  } else {
    item.id = static_cast<UINT>(id_or_popup);
  }
  // For bitmap and owner-draw items, the content pointer is kept as item data. Separators get no
  // text, and an integer-resource value leaves the text empty.
  if (item.type & (MF_BITMAP | MF_OWNERDRAW)) {
    item.data = reinterpret_cast<ULONG_PTR>(content);
  } else if (!(item.type & MF_SEPARATOR)) {
    if (content && !IS_INTRESOURCE(content)) item.text = ToU16(content);
  }
  return item;
}

Result<void> InsertAt(HMENU handle, UINT position, bool by_position, MenuItem item) {
  std::shared_ptr<Menu> menu;
  size_t index = 0;
  auto target = FindMenu(handle);
  if (!target) return Error{ERROR_INVALID_MENU_HANDLE};
  if (by_position) {
    menu = target;
    // Positions past the end are clamped. For example, position 10 in a 3-item menu inserts at
    // index 3, and AppendMenuW's 0xFFFFFFFF likewise appends.
    index = std::min<size_t>(position, target->items.size());  // past the end (or -1): append
  } else {
    auto place = LocateItem(handle, position, false);
    // An unknown command does not fail; the item is appended to the given menu instead.
    if (!place) {
      menu = target;
      index = target->items.size();
    } else {
      // When found, the new item goes before that command, inside whichever menu holds it, which
      // may be a nested popup.
      menu = place->menu;
      index = place->index;
    }
  }
  // The cap is checked on the menu that actually receives the item.
  if (menu->items.size() >= kMaxItems) return Error{ERROR_NOT_ENOUGH_MEMORY};
  menu->items.insert(menu->items.begin() + static_cast<long>(index), std::move(item));
  return {};
}

// A field is usable only when it ends within the caller's cbSize. For example, a field at offset
// 40 of size 4 needs cbSize of at least 44.
bool Fits(const MENUITEMINFOW& info, size_t offset, size_t size) { return offset + size <= info.cbSize; }

// A record of this platform's size, or of the handheld's 44 bytes, whose fields are used
// only as far as the record reaches.
bool RecordUsable(LPCMENUITEMINFOW info) {
  // Every usable record reaches hSubMenu, so fMask, fType, fState and wID, which precede it, are
  // read without a Fits check.
  return info && info->cbSize >= offsetof(MENUITEMINFOW, hSubMenu) && info->cbSize <= sizeof(MENUITEMINFOW);
}

// Each field changes only when fMask asks for it and the record reaches it. The submenu check is
// the only failure and comes first, so a failing call has changed nothing.
Result<void> ApplyInfo(MenuItem& item, const MENUITEMINFOW& info) {
  if (info.fMask & MIIM_SUBMENU && Fits(info, offsetof(MENUITEMINFOW, hSubMenu), sizeof(HMENU))) {
    if (info.hSubMenu && !FindMenu(info.hSubMenu)) return Error{ERROR_INVALID_MENU_HANDLE};
    item.submenu = info.hSubMenu;
    if (info.hSubMenu) FindMenu(info.hSubMenu)->popup = true;
  }
  // String types take new text, with a null or integer-resource pointer giving empty text. A
  // bitmap keeps the pointer as data. Owner-draw and separator items keep their previous text.
  if (info.fMask & MIIM_TYPE) {
    item.type = info.fType;
    if (!(info.fType & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR)) &&
        Fits(info, offsetof(MENUITEMINFOW, dwTypeData), sizeof(LPWSTR)))
      item.text = info.dwTypeData && !IS_INTRESOURCE(info.dwTypeData) ? ToU16(info.dwTypeData) : std::u16string();
    else if (info.fType & MFT_BITMAP && Fits(info, offsetof(MENUITEMINFOW, dwTypeData), sizeof(LPWSTR)))
      item.data = reinterpret_cast<ULONG_PTR>(info.dwTypeData);
  }
  if (info.fMask & MIIM_STATE) item.state = info.fState;
  if (info.fMask & MIIM_ID) item.id = info.wID;
  if (info.fMask & MIIM_CHECKMARKS && Fits(info, offsetof(MENUITEMINFOW, hbmpUnchecked), sizeof(HBITMAP))) {
    item.checked_bitmap = info.hbmpChecked;
    item.unchecked_bitmap = info.hbmpUnchecked;
  }
  if (info.fMask & MIIM_DATA && Fits(info, offsetof(MENUITEMINFOW, dwItemData), sizeof(ULONG_PTR)))
    item.data = info.dwItemData;
  return {};
}

}  // namespace

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

extern "C" HMENU CreateMenu() {
  auto menu = NewMenu(false);
  if (!menu) return Fail<HMENU>(menu.code(), nullptr);
  return *menu;
}

extern "C" HMENU CreatePopupMenu() {
  auto menu = NewMenu(true);
  if (!menu) return Fail<HMENU>(menu.code(), nullptr);
  return *menu;
}

extern "C" BOOL DestroyMenu(HMENU hMenu) {
  if (!FindMenu(hMenu)) return Fail(ERROR_INVALID_MENU_HANDLE);
  // Every popup reachable from this menu is destroyed with it.
  DestroyMenuTree(hMenu);
  return TRUE;
}

extern "C" BOOL IsMenu(HMENU hMenu) { return FindMenu(hMenu) ? TRUE : FALSE; }

extern "C" BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  auto item = ItemFromFlags(uFlags, uIDNewItem, lpNewItem);
  if (!item) return Fail(item.code());
  auto inserted = InsertAt(hMenu, 0xFFFFFFFF, true, std::move(*item));
  if (!inserted) return Fail(inserted.code());
  return TRUE;
}

extern "C" BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  auto item = ItemFromFlags(uFlags, uIDNewItem, lpNewItem);
  if (!item) return Fail(item.code());
  // MF_BYPOSITION in uFlags chooses between a position and a command.
  auto inserted = InsertAt(hMenu, uPosition, uFlags & MF_BYPOSITION, std::move(*item));
  if (!inserted) return Fail(inserted.code());
  return TRUE;
}

extern "C" BOOL InsertMenuItemW(HMENU hMenu, UINT uItem, BOOL fByPosition, LPCMENUITEMINFOW lpmii) {
  if (!RecordUsable(lpmii)) return Fail(ERROR_INVALID_PARAMETER);
  // Starts from the defaults (MFT_STRING, state 0, id 0), with only the masked fields applied on
  // top.
  MenuItem item;
  auto applied = ApplyInfo(item, *lpmii);
  if (!applied) return Fail(applied.code());
  auto inserted = InsertAt(hMenu, uItem, fByPosition, std::move(item));
  if (!inserted) return Fail(inserted.code());
  return TRUE;
}

extern "C" BOOL ModifyMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  auto place = LocateItem(hMenu, uPosition, uFlags & MF_BYPOSITION);
  if (!place) return Fail(place.code());
  auto item = ItemFromFlags(uFlags, uIDNewItem, lpNewItem);
  if (!item) return Fail(item.code());
  HMENU old_popup = place->item().submenu;
  // The old popup is destroyed unless the same handle is kept. The whole item is replaced, so
  // check-mark bitmaps reset to defaults.
  if (old_popup && old_popup != item->submenu) DestroyMenuTree(old_popup);
  place->item() = std::move(*item);
  return TRUE;
}

extern "C" BOOL GetMenuItemInfoW(HMENU hMenu, UINT uItem, BOOL fByPosition, LPMENUITEMINFOW lpmii) {
  if (!RecordUsable(lpmii)) return Fail(ERROR_INVALID_PARAMETER);
  auto place = LocateItem(hMenu, uItem, fByPosition);
  if (!place) return Fail(place.code());
  const MenuItem& item = place->item();
  MENUITEMINFOW& info = *lpmii;
  if (info.fMask & MIIM_STATE) info.fState = item.state;
  if (info.fMask & MIIM_ID) info.wID = item.id;
  if (info.fMask & MIIM_SUBMENU && Fits(info, offsetof(MENUITEMINFOW, hSubMenu), sizeof(HMENU)))
    info.hSubMenu = item.submenu;
  if (info.fMask & MIIM_CHECKMARKS && Fits(info, offsetof(MENUITEMINFOW, hbmpUnchecked), sizeof(HBITMAP))) {
    info.hbmpChecked = item.checked_bitmap;
    info.hbmpUnchecked = item.unchecked_bitmap;
  }
  if (info.fMask & MIIM_DATA && Fits(info, offsetof(MENUITEMINFOW, dwItemData), sizeof(ULONG_PTR)))
    info.dwItemData = item.data;
  if (info.fMask & MIIM_TYPE) {
    info.fType = item.type;
    // The type data is answered only when the record reaches cch.
    if (Fits(info, offsetof(MENUITEMINFOW, cch), sizeof(UINT))) {
      // Non-string items report cch 0, and a bitmap also returns its handle in dwTypeData.
      if (item.type & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR)) {
        if (item.type & MFT_BITMAP) info.dwTypeData = reinterpret_cast<LPWSTR>(item.data);
        info.cch = 0;
      } else if (!info.dwTypeData || info.cch == 0) {
        // With no buffer or a zero cch, only the text length, without terminator, is reported.
        // This also keeps cch - 1 below from wrapping.
        info.cch = static_cast<UINT>(item.text.size());
      } else {
        // At most cch - 1 characters are copied, followed by a terminator. For example, "Open"
        // with cch 3 writes "Op" and 0, and sets cch to 2.
        size_t count = std::min<size_t>(item.text.size(), info.cch - 1);
        std::copy(item.text.begin(), item.text.begin() + static_cast<long>(count), info.dwTypeData);
        info.dwTypeData[count] = 0;
        info.cch = static_cast<UINT>(count);
      }
    }
  }
  return TRUE;
}

extern "C" BOOL SetMenuItemInfoW(HMENU hMenu, UINT uItem, BOOL fByPosition, LPCMENUITEMINFOW lpmii) {
  if (!RecordUsable(lpmii)) return Fail(ERROR_INVALID_PARAMETER);
  auto place = LocateItem(hMenu, uItem, fByPosition);
  if (!place) return Fail(place.code());
  // Changes are made on a copy, which is stored only when ApplyInfo succeeds.
  MenuItem changed = place->item();
  auto applied = ApplyInfo(changed, *lpmii);
  if (!applied) return Fail(applied.code());
  place->item() = std::move(changed);
  return TRUE;
}

extern "C" int GetMenuItemCount(HMENU hMenu) {
  auto menu = FindMenu(hMenu);
  if (!menu) return Fail<int>(ERROR_INVALID_MENU_HANDLE, -1);
  // Counts this menu's own items only, not those of its popups.
  return static_cast<int>(menu->items.size());
}

extern "C" UINT GetMenuItemID(HMENU hMenu, int nPos) {
  auto place = LocateItem(hMenu, static_cast<UINT>(nPos), true);
  // Popup items and bad positions both give (UINT)-1. A negative nPos becomes a huge index, which
  // is not found.
  if (!place || place->item().submenu) return static_cast<UINT>(-1);
  return place->item().id;
}

extern "C" UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
  auto place = LocateItem(hMenu, uId, uFlags & MF_BYPOSITION);
  if (!place) return static_cast<UINT>(-1);
  const MenuItem& item = place->item();
  UINT state = item.state | item.type;
  if (item.submenu) {
    auto sub = FindMenu(item.submenu);
    // A popup adds MF_POPUP and its item count from bit 8 up. For example, a 3-item popup adds
    // 0x0300.
    state |= MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return state;
}

extern "C" HMENU GetSubMenu(HMENU hMenu, int nPos) {
  auto place = LocateItem(hMenu, static_cast<UINT>(nPos), true);
  if (!place) return nullptr;
  return place->item().submenu;
}

extern "C" DWORD CheckMenuItem(HMENU hmenu, UINT uIDCheckItem, UINT uCheck) {
  auto place = LocateItem(hmenu, uIDCheckItem, uCheck & MF_BYPOSITION);
  if (!place) return static_cast<DWORD>(-1);
  MenuItem& item = place->item();
  // Returns the previous MF_CHECKED bit, and only that bit of uCheck is applied.
  DWORD before = item.state & MF_CHECKED;
  item.state = (item.state & ~MF_CHECKED) | (uCheck & MF_CHECKED);
  return before;
}

extern "C" BOOL CheckMenuRadioItem(HMENU hmenu, UINT idFirst, UINT idLast, UINT idCheck, UINT uFlags) {
  bool by_position = uFlags & MF_BYPOSITION;
  auto first = LocateItem(hmenu, idFirst, by_position);
  auto last = LocateItem(hmenu, idLast, by_position);
  auto check = LocateItem(hmenu, idCheck, by_position);
  // By command, the three items may sit in a popup, but all three must be in the same menu.
  if (!first || !last || !check || first->menu != last->menu || check->menu != first->menu)
    return Fail(ERROR_MENU_ITEM_NOT_FOUND);
  // The range is inclusive and may be given in either order. For example, first 2 and last 0 cover
  // indices 0 to 2.
  size_t from = std::min(first->index, last->index), to = std::max(first->index, last->index);
  if (check->index < from || check->index > to) return Fail(ERROR_INVALID_PARAMETER);
  for (size_t i = from; i <= to; ++i) {
    MenuItem& item = first->menu->items[i];
    if (i == check->index) {
      item.state |= MFS_CHECKED;
      item.type |= MFT_RADIOCHECK;
    } else {
      // Other items are only unchecked; any MFT_RADIOCHECK they already have stays.
      item.state &= ~MFS_CHECKED;
    }
  }
  return TRUE;
}

extern "C" BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
  auto place = LocateItem(hMenu, uIDEnableItem, uEnable & MF_BYPOSITION);
  if (!place) return -1;
  MenuItem& item = place->item();
  UINT before = item.state & (MF_GRAYED | MF_DISABLED);
  item.state = (item.state & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
  // Returns the previous grayed and disabled bits.
  return static_cast<BOOL>(before);
}

namespace {

BOOL Remove(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroy_popup) {
  auto place = LocateItem(hMenu, uPosition, uFlags & MF_BYPOSITION);
  if (!place) return Fail(place.code());
  // The popup handle is read before erase, which invalidates the item reference. DeleteMenu
  // destroys the popup tree, while RemoveMenu leaves it alive for reuse.
  HMENU popup = place->item().submenu;
  place->menu->items.erase(place->menu->items.begin() + static_cast<long>(place->index));
  if (destroy_popup && popup) DestroyMenuTree(popup);
  return TRUE;
}

}  // namespace

extern "C" BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Remove(hMenu, uPosition, uFlags, true); }

extern "C" BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) { return Remove(hMenu, uPosition, uFlags, false); }

extern "C" BOOL DrawMenuBar(HWND hWnd) {
  if (!GetWindowObject(hWnd)) return FALSE;
  return TRUE;
}
