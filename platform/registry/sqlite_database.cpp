/*
 * Wraps one SQLite connection. Open makes it, Prepare hands out statements cached under the
 * address of their SQL text, and each SqliteStatement binds, steps and reads columns of one cached
 * statement. The statement is reset when the SqliteStatement goes out of scope, so the next
 * Prepare of the same text gets it clean. Every failing SQLite code passes through ErrorOfSqlite
 * to become a registry error code.
 */
#include "registry/sqlite_database.h"

#include <cstring>

namespace ce::registry {

DWORD ErrorOfSqlite(int code, DWORD fallback) {
  // Masking keeps the primary result code, so an extended code such as SQLITE_IOERR_READ reads as
  // SQLITE_IOERR, which is not listed and yields the caller's fallback.
  switch (code & 0xFF) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:  // a statement that does not fit the file's tables
      return ERROR_REGISTRY_CORRUPT;
    case SQLITE_FULL:
      return ERROR_DISK_FULL;
    case SQLITE_NOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_TOOBIG:
      return ERROR_INVALID_PARAMETER;
    case SQLITE_CANTOPEN:
      return ERROR_CANTOPEN;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    default:
      return fallback;
  }
}

// Only resets, because the statement stays owned by the database's cache and is finalized there; a
// moved-from object holds null and does nothing.
SqliteStatement::~SqliteStatement() {
  if (!statement_) return;
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(statement_, index, value);
  return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's view may end before the
  // statement steps.
  sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int index, std::span<const uint8_t> bytes) {
  static const uint8_t kEmpty = 0;  // a zero-length blob, not NULL
  sqlite3_bind_blob64(statement_, index, bytes.empty() ? &kEmpty : bytes.data(), bytes.size(),
                      SQLITE_TRANSIENT);
  return *this;
}

Result<bool> SqliteStatement::Step(DWORD fallback) {
  int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  return Error{ErrorOfSqlite(code, fallback)};
}

Status SqliteStatement::Run(DWORD fallback) {
  CE_TRY(Step(fallback));
  return Ok();
}

int64_t SqliteStatement::Integer(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_INTEGER
             ? sqlite3_column_int64(statement_, column)
             : 0;
}

std::string_view SqliteStatement::Text(int column) const {
  // The text is fetched before its byte count because fetching may convert the value and change
  // that count; the view lasts only until the next step or reset.
  const unsigned char* text = sqlite3_column_text(statement_, column);
  if (!text) return {};
  return std::string_view(reinterpret_cast<const char*>(text),
                          static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::span<const uint8_t> SqliteStatement::Blob(int column) const {
  // A NULL column and a zero-length blob both give an empty span.
  const void* bytes = sqlite3_column_blob(statement_, column);
  if (!bytes) return {};
  return {static_cast<const uint8_t*>(bytes),
          static_cast<size_t>(sqlite3_column_bytes(statement_, column))};
}

Result<std::unique_ptr<SqliteDatabase>> SqliteDatabase::Open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // NOMUTEX leaves the connection without its own lock, so calls on it must be serialized by the
  // caller, as RegistryStore::Transact does with its mutex.
  int code = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
  if (code != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, and that handle must still be closed.
    sqlite3_close(db);
    return Error{ErrorOfSqlite(code, ERROR_CANTOPEN)};
  }
  return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

SqliteDatabase::~SqliteDatabase() {
  // Cached statements are finalized first, because a connection with unfinalized statements does
  // not close.
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

Result<SqliteStatement> SqliteDatabase::Prepare(const char* sql) {
  auto found = statements_.find(sql);
  // Looked up by pointer, not by content: the same SQL text at another address is prepared again.
  if (found != statements_.end()) return SqliteStatement(found->second);
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (code != SQLITE_OK) {
    sqlite3_finalize(statement);
    return Error{ErrorOfSqlite(code, ERROR_REGISTRY_CORRUPT)};
  }
  statements_.emplace(sql, statement);
  return SqliteStatement(statement);
}

Status SqliteDatabase::Execute(const char* sql, DWORD fallback) {
  // Not cached: sqlite3_exec prepares and runs each statement of `sql` in turn.
  int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return Error{ErrorOfSqlite(code, fallback)};
  return Ok();
}

}  // namespace ce::registry
