// Bitmaps to and from PNG files, for the rest of the platform and the tests.
#pragma once

#include <filesystem>

#include "ce/gdi.h"
#include "kernel/result.h"

namespace ce {

// Writes a bitmap's pixels as an 8-bit RGB PNG file (colour tables and masks applied).
Status SaveBitmapPng(HBITMAP bitmap, const std::filesystem::path& file);
// Writes what a DC shows: its selected bitmap, or the part of the screen a window DC covers.
Status SaveDCPng(HDC dc, const std::filesystem::path& file);
// Reads a PNG file into a new 24-bit top-down DIB section (the caller deletes it). Files are
// outside input: their size is limited and broken files fail cleanly.
Result<HBITMAP> LoadPngBitmap(const std::filesystem::path& file);
Result<HBITMAP> LoadPngBitmapFromMemory(const void* data, size_t size);

}  // namespace ce
