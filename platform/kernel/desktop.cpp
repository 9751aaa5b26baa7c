/*
 * Finds the desktop's and the connected handheld's roots from the environment or the defaults, and
 * decides whether the device this process opens is the desktop. The answer is kept in process-wide
 * atomics, set while the device opens and cleared when it closes.
 */
#include "kernel/desktop.h"

#include <atomic>
#include <cstdlib>

#include "kernel/device.h"

namespace ce {
namespace {

constexpr const char* kKindSetting = "Kind";
constexpr const char* kDesktopKind = "desktop";

std::atomic<bool> desktop_requested = false;  // UseDesktopRoot was called
std::atomic<bool> current_is_desktop = false;

}  // namespace

fs::path DesktopRoot() {
  if (const char* root = std::getenv("CE_DESKTOP_ROOT"); root && *root) return root;
  // The default desktop sits next to the default device folder, in a sibling folder named
  // "desktop".
  return DefaultDeviceRoot().parent_path() / "desktop";
}

fs::path ConnectedHandheldRoot() {
  if (const char* root = std::getenv("CE_HANDHELD_ROOT"); root && *root) return root;
  return DefaultDeviceRoot();
}

void UseDesktopRoot() {
  desktop_requested = true;
  setenv("CE_ROOT", DesktopRoot().c_str(), 1);
}

bool IsDesktop() { return current_is_desktop; }

Result<bool> ChooseDesktopKind(Device& device, bool made) {
  const bool made_as_desktop = device.Setting(kKindSetting) == kDesktopKind;
  // A made root lacking the desktop kind is a handheld, and opening one fails after UseDesktopRoot
  // was called.
  if (made && !made_as_desktop) {
    if (desktop_requested) return Error{ERROR_INVALID_PARAMETER};
    current_is_desktop = false;
    return false;
  }
  bool desktop = made_as_desktop || desktop_requested;
  if (!desktop) {
    std::error_code ec;
    fs::path desktop_root = fs::weakly_canonical(DesktopRoot(), ec);
    // The root also counts as the desktop when its path equals the canonical desktop root.
    desktop = !ec && desktop_root == device.Root();
  }
  // The kind is written into the root so that later processes opening it see a desktop.
  if (desktop && !made_as_desktop) CE_TRY_STATUS(device.SetSetting(kKindSetting, kDesktopKind));
  current_is_desktop = desktop;
  return desktop;
}

void ForgetDesktopKind() { current_is_desktop = false; }

}  // namespace ce
