// The four predefined roots: their handles, their names in .reg files and on command lines,
// and the parsing of key paths such as "HKEY_LOCAL_MACHINE\Printers\Ports".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/registry.h"
#include "kernel/result.h"

namespace ce::registry {

// Keys nest at most this deep below their root.
inline constexpr size_t kMaxKeyDepth = 512;

// The database keeps each root as a key with this id.
enum class RootKey : int64_t { ClassesRoot = 1, CurrentUser = 2, LocalMachine = 3, Users = 4 };
inline constexpr RootKey kAllRoots[] = {RootKey::ClassesRoot, RootKey::CurrentUser,
                                        RootKey::LocalMachine, RootKey::Users};

// The root a predefined handle names; none for any other handle.
std::optional<RootKey> RootOfHandle(HKEY key);
HKEY HandleOfRoot(RootKey root);
std::u16string_view RootName(RootKey root);  // "HKEY_LOCAL_MACHINE"

// Splits a path of key names below some key ("Printers\ORB-60"). Empty: the key itself. A
// trailing '\' is allowed; a leading one or an empty name between two is ERROR_BAD_PATHNAME;
// more than kMaxKeyDepth names is ERROR_INVALID_PARAMETER.
Result<std::vector<std::u16string>> SplitKeyPath(std::u16string_view path);

struct KeyPath {
  RootKey root;
  std::vector<std::u16string> names;
};
// .reg files spell roots in full; people on a command line may write HKLM, HKCU, HKCR, HKU.
enum class RootSpelling { Full, FullOrShort };
Result<KeyPath> ParseKeyPath(std::u16string_view text, RootSpelling spelling);
std::u16string KeyPathText(const KeyPath& path);

}  // namespace ce::registry
