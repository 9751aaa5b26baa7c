// The handheld's resource functions over the modules' resource tables.
#include <algorithm>
#include <cstring>

#include "ce/resources.h"
#include "kernel/resource_registry.h"

namespace {
using ce::Fail;
}  // namespace

extern "C" HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  // The registry takes the type before the name, the reverse of the API's order.
  ce::Result<HRSRC> found = ce::FindResourceHandle(hModule, ce::ResourceId(lpType), ce::ResourceId(lpName));
  if (!found) return Fail<HRSRC>(found.code(), nullptr);
  return *found;
}

extern "C" HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo) {
  // Only the resource handle is used; hModule is not consulted.
  ce::Result<HGLOBAL> loaded = ce::LoadResourceHandle(hResInfo);
  if (!loaded) return Fail<HGLOBAL>(loaded.code(), nullptr);
  return *loaded;
}

extern "C" LPVOID LockResource(HGLOBAL hResData) {
  ce::Result<std::span<const BYTE>> bytes = ce::ResourceDataBytes(hResData);
  if (!bytes) return Fail<LPVOID>(bytes.code(), nullptr);
  // Read-only as on the handheld; the type is the API's.
  return const_cast<BYTE*>(bytes->data());
}

extern "C" DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  ce::Result<std::span<const BYTE>> bytes = ce::ResourceInfoBytes(hResInfo);
  if (!bytes) return Fail<DWORD>(bytes.code(), 0);
  return static_cast<DWORD>(bytes->size());
}

// Frees nothing and returns FALSE for every handle.
extern "C" BOOL FreeResource(HGLOBAL hResData) { return FALSE; }

extern "C" int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int nBufferMax) {
  // A null buffer fails even when nBufferMax is 0.
  if (!lpBuffer || nBufferMax < 0) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  ce::Result<std::u16string_view> text = ce::FindStringResource(hInstance, uID);
  if (!text) {
    if (nBufferMax > 0) lpBuffer[0] = 0;
    return Fail<int>(text.code(), 0);
  }
  // With nBufferMax 0 the buffer receives a pointer to the string's text, not a copy, and the
  // result is its full length.
  if (nBufferMax == 0) {
    // The caller receives the string's own read-only text.
    const WCHAR* own = text->data();
    std::memcpy(lpBuffer, &own, sizeof own);
    return static_cast<int>(text->size());
  }
  // One place is kept for the terminator: a 10-character string with nBufferMax 5 copies 4 and
  // returns 4; nBufferMax 1 gives an empty string and 0.
  size_t copied = std::min<size_t>(text->size(), static_cast<size_t>(nBufferMax) - 1);
  std::copy_n(text->data(), copied, lpBuffer);
  lpBuffer[copied] = 0;
  return static_cast<int>(copied);
}
