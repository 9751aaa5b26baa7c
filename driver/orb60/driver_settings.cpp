/*
 * Reads the driver's own string values from the registry and turns them into what the driver asks
 * for: the host device behind a port and the dither method. Each read opens and closes the key
 * afresh, so a changed value counts from the next call on.
 */
#include "driver/orb60/driver_settings.h"

#include <vector>

#include "ce/registry.h"
#include "kernel/utf.h"

namespace orb60::driver {
namespace {

constexpr DWORD kMaxText = 512;  // bytes, terminating zero included

std::optional<std::u16string> ReadText(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  // One WCHAR more than the 512 bytes the query may fill, so the last element stays zero even when
  // the value uses all of them.
  std::vector<WCHAR> buffer(kMaxText / sizeof(WCHAR) + 1, 0);
  DWORD type = 0, size = kMaxText;
  LONG read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  std::u16string text(buffer.data(), size / sizeof(WCHAR));
  // Stored text may carry its terminator or stray zeros; only what comes before the first zero is
  // kept.
  if (size_t zero = text.find(u'\0'); zero != std::u16string::npos) text.resize(zero);
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> MappedDevice(const std::u16string& port) {
  auto text = ReadText(port.c_str());
  if (!text) return std::nullopt;
  return ce::ToUtf8(*text);
}

DitherMethod ConfiguredDitherMethod() {
  auto text = ReadText(u"Dither");
  // Only an exact, case-sensitive "threshold" selects threshold; any other text, or no value,
  // gives Floyd–Steinberg.
  if (text && *text == DitherMethodName(DitherMethod::kThreshold)) return DitherMethod::kThreshold;
  return DitherMethod::kFloydSteinberg;
}

const char16_t* DitherMethodName(DitherMethod method) {
  return method == DitherMethod::kThreshold ? u"threshold" : u"floyd-steinberg";
}

}  // namespace orb60::driver
