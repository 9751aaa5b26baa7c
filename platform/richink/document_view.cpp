/*
 * Keeps a document in per-window state, lays it out lazily at the client width and paints only the
 * laid-out lines that the scroll offset brings into the window. EnsureLayout is the gate on every
 * path: Paint, ScrollTo, size and style changes and ShowDocument all call it. It lays out again
 * only when nothing is laid out yet or the client width has changed. UpdateScrollBar clamps the
 * scroll offset against the layout height, so a layout must exist before the offset is trusted.
 * ShowDocument replaces the document, returns to the top and mirrors the document's plain text
 * into the window text.
 */
#include "richink/document_view.h"

#include <algorithm>
#include <memory>

#include "richink/document_fonts.h"
#include "richink/document_layout.h"
#include "richink/document_reader.h"
#include "user/control_support.h"

namespace ce::richink {
namespace {

// Reached through user::StateOf; a window without this state is handed to DefWindowProcW
// unchanged.
struct ViewState {
  Document document;
  std::unique_ptr<DocumentFonts> fonts;
  DocumentLayout layout;
  // False until the first layout and again after ShowDocument; together with layout.width it
  // decides whether EnsureLayout must lay out again.
  bool laid_out = false;
  int scroll = 0;  // pixels of the document above the window
};

RECT ClientOf(HWND view) {
  RECT client{};
  GetClientRect(view, &client);
  return client;
}

// Layout height minus client height, never below zero: a 300-pixel document in a 500-pixel window
// gives 0, so it cannot scroll.
int MostScroll(const ViewState& state, const RECT& client) { return std::max(0, state.layout.height - client.bottom); }

void UpdateScrollBar(HWND view, ViewState& state) {
  const RECT client = ClientOf(view);
  // Clamped even when the window has no scroll bar, so keyboard scrolling still stays inside the
  // document.
  state.scroll = std::clamp(state.scroll, 0, MostScroll(state, client));
  if (!(GetWindowLongW(view, GWL_STYLE) & WS_VSCROLL)) return;
  // Range 0..height-1 with a page of the client height; SIF_DISABLENOSCROLL keeps the bar visible
  // but disabled when everything fits.
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0,
                  std::max(state.layout.height - 1, 0), static_cast<UINT>(std::max<LONG>(client.bottom, 0)),
                  state.scroll, 0};
  SetScrollInfo(view, SB_VERT, &info, TRUE);
}

// Lays the document out again when the window's width is not the one it was laid out at.
void EnsureLayout(HWND view, ViewState& state) {
  const RECT client = ClientOf(view);
  if (state.laid_out && state.layout.width == client.right) return;
  // A memory DC compatible with the screen supplies the vertical DPI that the fonts and the layout
  // are measured at.
  HDC dc = CreateCompatibleDC(nullptr);
  const int pixels_per_inch = GetDeviceCaps(dc, LOGPIXELSY);
  // Fonts are made once, at the DPI of the first layout, and reused by every later layout.
  if (!state.fonts) state.fonts = std::make_unique<DocumentFonts>(pixels_per_inch);
  state.layout = LayOutDocument(dc, state.document, client.right, pixels_per_inch, *state.fonts);
  DeleteDC(dc);
  state.laid_out = true;
  UpdateScrollBar(view, state);
}

void Paint(HWND view, ViewState& state, HDC dc) {
  EnsureLayout(view, state);
  const RECT client = ClientOf(view);
  user::FillWhite(dc, client);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  const std::vector<LaidOutLine>& lines = state.layout.lines;
  // Lines are in top order, so a binary search finds the first line whose bottom lies below the
  // offset: with 20-pixel lines and a scroll of 50, the line at top 40 comes first, partly above
  // the window.
  auto line = std::lower_bound(lines.begin(), lines.end(), state.scroll,
                               [](const LaidOutLine& l, int y) { return l.top + l.height <= y; });
  // Stops at the first line that starts at or below the window's bottom edge.
  for (; line != lines.end() && line->top - state.scroll < client.bottom; ++line) {
    const int top = line->top - state.scroll;
    for (const PlacedText& piece : line->pieces) {
      // Each piece selects its own font; the original font is put back after the loop so the DC is
      // left as it was found.
      SelectObject(dc, piece.font);
      SetTextColor(dc, piece.color);
      TextOutW(dc, piece.x, top + piece.top, piece.text.data(), static_cast<int>(piece.text.size()));
    }
  }
  SelectObject(dc, old_font);
}

void ScrollTo(HWND view, ViewState& state, int position) {
  EnsureLayout(view, state);
  const int before = state.scroll;
  // The position may be out of range; UpdateScrollBar clamps it, and only a real change triggers a
  // repaint.
  state.scroll = position;
  UpdateScrollBar(view, state);
  if (state.scroll != before) user::RequestRepaint(view);
}

LRESULT OnVScroll(HWND view, ViewState& state, WPARAM code) {
  const RECT client = ClientOf(view);
  const int line = 16;
  // A page is the window height less one line, which leaves a line of overlap, but it is at least
  // one line in a tiny window.
  const int page = std::max<int>(client.bottom - line, line);
  switch (LOWORD(code)) {
    case SB_TOP: ScrollTo(view, state, 0); break;
    case SB_BOTTOM: ScrollTo(view, state, MostScroll(state, client)); break;
    case SB_LINEUP: ScrollTo(view, state, state.scroll - line); break;
    case SB_LINEDOWN: ScrollTo(view, state, state.scroll + line); break;
    case SB_PAGEUP: ScrollTo(view, state, state.scroll - page); break;
    case SB_PAGEDOWN: ScrollTo(view, state, state.scroll + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // SIF_TRACKPOS supplies the full 32-bit drag position instead of the 16-bit one carried in
      // the message.
      SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      if (GetScrollInfo(view, SB_VERT, &info)) ScrollTo(view, state, info.nTrackPos);
      break;
    }
    default: break;
  }
  return 0;
}

LRESULT CALLBACK DocumentViewProc(HWND view, UINT message, WPARAM wparam, LPARAM lparam) {
  auto state = user::StateOf<ViewState>(view);
  if (!state) return DefWindowProcW(view, message, wparam, lparam);
  switch (message) {
    case WM_SIZE:
    case WM_STYLECHANGED:
      EnsureLayout(view, *state);
      UpdateScrollBar(view, *state);  // a taller window has less to scroll
      user::RequestRepaint(view);
      return message == WM_SIZE ? 0 : DefWindowProcW(view, message, wparam, lparam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
      user::PaintMessage(view, message, wparam, [&](HDC dc) { Paint(view, *state, dc); });
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the painting fills the whole window
    case WM_VSCROLL:
      return OnVScroll(view, *state, wparam);
    case WM_KEYDOWN:
      switch (wparam) {
        case VK_UP: return OnVScroll(view, *state, SB_LINEUP);
        case VK_DOWN: return OnVScroll(view, *state, SB_LINEDOWN);
        case VK_PRIOR: return OnVScroll(view, *state, SB_PAGEUP);
        case VK_NEXT: return OnVScroll(view, *state, SB_PAGEDOWN);
        case VK_HOME: return OnVScroll(view, *state, SB_TOP);
        case VK_END: return OnVScroll(view, *state, SB_BOTTOM);
        default: return DefWindowProcW(view, message, wparam, lparam);
      }
    case WM_SETTEXT: {
      // Text set from outside is shown as a plain-text document.
      std::u16string text;
      // Copied one UTF-16 unit at a time up to the terminating null; a null lParam gives an empty
      // document.
      if (lparam)
        for (auto* c = reinterpret_cast<LPCWSTR>(lparam); *c; ++c) text += *c;
      ShowDocument(view, TextDocument(text));
      return TRUE;
    }
    default:
      return DefWindowProcW(view, message, wparam, lparam);
  }
}

}  // namespace

void RegisterDocumentViewClass() {
  WNDCLASSW existing{};
  // If the class is already known, its first registration is kept.
  if (GetClassInfoW(nullptr, kDocumentViewClass, &existing)) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DocumentViewProc;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kDocumentViewClass;
  RegisterClassW(&wc);
}

void ShowDocument(HWND view, Document document) {
  auto state = user::StateOf<ViewState>(view);
  if (!state) return;
  const std::u16string text = PlainText(document);
  // DefWindowProcW stores the text directly; sending WM_SETTEXT to the window would come back
  // through DocumentViewProc and replace the document with a plain-text one.
  DefWindowProcW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  state->document = std::move(document);
  state->laid_out = false;
  state->scroll = 0;
  // Lays out at once so the scroll bar matches the new document before the first paint.
  EnsureLayout(view, *state);
  user::RequestRepaint(view);
}

const Document& DocumentOf(HWND view) {
  static const Document kEmpty;
  // Checked before the state is read, so a window of another class gets the empty document even if
  // it carries state of its own.
  if (!user::IsClass(view, kDocumentViewClass)) return kEmpty;
  auto state = user::StateOf<ViewState>(view);
  return state ? state->document : kEmpty;
}

}  // namespace ce::richink
