// Menus and the shell's menu-bar records written in C++, turned into the binary resources
// LoadMenuW and SHCreateMenuBar read.
#pragma once

#include <string>
#include <vector>

#include "ce/types.h"

namespace ce::rc {

struct MenuItem {
  enum class Kind { kCommand, kSeparator, kPopup };
  Kind kind = Kind::kCommand;
  WORD id = 0;
  std::u16string text;
  WORD flags = 0;  // MF_GRAYED, MF_CHECKED as the template stores them
  std::vector<MenuItem> items;  // of a popup
};

MenuItem MenuCommand(WORD id, std::u16string text, WORD flags = 0);
MenuItem MenuSeparator();
MenuItem MenuPopup(std::u16string text, std::vector<MenuItem> items);

// The standard menu template (header of two zero words, then the items, MF_END on the last
// item of each level).
std::vector<BYTE> MenuTemplateBytes(const std::vector<MenuItem>& top_level);

inline constexpr WORD kNoImage = 0xFFFE;  // I_IMAGENONE as the record stores it
inline constexpr WORD kNoPopupMenu = 0xFFFF;

struct MenuBarButton {
  WORD image = kNoImage;
  WORD command = 0;
  BYTE state = 0;  // TBSTATE_*
  BYTE style = 0;  // TBSTYLE_*
  WORD string_id = 0;
  WORD popup = kNoPopupMenu;  // position of the button's popup in the menu
};

// The data resource a menu bar is made from: menu id, button count, seven words per button.
std::vector<BYTE> MenuBarRecordBytes(WORD menu_id, const std::vector<MenuBarButton>& buttons);

}  // namespace ce::rc
