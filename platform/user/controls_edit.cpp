// Edit controls, single and multi-line: text and selection, typing with limits, digits-only
// and read-only boxes, stylus selection, lines and their scrolling with the vertical scroll
// bar, left/centre/right alignment, and EN_ notifications to the parent.
#include <algorithm>
#include <vector>

#include "ce/text.h"
#include "user/control_support.h"
#include "user/scrollbar.h"

namespace ce::user {
namespace {

constexpr size_t kDefaultLimit = 30000;
// Largest limit EM_LIMITTEXT sets: it is used both for a zero request and as the cap on larger
// ones.
constexpr size_t kMostLimit = 0x7FFFFFFE;
// Pixels kept free at the edges. TextAreaWidth takes it off both sides, VisibleLines takes it off
// the top, and painting and hit testing offset x by it.
constexpr int kMargin = 2;

// Per-window data reached through ControlState. anchor and caret are offsets into window.text in
// UTF-16 units. lines holds ascending line-start offsets, and LayOut always leaves lines[0] at 0.
struct EditState {
  size_t anchor = 0;  // where the selection started
  size_t caret = 0;   // where it ends, and where typing goes
  // Most characters the text may hold. ReplaceSelection, SetText and WM_CREATE cut to it, and
  // EM_LIMITTEXT changes it.
  size_t limit = kDefaultLimit;
  // Set by every edit through ReplaceSelection and cleared by SetText; EM_GETMODIFY and
  // EM_SETMODIFY read and write it.
  bool modified = false;
  bool focused = false;
  bool selecting = false;  // the stylus is down
  // Index into lines of the top visible line. ScrollToLine keeps it between 0 and the line count
  // less the visible lines.
  int first_line = 0;
  // Null until WM_SETFONT; it is passed unchanged to every measuring and drawing helper.
  HFONT font = nullptr;
  // Drawn in place of each character. Zero makes Shown leave the text unmasked even under
  // ES_PASSWORD.
  WCHAR password = u'*';
  // Line starts as laid out for the current text and width.
  std::vector<size_t> lines{0};
};

bool Multiline(const Window& window) { return window.style & ES_MULTILINE; }

// The selection is the span between anchor and caret in either order; e.g. anchor 7 and caret 3
// give the span 3 to 7.
size_t SelStart(const EditState& state) { return std::min(state.anchor, state.caret); }
size_t SelEnd(const EditState& state) { return std::max(state.anchor, state.caret); }

// Client width less both margins, e.g. 100 gives 96. It is held at 1 or more so wrapping and
// alignment always compare against a positive width.
int TextAreaWidth(const Window& window) {
  RECT client;
  GetClientRect(window.hwnd, &client);
  return std::max<int>(client.right - 2 * kMargin, 1);
}

// What the user sees of the text: the password character in its place.
std::u16string Shown(const Window& window, std::u16string_view text) {
  const EditState& state = *static_cast<const EditState*>(window.control.get());
  // Masking applies only to single-line boxes with ES_PASSWORD and a nonzero password character.
  // It gives one mask character per UTF-16 unit, so offsets into the shown string match offsets
  // into the text.
  if (!(window.style & ES_PASSWORD) || Multiline(window) || !state.password) return std::u16string(text);
  return std::u16string(text.size(), state.password);
}

// Lines break at CR LF; without ES_AUTOHSCROLL long lines also wrap at blanks (or anywhere
// when a word alone is too wide).
void LayOut(Window& window) {
  EditState& state = ControlState<EditState>(window);
  // Each layout restarts from one line at 0, so a single-line box always has exactly one line
  // whatever its text holds.
  state.lines.assign(1, 0);
  if (!Multiline(window)) return;
  const std::u16string& text = window.text;
  bool wrap = !(window.style & ES_AUTOHSCROLL);
  int width = TextAreaWidth(window);
  size_t start = 0;
  // The <= lets a text ending in CR LF get a final empty line whose start equals text.size().
  while (start <= text.size()) {
    size_t end = text.find(u"\r\n", start);
    size_t hard = end == std::u16string::npos ? text.size() : end;
    size_t line = start;
    // Pieces are peeled off while the rest of the hard line is too wide. CharacterAt gives a first
    // guess, the inner loop backs off until the piece fits, and at least one character is taken so
    // the loop always advances.
    while (wrap && line < hard && TextWidth(state.font, std::u16string_view(text).substr(line, hard - line)) > width) {
      size_t fit = CharacterAt(state.font, std::u16string_view(text).substr(line, hard - line), width);
      while (fit > 0 && TextWidth(state.font, std::u16string_view(text).substr(line, fit)) > width) --fit;
      fit = std::max<size_t>(fit, 1);
      // The break goes after the last blank at or before line+fit, which keeps the blank on the
      // earlier piece; e.g. "ab cd ef" from 0 with fit 4 finds the blank at 2, so the next piece
      // starts at 3. A blank at the line start itself is not used, and the piece is then cut at
      // fit.
      size_t blank = text.rfind(u' ', line + fit);
      size_t next = (blank != std::u16string::npos && blank > line && blank < line + fit + 1) ? blank + 1 : line + fit;
      // A break point at or past the hard end means the remainder already is this line's last
      // piece.
      if (next >= hard) break;
      state.lines.push_back(next);
      line = next;
    }
    if (end == std::u16string::npos) break;
    // The next line starts after both CR LF characters.
    start = end + 2;
    state.lines.push_back(start);
  }
}

int LineOf(const EditState& state, size_t position) {
  auto it = std::upper_bound(state.lines.begin(), state.lines.end(), position);
  return static_cast<int>(it - state.lines.begin()) - 1;
}

// The characters of a line, without its CR LF.
std::u16string_view LineText(const Window& window, int line) {
  const EditState& state = *static_cast<const EditState*>(window.control.get());
  size_t start = state.lines[line];
  // A line runs to the next line start, or to the end of the text for the last line. A wrapped
  // piece keeps its trailing blank; only CR LF is dropped.
  size_t end = line + 1 < static_cast<int>(state.lines.size()) ? state.lines[line + 1] : window.text.size();
  std::u16string_view text = std::u16string_view(window.text).substr(start, end - start);
  if (text.size() >= 2 && text.substr(text.size() - 2) == u"\r\n") text.remove_suffix(2);
  return text;
}

int VisibleLines(Window& window) {
  EditState& state = ControlState<EditState>(window);
  RECT client;
  GetClientRect(window.hwnd, &client);
  // Counts whole lines under the top margin, at least 1; e.g. a client 100 high with 16-pixel
  // lines gives (100-2)/16 = 6.
  return std::max(1, static_cast<int>((client.bottom - kMargin) / LineHeight(state.font)));
}

void UpdateScrollBar(Window& window) {
  // Only multi-line boxes with a vertical bar are touched. The range spans the line indices, the
  // page is the visible line count, and SIF_DISABLENOSCROLL disables the bar rather than hiding it
  // when everything fits.
  if (!Multiline(window) || !((window.style & WS_VSCROLL) || HasWindowScrollBar(window.hwnd, SB_VERT))) return;
  EditState& state = ControlState<EditState>(window);
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                  static_cast<int>(state.lines.size()) - 1, static_cast<UINT>(VisibleLines(window)), state.first_line, 0};
  SetScrollInfo(window.hwnd, SB_VERT, &info, TRUE);
}

void ScrollToLine(Window& window, int line) {
  EditState& state = ControlState<EditState>(window);
  // Last first line that still fills the view; e.g. 20 lines with 6 visible gives 14. When all
  // lines fit it is 0, so no scrolling happens.
  int most = std::max(0, static_cast<int>(state.lines.size()) - VisibleLines(window));
  line = std::clamp(line, 0, most);
  // Returning when nothing moves avoids a repaint and lets callers compare first_line before and
  // after to see whether a scroll took place.
  if (line == state.first_line) return;
  state.first_line = line;
  UpdateScrollBar(window);
  RequestRepaint(window.hwnd);
}

void ScrollCaretIntoView(Window& window) {
  EditState& state = ControlState<EditState>(window);
  if (!Multiline(window)) return;
  int line = LineOf(state, state.caret);
  if (line < state.first_line)
    ScrollToLine(window, line);
  else if (line >= state.first_line + VisibleLines(window))
    ScrollToLine(window, line - VisibleLines(window) + 1);
}

void Changed(Window& window) {
  // Layout has to come first, because the scroll bar and caret scrolling both read the new lines.
  LayOut(window);
  UpdateScrollBar(window);
  ScrollCaretIntoView(window);
  RequestRepaint(window.hwnd);
}

// Typing filters: digits only, upper or lower case, single-line boxes take no line breaks.
std::u16string Filter(const Window& window, std::u16string_view typed) {
  // Single-line boxes keep only what comes before the first CR or LF, and the case styles map each
  // character through towupper or towlower. ES_NUMBER is checked in Character, not here.
  std::u16string result;
  for (size_t i = 0; i < typed.size(); ++i) {
    WCHAR ch = typed[i];
    if (!Multiline(window) && (ch == u'\r' || ch == u'\n')) break;
    if (window.style & ES_UPPERCASE) ch = towupper(ch);
    if (window.style & ES_LOWERCASE) ch = towlower(ch);
    result.push_back(ch);
  }
  return result;
}

enum class Notification { Send, Quiet };

// Puts text in place of the selection, as much as the limit lets in.
void ReplaceSelection(Window& window, std::u16string_view with, Notification notify) {
  EditState& state = ControlState<EditState>(window);
  // Both ends are clamped in case the selection lies past a text that has since become shorter.
  size_t start = std::min(SelStart(state), window.text.size());
  size_t end = std::min(SelEnd(state), window.text.size());
  std::u16string insert = Filter(window, with);
  // Room is the limit less what stays after the selection is removed, or zero if that already
  // exceeds it; e.g. limit 10, text 8, selection 3 leaves 5, so room is 5.
  size_t room = state.limit - std::min(state.limit, window.text.size() - (end - start));
  bool cut = insert.size() > room;
  if (cut) {
    insert.resize(room);
    // Never split a line break.
    if (!insert.empty() && insert.back() == u'\r') insert.pop_back();
  }
  // With nothing to insert and nothing selected the text is unchanged, so no EN_UPDATE or
  // EN_CHANGE goes out; only EN_MAXTEXT does, if the limit refused the input.
  if (insert.empty() && start == end) {
    if (cut) NotifyParent(window.hwnd, EN_MAXTEXT);
    return;
  }
  window.text.replace(start, end - start, insert);
  // The selection collapses to just after the inserted text.
  state.anchor = state.caret = start + insert.size();
  state.modified = true;
  // The handle is kept apart because the parent may destroy the window while handling a
  // notification; IsWindow then stops any further work.
  HWND hwnd = window.hwnd;
  // With Notification::Quiet neither EN_UPDATE nor EN_CHANGE is sent, but EN_MAXTEXT still is when
  // the text was cut.
  if (notify == Notification::Send) NotifyParent(hwnd, EN_UPDATE);
  if (!IsWindow(hwnd)) return;
  Changed(window);
  if (notify == Notification::Send) NotifyParent(hwnd, EN_CHANGE);
  if (cut && IsWindow(hwnd)) NotifyParent(hwnd, EN_MAXTEXT);
}

void SetSelection(Window& window, size_t anchor, size_t caret) {
  EditState& state = ControlState<EditState>(window);
  // Both ends are clamped to the text length, and only the caret end is scrolled into view.
  state.anchor = std::min(anchor, window.text.size());
  state.caret = std::min(caret, window.text.size());
  ScrollCaretIntoView(window);
  RequestRepaint(window.hwnd);
}

// GetKeyState sets the high bit of its SHORT result while the key is down, so the value is
// negative.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// Keeps the caret off the middle of a CR LF.
size_t StepLeft(const Window& window, size_t at) {
  // Steps over a CR LF pair as a whole; e.g. in "a\r\nb" StepLeft goes from 3 to 1 and StepRight
  // from 1 to 3.
  if (at == 0) return 0;
  if (at >= 2 && window.text.compare(at - 2, 2, u"\r\n") == 0) return at - 2;
  return at - 1;
}
size_t StepRight(const Window& window, size_t at) {
  if (at >= window.text.size()) return window.text.size();
  if (window.text.compare(at, 2, u"\r\n") == 0) return at + 2;
  return at + 1;
}

size_t PositionInLine(Window& window, int line, int x) {
  // Turns a client x into a text offset. The margin and the alignment shift are taken off,
  // CharacterAt picks a character of the shown line, and the line start is added. Lines out of
  // range are clamped, and a negative shift counts as 0.
  EditState& state = ControlState<EditState>(window);
  line = std::clamp(line, 0, static_cast<int>(state.lines.size()) - 1);
  std::u16string_view text = LineText(window, line);
  int width = TextAreaWidth(window);
  int shift = 0;
  int text_width = TextWidth(state.font, Shown(window, text));
  if (window.style & ES_CENTER) shift = (width - text_width) / 2;
  if (window.style & ES_RIGHT) shift = width - text_width;
  return state.lines[line] + CharacterAt(state.font, Shown(window, text), x - kMargin - std::max(shift, 0));
}

int CaretX(Window& window, size_t position) {
  // Pixels from the line's start to position, measured on the shown text without margin or
  // alignment shift. A position on the line's CR LF is held at the end of its characters.
  EditState& state = ControlState<EditState>(window);
  int line = LineOf(state, position);
  std::u16string_view text = LineText(window, line);
  size_t in_line = std::min(position - state.lines[line], text.size());
  return TextWidth(state.font, Shown(window, text.substr(0, in_line)));
}

void MoveCaret(Window& window, size_t to) {
  EditState& state = ControlState<EditState>(window);
  // With Shift held the selection extends from the anchor; otherwise it collapses at the target.
  if (ShiftDown())
    SetSelection(window, state.anchor, to);
  else
    SetSelection(window, to, to);
}

void Key(Window& window, WPARAM key) {
  // Only navigation and Delete are handled here; Backspace and typing arrive through WM_CHAR.
  EditState& state = ControlState<EditState>(window);
  bool read_only = window.style & ES_READONLY;
  int line = LineOf(state, state.caret);
  switch (key) {
    case VK_LEFT:
      // Without Shift, Left on a selection collapses it to its start instead of moving, and Right
      // collapses it to its end.
      if (!ShiftDown() && state.anchor != state.caret) return MoveCaret(window, SelStart(state));
      return MoveCaret(window, StepLeft(window, state.caret));
    case VK_RIGHT:
      if (!ShiftDown() && state.anchor != state.caret) return MoveCaret(window, SelEnd(state));
      return MoveCaret(window, StepRight(window, state.caret));
    case VK_HOME:
      // In multi-line boxes Home and End use the caret's display line, so a wrapped piece counts
      // as a line of its own.
      return MoveCaret(window, Multiline(window) ? state.lines[line] : 0);
    case VK_END:
      return MoveCaret(window, Multiline(window) ? state.lines[line] + LineText(window, line).size() : window.text.size());
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!Multiline(window)) return;
      // Up and Down move one line and the page keys move one visible page. The target is clamped
      // to existing lines, and the column is kept through CaretX, with kMargin added back because
      // PositionInLine takes it off.
      int step = (key == VK_UP || key == VK_DOWN) ? 1 : VisibleLines(window);
      int target = (key == VK_UP || key == VK_PRIOR) ? line - step : line + step;
      if (target < 0 || target >= static_cast<int>(state.lines.size())) target = std::clamp(target, 0, static_cast<int>(state.lines.size()) - 1);
      return MoveCaret(window, PositionInLine(window, target, CaretX(window, state.caret) + kMargin));
    }
    case VK_DELETE:
      if (read_only) return;
      // With no selection, Delete first widens the selection one step right, which takes both
      // characters of a CR LF, and then removes it as a selection.
      if (state.anchor == state.caret) state.caret = StepRight(window, state.caret);
      ReplaceSelection(window, u"", Notification::Send);
      return;
    default:
      return;
  }
}

void Character(Window& window, WCHAR ch) {
  EditState& state = ControlState<EditState>(window);
  // Read-only boxes ignore every typed character, Backspace included.
  if (window.style & ES_READONLY) return;
  if (ch == VK_BACK) {
    if (state.anchor == state.caret) state.caret = StepLeft(window, state.caret);
    ReplaceSelection(window, u"", Notification::Send);
    return;
  }
  // Enter becomes CR LF in multi-line boxes and is dropped in single-line ones.
  if (ch == u'\r' || ch == u'\n') {
    if (Multiline(window)) ReplaceSelection(window, u"\r\n", Notification::Send);
    return;
  }
  if (ch == u'\t' && Multiline(window)) {
    ReplaceSelection(window, u"\t", Notification::Send);
    return;
  }
  // Any other control character is dropped, including Tab in single-line boxes.
  if (ch < 0x20) return;
  // Under ES_NUMBER anything outside 0 to 9 beeps and is refused. Only typed characters pass
  // through this check.
  if ((window.style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
    MessageBeep(0xFFFFFFFF);
    return;
  }
  ReplaceSelection(window, std::u16string(1, ch), Notification::Send);
}

size_t PositionAt(Window& window, POINT point) {
  EditState& state = ControlState<EditState>(window);
  if (!Multiline(window)) return PositionInLine(window, 0, point.x);
  int line = state.first_line + (point.y - kMargin) / LineHeight(state.font);
  return PositionInLine(window, line, point.x);
}

void StylusDown(Window& window, LPARAM lparam) {
  EditState& state = ControlState<EditState>(window);
  HWND hwnd = window.hwnd;
  // A tap takes focus before the selection is set.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  size_t at = PositionAt(window, PointOf(lparam));
  // A Shift-tap extends the selection from the old anchor; a plain tap puts both ends at the
  // tapped position.
  if (ShiftDown())
    SetSelection(window, state.anchor, at);
  else
    SetSelection(window, at, at);
  // Capture keeps moves reaching StylusMove while the stylus is outside the window, until
  // StylusUp.
  state.selecting = true;
  SetCapture(hwnd);
}

void StylusMove(Window& window, LPARAM lparam) {
  EditState& state = ControlState<EditState>(window);
  // Moves count only between StylusDown and StylusUp. The anchor stays where the stylus went down,
  // and only the caret follows.
  if (!state.selecting) return;
  SetSelection(window, state.anchor, PositionAt(window, PointOf(lparam)));
}

void StylusUp(Window& window) {
  EditState& state = ControlState<EditState>(window);
  if (!state.selecting) return;
  state.selecting = false;
  // Capture is released only if this window still holds it.
  if (GetCapture() == window.hwnd) ReleaseCapture();
}

LRESULT OnVScroll(Window& window, WPARAM wparam) {
  EditState& state = ControlState<EditState>(window);
  int page = VisibleLines(window);
  // EN_VSCROLL goes out only when first_line changed. ScrollToLine clamps every target, so
  // SB_BOTTOM's line count lands on the last full page.
  int before = state.first_line;
  switch (LOWORD(wparam)) {
    case SB_LINEUP: ScrollToLine(window, state.first_line - 1); break;
    case SB_LINEDOWN: ScrollToLine(window, state.first_line + 1); break;
    case SB_PAGEUP: ScrollToLine(window, state.first_line - page); break;
    case SB_PAGEDOWN: ScrollToLine(window, state.first_line + page); break;
    case SB_TOP: ScrollToLine(window, 0); break;
    case SB_BOTTOM: ScrollToLine(window, static_cast<int>(state.lines.size())); break;
    case SB_THUMBTRACK:
    // The thumb position is read from the high word as a signed short.
    case SB_THUMBPOSITION: ScrollToLine(window, static_cast<short>(HIWORD(wparam))); break;
    default: return 0;
  }
  if (before != state.first_line) NotifyParent(window.hwnd, EN_VSCROLL);
  return 0;
}

// EM_SCROLL answers TRUE in the high word and the lines moved in the low word.
LRESULT Scroll(Window& window, WPARAM code) {
  EditState& state = ControlState<EditState>(window);
  if (!Multiline(window) || code > SB_PAGEDOWN) return FALSE;
  int before = state.first_line;
  OnVScroll(window, code);
  return MAKELONG(static_cast<WORD>(state.first_line - before), TRUE);
}

LRESULT GetLine(Window& window, WPARAM line, LPARAM lparam) {
  EditState& state = ControlState<EditState>(window);
  auto* buffer = reinterpret_cast<LPWSTR>(lparam);
  if (!buffer) return 0;
  WORD room = *reinterpret_cast<WORD*>(buffer);
  int index = Multiline(window) ? static_cast<int>(line) : 0;
  if (index < 0 || index >= static_cast<int>(state.lines.size())) return 0;
  std::u16string_view text = LineText(window, index);
  // At most room characters are copied; e.g. room 4 and the line "hello" copy "hell" and return 4.
  size_t count = std::min<size_t>(text.size(), room);
  std::copy(text.begin(), text.begin() + static_cast<long>(count), buffer);
  return static_cast<LRESULT>(count);  // the line is not terminated
}

void Paint(Window& window, HDC dc) {
  EditState& state = ControlState<EditState>(window);
  RECT client;
  GetClientRect(window.hwnd, &client);
  // The background is cleared first. Lines are then drawn from first_line until a line's top
  // passes the client bottom.
  FillWhite(dc, client);
  int height = LineHeight(state.font);
  int width = TextAreaWidth(window);
  // The selection is drawn only while focused, or always under ES_NOHIDESEL.
  bool show_selection = state.focused || (window.style & ES_NOHIDESEL);
  size_t sel_start = SelStart(state), sel_end = SelEnd(state);
  Ink ink = (window.style & WS_DISABLED) ? Ink::Gray : Ink::Black;
  // Single-line text is centred vertically, e.g. client 24 high and 16-pixel lines give top 4.
  // Multi-line text starts at the top margin.
  int single_top = Multiline(window) ? kMargin : std::max(0, static_cast<int>(client.bottom - height) / 2);
  for (int line = state.first_line; line < static_cast<int>(state.lines.size()); ++line) {
    int top = single_top + (line - state.first_line) * height;
    if (top >= client.bottom) break;
    std::u16string_view raw = LineText(window, line);
    std::u16string text = Shown(window, raw);
    int text_width = TextWidth(state.font, text);
    int x = kMargin;
    // The alignment offset is never negative, so text wider than the area starts at the margin.
    if (window.style & ES_CENTER) x += std::max(0, (width - text_width) / 2);
    if (window.style & ES_RIGHT) x += std::max(0, width - text_width);
    RECT rect{x, top, client.right, top + height};
    DrawLabel(dc, state.font, text, rect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS, ink);
    size_t begin = state.lines[line], end = begin + raw.size();
    // A line is highlighted where the selection overlaps its begin to end span. from and to are
    // offsets within the line, measured on the shown text so masked widths match.
    if (show_selection && sel_start < sel_end && sel_end > begin && sel_start <= end) {
      size_t from = std::max(sel_start, begin) - begin, to = std::min(sel_end, end) - begin;
      int left = x + TextWidth(state.font, std::u16string_view(text).substr(0, from));
      int right = x + TextWidth(state.font, std::u16string_view(text).substr(0, to));
      if (sel_end > end && Multiline(window)) right += 3;  // the line break is selected too
      InvertArea(dc, {left, top, right, top + height});
    }
    // The caret is drawn only with focus and no selection, as a one-pixel bar on the caret's line.
    if (state.focused && sel_start == sel_end && LineOf(state, state.caret) == line) {
      int caret = x + CaretX(window, state.caret);
      FillBlack(dc, {caret, top, caret + 1, top + height});
    }
  }
}

LRESULT SetText(Window& window, WPARAM wparam, LPARAM lparam) {
  EditState& state = ControlState<EditState>(window);
  HWND hwnd = window.hwnd;
  DefWindowProcW(hwnd, WM_SETTEXT, wparam, lparam);
  // After the default handling the text is cut to the limit. The selection, scroll position and
  // modified flag are then reset, and EN_UPDATE and EN_CHANGE bracket the relayout as in
  // ReplaceSelection.
  if (window.text.size() > state.limit) window.text.resize(state.limit);
  state.anchor = state.caret = 0;
  state.first_line = 0;
  state.modified = false;
  NotifyParent(hwnd, EN_UPDATE);
  if (!IsWindow(hwnd)) return TRUE;
  Changed(window);
  NotifyParent(hwnd, EN_CHANGE);
  return TRUE;
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto window = FindWindowObject(hwnd);
  // A handle with no window object answers 0 to every message.
  if (!window) return 0;
  EditState& state = ControlState<EditState>(*window);
  switch (message) {
    case WM_CREATE:
      // The initial text is cut to the default limit and laid out once.
      if (window->text.size() > state.limit) window->text.resize(state.limit);
      Changed(*window);
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Multi-line boxes with ES_WANTRETURN also ask for all keys, so Enter reaches the box
      // instead of the dialog.
      if (Multiline(*window) && (window->style & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT:
      return SetText(*window, wparam, lparam);
    case WM_CHAR:
      Character(*window, static_cast<WCHAR>(wparam));
      return 0;
    case WM_KEYDOWN:
      Key(*window, wparam);
      return 0;
    case EM_GETSEL: {
      // The full offsets go through the pointers. The return value packs both, each clamped to
      // 0xFFFF.
      DWORD start = static_cast<DWORD>(SelStart(state)), end = static_cast<DWORD>(SelEnd(state));
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = start;
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = end;
      return MAKELONG(std::min<DWORD>(start, 0xFFFF), std::min<DWORD>(end, 0xFFFF));
    }
    case EM_SETSEL: {
      // -1 as the start removes the selection; a negative end reaches the end of the text.
      if (static_cast<int>(wparam) == -1) {
        SetSelection(*window, state.caret, state.caret);
        return 0;
      }
      // Negative values mean the end of the text; others are held to the text length.
      auto clamp = [&](int v) { return v < 0 ? window->text.size() : std::min<size_t>(v, window->text.size()); };
      SetSelection(*window, clamp(static_cast<int>(wparam)), clamp(static_cast<int>(lparam)));
      return 0;
    }
    case EM_REPLACESEL: {
      auto* text = reinterpret_cast<LPCWSTR>(lparam);
      // A null or resource-id pointer replaces the selection with nothing, which deletes it.
      ReplaceSelection(*window, (text && !IS_INTRESOURCE(text)) ? ToU16(text) : std::u16string(), Notification::Send);
      return 0;
    }
    case EM_LIMITTEXT:
      // Zero means the largest limit. Lowering the limit leaves longer text as it is; only later
      // edits are held to it.
      state.limit = wparam ? std::min<size_t>(wparam, kMostLimit) : kMostLimit;
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(state.limit);
    case EM_GETMODIFY:
      return state.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      state.modified = wparam != 0;
      return 0;
    case EM_SETREADONLY:
      // Only the style bit changes; Key, Character and WM_CLEAR check it.
      window->style = wparam ? (window->style | ES_READONLY) : (window->style & ~ES_READONLY);
      RequestRepaint(hwnd);
      return TRUE;
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(state.lines.size());
    case EM_LINEINDEX: {
      // -1 means the caret's line, and lines out of range answer -1.
      int line = static_cast<int>(wparam) == -1 ? LineOf(state, state.caret) : static_cast<int>(wparam);
      if (line < 0 || line >= static_cast<int>(state.lines.size())) return -1;
      return static_cast<LRESULT>(state.lines[line]);
    }
    case EM_LINEFROMCHAR: {
      // Positions past the end are clamped; -1 means the caret.
      size_t at = static_cast<int>(wparam) == -1 ? state.caret : std::min<size_t>(wparam, window->text.size());
      return LineOf(state, at);
    }
    case EM_LINELENGTH: {
      // The length leaves out CR LF; a position past the text answers 0.
      if (static_cast<int>(wparam) == -1) return static_cast<LRESULT>(LineText(*window, LineOf(state, state.caret)).size());
      if (wparam > window->text.size()) return 0;
      return static_cast<LRESULT>(LineText(*window, LineOf(state, wparam)).size());
    }
    case EM_GETLINE:
      return GetLine(*window, wparam, lparam);
    case EM_GETFIRSTVISIBLELINE:
      return Multiline(*window) ? state.first_line : 0;
    case EM_LINESCROLL:
      if (!Multiline(*window)) return FALSE;
      // Only lparam is used, as the number of lines to scroll vertically.
      ScrollToLine(*window, state.first_line + static_cast<int>(lparam));
      return TRUE;
    case EM_SCROLL:
      return Scroll(*window, wparam);
    case EM_SCROLLCARET:
      ScrollCaretIntoView(*window);
      return TRUE;
    case EM_SETPASSWORDCHAR:
      // A zero character also clears ES_PASSWORD.
      state.password = static_cast<WCHAR>(wparam);
      window->style = wparam ? (window->style | ES_PASSWORD) : (window->style & ~ES_PASSWORD);
      RequestRepaint(hwnd);
      return 0;
    case EM_GETPASSWORDCHAR:
      return (window->style & ES_PASSWORD) ? state.password : 0;
    case EM_CANUNDO:
      return FALSE;
    case WM_VSCROLL:
      return Multiline(*window) ? OnVScroll(*window, wparam) : 0;
    case WM_SIZE:
      // Wrapping and the visible line count depend on the client size, so a resize lays the text
      // out again.
      Changed(*window);
      return 0;
    case WM_SETFOCUS:
      state.focused = true;
      RequestRepaint(hwnd);
      NotifyParent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      state.focused = false;
      RequestRepaint(hwnd);
      NotifyParent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      StylusDown(*window, lparam);
      return 0;
    case WM_MOUSEMOVE:
      StylusMove(*window, lparam);
      return 0;
    case WM_LBUTTONUP:
      StylusUp(*window);
      return 0;
    case WM_SETFONT:
      // Line breaks and line height depend on the font, so the text is laid out again.
      state.font = reinterpret_cast<HFONT>(wparam);
      Changed(*window);
      return 0;
    case WM_CLEAR:
      if (!(window->style & ES_READONLY)) ReplaceSelection(*window, u"", Notification::Send);
      return 0;
    default:
      // Other messages, painting among them, go to DefControlProc, which draws through the Paint
      // callback.
      return DefControlProc(hwnd, message, wparam, lparam, state.font,
                            [&](HDC dc) { Paint(*window, dc); });
  }
}

}  // namespace

void RegisterEditClass() {
  WNDCLASSW wc{};
  // CS_DBLCLKS delivers double taps as WM_LBUTTONDBLCLK, which EditProc treats as a plain tap.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = EditProc;
  wc.lpszClassName = u"EDIT";
  (void)AddBuiltInClass(wc, 0x0081);
}

}  // namespace ce::user
