// Small helpers the registry tests share: values as bytes and short spellings of common calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ce/registry.h"
#include "registry/defaults.h"
#include "testing/test_device.h"

namespace ce::registry::testing {

// UTF-16LE bytes of the text, with `zeros` terminating zero characters after it.
inline std::vector<BYTE> TextBytes(std::u16string_view text, int zeros = 1) {
  std::vector<BYTE> bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  bytes.insert(bytes.end(), 2 * zeros, 0);
  return bytes;
}

inline std::vector<BYTE> DwordBytes(DWORD value) {
  return {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
          static_cast<BYTE>(value >> 24)};
}

inline LONG SetBytes(HKEY key, const WCHAR* name, DWORD type, const std::vector<BYTE>& data) {
  return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

inline LONG SetString(HKEY key, const WCHAR* name, std::u16string_view text) {
  return SetBytes(key, name, REG_SZ, TextBytes(text));
}

inline LONG SetDword(HKEY key, const WCHAR* name, DWORD value) {
  return SetBytes(key, name, REG_DWORD, DwordBytes(value));
}

struct StoredValue {
  LONG result = ERROR_SUCCESS;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Reads a value of any size: asks for the size, then the data.
inline StoredValue GetValue(HKEY key, const WCHAR* name) {
  StoredValue value;
  DWORD size = 0;
  value.result = RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size);
  if (value.result != ERROR_SUCCESS) return value;
  value.data.resize(size);
  value.result = RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size);
  value.data.resize(size);
  return value;
}

// A key made for the test and closed when it ends.
class ScopedKey {
 public:
  ScopedKey() = default;
  ScopedKey(HKEY root, const WCHAR* path) {
    EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, 0, nullptr, &key_, nullptr), ERROR_SUCCESS);
  }
  ~ScopedKey() {
    if (key_) RegCloseKey(key_);
  }
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  HKEY get() const { return key_; }
  HKEY* out() { return &key_; }
  operator HKEY() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// A device of the test's own made as a program makes it: with the registry defaults.
class DefaultsDeviceTest : public ::testing::Test {
 protected:
  bool defaults_registered_ = (RegisterFirstStartTasks(), true);
  ::ce::testing::TestDevice device_;
};

}  // namespace ce::registry::testing
