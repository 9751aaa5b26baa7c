// Where a link or picture named by a page leads, seen from the page's base address: a
// complete address stays as it is, a remote base is combined with the target, and a device
// path keeps the base's folder.
//
//   ResolvedLink pic = ResolveHtmlLink(u"pic.gif", u"\\My Documents\\a\\page.htm");
//   // pic.address == u"\\My Documents\\a\\pic.gif", pic.local == true
#pragma once

#include <string>

namespace vostrel {

struct ResolvedLink {
  std::u16string address;
  bool local = false;  // a path in the device's file system
};

ResolvedLink ResolveHtmlLink(const std::u16string& target, const std::u16string& base_address);

}  // namespace vostrel
