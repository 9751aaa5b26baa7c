// A small combo box of the tests' own, answering the messages the data exchange sends: a
// list of items, a selection, and for an editable one a text of its own. The tests see
// through it exactly what the exchange asks of a combo box; the window system's own combo
// box is exercised beside it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ce/user.h"
#include "ce/text.h"
#include "ce/user.h"

namespace ce::fw::testing {

inline constexpr char16_t kFakeComboClass[] = u"TESTCOMBO";
inline constexpr UINT kComboAddString = 0x0143;

// Per-window state: the items in the order they were added, and the selected index, where -1 means
// no selection.
struct FakeCombo {
  std::vector<std::u16string> items;
  int selected = -1;
};

// Keyed by window handle, so several fake combos can exist at once. A window's entry is made by
// the first message it receives and is erased on WM_NCDESTROY.
inline std::map<HWND, FakeCombo>& FakeCombos() {
  static std::map<HWND, FakeCombo> combos;
  return combos;
}

// Case-insensitive prefix test for CB_SELECTSTRING. For example, "ta" matches "Tahoma". An empty
// prefix matches every item, so it selects the first one.
inline bool StartsWithNoCase(const std::u16string& item, const std::u16string& prefix) {
  if (prefix.size() > item.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (towlower(item[i]) != towlower(prefix[i])) return false;
  return true;
}

inline LRESULT CALLBACK FakeComboProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // operator[] makes an empty entry for a window the first time it is seen, including for its
  // creation messages.
  FakeCombo& combo = FakeCombos()[hwnd];
  // Only the drop-down-list style keeps no text of its own. Every other style copies the selected
  // item into the window text through the default handling, so GetWindowText reads it back.
  bool drop_list = (GetWindowLongW(hwnd, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST;
  auto select = [&](int index) {
    combo.selected = index;
    if (!drop_list)
      DefWindowProcW(hwnd, WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(index >= 0 ? combo.items[static_cast<size_t>(index)].c_str() : u""));
  };
  switch (message) {
    case kComboAddString:
      combo.items.emplace_back(reinterpret_cast<const char16_t*>(lparam));
      // Returns the new item's index, so the third item added returns 2.
      return static_cast<LRESULT>(combo.items.size() - 1);
    case CB_GETCURSEL:
      return combo.selected;
    case CB_SETCURSEL: {
      // The cast through LONG_PTR turns a WPARAM of -1 back into -1. Any index out of range clears
      // the selection, and the text too, before returning CB_ERR.
      int index = static_cast<int>(static_cast<LONG_PTR>(wparam));
      if (index < 0 || index >= static_cast<int>(combo.items.size())) {
        select(-1);
        return CB_ERR;
      }
      select(index);
      return index;
    }
    case CB_SELECTSTRING: {
      std::u16string prefix(reinterpret_cast<const char16_t*>(lparam));
      // Items are tried in insertion order, and the first match is selected.
      for (size_t i = 0; i < combo.items.size(); ++i)
        if (StartsWithNoCase(combo.items[i], prefix)) {
          select(static_cast<int>(i));
          return static_cast<LRESULT>(i);
        }
      return CB_ERR;
    }
    case CB_GETLBTEXTLEN:
      // The comparison is unsigned, so a negative index passed as WPARAM becomes huge and is
      // rejected here.
      if (wparam >= combo.items.size()) return CB_ERR;
      return static_cast<LRESULT>(combo.items[wparam].size());
    case CB_GETLBTEXT: {
      if (wparam >= combo.items.size()) return CB_ERR;
      const std::u16string& item = combo.items[wparam];
      // The caller's buffer must hold the item plus a terminator. The return value counts
      // characters without the terminator.
      std::copy(item.begin(), item.end(), reinterpret_cast<char16_t*>(lparam));
      reinterpret_cast<char16_t*>(lparam)[item.size()] = 0;
      return static_cast<LRESULT>(item.size());
    }
    case WM_NCDESTROY:
      FakeCombos().erase(hwnd);
      // Falls through to the default handling after the entry is gone.
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

inline void RegisterFakeComboClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = FakeComboProc;
  wc.lpszClassName = kFakeComboClass;
  RegisterClassW(&wc);
}

inline void FillCombo(HWND combo, std::initializer_list<const char16_t*> items) {
  // Items are added in list order, so the i-th pointer becomes index i.
  for (const char16_t* item : items) SendMessageW(combo, kComboAddString, 0, reinterpret_cast<LPARAM>(item));
}

}  // namespace ce::fw::testing
