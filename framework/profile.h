// The application's settings store: one registry key per application, one subkey per
// section, one value per setting. Integers are REG_DWORD values, texts REG_SZ, byte blocks
// REG_BINARY. A missing value, or one of another kind, reads as the caller's default. Keys
// are opened for each operation and closed before it returns.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ce/registry.h"

namespace ce::fw {

class Profile {
 public:
  // A profile with no place: reads give the defaults, writes fail.
  Profile() = default;
  // The profile under root\path, e.g. HKEY_CURRENT_USER, "Software\Merilon\Vostrel".
  Profile(HKEY root, std::u16string path);

  const std::u16string& Path() const { return path_; }

  UINT GetInt(std::u16string_view section, std::u16string_view entry, int default_value) const;
  bool WriteInt(std::u16string_view section, std::u16string_view entry, int value) const;

  std::u16string GetString(std::u16string_view section, std::u16string_view entry,
                           std::u16string_view default_value) const;
  bool WriteString(std::u16string_view section, std::u16string_view entry,
                   std::u16string_view value) const;

  // No value: nullopt (an empty block that is there reads as an empty vector).
  std::optional<std::vector<BYTE>> GetBinary(std::u16string_view section,
                                             std::u16string_view entry) const;
  bool WriteBinary(std::u16string_view section, std::u16string_view entry,
                   std::span<const BYTE> bytes) const;

 private:
  enum class KeyAccess { ReadOnly, CreateMissing };
  HKEY OpenSection(std::u16string_view section, KeyAccess access) const;
  std::optional<std::vector<BYTE>> ReadValue(std::u16string_view section, std::u16string_view entry,
                                             DWORD wanted_type) const;
  bool WriteValue(std::u16string_view section, std::u16string_view entry, DWORD type,
                  const BYTE* data, DWORD size) const;

  HKEY root_ = nullptr;
  std::u16string path_;
};

}  // namespace ce::fw
