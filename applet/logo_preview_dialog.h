// The logo preview (dialog 103): the chosen picture as the printer will print it, with check
// boxes that turn it black and white and fit it to the logo's limits. Run through
// RunModelessDialog with the address of an HBITMAP holding the picture; at the end the
// variable holds the bitmap to download (Download, result 1) or none (Cancel).
#pragma once

#include "ce/user.h"

namespace applet {

BOOL CALLBACK LogoPreviewDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace applet
