/*
 * Moves values between a dialog's members and its controls, and checks what it reads. Each step
 * gets its control through Item, which fails the exchange for a missing control and hands null to
 * every step after a failure. Numbers are read as text, parsed by ParseNumber and range-checked,
 * and a failed check goes through Fail. The direction given at construction decides for every step
 * whether the member or the control is written.
 */
#include "framework/data_exchange.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "ce/text.h"
#include "ce/user.h"
#include "framework/error_box.h"
#include "framework/framework_texts.h"

namespace ce::fw {
namespace {

std::u16string WindowText(HWND control) {
  int length = GetWindowTextLengthW(control);
  if (length <= 0) return {};
  // One more than the length for the terminator; the copy may come back shorter, and the string is
  // cut to what was copied.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  int copied = GetWindowTextW(control, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::u16string Digits(long long value) {
  std::string narrow = std::to_string(value);
  return std::u16string(narrow.begin(), narrow.end());
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

enum class Sign { Allowed, NotAllowed };

// With the magnitude held at 2^36, magnitude * 10 + 9 never overflows, and the negated value still
// fits a long long.
constexpr unsigned long long kMagnitudeBound = 0x100000000ull * 16;

// A whole number with blanks around it and an optional sign; nothing else. Magnitudes past
// 32 bits are held at a bound beyond every member's range, for the callers' range checks.
std::optional<long long> ParseNumber(std::u16string_view text, Sign sign) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  // A plus sign is taken in either mode; a minus with Sign::NotAllowed fails, even for -0.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    if (negative && sign == Sign::NotAllowed) return std::nullopt;
    ++i;
  }
  size_t first_digit = i;
  unsigned long long magnitude = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    magnitude = std::min(magnitude * 10 + static_cast<unsigned>(text[i] - u'0'), kMagnitudeBound);
  }
  // A sign or blanks alone are no number. Example: "  -42 " gives -42, while "4 2" fails at the
  // second digit because only blanks may follow the number.
  if (i == first_digit) return std::nullopt;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i != text.size()) return std::nullopt;
  long long value = static_cast<long long>(magnitude);
  return negative ? -value : value;
}

// T is int for %d and UINT for %u: what the format takes.
template <class T>
std::u16string Formatted(const char16_t* format, T a, T b) {
  WCHAR buffer[128] = {};
  // At most 127 characters go into the zeroed buffer, so its last element stays a terminator.
  _snwprintf(buffer, 127, format, a, b);
  return buffer;
}

std::u16string Formatted(const char16_t* format, int a) {
  WCHAR buffer[128] = {};
  _snwprintf(buffer, 127, format, a);
  return buffer;
}

// The low two style bits give the combo box's kind.
bool IsDropList(HWND combo) { return (GetWindowLongW(combo, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST; }

}  // namespace

DataExchange::DataExchange(HWND dialog, ExchangeDirection direction) : dialog_(dialog), direction_(direction) {}

HWND DataExchange::Item(int id) {
  // After a failure every step gets null and leaves both its member and its control alone.
  if (failed_) return nullptr;
  HWND control = GetDlgItem(dialog_, id);
  // A member bound to a control the dialog lacks is the program's fault; the exchange must
  // not report success for it.
  if (!control) failed_ = true;
  return control;
}

void DataExchange::Fail(int id, std::u16string_view message) {
  // Only the first failure shows a box; an empty message fails and moves the focus without one.
  if (failed_) return;
  failed_ = true;
  if (!message.empty()) ShowFrameworkMessage(dialog_, message);
  // After the box, so that its closing does not take the focus back elsewhere.
  if (HWND control = GetDlgItem(dialog_, id)) SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

void DataExchange::Control(int id, HWND& control) {
  if (HWND item = Item(id)) control = item;
}

void DataExchange::Text(int id, std::u16string& value) {
  HWND control = Item(id);
  if (!control) return;
  if (TakingFromControls())
    value = WindowText(control);
  else
    SetWindowTextW(control, value.c_str());
}

void DataExchange::Text(int id, std::u16string& value, size_t max_chars) {
  HWND control = Item(id);
  if (!control) return;
  if (!TakingFromControls()) {
    // Limits typing in the edit; the length is still checked when the text is read back.
    SendMessageW(control, EM_LIMITTEXT, max_chars, 0);
    SetWindowTextW(control, value.c_str());
    return;
  }
  std::u16string text = WindowText(control);
  if (text.size() > max_chars) {
    // The count is held at INT_MAX because %d takes an int.
    Fail(id, Formatted(kEnterAtMostCharactersText, static_cast<int>(std::min<size_t>(max_chars, INT_MAX))));
    return;
  }
  value = std::move(text);
}

bool DataExchange::ReadNumberText(int id, std::u16string& text) {
  HWND control = Item(id);
  if (!control) return false;
  text = WindowText(control);
  return true;
}

void DataExchange::Integer(int id, int& value) { Integer(id, value, INT_MIN, INT_MAX); }

void DataExchange::Integer(int id, int& value, int minimum, int maximum) {
  // Ranged when either bound is narrower than int's own range; that picks the message naming the
  // range.
  bool ranged = minimum != INT_MIN || maximum != INT_MAX;
  if (!TakingFromControls()) {
    if (HWND control = Item(id)) SetWindowTextW(control, Digits(value).c_str());
    return;
  }
  std::u16string text;
  if (!ReadNumberText(id, text)) return;
  std::optional<long long> number = ParseNumber(text, Sign::Allowed);
  // Example with 1 to 10: "5000000000" parses but fails the int check and names the range; "abc"
  // gives the plain integer message even with a range; "11" fails the inclusive check below.
  if (!number || *number < INT_MIN || *number > INT_MAX) {
    // A number too big for a member is outside any range the member can have.
    if (number && ranged)
      Fail(id, Formatted(kEnterIntegerBetweenText, minimum, maximum));
    else
      Fail(id, kEnterIntegerText);
    return;
  }
  if (*number < minimum || *number > maximum) {
    Fail(id, Formatted(kEnterIntegerBetweenText, minimum, maximum));
    return;
  }
  value = static_cast<int>(*number);
}

void DataExchange::Unsigned(int id, UINT& value) { Unsigned(id, value, 0, UINT_MAX); }

void DataExchange::Unsigned(int id, UINT& value, UINT minimum, UINT maximum) {
  bool ranged = minimum != 0 || maximum != UINT_MAX;
  if (!TakingFromControls()) {
    if (HWND control = Item(id)) SetWindowTextW(control, Digits(value).c_str());
    return;
  }
  std::u16string text;
  if (!ReadNumberText(id, text)) return;
  std::optional<long long> number = ParseNumber(text, Sign::NotAllowed);
  // Any minus fails parsing, so "-3" gets the positive-integer message even when a range is given.
  if (!number || *number > UINT_MAX) {
    if (number && ranged)
      Fail(id, Formatted(kEnterUnsignedBetweenText, minimum, maximum));
    else
      Fail(id, kEnterPositiveIntegerText);
    return;
  }
  if (*number < minimum || *number > maximum) {
    Fail(id, Formatted(kEnterUnsignedBetweenText, minimum, maximum));
    return;
  }
  value = static_cast<UINT>(*number);
}

void DataExchange::Check(int id, int& value) {
  HWND control = Item(id);
  if (!control) return;
  if (TakingFromControls()) {
    value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
    return;
  }
  int state = value;
  // Any other value, 7 for example, is written as unchecked.
  if (state != BST_CHECKED && state != BST_INDETERMINATE) state = BST_UNCHECKED;
  SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void DataExchange::Radio(int first_id, int& value) {
  HWND control = Item(first_id);
  if (!control) return;
  // Taking starts from none, so only the first checked button counts.
  if (TakingFromControls()) value = -1;
  int index = 0;
  do {
    // Only radio buttons take an index; other controls inside the group are passed over without
    // one.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
      if (TakingFromControls()) {
        if (value == -1 && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
      } else {
        SendMessageW(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      ++index;
    }
    // The walk follows window order and ends at the last sibling or at the next WS_GROUP control;
    // the first control's own WS_GROUP is not tested. Giving a value that no button has unchecks
    // them all.
    control = GetWindow(control, GW_HWNDNEXT);
  } while (control && !(GetWindowLongW(control, GWL_STYLE) & WS_GROUP));
}

void DataExchange::ComboIndex(int id, int& value) {
  HWND control = Item(id);
  if (!control) return;
  // CB_GETCURSEL gives CB_ERR, -1, when nothing is selected; a -1 going in is widened with its
  // sign, so it clears the selection.
  if (TakingFromControls())
    value = static_cast<int>(SendMessageW(control, CB_GETCURSEL, 0, 0));
  else
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(static_cast<LONG_PTR>(value)), 0);
}

void DataExchange::ComboText(int id, std::u16string& value) {
  HWND control = Item(id);
  if (!control) return;
  if (TakingFromControls()) {
    // An editable combo box gives its edit text; a drop list has no edit, so its selected item is
    // read instead.
    if (!IsDropList(control)) {
      value = WindowText(control);
      return;
    }
    LRESULT selected = SendMessageW(control, CB_GETCURSEL, 0, 0);
    LRESULT length = selected == CB_ERR ? CB_ERR : SendMessageW(control, CB_GETLBTEXTLEN, selected, 0);
    if (length == CB_ERR || length < 0) {
      value.clear();
      return;
    }
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    LRESULT copied = SendMessageW(control, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
    // A failed or overlong copy gives an empty text.
    text.resize(copied > 0 && copied <= length ? static_cast<size_t>(copied) : 0);
    value = std::move(text);
    return;
  }
  // The empty text would select the first item (every text begins with it): it selects none.
  LRESULT found = CB_ERR;
  if (value.empty())
    SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  else
    found = SendMessageW(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.c_str()));
  // An empty value also clears an editable combo box's edit, since found stays CB_ERR.
  if (found == CB_ERR && !IsDropList(control)) SetWindowTextW(control, value.c_str());
}

}  // namespace ce::fw
