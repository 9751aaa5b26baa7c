// The HTML view control ("DISPLAYCLASS") and its view pane. The control takes the messages of
// its parent; the pane, its only child, draws the page, scrolls and takes the stylus. The page
// is laid out again whenever the pane's width changes, so a pane widened to the paper lays the
// page out for the paper.
#include <algorithm>
#include <cstring>

#include "ce/htmlview.h"
#include "ce/objidl.h"
#include "ce/user_clipboard.h"
#include "htmlview/html_view_state.h"
#include "htmlview/master_style.h"
#include "htmlview/page_fetch.h"
#include "htmlview/page_limits.h"
#include "htmlview/page_text.h"
#include "kernel/builtin_modules.h"
#include "kernel/utf.h"
#include "user/control_support.h"

namespace ce::htmlview {

// Loads the master style sheet into the shared context once, so every document parsed with this
// context starts from those rules.
HtmlViewState::HtmlViewState() { context.load_master_stylesheet(kMasterStyle); }

namespace {

constexpr char16_t kPaneClass[] = u"DISPLAYVIEW";
// Pixels moved by a scroll-bar arrow or an up or down key.
constexpr int kLineStep = 16;
// The most characters read from an address or anchor passed in a message.
constexpr size_t kMaxAddress = 2084;

std::shared_ptr<HtmlViewState> StateOfControl(HWND control) { return user::StateOf<HtmlViewState>(control); }

// The pane's state lives with its parent control; a pane whose parent is not an HTML view control
// gets null and default handling.
std::shared_ptr<HtmlViewState> StateOfPane(HWND pane) {
  HWND control = GetParent(pane);
  return control && user::IsClass(control, DISPLAYCLASS) ? StateOfControl(control) : nullptr;
}

// Works on UTF-8 bytes, so multibyte characters pass through unchanged; "a<b\r\n" becomes
// "a&lt;b<br>".
std::string EscapeHtml(std::u16string_view text) {
  std::string out;
  for (char c : ToUtf8(text)) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '\n': out += "<br>"; break;
      case '\r': break;
      default: out += c;
    }
  }
  return out;
}

void AppendSource(HtmlViewState& s, std::string_view bytes) {
  // A chunk that would push the source past kMaxSourceBytes is dropped whole and flags the source.
  // ParseSource then replaces everything with a short notice.
  if (s.source.size() + bytes.size() > kMaxSourceBytes) {
    s.source_too_large = true;
    return;
  }
  s.source.append(bytes);
}

// A zero-terminated text from the caller, read up to a bound.
std::string_view BoundedBytes(LPARAM lparam) {
  const char* text = reinterpret_cast<const char*>(lparam);
  if (!text) return {};
  // strnlen stops one past the limit, so an over-long text still comes out longer than
  // kMaxSourceBytes, and AppendSource rejects it instead of keeping a cut-off page.
  return std::string_view(text, strnlen(text, kMaxSourceBytes + 1));
}

std::u16string_view BoundedWide(LPARAM lparam, size_t limit) {
  auto* text = reinterpret_cast<const char16_t*>(lparam);
  if (!text) return {};
  size_t length = 0;
  while (length < limit && text[length]) ++length;
  return std::u16string_view(text, length);
}

void Notify(HtmlViewState& s, UINT code, const std::string& target, const std::string& data = {}, DWORD cookie = 0) {
  // The record points into target and data, so both must live until SendNotify returns.
  NM_HTMLVIEW record{};
  record.szTarget = target.c_str();
  record.szData = data.c_str();
  record.dwCookie = cookie;
  user::SendNotify(s.control, GetParent(s.control), &record.hdr, code);
}

void UpdateScrollBar(HtmlViewState& s, int client_height) {
  // scroll_y is clamped to 0 through content height minus client height: content 1000 with client
  // 300 allows 0 to 700.
  s.scroll_y = std::clamp(s.scroll_y, 0, std::max(s.content_height - client_height, 0));
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(s.content_height - 1, 0),
                  static_cast<UINT>(std::max(client_height, 0)), s.scroll_y, 0};
  SetScrollInfo(s.pane, SB_VERT, &info, TRUE);
}

// Lays the page out at the pane's width. The scroll bar shows only while the page is longer
// than the pane; its coming or going changes the width, so the page is laid out once more.
void Layout(HtmlViewState& s) {
  // laying_out makes a nested Layout return at once, such as one reached through a WM_SIZE from
  // ShowScrollBar; the single repaint comes at the end.
  if (!s.pane || s.laying_out) return;
  s.laying_out = true;
  for (int pass = 0; pass < 2; ++pass) {
    RECT client{};
    GetClientRect(s.pane, &client);
    s.container.SetClientSize(client.right, client.bottom);
    s.content_height = 0;
    if (s.document) {
      s.document->render(std::max<int>(client.right, 1));
      s.content_height = s.document->height();
    }
    bool wants_bar = s.content_height > client.bottom;
    bool has_bar = (GetWindowLongW(s.pane, GWL_STYLE) & WS_VSCROLL) != 0;
    // If the bar's state already fits, pass 0 ends here. Otherwise the bar is toggled, and pass 1
    // renders at the new width and settles the scroll bar even if the need changed again, so the
    // bar cannot keep flipping.
    if (wants_bar == has_bar || pass == 1) {
      UpdateScrollBar(s, client.bottom);
      break;
    }
    ShowScrollBar(s.pane, SB_VERT, wants_bar);
  }
  s.laying_out = false;
  InvalidateRect(s.pane, nullptr, TRUE);
}

void ScrollTo(HtmlViewState& s, int y) {
  RECT client{};
  GetClientRect(s.pane, &client);
  // Clamped as in UpdateScrollBar; an unchanged top skips the scroll-bar update and repaint.
  int top = std::clamp(y, 0, std::max(s.content_height - static_cast<int>(client.bottom), 0));
  if (top == s.scroll_y) return;
  s.scroll_y = top;
  UpdateScrollBar(s, client.bottom);
  InvalidateRect(s.pane, nullptr, TRUE);
}

// Pictures the page named and nobody was asked for yet: the parent is asked, or the control
// fetches them itself.
void AskForImages(HtmlViewState& s) {
  bool got_any = false;
  // Each wanted picture is handed over once. A parent fetcher gets NM_INLINE_IMAGE with the cookie
  // and answers with DTM_SETIMAGE or DTM_IMAGEFAIL; otherwise the address is resolved against the
  // page and fetched here in line.
  for (InlineImage* image : s.images.TakeWanted()) {
    if (s.fetcher == Fetcher::Parent) {
      Notify(s, NM_INLINE_IMAGE, image->address, {}, image->cookie);
      continue;
    }
    std::u16string address = ResolveAddress(s.address, ToUtf16(image->address));
    Result<HBITMAP> picture = FetchPicture(address);
    if (picture) {
      got_any |= s.images.SetImage(image->cookie, *picture, 0, 0, true);
    } else {
      s.images.Fail(image->cookie);
    }
  }
  // The page is laid out again only if some SetImage reported a change, and then once for the
  // whole batch.
  if (got_any) Layout(s);
}

void ParseSource(HtmlViewState& s) {
  // An over-large source is replaced by a one-paragraph notice, and the flag is cleared for the
  // next page.
  if (s.source_too_large) {
    s.source = "<p>" + EscapeHtml(u"The page is larger than can be shown.") + "</p>";
    s.source_too_large = false;
  }
  BoundCellSpans(s.source);
  s.document = litehtml::document::createFromUTF8(s.source.c_str(), &s.container, &s.context);
  if (s.document) CutDeepElements(s.document->root());
  s.scroll_y = 0;
  // Layout runs before AskForImages so that pictures named while the page was parsed and rendered
  // are all in the wanted list. NM_BASE goes only to a parent that fetches.
  Layout(s);
  if (!s.container.BaseUrl().empty() && s.fetcher == Fetcher::Parent) Notify(s, NM_BASE, s.container.BaseUrl());
  AskForImages(s);
}

void Clear(HtmlViewState& s) {
  s.document.reset();
  s.images.Clear();
  s.source.clear();
  s.source_too_large = false;
  // Resetting the base address keeps an old one from being reported with the next page; with no
  // document, Layout leaves a blank pane.
  s.container.set_base_url("");
  s.content_height = 0;
  s.scroll_y = 0;
  Layout(s);
}

// Scrolls to the element a "#name" target names (its id, or an <a name>).
bool JumpToAnchor(HtmlViewState& s, std::string_view target) {
  // Only the text after the first '#' counts, so "page.htm#top" looks for "top". The name must be
  // 1 to 256 letters, digits, '-', '_' or '.', which lets it go straight into the selectors. An id
  // match is preferred to an <a name>.
  size_t hash = target.find('#');
  if (!s.document || hash == std::string_view::npos) return false;
  std::string name(target.substr(hash + 1));
  if (name.empty() || name.size() > 256) return false;
  for (char c : name) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  }
  litehtml::element::ptr found = s.document->root()->select_one("#" + name);
  if (!found) found = s.document->root()->select_one("a[name=\"" + name + "\"]");
  if (!found) return false;
  ScrollTo(s, found->get_placement().y);
  return true;
}

void Navigate(HtmlViewState& s, const std::u16string& address, const std::string& post);

// A tapped link, or a form sent, when the control fetches for itself.
void FollowLink(HtmlViewState& s, const std::string& target, const std::string& post) {
  // A bare "#name", or a link to the current page with no post data that differs only in its
  // fragment, just scrolls; anything else is fetched. With the page at "a.htm#one", a link
  // resolving to "a.htm#two" only jumps.
  if (!target.empty() && target[0] == '#') {
    JumpToAnchor(s, target);
    return;
  }
  std::u16string address = ResolveAddress(s.address, ToUtf16(target));
  std::u16string same_page = s.address.substr(0, s.address.find(u'#'));
  if (post.empty() && address.find(u'#') != std::u16string::npos && address.substr(0, address.find(u'#')) == same_page) {
    JumpToAnchor(s, target);
    return;
  }
  Navigate(s, address, post);
}

void Navigate(HtmlViewState& s, const std::u16string& address, const std::string& post) {
  // Any navigation switches to fetching by the control, and NM_BEFORENAVIGATE goes out before the
  // old page is dropped.
  s.fetcher = Fetcher::Control;
  Notify(s, NM_BEFORENAVIGATE, ToUtf8(address));
  s.document.reset();
  s.images.Clear();
  s.source.clear();
  s.address = address;
  Result<std::string> page = FetchPage(address, post);
  if (page) {
    s.source = std::move(*page);
  } else {
    // A failed fetch shows the address and the system's message for the error code as the page.
    WCHAR text[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, page.code(), 0, text, 512, nullptr);
    s.source = "<p>" + EscapeHtml(address) + "</p><p>" + EscapeHtml(text) + "</p>";
  }
  ParseSource(s);
  // After parsing, a fragment in the address scrolls to its anchor; NM_NAVIGATECOMPLETE comes
  // last.
  JumpToAnchor(s, ToUtf8(address));
  Notify(s, NM_NAVIGATECOMPLETE, ToUtf8(address));
}

// Letters, digits and -_.~ stay, a space becomes '+', and any other byte becomes %XX in upper-case
// hex, so "a b&c" gives "a+b%26c".
std::string UrlEncoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void CollectFields(const litehtml::element::ptr& element, std::string& data, int depth) {
  // Recursion stops below depth 256. Only named <input> elements count, with type text by default
  // and submit and button types skipped. Each one adds name=value, joined by '&', with an empty
  // value when none is set.
  if (!element || depth > 256) return;
  const char* tag = element->get_tagName();
  const char* name = element->get_attr("name");
  const char* type = element->get_attr("type", "text");
  if (tag && std::strcmp(tag, "input") == 0 && name && std::strcmp(type, "submit") != 0 && std::strcmp(type, "button") != 0) {
    if (!data.empty()) data += '&';
    data += UrlEncoded(name) + "=" + UrlEncoded(element->get_attr("value", ""));
  }
  for (size_t i = 0; i < element->get_children_count(); ++i) CollectFields(element->get_child(static_cast<int>(i)), data, depth + 1);
}

// A tap on a form's submit button sends the form: its action as the target, its fields as
// the data (a form without method="post" sends its fields in the address).
bool SubmitFormAt(HtmlViewState& s, int x, int y) {
  if (!s.document) return false;
  // The hit test uses document coordinates, the tap's y plus scroll_y, and at most 64 ancestors
  // are searched for a submit input or a button.
  litehtml::element::ptr hit = s.document->root()->get_element_by_point(x, y + s.scroll_y, x, y);
  for (int depth = 0; hit && depth < 64; ++depth, hit = hit->parent()) {
    const char* tag = hit->get_tagName();
    // continue still moves on to the parent through the loop's increment.
    if (!tag) continue;
    bool submit = (std::strcmp(tag, "input") == 0 && std::strcmp(hit->get_attr("type", ""), "submit") == 0) ||
                  std::strcmp(tag, "button") == 0;
    if (!submit) continue;
    litehtml::element::ptr form = hit;
    while (form && (!form->get_tagName() || std::strcmp(form->get_tagName(), "form") != 0)) form = form->parent();
    if (!form) return false;
    std::string data;
    CollectFields(form, data, 0);
    std::string action = form->get_attr("action", "");
    bool post = litehtml::t_strcasecmp(form->get_attr("method", "get"), "post") == 0;
    // GET appends the fields after '?' or '&': action "find" with fields "q=x" gives "find?q=x".
    if (!post) {
      action += (action.find('?') == std::string::npos ? "?" : "&") + data;
      data.clear();
    } else if (data.empty()) {
      data = "=";  // a POST needs data to be a POST
    }
    if (s.fetcher == Fetcher::Parent) {
      Notify(s, NM_HOTSPOT, action, data);
    } else {
      FollowLink(s, action, data);
    }
    return true;
  }
  return false;
}

void TapUp(HtmlViewState& s, POINT point) {
  if (!s.document) return;
  litehtml::position::vector boxes;
  // litehtml reports tapped anchors through on_anchor_click during on_lbutton_up, so they are
  // collected right after. With none, the tap may still submit a form.
  s.document->on_lbutton_up(point.x, point.y + s.scroll_y, point.x, point.y, boxes);
  std::vector<std::string> links = s.container.TakeAnchorClicks();
  if (links.empty()) {
    SubmitFormAt(s, point.x, point.y);
    return;
  }
  for (const std::string& target : links) {
    if (s.fetcher == Fetcher::Parent) {
      Notify(s, NM_HOTSPOT, target);
    } else {
      FollowLink(s, target, {});
    }
  }
}

void CopyText(HtmlViewState& s) {
  // The whole page's text is copied. On success the clipboard keeps the block; if SetClipboardData
  // fails, it is freed here.
  std::u16string text = PageText(s.document);
  if (!OpenClipboard(s.pane)) return;
  EmptyClipboard();
  HLOCAL block = LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(char16_t));
  if (block) {
    std::memcpy(block, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    if (!SetClipboardData(CF_UNICODETEXT, block)) LocalFree(block);
  }
  CloseClipboard();
}

void Paint(HtmlViewState& s, HDC dc) {
  RECT client{};
  GetClientRect(s.pane, &client);
  user::FillWhite(dc, client);
  if (!s.document) return;
  litehtml::position clip(0, 0, client.right, client.bottom);
  // The page is drawn shifted up by scroll_y and clipped to the client area, over the white fill.
  s.document->draw(reinterpret_cast<litehtml::uint_ptr>(dc), 0, -s.scroll_y, &clip);
}

LRESULT CALLBACK PaneProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto s = StateOfPane(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_SIZE:
      Layout(*s);
      return 0;
    case WM_ERASEBKGND:
      // Erasing is skipped because Paint fills the whole client area white.
      return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      user::PaintMessage(hwnd, message, wparam, [&](HDC dc) { Paint(*s, dc); });
      return 0;
    case WM_VSCROLL: {
      RECT client{};
      GetClientRect(hwnd, &client);
      SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL};
      GetScrollInfo(hwnd, SB_VERT, &info);
      switch (LOWORD(wparam)) {
        case SB_TOP: ScrollTo(*s, 0); break;
        // SB_BOTTOM asks for content_height and lets ScrollTo clamp it.
        case SB_BOTTOM: ScrollTo(*s, s->content_height); break;
        case SB_LINEUP: ScrollTo(*s, s->scroll_y - kLineStep); break;
        case SB_LINEDOWN: ScrollTo(*s, s->scroll_y + kLineStep); break;
        case SB_PAGEUP: ScrollTo(*s, s->scroll_y - client.bottom); break;
        case SB_PAGEDOWN: ScrollTo(*s, s->scroll_y + client.bottom); break;
        case SB_THUMBTRACK: ScrollTo(*s, info.nTrackPos); break;
        case SB_THUMBPOSITION: ScrollTo(*s, info.nPos); break;
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wparam == VK_UP) ScrollTo(*s, s->scroll_y - kLineStep);
      if (wparam == VK_DOWN) ScrollTo(*s, s->scroll_y + kLineStep);
      return 0;
    case WM_LBUTTONDOWN: {
      if (s->document) {
        POINT point = user::PointOf(lparam);
        litehtml::position::vector boxes;
        // Presses are passed to litehtml in document coordinates; releases go through TapUp.
        s->document->on_lbutton_down(point.x, point.y + s->scroll_y, point.x, point.y, boxes);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      TapUp(*s, user::PointOf(lparam));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == ID_HTMLVIEW_COPY) CopyText(*s);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto s = StateOfControl(hwnd);
  if (!s) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_CREATE: {
      // The pane fills the control's client area with id 1; returning -1 fails creation when the
      // pane cannot be made.
      s->control = hwnd;
      RECT client{};
      GetClientRect(hwnd, &client);
      s->pane = CreateWindowExW(0, kPaneClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom, hwnd,
                                reinterpret_cast<HMENU>(1), nullptr, nullptr);
      return s->pane ? 0 : -1;
    }
    case WM_SIZE:
      // Resizing the pane makes it lay the page out again at the new width.
      if (s->pane) MoveWindow(s->pane, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case DTM_CLEAR:
      Clear(*s);
      return 0;
    case DTM_ADDTEXT:
      s->fetcher = Fetcher::Parent;
      AppendSource(*s, BoundedBytes(lparam));
      return 0;
    case DTM_ADDTEXTW: {
      s->fetcher = Fetcher::Parent;
      std::u16string_view text = BoundedWide(lparam, kMaxSourceBytes / 2);
      // A nonzero wparam marks plain text, which is escaped and wrapped in its own paragraph;
      // otherwise the text is taken as HTML. At most kMaxSourceBytes / 2 units are read.
      AppendSource(*s, wparam ? "<p>" + EscapeHtml(text) + "</p>" : ToUtf8(text));
      return 0;
    }
    case DTM_ENDOFSOURCE:
      ParseSource(*s);
      return 0;
    case DTM_SETIMAGE: {
      auto* info = reinterpret_cast<const INLINEIMAGEINFO*>(lparam);
      if (!info) return 0;
      // The page is laid out again only when SetImage reports a change.
      if (s->images.SetImage(info->dwCookie, info->hbm, info->iOrigWidth, info->iOrigHeight, info->bOwnBitmap)) {
        Layout(*s);
      }
      return 0;
    }
    case DTM_IMAGEFAIL:
      s->images.Fail(static_cast<DWORD>(lparam));
      return 0;
    case DTM_ANCHOR:
      // The ANSI text is cut to kMaxAddress bytes, the wide one to kMaxAddress units.
      JumpToAnchor(*s, BoundedBytes(lparam).substr(0, kMaxAddress));
      return 0;
    case DTM_ANCHORW:
      JumpToAnchor(*s, ToUtf8(BoundedWide(lparam, kMaxAddress)));
      return 0;
    case DTM_NAVIGATE: {
      std::u16string address(BoundedWide(lparam, kMaxAddress));
      if (!address.empty()) Navigate(*s, address, {});
      return 0;
    }
    case DTM_DOCUMENTDISPATCH: {
      auto** stream = reinterpret_cast<IStream**>(lparam);
      if (!stream) return FALSE;
      *stream = s->document ? MakeTextStream(PageText(s->document)) : nullptr;
      return *stream != nullptr;
    }
    case DTM_SELECTALL:
    case DTM_ENABLESHRINK:
    case DTM_SCROLLINTOVIEW:
    case DTM_ENABLECONTEXTMENU:
    case DTM_ISSELECTION:
    case DTM_ENABLECLEARTYPE:
    case DTM_ENABLESCRIPTING:
    case DTM_ZOOMLEVEL:
      // Accepted and ignored, returning 0.
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace
}  // namespace ce::htmlview

namespace {
// Static initialization registers InitHTMLControl as an export of the built-in htmlview.dll.
const bool kExports = [] {
  ce::AddBuiltinExports(u"htmlview.dll", {{"InitHTMLControl", 0, reinterpret_cast<void*>(&InitHTMLControl)}});
  return true;
}();
}  // namespace

extern "C" BOOL InitHTMLControl(HINSTANCE) {
  WNDCLASSW control{};
  control.style = CS_GLOBALCLASS;
  control.lpfnWndProc = ce::htmlview::ControlProc;
  control.lpszClassName = DISPLAYCLASS;
  WNDCLASSW pane{};
  pane.style = CS_GLOBALCLASS;
  pane.lpfnWndProc = ce::htmlview::PaneProc;
  pane.lpszClassName = ce::htmlview::kPaneClass;
  WNDCLASSW known{};
  // A class that is already registered is left as it is, so repeated calls succeed; FALSE comes
  // only from a failed registration. Both classes are global, and the module handle goes unused.
  if (!GetClassInfoW(nullptr, DISPLAYCLASS, &known) && !RegisterClassW(&control)) return FALSE;
  if (!GetClassInfoW(nullptr, ce::htmlview::kPaneClass, &known) && !RegisterClassW(&pane)) return FALSE;
  return TRUE;
}
