// The printer's logo: the download record built from a 1-bit bitmap, and its limits. The
// record carries the rows, a short text header and a test print of the logo in its four sizes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ce/gdi.h"

namespace applet {

inline constexpr int kLogoMaxWidth = 384;
inline constexpr int kLogoMaxHeight = 247;
inline constexpr int kLogoMaxRowBytes = 16384;
inline constexpr int kLogoModes = 4;

// The captions printed above each size of the test print, in the device's 8-bit code page.
using LogoCaptions = std::array<std::string, kLogoModes>;

// Each caption is `format` ("%s" standing for the name) applied to the mode's name; the
// format and names are cut to 50 bytes, each caption to 99.
LogoCaptions MakeLogoCaptions(const WCHAR* format, const std::array<const WCHAR*, kLogoModes>& names);

// The whole download record of a 1-bit bitmap whose rows run bottom-up from `bitmap.bmBits`;
// none when the bitmap is not 1 bit per pixel, has no pixels or exceeds the logo's limits.
// `feed` is the paper fed after the test print.
std::optional<std::vector<BYTE>> BuildLogoRecord(const BITMAP& bitmap, const LogoCaptions& captions, BYTE feed);

}  // namespace applet
