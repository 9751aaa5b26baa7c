// Menus read from menu resources (the handheld's menu template: a header of two words, then
// per item a flags word, for plain items the command word, and the zero-terminated text;
// MF_POPUP items are followed by their own items, MF_END marks the last item of a level).
//
// The menu bar needs its drop-down menus as handles (SHCMBM_GETSUBMENU). Each menu read here
// gets a menu handle of its own that stays valid while the tree lives.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ce/types.h"
#include "kernel/handle_table.h"
#include "kernel/result.h"

namespace ce::aygshell {

inline constexpr WORD kMenuItemGrayed = 0x0001;
inline constexpr WORD kMenuItemChecked = 0x0008;
inline constexpr WORD kMenuItemPopup = 0x0010;
inline constexpr WORD kMenuItemEnd = 0x0080;
inline constexpr WORD kMenuItemSeparator = 0x0800;

class Menu;

struct MenuItem {
  WORD flags = 0;
  WORD id = 0;
  std::u16string text;
  std::shared_ptr<Menu> popup;  // for kMenuItemPopup
};

class Menu : public KernelObject {
 public:
  HMENU handle = nullptr;
  std::vector<MenuItem> items;
};

// Reads a menu template. Damaged templates (running past the end, nested too deep, too many
// items) fail with ERROR_INVALID_DATA.
Result<std::shared_ptr<Menu>> ReadMenuTemplate(std::span<const BYTE> bytes);

// Gives back the handles of the menu and of all its popups; the menus live on while held.
void ReleaseMenuHandles(const Menu& menu);

// The menu behind a handle given out here, else null.
std::shared_ptr<Menu> LookupMenu(HMENU handle);

// The popup of the item at that position, else null.
std::shared_ptr<Menu> SubMenuAt(const Menu& menu, size_t position);

}  // namespace ce::aygshell
