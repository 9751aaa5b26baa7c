/*
 * Implements the litehtml document container with this platform's GDI calls. Fonts are real HFONTs
 * whose handles litehtml keeps; text is measured on a private memory DC and drawn with
 * ExtTextOutW. Fills, borders and list markers all become solid rectangles. Pictures come only
 * from the InlineImages table: load_image just records a wanted address, and sizes and drawing use
 * an entry only once it is Shown. Caption, base address and tapped anchors are stored for the view
 * to read, while clipping, cursors, links and imported style sheets are accepted and dropped.
 */
#include "htmlview/html_container.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "htmlview/inline_images.h"
#include "kernel/utf.h"

namespace ce::htmlview {
namespace {

// Returned by get_default_font_size as the page's default font size.
constexpr int kDefaultFontSize = 12;

// Alpha is dropped; callers decide on transparency themselves.
COLORREF ColorOf(litehtml::web_color color) { return RGB(color.red, color.green, color.blue); }

// The first family of a CSS list that the device has; Tahoma for the rest.
std::u16string FaceFor(const char* families) {
  // Monospace is matched anywhere in the lower-cased list, serif only in its first family. So
  // "Arial, serif" gives Tahoma, and "sans-serif" contains "sans" and also gives Tahoma.
  std::string list = families ? families : "";
  std::transform(list.begin(), list.end(), list.begin(), [](unsigned char c) { return std::tolower(c); });
  if (list.find("mono") != std::string::npos || list.find("courier") != std::string::npos) return u"DejaVu Sans Mono";
  size_t first = list.find_first_of(",");
  std::string head = list.substr(0, first);
  if (head.find("serif") != std::string::npos && head.find("sans") == std::string::npos) return u"DejaVu Serif";
  if (head.find("times") != std::string::npos || head.find("georgia") != std::string::npos) return u"DejaVu Serif";
  return u"Tahoma";
}

}  // namespace

// The measuring DC is compatible with the screen; the destructor deletes it only if it was
// created.
HtmlContainer::HtmlContainer(InlineImages& images) : images_(images), measure_dc_(CreateCompatibleDC(nullptr)) {}

HtmlContainer::~HtmlContainer() {
  if (measure_dc_) DeleteDC(measure_dc_);
}

// Hands back the list collected so far and leaves it empty.
std::vector<std::string> HtmlContainer::TakeAnchorClicks() { return std::exchange(anchor_clicks_, {}); }

litehtml::uint_ptr HtmlContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
  LOGFONTW font{};
  // A negative lfHeight asks GDI for the character height rather than the cell height; sizes below
  // 1 become 1 and above 500 become 500.
  font.lfHeight = -std::clamp(size, 1, 500);
  font.lfWeight = std::clamp(weight, 100, 900);
  font.lfItalic = italic == litehtml::fontStyleItalic;
  font.lfUnderline = (decoration & litehtml::font_decoration_underline) != 0;
  font.lfStrikeOut = (decoration & litehtml::font_decoration_linethrough) != 0;
  std::u16string face = FaceFor(faceName);
  std::copy_n(face.c_str(), std::min<size_t>(face.size() + 1, LF_FACESIZE), font.lfFaceName);
  HFONT made = CreateFontIndirectW(&font);
  // Metrics come from briefly selecting the new font into the measuring DC and restoring the old
  // one. x_height is taken as half the ascent, at least 1 (ascent 11 gives 5). draw_spaces tells
  // litehtml to draw spaces too, so underline and strike-out lines span them.
  if (fm) {
    TEXTMETRICW metrics{};
    HGDIOBJ old = SelectObject(measure_dc_, made);
    GetTextMetricsW(measure_dc_, &metrics);
    SelectObject(measure_dc_, old);
    fm->ascent = metrics.tmAscent;
    fm->descent = metrics.tmDescent;
    fm->height = metrics.tmHeight;
    fm->x_height = std::max<int>(metrics.tmAscent / 2, 1);
    fm->draw_spaces = font.lfUnderline || font.lfStrikeOut;
  }
  // The handle is the HFONT itself; delete_font frees it.
  return reinterpret_cast<litehtml::uint_ptr>(made);
}

void HtmlContainer::delete_font(litehtml::uint_ptr hFont) { DeleteObject(reinterpret_cast<HFONT>(hFont)); }

int HtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
  // UTF-8 is converted to UTF-16 before measuring; a null text measures as empty, width 0.
  std::u16string wide = ToUtf16(text ? text : "");
  SIZE size{};
  HGDIOBJ old = SelectObject(measure_dc_, reinterpret_cast<HFONT>(hFont));
  GetTextExtentPoint32W(measure_dc_, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(measure_dc_, old);
  return size.cx;
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  std::u16string wide = ToUtf16(text ? text : "");
  // The text colour and transparent background mode are left set on the caller's DC; only the font
  // is restored.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(hFont));
  SetTextColor(dc, ColorOf(color));
  SetBkMode(dc, TRANSPARENT);
  ExtTextOutW(dc, pos.x, pos.y, 0, nullptr, wide.c_str(), static_cast<UINT>(wide.size()), nullptr);
  SelectObject(dc, old);
}

// Uses 96 pixels per inch with truncation: 12 pt gives 16 px, 10 pt gives 13.
int HtmlContainer::pt_to_px(int pt) const { return pt * 96 / 72; }
int HtmlContainer::get_default_font_size() const { return kDefaultFontSize; }
const litehtml::tchar_t* HtmlContainer::get_default_font_name() const { return "Tahoma"; }

void HtmlContainer::FillArea(HDC dc, const litehtml::position& box, litehtml::web_color color) {
  // Any nonzero alpha fills fully opaque.
  if (color.alpha == 0 || box.width <= 0 || box.height <= 0) return;
  HBRUSH brush = CreateSolidBrush(ColorOf(color));
  RECT rect{box.left(), box.top(), box.right(), box.bottom()};
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  litehtml::position dot = marker.pos;
  // The marker box is shrunk to a centred square of half its shorter side, at least 2: for 10 by
  // 14 the side is 5, offset by 2 across and 4 down.
  int side = std::max(std::min(dot.width, dot.height) / 2, 2);
  dot.x += (dot.width - side) / 2;
  dot.y += (dot.height - side) / 2;
  dot.width = dot.height = side;
  FillArea(dc, dot, marker.color);
}

void HtmlContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t*, bool) {
  // Base address and redraw flag are not used; an empty or null address is not recorded.
  if (src && *src) images_.Want(src);
}

void HtmlContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t*, litehtml::size& sz) {
  // The size stays 0 by 0 until the table has the picture in the Shown state.
  sz.width = sz.height = 0;
  InlineImage* image = src ? images_.Find(src) : nullptr;
  if (image && image->state == ImageState::Shown) {
    sz.width = image->width;
    sz.height = image->height;
  }
}

void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  // The colour fills the clip box first. The picture is then stretched from its natural size to
  // image_size, where a zero dimension means natural size, and copied at the background position.
  FillArea(dc, bg.clip_box, bg.color);
  if (bg.image.empty()) return;
  InlineImage* image = images_.Find(bg.image);
  if (!image || image->state != ImageState::Shown || !image->bitmap) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, image->bitmap);
  int width = bg.image_size.width > 0 ? bg.image_size.width : image->width;
  int height = bg.image_size.height > 0 ? bg.image_size.height : image->height;
  StretchBlt(dc, bg.position_x, bg.position_y, width, height, source, 0, 0, image->width, image->height, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

// Every visible side is a solid rectangle whatever its style. Left and right are drawn after top
// and bottom, so their colours cover the shared corners.
void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& box, bool) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  auto visible = [](const litehtml::border& b) {
    return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
  };
  if (visible(borders.top)) FillArea(dc, {box.x, box.y, box.width, borders.top.width}, borders.top.color);
  if (visible(borders.bottom)) {
    FillArea(dc, {box.x, box.bottom() - borders.bottom.width, box.width, borders.bottom.width}, borders.bottom.color);
  }
  if (visible(borders.left)) FillArea(dc, {box.x, box.y, borders.left.width, box.height}, borders.left.color);
  if (visible(borders.right)) {
    FillArea(dc, {box.right() - borders.right.width, box.y, borders.right.width, box.height}, borders.right.color);
  }
}

// The caption is kept in UTF-16; a null caption clears it.
void HtmlContainer::set_caption(const litehtml::tchar_t* caption) { title_ = ToUtf16(caption ? caption : ""); }
void HtmlContainer::set_base_url(const litehtml::tchar_t* base_url) { base_url_ = base_url ? base_url : ""; }
void HtmlContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void HtmlContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
  if (url) anchor_clicks_.emplace_back(url);
}

void HtmlContainer::set_cursor(const litehtml::tchar_t*) {}

// The conversion works byte by byte on the UTF-8 text, and capitalize raises only the first byte
// of the whole text, not of each word.
void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  if (tt == litehtml::text_transform_uppercase) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else if (tt == litehtml::text_transform_lowercase) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
}

// Style sheets of other files are not fetched: a page shows with its own styles and ours.
void HtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&) { text.clear(); }

void HtmlContainer::set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) {}
void HtmlContainer::del_clip() {}

// Reports the size last given to SetClientSize.
void HtmlContainer::get_client_rect(litehtml::position& client) const { client = {0, 0, width_, height_}; }

std::shared_ptr<litehtml::element> HtmlContainer::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                                 const std::shared_ptr<litehtml::document>&) {
  // No element is supplied by the container for any tag.
  return nullptr;
}

// Media queries see a color screen at 96 dpi with the size given to SetClientSize; the other
// values are fixed.
void HtmlContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = media.device_width = width_;
  media.height = media.device_height = height_;
  media.color = 5;
  media.monochrome = 0;
  media.color_index = 0;
  media.resolution = 96;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  // Always English with no culture.
  language = "en";
  culture.clear();
}

}  // namespace ce::htmlview
