// Dialog templates written in C++ the way a resource script states them (caption, size in
// dialog units, font, then the controls in tab order), turned into the handheld's binary
// template that DialogBoxIndirectParamW and the dialog resources read.
#pragma once

#include <string>
#include <vector>

#include "ce/types.h"
#include "ce/user.h"

namespace ce::rc {

// A control's class: one of the predefined classes by atom, or a registered class by name.
class ControlClass {
 public:
  static ControlClass Button() { return ControlClass(0x0080); }
  static ControlClass Edit() { return ControlClass(0x0081); }
  static ControlClass Static() { return ControlClass(0x0082); }
  static ControlClass ListBox() { return ControlClass(0x0083); }
  static ControlClass ScrollBar() { return ControlClass(0x0084); }
  static ControlClass ComboBox() { return ControlClass(0x0085); }
  static ControlClass Named(std::u16string name) { return ControlClass(std::move(name)); }

  bool IsAtom() const { return atom_ != 0; }
  WORD atom() const { return atom_; }
  const std::u16string& name() const { return name_; }

 private:
  explicit ControlClass(WORD atom) : atom_(atom) {}
  explicit ControlClass(std::u16string name) : name_(std::move(name)) {}
  WORD atom_ = 0;
  std::u16string name_;
};

// Position and size in dialog units.
struct DialogRect {
  short x = 0, y = 0, cx = 0, cy = 0;
};

// The id of controls nobody addresses (labels).
inline constexpr WORD kStaticId = 0xFFFF;

struct DialogControl {
  ControlClass control_class;
  WORD id;
  std::u16string text;
  DialogRect at;
  DWORD style = 0;  // WS_CHILD | WS_VISIBLE are always added
  DWORD ex_style = 0;
};

class DialogTemplate {
 public:
  // A modal-frame popup with a caption and the font Tahoma 8, as every dialog of the package.
  DialogTemplate(std::u16string caption, short cx, short cy);

  DialogTemplate& Style(DWORD style);  // replaces the default; DS_SETFONT is always added
  DialogTemplate& ExStyle(DWORD ex_style);
  DialogTemplate& Font(std::u16string face, WORD points);
  DialogTemplate& Control(DialogControl control);

  // The common kinds, as a resource script names them.
  DialogTemplate& Label(std::u16string text, DialogRect at, WORD id = kStaticId, DWORD style = 0);
  DialogTemplate& PushButton(WORD id, std::u16string text, DialogRect at, DWORD style = 0);
  DialogTemplate& DefPushButton(WORD id, std::u16string text, DialogRect at, DWORD style = 0);
  DialogTemplate& CheckBox(WORD id, std::u16string text, DialogRect at, DWORD style = 0);
  DialogTemplate& RadioButton(WORD id, std::u16string text, DialogRect at, DWORD style = 0);
  DialogTemplate& GroupBox(std::u16string text, DialogRect at, WORD id = kStaticId);
  DialogTemplate& EditText(WORD id, DialogRect at, DWORD style = 0);
  DialogTemplate& ComboBox(WORD id, DialogRect at, DWORD style);
  DialogTemplate& ListBox(WORD id, DialogRect at, DWORD style);

  // The binary template (DLGTEMPLATE and its items, DWORD-aligned as the reader expects).
  std::vector<BYTE> Bytes() const;

 private:
  std::u16string caption_;
  short cx_, cy_;
  DWORD style_;
  DWORD ex_style_ = 0;
  std::u16string font_face_ = u"Tahoma";
  WORD font_points_ = 8;
  std::vector<DialogControl> controls_;
};

// Template bytes as CreateDialogIndirectParamW and DialogBoxIndirectParamW take them; the bytes
// must stay while the dialog is being made.
inline LPCDLGTEMPLATEW AsDialogTemplate(const std::vector<BYTE>& bytes) {
  return reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data());
}

}  // namespace ce::rc
