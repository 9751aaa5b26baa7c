// How the control fetches by itself when it is told to navigate: a page (a device file, or an
// http or https address through the internet library) and its pictures (decoded as they
// arrive), and the address a link or picture names seen from the page's address.
#pragma once

#include <string>

#include "ce/gdi.h"
#include "kernel/result.h"

namespace ce::htmlview {

// Pages and sources larger than this are refused.
inline constexpr size_t kMaxSourceBytes = 16u << 20;

// The page's bytes; `post` (form fields, URL-encoded) makes it a POST.
Result<std::string> FetchPage(const std::u16string& address, const std::string& post);
Result<HBITMAP> FetchPicture(const std::u16string& address);
// A target seen from the base: complete addresses stay, remote bases are combined, device
// paths keep the base's folder.
std::u16string ResolveAddress(const std::u16string& base, const std::u16string& target);
// A device path when the address is a file address or a path, else empty.
std::u16string LocalPathOf(const std::u16string& address);

}  // namespace ce::htmlview
