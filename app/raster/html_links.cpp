/*
 * Turns a link or picture target into an address to load, using the page's base address. A target
 * that cracks as a complete URL is returned as is; file: targets lose their prefix and get
 * backslashes. A target starting with a backslash is a device path. Otherwise, a base that cracks
 * and is not a device path is combined with the target by InternetCombineUrlW. Failing that, the
 * target is placed after the base's last separator.
 */
#include "app/raster/html_links.h"

#include <algorithm>
#include <vector>

#include "ce/wininet.h"

namespace vostrel {
namespace {

// The working size in characters for the base and the combined address; the base is cut to one
// less.
constexpr size_t kWorkingBuffer = 2084;
constexpr std::u16string_view kFilePrefix = u"file://";

bool Split(const std::u16string& address, URL_COMPONENTSW& parts) {
  parts = URL_COMPONENTSW{};
  parts.dwStructSize = sizeof(parts);
  parts.dwSchemeLength = 32;
  parts.dwHostNameLength = 256;
  parts.dwUrlPathLength = 2048;
  parts.dwExtraInfoLength = 65535;
  return InternetCrackUrlW(address.c_str(), 0, 0, &parts) != FALSE;
}

void Backslashes(std::u16string& path) { std::replace(path.begin(), path.end(), u'/', u'\\'); }

std::u16string WithoutFilePrefix(const std::u16string& address) {
  return address.starts_with(kFilePrefix) ? address.substr(kFilePrefix.size()) : address;
}

// Step 4: the target put after the base path's last separator.
std::u16string BesideBase(const std::u16string& base, const std::u16string& target) {
  // common counts the leading characters the base and target share. They are dropped from the
  // target only when the base has a separator before its end. For base "\\a\\p.htm" and target
  // "x.gif", common is 0, giving "\\a\\x.gif".
  size_t common = 0;
  while (common < base.size() && common < target.size() && base[common] == target[common]) ++common;
  size_t separator = base.find_last_of(u"/\\");
  // With no separator, the two are joined with a slash.
  if (separator == std::u16string::npos) return base + u"/" + target;
  // A base ending in a separator is taken whole as the folder.
  if (separator == base.size() - 1) return base + target;
  return base.substr(0, separator + 1) + target.substr(common);
}

}  // namespace

ResolvedLink ResolveHtmlLink(const std::u16string& target, const std::u16string& base_address) {
  URL_COMPONENTSW parts;
  if (Split(target, parts)) {
    ResolvedLink link{target, parts.nScheme == INTERNET_SCHEME_FILE};
    if (link.local) {
      link.address = WithoutFilePrefix(target);
      Backslashes(link.address);
    }
    return link;
  }
  // A full device path needs no base (and sharing the base's first characters must not cut it).
  if (!target.empty() && target[0] == u'\\') return {target, true};

  std::u16string base = base_address.substr(0, kWorkingBuffer - 1);
  URL_COMPONENTSW base_parts;
  bool base_splits = Split(base, base_parts);
  // A base that is a device path counts as local even when it cracks.
  bool remote = base_splits && (base.empty() || base[0] != u'\\');
  ResolvedLink link;
  bool combined = false;
  if (remote) {
    std::vector<WCHAR> buffer(kWorkingBuffer);
    DWORD length = kWorkingBuffer;
    if (InternetCombineUrlW(base.c_str(), target.c_str(), buffer.data(), &length, ICU_NO_ENCODE)) {
      link = {std::u16string(buffer.data(), length), false};
      combined = true;
    }
  }
  if (!combined) {
    // Falls back to placing the target beside the base when combining fails or the base is local.
    link = {BesideBase(base, target), !remote};
    if (!link.address.empty() && link.address[0] == u'\\') Backslashes(link.address);
  }
  // Combining with a file: base yields a file: address; dropping the prefix makes it a local path.
  if (!link.local && base_splits && base_parts.nScheme == INTERNET_SCHEME_FILE) {
    link.address = WithoutFilePrefix(link.address);
    link.local = true;
  }
  return link;
}

}  // namespace vostrel
