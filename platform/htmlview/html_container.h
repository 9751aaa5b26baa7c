// What litehtml needs from the platform, given by our GDI: fonts and text, pictures, fills
// and borders, the view's size. Pictures come from the view's table of inline images; a
// picture the page names and the table does not have yet is reported to the view, which asks
// for it once the page is parsed.
#pragma once

#include <litehtml.h>

#include <functional>
#include <string>
#include <vector>

#include "ce/gdi.h"

namespace ce::htmlview {

class InlineImages;

// Layout calls SetClientSize before each render, so the client rect and media features match the
// pane.
class HtmlContainer : public litehtml::document_container {
 public:
  // The images table must outlive the container; the measuring DC is created here and deleted by
  // the destructor.
  explicit HtmlContainer(InlineImages& images);
  ~HtmlContainer();

  // Stores the size that get_client_rect and get_media_features report.
  void SetClientSize(int width, int height) { width_ = width, height_ = height; }

  // The caption given by set_caption, in UTF-16; empty for a null caption.
  const std::u16string& Title() const { return title_; }
  // The address given by set_base_url, empty when unset or null; the view resets it with
  // set_base_url("").
  const std::string& BaseUrl() const { return base_url_; }
  // The anchors tapped since the last call, oldest first.
  std::vector<std::string> TakeAnchorClicks();

  // Returns an HFONT as the handle; text_width, draw_text and delete_font take it back.
  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t* caption) override;
  void set_base_url(const litehtml::tchar_t* base_url) override;
  void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
  void set_cursor(const litehtml::tchar_t* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

 private:
  // Fills a box with a solid colour; alpha 0 or an empty box draws nothing.
  void FillArea(HDC dc, const litehtml::position& box, litehtml::web_color color);

  // Only Want and Find are used on it: pictures are recorded as wanted and looked up by address.
  InlineImages& images_;
  // Fonts are selected into it only for the length of one measurement and then deselected.
  HDC measure_dc_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::u16string title_;
  std::string base_url_;
  // Filled by on_anchor_click during litehtml's tap handling and emptied by TakeAnchorClicks.
  std::vector<std::string> anchor_clicks_;
};

}  // namespace ce::htmlview
