// Menus as typed handles: items with their type, state, identifier, text, data and popup.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "user/window.h"

namespace ce::user {

struct MenuItem {
  UINT type = MFT_STRING;  // MFT_ bits
  UINT state = 0;          // MFS_ bits
  UINT id = 0;
  HMENU submenu = nullptr;
  std::u16string text;
  ULONG_PTR data = 0;
  HBITMAP checked_bitmap = nullptr;
  HBITMAP unchecked_bitmap = nullptr;
};

class Menu : public KernelObject {
 public:
  std::vector<MenuItem> items;
  bool popup = false;
};

std::shared_ptr<Menu> FindMenu(HMENU menu);
Result<HMENU> NewMenu(bool popup);
void DestroyMenuTree(HMENU menu, int depth = 0);

// An item found by position or, searching popups too, by command.
struct MenuPlace {
  std::shared_ptr<Menu> menu;
  size_t index = 0;
  MenuItem& item() const { return menu->items[index]; }
};
Result<MenuPlace> LocateItem(HMENU menu, UINT item, bool by_position);

// Where the item with the command shows in the popup menu being tracked, on the screen: what a
// person at the screen sees to tap. None when no shown popup has it.
std::optional<RECT> ShownMenuItemRect(UINT command);

// Reads an RT_MENU template (standard or extended); hostile input fails with
// ERROR_INVALID_DATA and leaves no menu behind.
Result<HMENU> ParseMenuTemplate(const uint8_t* data, size_t size);

}  // namespace ce::user
