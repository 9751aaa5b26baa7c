// What one HTML view control keeps: the page's source as it arrives, the parsed and laid-out
// document, its pictures, where it is scrolled to, and who fetches (the parent, or the control
// itself after it was told to navigate).
#pragma once

#include <litehtml.h>

#include <memory>
#include <string>

#include "ce/user.h"
#include "htmlview/html_container.h"
#include "htmlview/inline_images.h"

namespace ce::htmlview {

enum class Fetcher { Parent, Control };

struct HtmlViewState {
  HtmlViewState();

  HWND control = nullptr;
  HWND pane = nullptr;  // the control's first child: the page and its scroll bar
  InlineImages images;
  HtmlContainer container{images};
  litehtml::context context;
  litehtml::document::ptr document;  // after the container: it holds the container's fonts
  std::string source;
  bool source_too_large = false;
  Fetcher fetcher = Fetcher::Parent;
  std::u16string address;  // the page's address when the control fetched it
  int scroll_y = 0;
  int content_height = 0;
  bool laying_out = false;
};

}  // namespace ce::htmlview
