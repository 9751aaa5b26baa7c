/*
 * Paints the shell's taskbar and menu bar by hand with GDI. CurrentTaskbarLook takes a snapshot of
 * the shell state and the taskbar window into a TaskbarLook, and PaintTaskbar draws only from that
 * snapshot. It paints the background, the start flag, the notify icons, the done button, and last
 * the title in the room left over. PaintMenuBar lets the toolbar paint its buttons first and then
 * adds a top line and the input-panel button. Font selects a bold or normal Tahoma into a DC for
 * one scope.
 */
#include "aygshell/bar_painting.h"

#include "commctrl/toolbar.h"

#include <algorithm>

namespace ce::aygshell {
namespace {

constexpr COLORREF kTaskbarColour = RGB(16, 52, 132);
constexpr COLORREF kTitleColour = RGB(255, 255, 255);
constexpr COLORREF kDisabledTitleColour = RGB(150, 160, 190);
constexpr COLORREF kMenuBarLine = RGB(128, 128, 128);
// Width of the input-panel button, which sits at the menu bar's right edge.
constexpr int kSipButtonWidth = 26;

// Selects the font on construction. On destruction it selects the old font back before deleting,
// because a font still selected into a DC must not be deleted. It cannot be copied, so nothing is
// deleted twice.
class Font {
 public:
  Font(HDC dc, LONG weight) : dc_(dc) {
    LOGFONTW lf{};
    // A negative height asks GDI for a character height of 11 pixels.
    lf.lfHeight = -11;
    lf.lfWeight = weight;
    const char16_t face[] = u"Tahoma";
    // The copy includes the terminator.
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    font_ = CreateFontIndirectW(&lf);
    // If creation fails, nothing is selected and the DC keeps its current font.
    old_ = font_ ? SelectObject(dc, font_) : nullptr;
  }
  ~Font() {
    if (old_) SelectObject(dc_, old_);
    if (font_) DeleteObject(font_);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

 private:
  HDC dc_;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// A new brush is made and freed on each call.
void Fill(HDC dc, RECT r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Transparent so the fill behind shows through. The text is one line, centred vertically, and
// DT_NOPREFIX draws '&' as written.
void Text(HDC dc, const std::u16string& text, RECT r, COLORREF colour, UINT format) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// The Start icon: the four panes of a flag.
void PaintStartIcon(HDC dc) {
  const COLORREF panes[] = {RGB(232, 56, 32), RGB(64, 176, 64), RGB(48, 112, 232), RGB(248, 200, 32)};
  for (int i = 0; i < 4; ++i) {
    // A 2x2 grid of 7-pixel squares at an 8-pixel pitch, with a 1-pixel gap; i = 3 gives x 14 and
    // y 13.
    int x = 6 + (i % 2) * 8;
    int y = 5 + (i / 2) * 8;
    Fill(dc, RECT{x, y, x + 7, y + 7}, panes[i]);
  }
}

void PaintDoneButton(HDC dc, DoneButton button, bool pressed) {
  RECT r = DoneButtonRect();
  // Pressed, the button shows its colours the other way round.
  if (pressed) Fill(dc, r, RGB(255, 255, 255));
  HBRUSH brush = CreateSolidBrush(pressed ? kTaskbarColour : RGB(255, 255, 255));
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  // The ellipse is inset 2 pixels at the sides and 3 at the top and bottom, so the bar colour, or
  // white when pressed, shows around it.
  Ellipse(dc, r.left + 2, r.top + 3, r.right - 2, r.bottom - 3);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(brush);
  // Created after the ellipse so the label alone uses the bold font; the old font comes back when
  // the function returns.
  Font font(dc, FW_BOLD);
  Text(dc, button == DoneButton::Ok ? u"ok" : u"X", r, pressed ? RGB(255, 255, 255) : kTaskbarColour, DT_CENTER);
}

// The input panel's button: a small keyboard.
void PaintSipButton(HDC dc, RECT r) {
  // Two rows of 2-pixel keys at a 3-pixel pitch, 5 pixels apart. The loop condition keeps every
  // key at least a pixel inside the keyboard's right edge.
  RECT keyboard{r.left + 4, r.top + 7, r.right - 4, r.bottom - 7};
  Fill(dc, keyboard, RGB(64, 64, 64));
  for (int row = 0; row < 2; ++row)
    for (int x = keyboard.left + 2; x + 2 <= keyboard.right - 1; x += 3)
      Fill(dc, RECT{x, keyboard.top + 2 + row * 5, x + 2, keyboard.top + 4 + row * 5}, RGB(255, 255, 255));
}

}  // namespace

TaskbarLook CurrentTaskbarLook() {
  TaskbarLook look;
  const ShellState& state = State();
  if (state.taskbar) {
    WCHAR title[256] = {};
    // At most 255 characters are read. Without a taskbar window the title stays empty and enabled
    // keeps its default.
    GetWindowTextW(state.taskbar, title, 256);
    look.title = title;
    look.enabled = IsWindowEnabled(state.taskbar) != FALSE;
  }
  look.start_icon = state.start_icon_shown;
  look.done = ShownDoneButton();
  look.done_pressed = state.done_pressed;
  for (const NotifyIcon& icon : state.icons) look.icons.push_back(icon.icon);
  return look;
}

void PaintTaskbar(HDC dc, const TaskbarLook& look) {
  Fill(dc, RECT{0, 0, kTaskbarWidth, SH_TASKBAR_HEIGHT}, kTaskbarColour);
  if (look.start_icon) PaintStartIcon(dc);

  // The title may run up to the done button, or to the full width without one. Each placed icon
  // moves this edge to its own left, so the last placed icon bounds the title.
  int title_right = look.done == DoneButton::None ? kTaskbarWidth : DoneButtonRect().left;
  for (size_t i = 0; i < look.icons.size(); ++i) {
    std::optional<RECT> place = NotifyIconRect(i);
    // Icons past the last place NotifyIconRect offers are not drawn.
    if (!place) break;
    title_right = place->left;
    // A null icon, or one DrawIconEx fails to draw, shows as a white square instead.
    if (!look.icons[i] ||
        !DrawIconEx(dc, place->left + 2, place->top + 5, look.icons[i], 16, 16, 0, nullptr, DI_NORMAL))
      Fill(dc, RECT{place->left + 4, place->top + 7, place->right - 4, place->bottom - 7}, kTitleColour);
  }
  if (look.done != DoneButton::None) PaintDoneButton(dc, look.done, look.done_pressed);

  // The title is drawn last, starting after the start icon's width even when the icon is hidden,
  // and ends with an ellipsis when it doesn't fit.
  Font font(dc, FW_BOLD);
  Text(dc, look.title, RECT{kStartIconWidth + 2, 0, title_right - 2, SH_TASKBAR_HEIGHT},
       look.enabled ? kTitleColour : kDisabledTitleColour, DT_LEFT | DT_END_ELLIPSIS);
}

void PaintMenuBar(HDC dc, HWND window, const MenuBar& bar) {
  // The toolbar paints first, so the grey line and the input-panel button are drawn over it.
  commctrl::PaintToolbar(window, dc);
  Fill(dc, RECT{0, 0, kTaskbarWidth, 1}, kMenuBarLine);
  // Shown only when both the bar and the shell state want it.
  if (bar.sip_button_shown && State().sip_button_shown)
    PaintSipButton(dc, RECT{kTaskbarWidth - kSipButtonWidth, 0, kTaskbarWidth, SH_MENUBAR_HEIGHT});
}

}  // namespace ce::aygshell
