/*
 * Keeps settings as registry values under root_\path_\section. OpenSection builds the key name and
 * opens it, creating it only for writes. ReadValue and WriteValue hold the key in an OpenKey,
 * which closes it when the call returns. The typed getters and setters convert to and from
 * REG_DWORD, REG_SZ and REG_BINARY bytes; a missing key, missing value, wrong type or oversize
 * value reads as nullopt, which the getters turn into the caller's default.
 */
#include "framework/profile.h"

#include <cstring>
#include <utility>

namespace ce::fw {
namespace {

// Closes the key on every path out.
class OpenKey {
 public:
  explicit OpenKey(HKEY key) : key_(key) {}
  ~OpenKey() {
    // A failed open leaves a null key, which is never closed.
    if (key_) RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }
  explicit operator bool() const { return key_ != nullptr; }

 private:
  HKEY key_;
};

}  // namespace

Profile::Profile(HKEY root, std::u16string path) : root_(root), path_(std::move(path)) {}

HKEY Profile::OpenSection(std::u16string_view section, KeyAccess access) const {
  // A default-constructed profile has no root, so every open fails: reads give defaults and writes
  // return false.
  if (!root_) return nullptr;
  std::u16string name = path_;
  // An empty section names the profile's own key; path "Software\Merilon\Vostrel" with section
  // "Main" gives "Software\Merilon\Vostrel\Main".
  if (!section.empty()) name.append(u"\\").append(section);
  HKEY key = nullptr;
  LONG status;
  if (access == KeyAccess::CreateMissing)
    status = RegCreateKeyExW(root_, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                             nullptr, &key, nullptr);
  else
    status = RegOpenKeyExW(root_, name.c_str(), 0, KEY_READ, &key);
  return status == ERROR_SUCCESS ? key : nullptr;
}

std::optional<std::vector<BYTE>> Profile::ReadValue(std::u16string_view section, std::u16string_view entry,
                                                    DWORD wanted_type) const {
  // Reading never makes the section's key.
  OpenKey key(OpenSection(section, KeyAccess::ReadOnly));
  if (!key) return std::nullopt;
  std::u16string name(entry);
  DWORD type = REG_NONE;
  DWORD size = 0;
  // The first query asks only for the type and size, so the buffer can be sized before the data is
  // read.
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  // The cap is checked before allocating, so a stored value cannot ask for an unbounded buffer.
  if (type != wanted_type || size > CE_REG_MAX_VALUE_BYTES) return std::nullopt;
  std::vector<BYTE> data(size);
  // Another process may change the value between the two calls: the second size is the one.
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS ||
      type != wanted_type || size > data.size())
    return std::nullopt;
  // Trims to the second size when the value shrank between the queries.
  data.resize(size);
  return data;
}

bool Profile::WriteValue(std::u16string_view section, std::u16string_view entry, DWORD type, const BYTE* data,
                         DWORD size) const {
  OpenKey key(OpenSection(section, KeyAccess::CreateMissing));
  if (!key) return false;
  std::u16string name(entry);
  return RegSetValueExW(key.get(), name.c_str(), 0, type, data, size) == ERROR_SUCCESS;
}

UINT Profile::GetInt(std::u16string_view section, std::u16string_view entry, int default_value) const {
  auto data = ReadValue(section, entry, REG_DWORD);
  // A REG_DWORD of any size other than 4 also reads as the default; the default goes back as UINT,
  // so -1 reads as 0xFFFFFFFF.
  if (!data || data->size() != sizeof(DWORD)) return static_cast<UINT>(default_value);
  DWORD value;
  std::memcpy(&value, data->data(), sizeof value);
  return value;
}

bool Profile::WriteInt(std::u16string_view section, std::u16string_view entry, int value) const {
  // Negative values are stored by their bits: -5 becomes 0xFFFFFFFB.
  DWORD dword = static_cast<DWORD>(value);
  return WriteValue(section, entry, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof dword);
}

std::u16string Profile::GetString(std::u16string_view section, std::u16string_view entry,
                                  std::u16string_view default_value) const {
  auto data = ReadValue(section, entry, REG_SZ);
  if (!data) return std::u16string(default_value);
  // Stored text may lack its zero or have an odd size: take whole characters up to the
  // first zero.
  std::u16string text(data->size() / sizeof(char16_t), u'\0');
  // A 3-byte value gives one character; the odd byte is dropped.
  std::memcpy(text.data(), data->data(), text.size() * sizeof(char16_t));
  if (size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
  return text;
}

bool Profile::WriteString(std::u16string_view section, std::u16string_view entry,
                          std::u16string_view value) const {
  std::u16string text(value);
  // The size counts the terminating zero: "ab" is written as 6 bytes.
  DWORD size = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
  return WriteValue(section, entry, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), size);
}

std::optional<std::vector<BYTE>> Profile::GetBinary(std::u16string_view section, std::u16string_view entry) const {
  return ReadValue(section, entry, REG_BINARY);
}

bool Profile::WriteBinary(std::u16string_view section, std::u16string_view entry, std::span<const BYTE> bytes) const {
  // ReadValue refuses values above the same cap, so a larger block would be written but could
  // never be read back.
  if (bytes.size() > CE_REG_MAX_VALUE_BYTES) return false;
  return WriteValue(section, entry, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

}  // namespace ce::fw
