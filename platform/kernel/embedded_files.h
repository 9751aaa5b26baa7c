// Files put into a program or shared object at build time by ce_embed_files() (see
// cmake/embed.cmake).
#pragma once

#include <span>
#include <string_view>

#include "ce/types.h"

namespace ce {

// The bytes of the file of that name (file name only, no folders) embedded into the program
// or shared object whose code calls this; empty when it holds no such file. Each target has
// its own copy, generated with its files.
__attribute__((visibility("hidden"))) std::span<const BYTE> FindEmbeddedFile(std::string_view name);

}  // namespace ce
