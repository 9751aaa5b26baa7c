/*
 * Keeps the auto-start setting as the existence of a shortcut in the Startup folder. IsAutoStartOn
 * and ToggleAutoStart both rebuild the path and test it by reading the shortcut's target. The
 * toggle removes or creates the shortcut, then updates the menu check mark only when that step
 * succeeded.
 */
#include "app/shell/auto_start.h"

#include "app/res/main_dialog_ids.h"
#include "ce/aygshell.h"
#include "ce/files.h"
#include "ce/modules.h"
#include "ce/shellapi.h"
#include "ce/text.h"
#include "ce/user.h"

namespace vostrel {
namespace {

void CheckAutoStartItem(HWND menu_bar, bool checked) {
  if (!menu_bar) return;
  // The "Other" button's popup is asked for through the menu bar, by button id.
  auto other = reinterpret_cast<HMENU>(SendMessageW(menu_bar, SHCMBM_GETSUBMENU, 0, res::kOtherButton));
  if (other) CheckMenuItem(other, res::kAutoStartCommand, checked ? MF_CHECKED : MF_UNCHECKED);
}

bool ShortcutExists(const std::u16string& path) {
  WCHAR target[MAX_PATH] = {};
  // The target text is read only to prove the shortcut is readable, then discarded.
  return SHGetShortcutTarget(path.c_str(), target, MAX_PATH) != FALSE;
}

}  // namespace

std::u16string AutoStartShortcutPath() {
  WCHAR folder[MAX_PATH] = {};
  // TRUE asks the shell to create the Startup folder when it is missing.
  if (!SHGetSpecialFolderPath(nullptr, folder, CSIDL_STARTUP, TRUE) || folder[0] == 0) return {};
  std::u16string path = folder;
  path += kAutoStartShortcutName;
  // A path that would not fit a MAX_PATH buffer is treated like a missing folder.
  if (path.size() >= MAX_PATH) return {};
  return path;
}

bool IsAutoStartOn() {
  std::u16string path = AutoStartShortcutPath();
  return !path.empty() && ShortcutExists(path);
}

void ToggleAutoStart(HWND menu_bar) {
  std::u16string path = AutoStartShortcutPath();
  if (path.empty()) return;
  if (ShortcutExists(path)) {
    // The check mark changes only when the delete succeeded.
    if (DeleteFileW(path.c_str())) CheckAutoStartItem(menu_bar, false);
    return;
  }
  WCHAR program[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, program, MAX_PATH) == 0 || program[0] == 0) return;
  std::u16string target = u"\"";
  target += program;
  // The program path is quoted so that a path with spaces stays one argument, followed by "
  // /minimize".
  target += u"\" /minimize";
  if (SHCreateShortcut(path.data(), target.data())) CheckAutoStartItem(menu_bar, true);
}

}  // namespace vostrel
