// Data exchange between a dialog's members and its controls, in one direction per run. A
// dialog's DoDataExchange lists its members once; UpdateData runs the list either way.
//
// Taking values from the controls also checks them. The first check that fails shows the
// framework's message box (naming the allowed range where there is one), puts the focus on
// the control (its whole text selected), and fails the exchange: every later step of the
// same run does nothing, and the members after the failed one keep their values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ce/user.h"

namespace ce::fw {

enum class ExchangeDirection { ToControls, FromControls };

class DataExchange {
 public:
  DataExchange(HWND dialog, ExchangeDirection direction);

  ExchangeDirection Direction() const { return direction_; }
  bool TakingFromControls() const { return direction_ == ExchangeDirection::FromControls; }
  bool Failed() const { return failed_; }
  HWND Dialog() const { return dialog_; }

  // The control's handle into the member, in either direction.
  void Control(int id, HWND& control);

  void Text(int id, std::u16string& value);
  // At most max_chars characters: the edit is limited to them, and a longer text fails.
  void Text(int id, std::u16string& value, size_t max_chars);

  void Integer(int id, int& value);
  void Integer(int id, int& value, int minimum, int maximum);
  void Unsigned(int id, UINT& value);
  void Unsigned(int id, UINT& value, UINT minimum, UINT maximum);

  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  void Check(int id, int& value);
  // The index of the checked radio button in the group that starts at first_id (the buttons
  // up to the next WS_GROUP control); -1 when none is checked.
  void Radio(int first_id, int& value);

  // The selected item's index, -1 for none.
  void ComboIndex(int id, int& value);
  // The selected or typed text. Into the control: the first item that begins with the text
  // is selected; an editable combo box shows the text even when no item does.
  void ComboText(int id, std::u16string& value);

  // Ends the exchange at this control with this message: what a dialog's own check does.
  void Fail(int id, std::u16string_view message);

 private:
  HWND Item(int id);
  bool ReadNumberText(int id, std::u16string& text);

  HWND dialog_;
  ExchangeDirection direction_;
  bool failed_ = false;
};

}  // namespace ce::fw
