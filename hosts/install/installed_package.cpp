/*
 * Stores one package's installation record as the values of a registry key under
 * HKEY_LOCAL_MACHINE\Software\Apps, named by PackageKeyName, and reads it back.
 * WriteInstalledPackage creates the key and writes two strings and three multi-strings.
 * ReadInstalledPackage reopens the key and reads them back through ReadStrings, which splits the
 * raw value at its zero characters. IsPackageInstalled only tests that the key opens, and
 * DeleteInstalledPackage removes the key.
 */
#include "hosts/install/installed_package.h"

#include "ce/registry.h"

namespace ce::install {
namespace {

constexpr char16_t kAppsKey[] = u"Software\\Apps";
// The largest value size read, 256 << 10 = 262144 bytes. It is checked before the read buffer is
// allocated.
constexpr DWORD kMostValueBytes = 256u << 10;

std::u16string KeyPath(const std::u16string& key_name) { return std::u16string(kAppsKey) + u"\\" + key_name; }

Status SetString(HKEY key, const char16_t* name, const std::u16string& value) {
  // The byte count includes the terminating zero, so a 3-character value is written as (3 + 1) * 2
  // = 8 bytes.
  LONG done = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
  return done == ERROR_SUCCESS ? Ok() : Status(Error{static_cast<DWORD>(done)});
}

Status SetList(HKEY key, const char16_t* name, const std::vector<std::u16string>& values) {
  std::u16string joined;
  // Each string is followed by its own zero, and the list gets one more. {"a","b"} becomes
  // a\0b\0\0, 5 characters, and an empty list is a single zero.
  for (const std::u16string& value : values) joined += value + u'\0';
  joined += u'\0';
  LONG done = RegSetValueExW(key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(joined.data()),
                             static_cast<DWORD>(joined.size() * sizeof(char16_t)));
  return done == ERROR_SUCCESS ? Ok() : Status(Error{static_cast<DWORD>(done)});
}

// The value's text, the strings of a multi-string split at their zeros.
Result<std::vector<std::u16string>> ReadStrings(HKEY key, const char16_t* name) {
  DWORD type = 0, size = 0;
  // The first query asks only for the type and size, to size the buffer.
  LONG done = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
  if (done != ERROR_SUCCESS) return Error{static_cast<DWORD>(done)};
  if ((type != REG_SZ && type != REG_MULTI_SZ) || size > kMostValueBytes) return Error{ERROR_INVALID_DATA};
  // An odd byte count is rounded down and one spare character is added. The resize after the
  // second query trims the buffer to the size that query reports.
  std::u16string data(size / sizeof(char16_t) + 1, u'\0');
  done = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
  if (done != ERROR_SUCCESS) return Error{static_cast<DWORD>(done)};
  data.resize(size / sizeof(char16_t));
  std::vector<std::u16string> strings;
  for (size_t start = 0; start < data.size();) {
    size_t end = data.find(u'\0', start);
    if (end == std::u16string::npos) end = data.size();
    // An empty string ends the split. It is the double zero that closes a multi-string, so an
    // empty REG_SZ gives no strings, and nothing after an empty entry is read.
    if (end == start) break;
    strings.push_back(data.substr(start, end - start));
    start = end + 1;
  }
  return strings;
}

Result<std::u16string> ReadString(HKEY key, const char16_t* name) {
  std::vector<std::u16string> strings = CE_TRY(ReadStrings(key, name));
  // An empty value reads as an empty string, not as an error.
  return strings.empty() ? std::u16string() : strings.front();
}

}  // namespace

std::u16string PackageKeyName(const std::u16string& provider, const std::u16string& name) {
  // Without a provider the key is just the name. With provider "Tools" and name "Notes" it is
  // "Tools Notes".
  return provider.empty() ? name : provider + u" " + name;
}

Status WriteInstalledPackage(const InstalledPackage& package) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG made = RegCreateKeyExW(HKEY_LOCAL_MACHINE, KeyPath(package.key_name).c_str(), 0, nullptr, 0, 0, nullptr, &key,
                              &disposition);
  if (made != ERROR_SUCCESS) return Error{static_cast<DWORD>(made)};
  // The writes run in a lambda so the first failing one returns early while the key is still
  // closed below. Values written before that failure stay in the key.
  Status written = [&]() -> Status {
    CE_TRY_STATUS(SetString(key, u"InstallDir", package.install_dir));
    CE_TRY_STATUS(SetString(key, u"SetupLibrary", package.setup_library));
    CE_TRY_STATUS(SetList(key, u"Files", package.files));
    CE_TRY_STATUS(SetList(key, u"Shortcuts", package.shortcuts));
    CE_TRY_STATUS(SetList(key, u"Folders", package.folders));
    return Ok();
  }();
  RegCloseKey(key);
  return written;
}

Result<InstalledPackage> ReadInstalledPackage(const std::u16string& key_name) {
  // An empty name would open Software\Apps itself, and a backslash would reach a deeper key, so
  // both count as not installed.
  if (key_name.empty() || key_name.find(u'\\') != std::u16string::npos) return Error{ERROR_FILE_NOT_FOUND};
  HKEY key = nullptr;
  LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeyPath(key_name).c_str(), 0, KEY_READ, &key);
  // Every open failure, not only a missing key, is reported as ERROR_FILE_NOT_FOUND.
  if (opened != ERROR_SUCCESS) return Error{ERROR_FILE_NOT_FOUND};
  // As in writing, the lambda lets a failed read return early and still reach RegCloseKey.
  Result<InstalledPackage> read = [&]() -> Result<InstalledPackage> {
    InstalledPackage package;
    package.key_name = key_name;
    package.install_dir = CE_TRY(ReadString(key, u"InstallDir"));
    package.setup_library = CE_TRY(ReadString(key, u"SetupLibrary"));
    package.files = CE_TRY(ReadStrings(key, u"Files"));
    package.shortcuts = CE_TRY(ReadStrings(key, u"Shortcuts"));
    package.folders = CE_TRY(ReadStrings(key, u"Folders"));
    return package;
  }();
  RegCloseKey(key);
  return read;
}

bool IsPackageInstalled(const std::u16string& key_name) {
  HKEY key = nullptr;
  // Any open failure counts as not installed.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, KeyPath(key_name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

Status DeleteInstalledPackage(const std::u16string& key_name) {
  LONG deleted = RegDeleteKeyW(HKEY_LOCAL_MACHINE, KeyPath(key_name).c_str());
  return deleted == ERROR_SUCCESS ? Ok() : Status(Error{static_cast<DWORD>(deleted)});
}

}  // namespace ce::install
