// Where links and pictures of a page lead.
#include <gtest/gtest.h>

#include "app/raster/html_links.h"

namespace vostrel {
namespace {

TEST(ResolveHtmlLink, ResolvesAgainstTheBase) {
  struct Case {
    const char* name;
    std::u16string target, base, address;
    bool local;
  } const kCases[] = {
      {"local relative", u"pic.gif", u"\\My Documents\\a\\page.htm", u"\\My Documents\\a\\pic.gif", true},
      {"local with a forward slash", u"img/pic.gif", u"\\My Documents\\a\\page.htm", u"\\My Documents\\a\\img\\pic.gif",
       true},
      {"local full path", u"\\My Documents\\b.htm", u"\\My Documents\\a\\page.htm", u"\\My Documents\\b.htm", true},
      {"local base without separator", u"pic.gif", u"page.htm", u"page.htm/pic.gif", true},
      {"local base ending in a separator", u"pic.gif", u"\\My Documents\\", u"\\My Documents\\pic.gif", true},
      {"remote relative", u"pic.gif", u"http://host/a/page.htm", u"http://host/a/pic.gif", false},
      {"remote parent", u"../b/pic.gif", u"http://host/a/page.htm", u"http://host/b/pic.gif", false},
      {"remote rooted", u"/pic.gif", u"https://host:8443/a/page.htm", u"https://host:8443/pic.gif", false},
      {"remote fragment", u"#top", u"http://host/a/page.htm", u"http://host/a/page.htm#top", false},
      {"absolute http", u"http://other/x.htm", u"\\My Documents\\page.htm", u"http://other/x.htm", false},
      {"file address", u"file:///My Documents/x.htm", u"http://host/", u"\\My Documents\\x.htm", true},
      {"file address with backslashes", u"file://\\My Documents\\x.htm", u"", u"\\My Documents\\x.htm", true},
      {"base that is a file address", u"pic.gif", u"file://\\My Documents\\a\\page.htm", u"\\My Documents\\a\\pic.gif",
       true},
      {"'://' missing: not an address", u"host/pic.gif", u"\\My Documents\\page.htm", u"\\My Documents\\host\\pic.gif",
       true},
      {"unknown scheme is complete, not local", u"gopher2://host/x", u"\\My Documents\\page.htm", u"gopher2://host/x",
       false},
  };
  for (const Case& c : kCases) {
    // Names the failing row among the fifteen cases.
    SCOPED_TRACE(c.name);
    ResolvedLink link = ResolveHtmlLink(c.target, c.base);
    EXPECT_EQ(link.address, c.address);
    EXPECT_EQ(link.local, c.local);
  }
}

}  // namespace
}  // namespace vostrel
