// ce-regtool: looks at and edits the registry of the device at CE_ROOT from the host.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ce/registry.h"
#include "kernel/device.h"
#include "registry/defaults.h"
#include "registry/reg_file.h"
#include "registry/registry_names.h"
#include "registry/registry_roots.h"

namespace {

using namespace ce::registry;
using ce::Result;
using ce::Status;

// Exit codes: 1 when the registry work fails and 2 for a wrong command line; success is 0.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kHelp[] =
    "usage: ce-regtool export [KEY] [-o FILE]   write KEY and all below it (or everything) as .reg\n"
    "       ce-regtool import FILE               apply a .reg file, all of it or nothing\n"
    "       ce-regtool get KEY [NAME]            print a value (no NAME: the key's default value)\n"
    "       ce-regtool set KEY NAME --dword N    write a number (decimal, or hex with 0x)\n"
    "       ce-regtool set KEY NAME --string S   write a string\n"
    "       ce-regtool --help\n"
    "\n"
    "KEY is a path such as HKEY_LOCAL_MACHINE\\Printers\\Ports; HKLM, HKCU, HKCR and HKU may\n"
    "stand for the roots. NAME \"\" is the default value. The device is the one at CE_ROOT.\n";

int Usage(const char* problem) {
  std::fprintf(stderr, "ce-regtool: %s\n\n%s", problem, kHelp);
  return kUsage;
}

int Failed(const std::string& what, DWORD code) {
  std::fprintf(stderr, "ce-regtool: %s (error %u)\n", what.c_str(), code);
  return kFailed;
}

// Turns a command-line key into its root and subkey names. Text that is not valid UTF-8 or not a
// root-based path gives nullopt, which callers report as a usage error.
std::optional<KeyPath> KeyArgument(const char* text) {
  Result<std::u16string> wide = FromUtf8(text, Utf8Errors::Fail);
  if (!wide.ok()) return std::nullopt;
  Result<KeyPath> path = ParseKeyPath(*wide, RootSpelling::FullOrShort);
  if (!path.ok()) return std::nullopt;
  return std::move(path).value();
}

// Joins the names with backslashes into the subkey path that the Reg* calls take relative to the
// root. No names gives "", the root itself.
std::u16string SubkeyText(const KeyPath& path) {
  std::u16string text;
  for (const std::u16string& name : path.names) {
    if (!text.empty()) text += u'\\';
    text += name;
  }
  return text;
}

// Reads one little-endian UTF-16 string from offset through its zero and moves offset past it. A
// trailing odd byte is never read, and data without a final zero still gives its text. The bytes
// 41 00 42 00 00 00 give "AB" and leave offset at 6.
std::u16string Text(const std::vector<BYTE>& data, size_t* offset) {
  std::u16string text;
  while (*offset + 1 < data.size()) {
    char16_t c = static_cast<char16_t>(data[*offset] | data[*offset + 1] << 8);
    *offset += 2;
    if (c == 0) break;
    text += c;
  }
  return text;
}

// Prints strings as UTF-8 lines and a DWORD of exactly four bytes as a decimal number. Anything
// else, including a DWORD of another size, prints as hex bytes. 01 00 00 00 prints as 1 for
// REG_DWORD and as "01 00 00 00" for REG_BINARY.
void PrintValue(DWORD type, const std::vector<BYTE>& data) {
  size_t offset = 0;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      std::printf("%s\n", ToUtf8(Text(data, &offset)).c_str());
      return;
    case REG_MULTI_SZ:
      while (offset + 1 < data.size()) {
        std::u16string text = Text(data, &offset);
        // An empty string is the closing double zero of the list.
        if (text.empty()) break;
        std::printf("%s\n", ToUtf8(text).c_str());
      }
      return;
    case REG_DWORD:
      if (data.size() == 4) {
        std::printf("%u\n", data[0] | data[1] << 8 | data[2] << 16 | static_cast<DWORD>(data[3]) << 24);
        return;
      }
      break;
    default:
      break;
  }
  for (size_t i = 0; i < data.size(); ++i) std::printf(i ? " %02x" : "%02x", data[i]);
  std::printf("\n");
}

int Export(int argc, char** argv) {
  const char* key_text = nullptr;
  const char* output = nullptr;
  // The arguments may come in any order, and the only argument that is not an option is the key.
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0) {
      if (++i >= argc) return Usage("-o needs a file");
      output = argv[i];
    } else if (!key_text) {
      key_text = argv[i];
    } else {
      return Usage("export takes one key");
    }
  }
  std::optional<KeyPath> key;
  // Without a key the empty optional is passed, meaning the whole registry.
  if (key_text && !(key = KeyArgument(key_text))) return Usage("not a key path");
  auto store = RegistryStore::ForCurrentDevice();
  if (!store.ok()) return Failed("cannot open the registry", store.code());
  Result<std::string> text = ExportRegText(**store, key);
  if (!text.ok()) return Failed(key_text ? std::string("cannot export ") + key_text : "cannot export", text.code());
  if (!output) {
    std::fwrite(text->data(), 1, text->size(), stdout);
    return 0;
  }
  // Binary mode writes the exported text byte for byte.
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << *text;
  out.close();
  // The state is checked after close, so a failed flush is caught too.
  if (!out) return Failed(std::string("cannot write ") + output, ERROR_CANTWRITE);
  return 0;
}

int Import(int argc, char** argv) {
  if (argc != 1) return Usage("import takes one file");
  std::ifstream in(argv[0], std::ios::binary);
  if (!in) return Failed(std::string("cannot read ") + argv[0], ERROR_FILE_NOT_FOUND);
  std::string text;
  // Reads at most one byte past the limit. A larger file then arrives one byte over
  // kMaxRegFileBytes instead of cut to exactly that size.
  text.resize(kMaxRegFileBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  auto store = RegistryStore::ForCurrentDevice();
  if (!store.ok()) return Failed("cannot open the registry", store.code());
  RegFileProblem problem;
  Status imported = ImportRegText(**store, text, &problem);
  if (!imported.ok()) {
    std::fprintf(stderr, "%s:%zu: %s; nothing was changed\n", argv[0], problem.line, problem.message.c_str());
    return kFailed;
  }
  return 0;
}

int Get(int argc, char** argv) {
  if (argc < 1 || argc > 2) return Usage("get takes a key and perhaps a value name");
  std::optional<KeyPath> key = KeyArgument(argv[0]);
  if (!key) return Usage("not a key path");
  // With no NAME, the empty name reads the key's default value.
  Result<std::u16string> name = FromUtf8(argc == 2 ? argv[1] : "", Utf8Errors::Fail);
  if (!name.ok()) return Usage("a value name that is not UTF-8");
  HKEY opened = nullptr;
  LONG result = RegOpenKeyExW(HandleOfRoot(key->root), SubkeyText(*key).c_str(), 0, KEY_READ, &opened);
  if (result != ERROR_SUCCESS) return Failed(std::string("cannot open ") + argv[0], result);
  DWORD type = 0, size = 0;
  std::vector<BYTE> data;
  // The first query only learns the size. The second may report fewer bytes, and data is trimmed
  // to that.
  result = RegQueryValueExW(opened, name->c_str(), nullptr, &type, nullptr, &size);
  if (result == ERROR_SUCCESS) {
    data.resize(size);
    result = RegQueryValueExW(opened, name->c_str(), nullptr, &type, data.data(), &size);
    data.resize(size);
  }
  RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return Failed("cannot read the value", result);
  PrintValue(type, data);
  return 0;
}

int Set(int argc, char** argv) {
  if (argc != 4) return Usage("set takes a key, a name and --dword N or --string S");
  std::optional<KeyPath> key = KeyArgument(argv[0]);
  if (!key) return Usage("not a key path");
  Result<std::u16string> name = FromUtf8(argv[1], Utf8Errors::Fail);
  if (!name.ok()) return Usage("a value name that is not UTF-8");
  DWORD type;
  std::vector<BYTE> data;
  if (std::strcmp(argv[2], "--dword") == 0) {
    errno = 0;
    char* end = nullptr;
    unsigned long long number = std::strtoull(argv[3], &end, 0);
    // Base 0 lets strtoull take a 0x prefix as hex. errno catches overflow, and *end checks that
    // the whole word was a number. A leading '-' is refused because strtoull negates it rather
    // than failing.
    if (errno || end == argv[3] || *end || number > 0xFFFFFFFFull || argv[3][0] == '-')
      return Usage("--dword needs a number from 0 to 4294967295");
    type = REG_DWORD;
    // Stored low byte first, so 0x10 becomes 10 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<BYTE>(number >> shift));
  } else if (std::strcmp(argv[2], "--string") == 0) {
    Result<std::u16string> text = FromUtf8(argv[3], Utf8Errors::Fail);
    if (!text.ok()) return Usage("a string that is not UTF-8");
    type = REG_SZ;
    // Each UTF-16 unit is stored low byte first, followed by a two-byte terminator. "Hi" becomes
    // 48 00 69 00 00 00, 6 bytes.
    for (char16_t c : *text) {
      data.push_back(static_cast<BYTE>(c & 0xFF));
      data.push_back(static_cast<BYTE>(c >> 8));
    }
    data.insert(data.end(), {0, 0});
  } else {
    return Usage("set needs --dword N or --string S");
  }
  HKEY opened = nullptr;
  // Opens the key, or creates it when it is missing, so set can add a new key.
  LONG result = RegCreateKeyExW(HandleOfRoot(key->root), SubkeyText(*key).c_str(), 0, nullptr, 0,
                                KEY_WRITE, nullptr, &opened, nullptr);
  if (result != ERROR_SUCCESS) return Failed(std::string("cannot open ") + argv[0], result);
  result = RegSetValueExW(opened, name->c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(opened);
  if (result != ERROR_SUCCESS) return Failed("cannot write the value", result);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  ce::registry::RegisterFirstStartTasks();  // a device made here starts with the defaults
  if (argc < 2) return Usage("no command");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  // Each command gets only the words after its own name.
  int rest = argc - 2;
  char** args = argv + 2;
  if (command == "export") return Export(rest, args);
  if (command == "import") return Import(rest, args);
  if (command == "get") return Get(rest, args);
  if (command == "set") return Set(rest, args);
  return Usage(("unknown command: " + command).c_str());
}
