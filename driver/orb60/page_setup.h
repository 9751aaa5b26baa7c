// The page length a DC prints with, from the device mode CreateDCW was given: the paper
// length field when set (tenths of a millimetre), else the paper size field for the few
// standard sheets, else the default receipt length.
#pragma once

namespace orb60::driver {

constexpr int kDefaultPageLength = 1600;  // dots: about 200 mm, a long receipt
constexpr int kMaxPageLength = 26000;     // dots: about 3.25 m, the longest a device mode names

// `devmode` is the handheld's device-mode record or null; a record too short to hold the
// fields is ignored.
int PageLengthFromDevmode(const void* devmode);

}  // namespace orb60::driver
