/*
 * Answers whether the program runs on a Pocket PC. The version and platform-type queries run on
 * the first call, and the result is cached until ForgetPlatformType clears it.
 */
#include "app/printlink/platform_type.h"

#include <optional>

#include "ce/system.h"
#include "ce/text.h"

namespace vostrel {
namespace {

constexpr DWORD kWindowsCePlatform = 3;
constexpr UINT kPlatformTypeRequest = 257;

std::optional<bool> g_pocket_pc;

bool AskPlatform() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // A failed query, or any platform other than 3, counts as not a Pocket PC.
  if (!GetVersionExW(&version) || version.dwPlatformId != kWindowsCePlatform) return false;
  WCHAR type[32] = {};
  if (!SystemParametersInfoW(kPlatformTypeRequest, sizeof type, type, 0)) return false;
  // Ends the text even when the query fills the whole buffer.
  type[31] = 0;
  return lstrcmpW(type, u"PocketPC") == 0;
}

}  // namespace

bool IsPocketPcPlatform() {
  if (!g_pocket_pc) g_pocket_pc = AskPlatform();
  return *g_pocket_pc;
}

void ForgetPlatformType() { g_pocket_pc.reset(); }

}  // namespace vostrel
