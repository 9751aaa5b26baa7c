/*
 * Builds menu items through the three helper constructors and serialises them through ByteWriter.
 * MenuTemplateBytes writes a two-word zero header and hands the top level to WriteItems, which
 * walks each popup depth-first. MenuBarRecordBytes writes the menu-bar data record as a flat run
 * of words, and each builder returns the writer's bytes with Take.
 */
#include "rc/menu_template.h"

#include "ce/user_menus.h"
#include "rc/byte_writer.h"

namespace ce::rc {
namespace {

void WriteItems(ByteWriter& out, const std::vector<MenuItem>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    WORD flags = item.flags;
    // The last item of each level carries MF_END; a popup's children are ended by the recursive
    // call, and an empty list writes nothing.
    if (i + 1 == items.size()) flags |= MF_END;
    switch (item.kind) {
      case MenuItem::Kind::kPopup:
        out.Word(flags | MF_POPUP);
        out.String(item.text);
        // A popup has no id word: its flags and text are followed directly by its children.
        WriteItems(out, item.items);
        break;
      case MenuItem::Kind::kSeparator:
        // A separator goes out as a command with id 0 and an empty string.
        out.Word(flags);
        out.Word(0);
        out.String(u"");
        break;
      case MenuItem::Kind::kCommand:
        out.Word(flags);
        out.Word(item.id);
        out.String(item.text);
        break;
    }
  }
}

}  // namespace

MenuItem MenuCommand(WORD id, std::u16string text, WORD flags) {
  return {MenuItem::Kind::kCommand, id, std::move(text), flags, {}};
}

MenuItem MenuSeparator() { return {MenuItem::Kind::kSeparator, 0, {}, 0, {}}; }

MenuItem MenuPopup(std::u16string text, std::vector<MenuItem> items) {
  return {MenuItem::Kind::kPopup, 0, std::move(text), 0, std::move(items)};
}

std::vector<BYTE> MenuTemplateBytes(const std::vector<MenuItem>& top_level) {
  ByteWriter out;
  out.Word(0), out.Word(0);
  WriteItems(out, top_level);
  return out.Take();
}

std::vector<BYTE> MenuBarRecordBytes(WORD menu_id, const std::vector<MenuBarButton>& buttons) {
  ByteWriter out;
  out.Word(menu_id);
  out.Word(static_cast<WORD>(buttons.size()));
  for (const MenuBarButton& button : buttons) {
    // Each button takes seven words; state and style are bytes widened to a word each.
    out.Word(button.image);
    out.Word(button.command);
    out.Word(button.state);
    out.Word(button.style);
    out.Word(button.string_id);
    // The sixth word is written as zero, between string_id and popup.
    out.Word(0);
    out.Word(button.popup);
  }
  return out.Take();
}

}  // namespace ce::rc
