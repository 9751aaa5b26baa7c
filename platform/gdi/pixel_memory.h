// Pixel memory of bitmaps: zero-filled blocks the graphics system knows by address, so that
// IsBadReadPtr and IsBadWritePtr can answer for them exactly.
#pragma once

#include <cstddef>

namespace ce::gdi {

void* AllocatePixelMemory(size_t size);
void FreePixelMemory(void* block, size_t size);

enum class Access { Read, Write };
// Whether [address, address + size) can be accessed: inside one block of pixel memory, or
// else mapped with that access in the process.
bool IsAccessible(const void* address, size_t size, Access access);

}  // namespace ce::gdi
