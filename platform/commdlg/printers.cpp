/*
 * Lists the printers the registry names under HKEY_LOCAL_MACHINE "Printers" and picks the default
 * among them. Each subkey is opened through Key, which closes its handle when it leaves scope, and
 * ReadText fills the Printer's driver and port from the subkey's string values. InstalledPrinters
 * keeps at most 64 entries and returns them sorted by name. DefaultPrinterIndex opens the same
 * root again and compares its "DefaultPrinter" text with each name, so it expects the sorted list
 * InstalledPrinters gave.
 */
#include "commdlg/printers.h"

#include <algorithm>

#include "ce/commdlg.h"
#include "ce/registry.h"

namespace ce::commdlg {
namespace {

constexpr DWORD kTextLimit = 256;  // characters of a registry text we read
constexpr size_t kMaxPrinters = 64;

// Holds one open registry handle, or null when opening failed; copying is deleted so each handle
// is closed exactly once.
class Key {
 public:
  Key(HKEY parent, const std::u16string& path) {
    if (RegOpenKeyExW(parent, path.c_str(), 0, 0, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~Key() {
    if (key_) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// A string value, empty when missing, of another type or not terminated within the limit.
std::u16string ReadText(HKEY key, const char16_t* name) {
  WCHAR buffer[kTextLimit] = {};
  DWORD type = 0, size = sizeof buffer;
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return {};
  if (type != REG_SZ) return {};
  // `size` comes back in bytes, so dividing by two gives the characters written, clamped to 255; a
  // value longer than the buffer fails the query instead and yields empty text.
  size_t count = std::min<size_t>(size / sizeof(WCHAR), kTextLimit - 1);
  // The text ends at the first zero among those characters: a value stored as "ab" plus its zero
  // (6 bytes) gives count 3 and "ab".
  return std::u16string(buffer, std::find(buffer, buffer + count, u'\0'));
}

}  // namespace

std::vector<Printer> InstalledPrinters() {
  std::vector<Printer> printers;
  Key root(HKEY_LOCAL_MACHINE, u"Printers");
  if (!root.get()) return printers;
  // Enumeration runs until the registry reports no more subkeys or 64 printers are kept; an index
  // that fails for another reason is skipped, not treated as the end.
  for (DWORD index = 0; printers.size() < kMaxPrinters; ++index) {
    WCHAR name[kTextLimit] = {};
    // In: the buffer's capacity in characters. Out: the name's length without its zero, which the
    // next check compares with CCHDEVICENAME.
    DWORD length = kTextLimit;
    LONG found = RegEnumKeyExW(root.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (found == ERROR_NO_MORE_ITEMS) break;
    if (found != ERROR_SUCCESS) continue;
    // The device mode carries the name in 32 characters with its terminating zero.
    if (length == 0 || length >= CCHDEVICENAME) continue;
    Key printer(root.get(), name);
    if (!printer.get()) continue;
    Printer entry{name, ReadText(printer.get(), u"Driver"), ReadText(printer.get(), u"Port")};
    if (entry.driver.empty()) continue;
    printers.push_back(std::move(entry));
  }
  // Compares UTF-16 code units, so uppercase names sort before lowercase ones.
  std::sort(printers.begin(), printers.end(), [](const Printer& a, const Printer& b) { return a.name < b.name; });
  return printers;
}

std::optional<size_t> DefaultPrinterIndex(const std::vector<Printer>& printers) {
  if (printers.empty()) return std::nullopt;
  Key root(HKEY_LOCAL_MACHINE, u"Printers");
  // A missing root or value leaves `wanted` empty, and since empty names are never listed, nothing
  // matches.
  std::u16string wanted = root.get() ? ReadText(root.get(), u"DefaultPrinter") : std::u16string();
  for (size_t i = 0; i < printers.size(); ++i)
    if (printers[i].name == wanted) return i;
  // With no match the first printer in sorted order becomes the default.
  return 0;
}

}  // namespace ce::commdlg
