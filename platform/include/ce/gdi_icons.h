// Where icons come from: PNG data of an icon resource. The module and resource tables
// install the resolver; tests may install their own.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ce/gdi.h"

namespace ce {

// Fills `png` with the PNG bytes of the icon resource `name` of the module; false when the
// module has no such icon.
using IconResourceResolver = std::function<bool(HINSTANCE module, LPCWSTR name, std::vector<uint8_t>* png)>;
void SetIconResourceResolver(IconResourceResolver resolver);

// An icon made from PNG bytes (the caller destroys it with DestroyIcon).
HICON CreateIconFromPng(const void* data, size_t size);

}  // namespace ce
