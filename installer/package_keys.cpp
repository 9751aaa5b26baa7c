/*
 * Makes and removes what the package leaves outside its files: the hidden icon reference file in
 * the installation directory, the control-panel key's default value, the first-start shortcut in
 * the Startup folder, and the three package keys. Every step ignores its own failure and returns
 * nothing, so each hook runs its remaining steps regardless.
 */
#include "installer/package_keys.h"

#include "ce/codepages.h"
#include "ce/files.h"
#include "ce/registry.h"
#include "ce/shellapi.h"
#include "ce/text.h"

namespace reboot {
namespace {

constexpr int kPathChars = 260;
constexpr int kIconTextBytes = 257;
constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A null directory gives "\Vostrel\icon.lnk" at the root.
void IconLinkPath(LPCWSTR install_dir, WCHAR* path) {
  swprintf(path, kPathChars, u"%s\\Vostrel\\icon.lnk", install_dir ? install_dir : u"");
}

// The shortcut goes only when it is one: a file of the user's of the same name stays.
void DeleteShortcut(const WCHAR* folder, const WCHAR* name) {
  WCHAR path[kPathChars] = {};
  swprintf(path, kPathChars, u"%s%s", folder, name);
  WCHAR target[kPathChars] = {};
  // The delete depends on a target being read from the file, so a plain file of that name is kept.
  if (SHGetShortcutTarget(path, target, kPathChars)) DeleteFileW(path);
}

}  // namespace

void WriteIconLink(LPCWSTR install_dir) {
  WCHAR icon[kPathChars * 2] = {};
  swprintf(icon, kPathChars * 2, u"%s\\Vostrel\\Vostrel.exe,-192", install_dir ? install_dir : u"");
  // The buffer holds "1#", up to 257 converted bytes and one spare byte: 260 in all.
  char text[2 + kIconTextBytes + 1] = "1#";
  int converted = WideCharToMultiByte(CP_ACP, 0, icon, -1, text + 2, kIconTextBytes, nullptr, nullptr);
  // A reference that does not fit would point at another program: better none.
  if (converted <= 0) return;
  // The converted count includes the terminating zero, which is dropped. For example, "\Program
  // Files" gives a 39-character reference; the conversion returns 40, and 41 bytes are written
  // including "1#".
  DWORD length = static_cast<DWORD>(2 + converted - 1);

  WCHAR path[kPathChars] = {};
  IconLinkPath(install_dir, path);
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, kHiddenSystem, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  BOOL wrote = WriteFile(file, text, length, &written, nullptr);
  CloseHandle(file);
  // A short or failed write leaves no partial reference behind.
  if (!wrote || written != length) DeleteFileW(path);
}

void DeleteIconLink(LPCWSTR install_dir) {
  WCHAR path[kPathChars] = {};
  IconLinkPath(install_dir, path);
  DeleteFileW(path);
}

void WriteControlPanelKey() {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kControlPanelKey, 0, nullptr, 0, 0, nullptr, &key, &disposition) !=
      ERROR_SUCCESS)
    return;
  static constexpr WCHAR kPrinterName[] = u"ORB-60";
  // The size counts the terminating zero: seven characters, 14 bytes.
  RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kPrinterName), sizeof kPrinterName);
  RegCloseKey(key);
}

void DeletePackageKeys() {
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kControlPanelKey);
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kPrinterKey);
  RegDeleteKeyW(HKEY_CURRENT_USER, kProfileKey);
}

void MakeFirstStartShortcut(HWND owner) {
  WCHAR path[kPathChars] = {};
  if (!SHGetSpecialFolderPath(owner, path, CSIDL_STARTUP, TRUE)) return;
  // The bound keeps the appended name within the 260 characters, cutting the name short if the
  // folder path is long.
  wcsncat(path, u"\\FirstTimePrinter.lnk", kPathChars - 1 - wcslen(path));
  WCHAR target[] = u"ctlpnl.exe ORB-60.cpl";
  SHCreateShortcut(path, target);
}

void DeleteStartupShortcuts(HWND owner) {
  WCHAR folder[kPathChars] = {};
  // FALSE means a Startup folder that does not exist is not created just to be searched.
  if (!SHGetSpecialFolderPath(owner, folder, CSIDL_STARTUP, FALSE)) return;
  DeleteShortcut(folder, u"\\Vostrel.lnk");
  DeleteShortcut(folder, u"\\FirstTimePrinter.lnk");
}

}  // namespace reboot
