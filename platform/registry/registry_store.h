// The registry's storage: one SQLite database in the device root, in WAL mode with a busy
// time-out, so that every process of the device reads and writes it safely at once. Each
// call of the API is one transaction; an import is one transaction too.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ce/registry.h"
#include "kernel/result.h"
#include "registry/registry_roots.h"
#include "registry/sqlite_database.h"

namespace ce {
class Device;
}

namespace ce::registry {

namespace fs = std::filesystem;

// Keys are rows; ids are never reused, so a handle to a deleted key never reaches a new one.
using KeyId = int64_t;

inline constexpr const char* kDatabaseName = ".registry.db";

struct ValueRecord {
  std::u16string name;
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

struct SubkeyRecord {
  KeyId id = 0;
  std::u16string name;
  FILETIME written{};
};

struct KeyInfo {
  DWORD subkeys = 0;
  DWORD max_subkey_name = 0;  // characters, without the terminating zero
  DWORD values = 0;
  DWORD max_value_name = 0;   // characters, without the terminating zero
  DWORD max_value_data = 0;   // bytes
  FILETIME written{};
};

class RegistryStore;

// The operations, valid only inside RegistryStore::Transact. Every operation on a key first
// checks that the key is still there (ERROR_KEY_DELETED otherwise).
class RegistrySession {
 public:
  Status CheckKey(KeyId key);
  Result<KeyId> OpenPath(KeyId base, const std::vector<std::u16string>& names);
  // Makes the missing keys of the path; `created` tells whether the last one was made.
  Result<KeyId> CreatePath(KeyId base, const std::vector<std::u16string>& names, bool* created);

  Result<ValueRecord> Value(KeyId key, std::u16string_view name);
  Status SetValue(KeyId key, std::u16string_view name, DWORD type, std::span<const uint8_t> data);
  Status DeleteValue(KeyId key, std::u16string_view name);
  // Deletes the key with all its subkeys and values. Roots cannot be deleted.
  Status DeleteTree(KeyId key);

  // In the order they were made; ERROR_NO_MORE_ITEMS past the end.
  Result<SubkeyRecord> SubkeyAt(KeyId key, DWORD index);
  Result<ValueRecord> ValueAt(KeyId key, DWORD index);
  Result<std::vector<SubkeyRecord>> Subkeys(KeyId key);
  Result<std::vector<ValueRecord>> Values(KeyId key);
  Result<KeyInfo> Info(KeyId key);

 private:
  friend class RegistryStore;
  explicit RegistrySession(SqliteDatabase& db) : db_(db) {}
  Result<KeyId> Child(KeyId parent, std::u16string_view name);
  Status Touch(KeyId key);
  SqliteDatabase& db_;
};

class RegistryStore {
 public:
  // The store of the device with this root, shared by the callers of one process.
  static Result<std::shared_ptr<RegistryStore>> ForDeviceRoot(const fs::path& root);
  static Result<std::shared_ptr<RegistryStore>> ForDevice(const Device& device);
  static Result<std::shared_ptr<RegistryStore>> ForCurrentDevice();
  // A store of its own on this file (the device's store is ForDeviceRoot).
  static Result<std::shared_ptr<RegistryStore>> Open(const fs::path& file);

  const fs::path& File() const { return file_; }

  enum class Access { Read, Write };
  // Runs `body(RegistrySession&)` as one transaction: all of it or, when it fails, nothing.
  template <class Body>
  auto Transact(Access access, Body&& body) -> decltype(body(std::declval<RegistrySession&>())) {
    using Outcome = decltype(body(std::declval<RegistrySession&>()));
    std::lock_guard lock(mutex_);
    if (Status begun = Begin(access); !begun.ok()) return Outcome(begun.error());
    RegistrySession session(*db_);
    Outcome outcome = body(session);
    if (!outcome.ok()) {
      Rollback();
      return outcome;
    }
    if (Status committed = Commit(); !committed.ok()) {
      Rollback();
      return Outcome(committed.error());
    }
    return outcome;
  }

  // Folds the write-ahead log into the database file.
  Status Checkpoint();

 private:
  RegistryStore(fs::path file, std::unique_ptr<SqliteDatabase> db)
      : file_(std::move(file)), db_(std::move(db)) {}
  Status Prepare();
  Status Begin(Access access);
  Status Commit();
  void Rollback();

  fs::path file_;
  std::unique_ptr<SqliteDatabase> db_;
  std::mutex mutex_;
};

FILETIME FileTimeNow();

}  // namespace ce::registry
