/*
 * Builds a dialog template in memory. The constructor sets caption, size and a modal-frame popup
 * style. Style, ExStyle, Font and the control helpers each change the builder and return it so
 * calls chain, and every helper appends one DialogControl with its class and style bits. Bytes
 * writes the header, caption and font, then the controls in the order added, each starting on a
 * four-byte boundary.
 */
#include "rc/dialog_template.h"

#include "ce/user_styles.h"
#include "rc/byte_writer.h"

namespace ce::rc {
namespace {

// Button and static styles, kept here so that the builders read like a resource script.
constexpr DWORD kPushButton = 0x0;
constexpr DWORD kDefPushButton = 0x1;
constexpr DWORD kAutoCheckBox = 0x3;
constexpr DWORD kAutoRadioButton = 0x9;
constexpr DWORD kGroupBox = 0x7;

}  // namespace

DialogTemplate::DialogTemplate(std::u16string caption, short cx, short cy)
    : caption_(std::move(caption)), cx_(cx), cy_(cy), style_(DS_MODALFRAME | WS_POPUP | WS_CAPTION) {}

// Replaces the whole style, including the constructor's default; Bytes adds DS_SETFONT back.
DialogTemplate& DialogTemplate::Style(DWORD style) {
  style_ = style;
  return *this;
}

DialogTemplate& DialogTemplate::ExStyle(DWORD ex_style) {
  ex_style_ = ex_style;
  return *this;
}

DialogTemplate& DialogTemplate::Font(std::u16string face, WORD points) {
  font_face_ = std::move(face);
  font_points_ = points;
  return *this;
}

DialogTemplate& DialogTemplate::Control(DialogControl control) {
  controls_.push_back(std::move(control));
  return *this;
}

DialogTemplate& DialogTemplate::Label(std::u16string text, DialogRect at, WORD id, DWORD style) {
  return Control({ControlClass::Static(), id, std::move(text), at, style});
}

DialogTemplate& DialogTemplate::PushButton(WORD id, std::u16string text, DialogRect at, DWORD style) {
  // Push buttons and check boxes gain WS_TABSTOP on top of the caller's style; radio buttons do
  // not, and group boxes take kGroupBox alone.
  return Control({ControlClass::Button(), id, std::move(text), at, static_cast<DWORD>(kPushButton | WS_TABSTOP | style)});
}

DialogTemplate& DialogTemplate::DefPushButton(WORD id, std::u16string text, DialogRect at, DWORD style) {
  return Control({ControlClass::Button(), id, std::move(text), at, static_cast<DWORD>(kDefPushButton | WS_TABSTOP | style)});
}

DialogTemplate& DialogTemplate::CheckBox(WORD id, std::u16string text, DialogRect at, DWORD style) {
  return Control({ControlClass::Button(), id, std::move(text), at, static_cast<DWORD>(kAutoCheckBox | WS_TABSTOP | style)});
}

DialogTemplate& DialogTemplate::RadioButton(WORD id, std::u16string text, DialogRect at, DWORD style) {
  return Control({ControlClass::Button(), id, std::move(text), at, kAutoRadioButton | style});
}

DialogTemplate& DialogTemplate::GroupBox(std::u16string text, DialogRect at, WORD id) {
  return Control({ControlClass::Button(), id, std::move(text), at, kGroupBox});
}

DialogTemplate& DialogTemplate::EditText(WORD id, DialogRect at, DWORD style) {
  return Control({ControlClass::Edit(), id, u"", at, static_cast<DWORD>(WS_BORDER | WS_TABSTOP | style)});
}

DialogTemplate& DialogTemplate::ComboBox(WORD id, DialogRect at, DWORD style) {
  return Control({ControlClass::ComboBox(), id, u"", at, style});
}

DialogTemplate& DialogTemplate::ListBox(WORD id, DialogRect at, DWORD style) {
  return Control({ControlClass::ListBox(), id, u"", at, style});
}

std::vector<BYTE> DialogTemplate::Bytes() const {
  ByteWriter out;
  // DS_SETFONT is always set, so the point size and face name are always written after the
  // caption, even if Font was never called.
  out.Dword(style_ | DS_SETFONT);
  out.Dword(ex_style_);
  // The count and each coordinate are stored as WORDs, so values are cut to 16 bits.
  out.Word(static_cast<WORD>(controls_.size()));
  out.Word(0), out.Word(0);
  out.Word(static_cast<WORD>(cx_)), out.Word(static_cast<WORD>(cy_));
  out.Word(0);  // no menu: menu bars come from the shell
  out.Word(0);  // the standard dialog class
  out.String(caption_);
  out.Word(font_points_);
  out.String(font_face_);
  for (const DialogControl& control : controls_) {
    out.AlignToDword();
    // Every control gets WS_CHILD and WS_VISIBLE whatever style it was given.
    out.Dword(control.style | WS_CHILD | WS_VISIBLE);
    out.Dword(control.ex_style);
    out.Word(static_cast<WORD>(control.at.x)), out.Word(static_cast<WORD>(control.at.y));
    out.Word(static_cast<WORD>(control.at.cx)), out.Word(static_cast<WORD>(control.at.cy));
    out.Word(control.id);
    // A class given as an atom is written as 0xFFFF followed by the atom; a named class is written
    // as its string.
    if (control.control_class.IsAtom()) {
      out.Word(0xFFFF);
      out.Word(control.control_class.atom());
    } else {
      out.String(control.control_class.name());
    }
    out.String(control.text);
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace ce::rc
