// Single-line edit controls as the dialog manager needs them: text, selection, typing,
// limits and their notifications. Drawing and multi-line layout come with the screen.
#include <algorithm>

#include "user/controls.h"

namespace ce::user {
namespace {

// sel_end is the caret and sel_start the anchor, and the two may be in either order. limit caps
// the text length in characters.
struct EditState {
  size_t sel_start = 0;
  size_t sel_end = 0;
  size_t limit = 30000;
  bool modified = false;
};

// Created on first use, so the first message a control gets sets up its state. window.control is
// taken as holding an EditState.
EditState& StateOf(Window& window) {
  if (!window.control) window.control = std::make_shared<EditState>();
  return *static_cast<EditState*>(window.control.get());
}

// Sends WM_COMMAND to the parent with the control ID in the low word and the code in the high
// word. A control without a parent notifies nobody.
void Notify(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessageW(parent, WM_COMMAND, MAKELONG(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

void ReplaceSelection(Window& window, std::u16string_view with, bool notify) {
  EditState& state = StateOf(window);
  // Both ends are ordered and clamped to the text, so positions left over after the text shrank
  // still index inside it.
  size_t start = std::min(std::min(state.sel_start, state.sel_end), window.text.size());
  size_t end = std::min(std::max(state.sel_start, state.sel_end), window.text.size());
  // room is what the limit leaves once the selection is gone. With limit 5, text "abcd" and an
  // empty selection, room is 5 - 4 = 1, so inserting "xy" keeps "x" and sends EN_MAXTEXT.
  size_t room = state.limit - std::min(state.limit, window.text.size() - (end - start));
  std::u16string insert(with.substr(0, std::min(with.size(), room)));
  window.text.replace(start, end - start, insert);
  // The caret lands after the inserted text, with no selection.
  state.sel_start = state.sel_end = start + insert.size();
  state.modified = true;
  HWND hwnd = window.hwnd;
  if (notify) {
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
  }
  // EN_MAXTEXT goes out even when notify is false.
  if (insert.size() < with.size()) Notify(hwnd, EN_MAXTEXT);
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto window = FindWindowObject(hwnd);
  if (!window) return 0;
  EditState& state = StateOf(*window);
  switch (message) {
    case WM_GETDLGCODE: {
      // Asks for characters and arrows, so the dialog manager leaves those to the control. Tab
      // still moves focus because DLGC_WANTTAB is absent; only a multi-line ES_WANTRETURN control
      // asks for all keys.
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if ((window->style & ES_MULTILINE) && (window->style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT: {
      // The default procedure stores the text. It is then cut to the limit, the caret goes to 0
      // and the modified flag clears, and EN_UPDATE and EN_CHANGE are sent on every set.
      DefWindowProcW(hwnd, message, wparam, lparam);
      if (window->text.size() > state.limit) window->text.resize(state.limit);
      state.sel_start = state.sel_end = 0;
      state.modified = false;
      Notify(hwnd, EN_UPDATE);
      Notify(hwnd, EN_CHANGE);
      return TRUE;
    }
    case WM_CHAR: {
      if (window->style & ES_READONLY) return 0;
      WCHAR ch = static_cast<WCHAR>(wparam);
      // Backspace widens an empty selection one character left and deletes it. At position 0
      // nothing is removed, yet ReplaceSelection still runs.
      if (ch == 8) {
        if (state.sel_start == state.sel_end && state.sel_start > 0) --state.sel_start;
        ReplaceSelection(*window, u"", true);
        return 0;
      }
      // Other control characters, Tab and Enter among them, are dropped; ES_NUMBER then lets only
      // 0 through 9 in.
      if (ch < 0x20) return 0;
      if ((window->style & ES_NUMBER) && (ch < u'0' || ch > u'9')) return 0;
      if (window->style & ES_UPPERCASE) ch = FoldCase(std::u16string(1, ch))[0];
      ReplaceSelection(*window, std::u16string(1, ch), true);
      return 0;
    }
    case WM_KEYDOWN:
      // Left and Right move the caret one step and collapse any selection onto it, and Home and
      // End go to either end. Moving sends no notification.
      if (wparam == VK_LEFT && state.sel_end > 0) state.sel_start = --state.sel_end;
      if (wparam == VK_RIGHT && state.sel_end < window->text.size()) state.sel_start = ++state.sel_end;
      if (wparam == VK_HOME) state.sel_start = state.sel_end = 0;
      if (wparam == VK_END) state.sel_start = state.sel_end = window->text.size();
      if (wparam == VK_DELETE && !(window->style & ES_READONLY)) {
        // Delete widens an empty selection one character right. At the end of the text nothing is
        // removed.
        if (state.sel_start == state.sel_end) state.sel_end = std::min(state.sel_end + 1, window->text.size());
        ReplaceSelection(*window, u"", true);
      }
      return 0;
    case EM_GETSEL: {
      // Reports the ordered selection with full values through the pointers, but both are clipped
      // to 0xFFFF in the packed result, so 3..70000 returns low 3 and high 0xFFFF.
      DWORD start = static_cast<DWORD>(std::min(state.sel_start, state.sel_end));
      DWORD end = static_cast<DWORD>(std::max(state.sel_start, state.sel_end));
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = start;
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = end;
      return MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL: {
      auto clamp = [&](LPARAM v) {
        return (v < 0) ? window->text.size() : std::min(static_cast<size_t>(v), window->text.size());
      };
      // A start of -1 collapses the selection to the caret. Otherwise negative positions mean the
      // end of the text, and larger ones clamp to it.
      if (static_cast<int>(wparam) == -1) {
        state.sel_start = state.sel_end;
        return 0;
      }
      state.sel_start = clamp(static_cast<int>(wparam));
      state.sel_end = clamp(static_cast<int>(lparam));
      return 0;
    }
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<LPCWSTR>(lparam);
      ReplaceSelection(*window, ToU16(text), true);
      return 0;
    }
    case EM_LIMITTEXT:
      // Zero means the largest limit. A new limit does not cut text already present; it applies
      // from the next insertion or WM_SETTEXT.
      state.limit = wparam ? static_cast<size_t>(wparam) : 0x7FFFFFFE;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state.limit);
    case EM_GETMODIFY:
      return state.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      state.modified = wparam != 0;
      return 0;
    case EM_SETREADONLY:
      if (wparam)
        window->style |= ES_READONLY;
      else
        window->style &= ~ES_READONLY;
      return TRUE;
    case EM_GETLINECOUNT:
      // Lines are counted by '\n' characters, so empty text counts as one line.
      return 1 + static_cast<LRESULT>(std::count(window->text.begin(), window->text.end(), u'\n'));
    case WM_SETFOCUS:
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    // A tap only takes the focus; the caret does not move to the tapped point.
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

void RegisterEditClass() {
  WNDCLASSW wc{};
  // CS_DBLCLKS lets a second tap arrive as WM_LBUTTONDBLCLK. The class name matches what
  // ControlClassOfAtom gives for atom 0x0081.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = EditProc;
  wc.lpszClassName = u"EDIT";
  (void)AddBuiltInClass(wc, 0);
}

}  // namespace ce::user
