// The graphics device interface: bitmaps, device contexts, drawing, text and printing.
#pragma once

#include "ce/types.h"
#include "ce/errors.h"
#include "ce/gdi_types.h"
#include "ce/gdi_bitmap.h"
#include "ce/gdi_draw.h"
#include "ce/gdi_text.h"
#include "ce/gdi_printer.h"
