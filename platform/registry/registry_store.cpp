/*
 * Keeps one device's registry in an SQLite file: a keys table linked by parent id and a vals table
 * tied to key ids, with each name stored both as given and case-folded so lookups ignore case.
 * RegistrySession runs the queries for lookup, creation, values, enumeration and deletion on the
 * connection, most of them first checking with CheckKey that the key still exists. RegistryStore
 * opens the file, switches it to WAL, creates the schema with the four roots, and provides Begin,
 * Commit, Rollback and Checkpoint. ForDeviceRoot caches one store per process and file.
 */
#include "registry/registry_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "kernel/device.h"
#include "registry/registry_names.h"

namespace ce::registry {
namespace {

// How long a process waits for another one's write before it gives up.
constexpr int kBusyTimeoutMs = 15000;

// AUTOINCREMENT keeps ids of deleted keys from being reused, so a handle still holding one gets
// ERROR_KEY_DELETED rather than reaching a newer key; UNIQUE on the folded name makes names that
// differ only in case collide. INSERT OR IGNORE seeds the roots with ids 1 to 4 and parent 0 once
// and leaves them alone on later opens.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  parent INTEGER NOT NULL,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  depth INTEGER NOT NULL,
  written INTEGER NOT NULL,
  UNIQUE(parent, folded));
CREATE TABLE IF NOT EXISTS vals(
  key INTEGER NOT NULL,
  name TEXT NOT NULL,
  folded TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, folded));
INSERT OR IGNORE INTO keys(id, parent, name, folded, depth, written) VALUES
  (1, 0, 'HKEY_CLASSES_ROOT', 'hkey_classes_root', 0, 0),
  (2, 0, 'HKEY_CURRENT_USER', 'hkey_current_user', 0, 0),
  (3, 0, 'HKEY_LOCAL_MACHINE', 'hkey_local_machine', 0, 0),
  (4, 0, 'HKEY_USERS', 'hkey_users', 0, 0);
)sql";

// A FILETIME is kept as one 64-bit integer, high word above low, and ToFileTime splits it back the
// same way.
int64_t ToInteger(FILETIME time) {
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

FILETIME ToFileTime(int64_t value) {
  uint64_t bits = static_cast<uint64_t>(value);
  return FILETIME{static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32)};
}

// Ids 1 to 4 are the roots seeded by kSchema.
bool IsRoot(KeyId key) { return key >= 1 && key <= 4; }

// Stored names are read back leniently: the file may have been written by something else.
std::u16string StoredName(std::string_view text) {
  Result<std::u16string> name = FromUtf8(text);
  // In Replace mode malformed bytes already become U+FFFD, so a failure here gives an empty name.
  return name.ok() ? std::move(name).value() : std::u16string();
}

// The stored integer is cut to its low 32 bits.
DWORD StoredType(int64_t type) { return static_cast<DWORD>(type); }

// Keeps a size above 4 GiB from wrapping when it goes into a DWORD.
DWORD ClampedSize(size_t size) { return size > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(size); }

}  // namespace

FILETIME FileTimeNow() {
  // 100-nanosecond steps since 1601-01-01, as the handheld counts them.
  using namespace std::chrono;
  // Seconds between the FILETIME epoch and the Unix epoch, times 10^7 ticks per second.
  constexpr int64_t kEpochDifference = 11644473600LL * 10000000LL;
  int64_t ticks = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  return ToFileTime(ticks + kEpochDifference);
}

// ---- sessions -------------------------------------------------------------------------------

Status RegistrySession::CheckKey(KeyId key) {
  // Most operations call this first, so a handle whose key was deleted through another handle
  // fails with ERROR_KEY_DELETED.
  auto query = CE_TRY(db_.Prepare("SELECT 1 FROM keys WHERE id = ?1"));
  query.Bind(1, key);
  if (!CE_TRY(query.Step())) return Error{ERROR_KEY_DELETED};
  return Ok();
}

Result<KeyId> RegistrySession::Child(KeyId parent, std::u16string_view name) {
  // Matching on the folded name finds "PORTS" when asked for "Ports"; no row gives
  // ERROR_FILE_NOT_FOUND, which CreatePath tells apart from other failures.
  auto query = CE_TRY(db_.Prepare("SELECT id FROM keys WHERE parent = ?1 AND folded = ?2"));
  query.Bind(1, parent).Bind(2, FoldedName(name));
  if (!CE_TRY(query.Step())) return Error{ERROR_FILE_NOT_FOUND};
  return query.Integer(0);
}

Status RegistrySession::Touch(KeyId key) {
  auto update = CE_TRY(db_.Prepare("UPDATE keys SET written = ?2 WHERE id = ?1"));
  // Stamps the key with the current FILETIME after a change to its values or subkeys.
  return update.Bind(1, key).Bind(2, ToInteger(FileTimeNow())).Run();
}

Result<KeyId> RegistrySession::OpenPath(KeyId base, const std::vector<std::u16string>& names) {
  // Only the base is checked here; a missing name below it fails in Child with
  // ERROR_FILE_NOT_FOUND.
  CE_TRY_STATUS(CheckKey(base));
  KeyId key = base;
  for (const std::u16string& name : names) key = CE_TRY(Child(key, name));
  return key;
}

Result<KeyId> RegistrySession::CreatePath(KeyId base, const std::vector<std::u16string>& names,
                                          bool* created) {
  auto depth_of = [&](KeyId key) -> Result<int64_t> {
    auto query = CE_TRY(db_.Prepare("SELECT depth FROM keys WHERE id = ?1"));
    query.Bind(1, key);
    if (!CE_TRY(query.Step())) return Error{ERROR_KEY_DELETED};
    return query.Integer(0);
  };
  KeyId key = base;
  // Roots have depth 0, and each new key gets its parent's depth plus one.
  int64_t depth = CE_TRY(depth_of(base));
  bool made = false;
  for (const std::u16string& name : names) {
    Result<KeyId> existing = Child(key, name);
    if (existing.ok()) {
      key = *existing;
      depth = CE_TRY(depth_of(key));
      // Once one name is new every later one is too, so resetting here leaves made true exactly
      // when the returned key was inserted.
      made = false;
      continue;
    }
    if (existing.code() != ERROR_FILE_NOT_FOUND) return existing.error();
    // The depth recorded for the parent decides, so no chain of calls nests keys too deep.
    if (depth < 0 || depth >= static_cast<int64_t>(kMaxKeyDepth)) return Error{ERROR_INVALID_PARAMETER};
    // Example: a parent at depth 511 gives a child at 512, and a parent at 512 is refused above,
    // so keys sit at most 512 levels below a root.
    ++depth;
    auto insert = CE_TRY(db_.Prepare(
        "INSERT INTO keys(parent, name, folded, depth, written) VALUES(?1, ?2, ?3, ?4, ?5)"));
    int64_t now = ToInteger(FileTimeNow());
    insert.Bind(1, key).Bind(2, ToUtf8(name)).Bind(3, FoldedName(name)).Bind(4, depth).Bind(5, now);
    CE_TRY_STATUS(insert.Run());
    // Touch only updates, which leaves sqlite3_last_insert_rowid on the key just inserted; another
    // insert between the two would change it.
    CE_TRY_STATUS(Touch(key));
    key = sqlite3_last_insert_rowid(db_.Handle());
    made = true;
  }
  if (created) *created = made;
  return key;
}

Result<ValueRecord> RegistrySession::Value(KeyId key, std::u16string_view name) {
  CE_TRY_STATUS(CheckKey(key));
  auto query =
      CE_TRY(db_.Prepare("SELECT name, type, data FROM vals WHERE key = ?1 AND folded = ?2"));
  query.Bind(1, key).Bind(2, FoldedName(name));
  if (!CE_TRY(query.Step())) return Error{ERROR_FILE_NOT_FOUND};
  // The blob is copied into the record so the result does not depend on the statement.
  std::span<const uint8_t> data = query.Blob(2);
  return ValueRecord{StoredName(query.Text(0)), StoredType(query.Integer(1)),
                     std::vector<uint8_t>(data.begin(), data.end())};
}

Status RegistrySession::SetValue(KeyId key, std::u16string_view name, DWORD type,
                                 std::span<const uint8_t> data) {
  CE_TRY_STATUS(ValidateName(name, NameKind::Value));
  // A value larger than CE_REG_MAX_VALUE_BYTES is refused here as well as in the API.
  if (data.size() > CE_REG_MAX_VALUE_BYTES) return Error{ERROR_INVALID_PARAMETER};
  // Readers of a number take four bytes; anything else under that type is a caller's mistake.
  if ((type == REG_DWORD || type == REG_DWORD_BIG_ENDIAN) && data.size() != 4)
    return Error{ERROR_INVALID_PARAMETER};
  CE_TRY_STATUS(CheckKey(key));
  auto upsert = CE_TRY(db_.Prepare(
      "INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data"));
  // On a name differing only in case the update keeps the stored name: setting "Port" then "PORT"
  // leaves one value named "Port" with the new type and data.
  upsert.Bind(1, key).Bind(2, ToUtf8(name)).Bind(3, FoldedName(name)).Bind(4, int64_t{type});
  upsert.BindBlob(5, data);
  CE_TRY_STATUS(upsert.Run());
  return Touch(key);
}

Status RegistrySession::DeleteValue(KeyId key, std::u16string_view name) {
  CE_TRY_STATUS(CheckKey(key));
  auto remove = CE_TRY(db_.Prepare("DELETE FROM vals WHERE key = ?1 AND folded = ?2"));
  CE_TRY_STATUS(remove.Bind(1, key).Bind(2, FoldedName(name)).Run());
  // No deleted row means there was no such value.
  if (sqlite3_changes(db_.Handle()) == 0) return Error{ERROR_FILE_NOT_FOUND};
  return Touch(key);
}

Status RegistrySession::DeleteTree(KeyId key) {
  // The four roots can never be deleted.
  if (IsRoot(key)) return Error{ERROR_ACCESS_DENIED};
  KeyId parent;
  {
    // The parent is read before the rows go, since it is stamped afterwards.
    auto query = CE_TRY(db_.Prepare("SELECT parent FROM keys WHERE id = ?1"));
    query.Bind(1, key);
    if (!CE_TRY(query.Step())) return Error{ERROR_KEY_DELETED};
    parent = query.Integer(0);
  }
  // UNION, not UNION ALL: even a damaged file whose keys form a loop cannot make this endless.
  auto values = CE_TRY(db_.Prepare(
      "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT keys.id FROM keys JOIN tree "
      "ON keys.parent = tree.id) DELETE FROM vals WHERE key IN tree"));
  // Values go first: once the keys are deleted the recursive query can no longer find whose values
  // must go.
  CE_TRY_STATUS(values.Bind(1, key).Run());
  auto keys = CE_TRY(db_.Prepare(
      "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT keys.id FROM keys JOIN tree "
      "ON keys.parent = tree.id) DELETE FROM keys WHERE id IN tree"));
  CE_TRY_STATUS(keys.Bind(1, key).Run());
  return Touch(parent);
}

Result<SubkeyRecord> RegistrySession::SubkeyAt(KeyId key, DWORD index) {
  CE_TRY_STATUS(CheckKey(key));
  // Ordering by id lists subkeys oldest first; OFFSET makes each call rescan, and deleting a
  // subkey between calls shifts later indexes down by one.
  auto query = CE_TRY(db_.Prepare(
      "SELECT id, name, written FROM keys WHERE parent = ?1 ORDER BY id LIMIT 1 OFFSET ?2"));
  query.Bind(1, key).Bind(2, int64_t{index});
  if (!CE_TRY(query.Step())) return Error{ERROR_NO_MORE_ITEMS};
  return SubkeyRecord{query.Integer(0), StoredName(query.Text(1)), ToFileTime(query.Integer(2))};
}

Result<ValueRecord> RegistrySession::ValueAt(KeyId key, DWORD index) {
  CE_TRY_STATUS(CheckKey(key));
  auto query = CE_TRY(db_.Prepare(
      "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY rowid LIMIT 1 OFFSET ?2"));
  query.Bind(1, key).Bind(2, int64_t{index});
  if (!CE_TRY(query.Step())) return Error{ERROR_NO_MORE_ITEMS};
  std::span<const uint8_t> data = query.Blob(2);
  return ValueRecord{StoredName(query.Text(0)), StoredType(query.Integer(1)),
                     std::vector<uint8_t>(data.begin(), data.end())};
}

Result<std::vector<SubkeyRecord>> RegistrySession::Subkeys(KeyId key) {
  CE_TRY_STATUS(CheckKey(key));
  auto query =
      CE_TRY(db_.Prepare("SELECT id, name, written FROM keys WHERE parent = ?1 ORDER BY id"));
  query.Bind(1, key);
  std::vector<SubkeyRecord> subkeys;
  while (CE_TRY(query.Step()))
    subkeys.push_back({query.Integer(0), StoredName(query.Text(1)), ToFileTime(query.Integer(2))});
  return subkeys;
}

Result<std::vector<ValueRecord>> RegistrySession::Values(KeyId key) {
  CE_TRY_STATUS(CheckKey(key));
  auto query =
      CE_TRY(db_.Prepare("SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY rowid"));
  query.Bind(1, key);
  std::vector<ValueRecord> values;
  while (CE_TRY(query.Step())) {
    std::span<const uint8_t> data = query.Blob(2);
    values.push_back({StoredName(query.Text(0)), StoredType(query.Integer(1)),
                      std::vector<uint8_t>(data.begin(), data.end())});
  }
  return values;
}

Result<KeyInfo> RegistrySession::Info(KeyId key) {
  KeyInfo info;
  {
    CE_TRY_STATUS(CheckKey(key));
    auto query = CE_TRY(db_.Prepare("SELECT written FROM keys WHERE id = ?1"));
    query.Bind(1, key);
    // CheckKey has just found this row, so Step is checked only for errors.
    CE_TRY(query.Step());
    info.written = ToFileTime(query.Integer(0));
  }
  {
    auto query = CE_TRY(db_.Prepare("SELECT name FROM keys WHERE parent = ?1"));
    query.Bind(1, key);
    while (CE_TRY(query.Step())) {
      ++info.subkeys;
      // Lengths are counted in UTF-16 units of the decoded name, as the API reports them.
      info.max_subkey_name =
          std::max(info.max_subkey_name, ClampedSize(StoredName(query.Text(0)).size()));
    }
  }
  {
    // The CAST makes length() count bytes even for a row whose data was stored as text.
    auto query = CE_TRY(db_.Prepare("SELECT name, length(CAST(data AS BLOB)) FROM vals WHERE key = ?1"));
    query.Bind(1, key);
    while (CE_TRY(query.Step())) {
      ++info.values;
      info.max_value_name =
          std::max(info.max_value_name, ClampedSize(StoredName(query.Text(0)).size()));
      info.max_value_data =
          std::max(info.max_value_data, ClampedSize(static_cast<size_t>(std::max<int64_t>(0, query.Integer(1)))));
    }
  }
  return info;
}

// ---- the store ------------------------------------------------------------------------------

Result<std::shared_ptr<RegistryStore>> RegistryStore::Open(const fs::path& file) {
  std::unique_ptr<SqliteDatabase> db = CE_TRY(SqliteDatabase::Open(file));
  std::shared_ptr<RegistryStore> store(new RegistryStore(file, std::move(db)));
  // Prepare runs before the store is handed out, so no caller gets a file without WAL or schema.
  CE_TRY_STATUS(store->Prepare());
  return store;
}

Status RegistryStore::Prepare() {
  // Locks held by other processes are waited on for up to 15 seconds before SQLITE_BUSY comes
  // back.
  sqlite3_busy_timeout(db_->Handle(), kBusyTimeoutMs);
  // Switching a new file to WAL needs the file to itself for a moment; another process may be
  // doing the same, so a busy answer is tried again.
  for (int attempt = 0;; ++attempt) {
    std::string mode;
    int code = sqlite3_exec(
        db_->Handle(), "PRAGMA journal_mode = WAL",
        [](void* out, int columns, char** values, char**) {
          if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
          return 0;
        },
        &mode, nullptr);
    if (code == SQLITE_OK && mode == "wal") break;
    // Masking with 0xFF reduces an extended result code to its primary code, so every busy or
    // locked variant is retried.
    if ((code & 0xFF) != SQLITE_BUSY && (code & 0xFF) != SQLITE_LOCKED)
      return Error{code == SQLITE_OK ? DWORD{ERROR_CANTOPEN} : ErrorOfSqlite(code, ERROR_CANTOPEN)};
    // 51 attempts 20 ms apart, about one second, on top of whatever the busy handler waits in
    // each.
    if (attempt >= 50) return Error{ERROR_CANTOPEN};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  CE_TRY_STATUS(db_->Execute("PRAGMA synchronous = NORMAL"));
  // The write lock is taken before the schema runs, so two processes creating the same file do not
  // interleave.
  CE_TRY_STATUS(db_->Execute("BEGIN IMMEDIATE"));
  if (Status made = db_->Execute(kSchema); !made.ok()) {
    Rollback();
    return made;
  }
  CE_TRY_STATUS(Commit());
  // A file made by something else must still have the tables and columns this code reads.
  auto probe = CE_TRY(db_->Prepare(
      "SELECT k.id, k.parent, k.name, k.folded, k.depth, k.written, v.key, v.name, v.folded, "
      "v.type, v.data FROM keys k, vals v LIMIT 0"));
  // Stepping a LIMIT 0 query returns no row; preparing it is what fails when a table or column is
  // missing.
  CE_TRY(probe.Step());
  return Ok();
}

Status RegistryStore::Begin(Access access) {
  // Write transactions take the write lock at BEGIN instead of upgrading a read later; the second
  // argument is the error reported if BEGIN fails.
  return db_->Execute(access == Access::Write ? "BEGIN IMMEDIATE" : "BEGIN",
                      access == Access::Write ? ERROR_CANTWRITE : ERROR_CANTREAD);
}

Status RegistryStore::Commit() { return db_->Execute("COMMIT"); }

void RegistryStore::Rollback() {
  // After a failed BEGIN or a COMMIT no transaction is open and nothing is rolled back.
  if (!sqlite3_get_autocommit(db_->Handle())) static_cast<void>(db_->Execute("ROLLBACK"));
}

Status RegistryStore::Checkpoint() {
  std::lock_guard lock(mutex_);
  // PASSIVE copies what it can without waiting for readers or writers.
  int code = sqlite3_wal_checkpoint_v2(db_->Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                       nullptr, nullptr);
  // Readers in other processes may hold part of the log; what they hold is folded in later.
  if (code != SQLITE_OK && code != SQLITE_BUSY) return Error{ErrorOfSqlite(code, ERROR_CANTWRITE)};
  return Ok();
}

Result<std::shared_ptr<RegistryStore>> RegistryStore::ForDeviceRoot(const fs::path& root) {
  // One connection per process and device. A connection must never be used across fork, so
  // the cache also remembers the process; a replaced file (a device made anew at the same
  // root) is noticed by its inode.
  struct Cached {
    pid_t pid = 0;
    fs::path file;
    dev_t device = 0;
    ino_t inode = 0;
    std::shared_ptr<RegistryStore> store;
  };
  static std::mutex mutex;
  static Cached cached;
  std::lock_guard lock(mutex);

  fs::path file = root / kDatabaseName;
  struct stat status;
  // A missing file, another file or a new inode means a fresh store; after fork getpid() differs,
  // so the parent's connection is not reused.
  bool exists = stat(file.c_str(), &status) == 0;
  if (cached.store && cached.pid == getpid() && cached.file == file && exists &&
      status.st_dev == cached.device && status.st_ino == cached.inode)
    return cached.store;

  std::shared_ptr<RegistryStore> store = CE_TRY(Open(file));
  // Stat again because Open may have just created the file; its inode is what the cache records.
  if (stat(file.c_str(), &status) != 0) return Error{ERROR_CANTOPEN};
  if (cached.pid != getpid() && cached.store) {
    // Inherited from the parent through fork: closing it here could release the parent's
    // locks, so it is left alone for good.
    new std::shared_ptr<RegistryStore>(std::move(cached.store));
  }
  // The new store replaces the cached one; a store still held by callers stays open until they
  // release it.
  cached = {getpid(), file, status.st_dev, status.st_ino, store};
  return store;
}

Result<std::shared_ptr<RegistryStore>> RegistryStore::ForDevice(const Device& device) {
  return ForDeviceRoot(device.Root());
}

Result<std::shared_ptr<RegistryStore>> RegistryStore::ForCurrentDevice() {
  return ForDevice(Device::Current());
}

}  // namespace ce::registry
