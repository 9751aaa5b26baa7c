// The common .reg text format, for the device's defaults and for looking at or editing the
// registry from the host:
//
//   Windows Registry Editor Version 5.00        (or REGEDIT4)
//   [HKEY_LOCAL_MACHINE\Printers\Ports]         key, made with any missing key on the way
//   "Name"="text with \\ and \""                REG_SZ
//   @="default value"                           the key's default value
//   "Number"=dword:0000000a                     REG_DWORD
//   "Bytes"=hex:01,ff,\                         REG_BINARY, continued on the next line
//     02
//   "Multi"=hex(7):41,00,00,00,00,00            any type by number, data as bytes
//   "Gone"=-                                    deletes the value
//   [-HKEY_LOCAL_MACHINE\Old]                   deletes the key and all below it
//
// Files are UTF-8 (a UTF-8 or UTF-16LE byte-order mark is honoured); in a REGEDIT4 file a line
// that is not UTF-8 is read as Latin-1, and hex(1), hex(2) and hex(7) data are 8-bit text that
// is widened to UTF-16LE. An import treats the file as hostile: it is parsed completely first,
// then applied in one transaction, so a file with any fault changes nothing and the fault is
// reported with its line number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/result.h"
#include "registry/registry_roots.h"
#include "registry/registry_store.h"

namespace ce::registry {

// Limits that keep a hostile file from taking the host's memory.
inline constexpr size_t kMaxRegFileBytes = 16u * 1024 * 1024;
inline constexpr size_t kMaxRegOperations = 500000;

// Where and why an import failed; line 0 concerns the file as a whole.
struct RegFileProblem {
  size_t line = 0;
  std::string message;
};

// One step of a parsed file.
struct RegOperation {
  enum class Kind { OpenKey, DeleteKey, SetValue, DeleteValue };
  Kind kind = Kind::OpenKey;
  size_t line = 0;
  KeyPath key{RootKey::LocalMachine, {}};  // OpenKey, DeleteKey
  std::u16string name;                     // SetValue, DeleteValue
  DWORD type = REG_NONE;                   // SetValue
  std::vector<uint8_t> data;               // SetValue
};

// Parses the whole file; on a fault, ERROR_INVALID_DATA and `problem` says where.
Result<std::vector<RegOperation>> ParseRegText(std::string_view bytes, RegFileProblem* problem);

// Parses and applies the file in one transaction: all of it or nothing.
Status ImportRegText(RegistryStore& store, std::string_view bytes, RegFileProblem* problem);

// The key with everything below it, or, with no key, all four roots: a file that
// ImportRegText reads back into the same tree.
Result<std::string> ExportRegText(RegistryStore& store, const std::optional<KeyPath>& key);

}  // namespace ce::registry
