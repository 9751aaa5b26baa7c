// The members of a package's cabinet file, read whole into memory. A cabinet comes from
// outside: its members must have plain file names (no folders, no "..", nothing but
// printable characters), appear once, and stay within the size limits below, or the whole
// cabinet is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/result.h"

namespace ce::install {

constexpr size_t kMostCabinetBytes = 64u << 20;
constexpr size_t kMostMemberBytes = 32u << 20;
constexpr size_t kMostMembersBytes = 96u << 20;
constexpr size_t kMostMembers = 256;
constexpr size_t kMostMemberNameChars = 128;

struct CabinetMember {
  std::string name;  // UTF-8, as stored
  std::string bytes;
};

// Whether a cabinet member's name is a plain file name we accept.
bool IsPlainMemberName(std::string_view name);

// ERROR_FILE_INVALID when the bytes are not a cabinet, ERROR_INVALID_DATA for a member with a
// refused name or a duplicate, ERROR_BAD_LENGTH beyond the limits.
Result<std::vector<CabinetMember>> ReadCabinet(std::string_view bytes);

// The member of that name (letter case ignored), or nullptr.
const CabinetMember* FindMember(const std::vector<CabinetMember>& members, std::string_view name);

}  // namespace ce::install
