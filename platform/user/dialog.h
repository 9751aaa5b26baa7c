// Dialogs: their state beside the window, templates as parsed, and the modal loop.
#pragma once

#include <string>
#include <vector>

#include "user/dialog_results.h"
#include "user/window.h"

namespace ce::user {

struct DialogState {
  DLGPROC proc = nullptr;
  LONG_PTR msg_result = 0;
  LONG_PTR user = 0;
  bool ended = false;
  int result = 0;
  HWND saved_focus = nullptr;
  int default_id = 0;
  int base_x = 6;  // dialog base units of the dialog's font
  int base_y = 13;
  HWND disabled_owner = nullptr;  // the owner a modal run disabled and gives back
  // Captions of this device live in the taskbar; a message box shows its caption in a bar of
  // its own, inside a black border.
  bool caption_bar = false;
};

// The height of a caption bar, below the window's top border.
constexpr int kCaptionBarHeight = 16;

inline bool HasCaptionBar(const Window& window) { return window.dialog && window.dialog->caption_bar; }

DialogState* DialogOf(HWND hwnd);

// A dialog template as read from its binary form.
struct DialogItem {
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  std::u16string class_name;  // empty when class_atom is set
  WORD class_atom = 0;
  std::u16string title;
  WORD title_ordinal = 0;
  bool title_is_ordinal = false;
  std::vector<uint8_t> creation_data;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string menu;
  WORD menu_ordinal = 0;
  std::u16string class_name;
  WORD class_atom = 0;
  std::u16string title;
  WORD point_size = 0;
  std::u16string font_face;
  std::vector<DialogItem> items;
  bool caption_bar = false;  // the window's caption_bar (message boxes)
};

// Reads a template of at most `size` bytes; hostile input fails with ERROR_INVALID_DATA.
Result<DialogTemplate> ParseDialogTemplate(const uint8_t* data, size_t size);

// The class name of a predefined control atom (0x0080 button ... 0x0085 combo box).
const char16_t* ControlClassOfAtom(WORD atom);

struct BaseUnits {
  int x;
  int y;
};
// Dialog base units of a font: average character width and height in pixels.
BaseUnits DialogFontBaseUnits(std::u16string_view face, int point_size);

Result<HWND> CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& tmpl, HWND owner,
                                      DLGPROC proc, LPARAM param);
// Disables the owner of a modal run when it is enabled; gives what it disabled.
HWND DisableOwnerForModal(HWND owner);
// Runs the modal loop of a dialog, gives back the owner it was given disabled, destroys the
// dialog and gives its result.
int RunModalDialog(HWND dialog, HWND disabled_owner);

}  // namespace ce::user
