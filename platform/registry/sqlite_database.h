// A thin RAII layer over one SQLite connection: prepared statements kept for reuse, results
// of stepping turned into the handheld's error codes.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "kernel/result.h"

namespace ce::registry {

// What a failing SQLite call means to a registry caller. `fallback` says what the operation
// was (ERROR_CANTREAD or ERROR_CANTWRITE) when the cause is not more telling.
DWORD ErrorOfSqlite(int code, DWORD fallback);

// A statement in use: bound, stepped, and reset when it goes out of scope.
class SqliteStatement {
 public:
  explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept
      : statement_(std::exchange(other.statement_, nullptr)) {}
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  SqliteStatement& Bind(int index, int64_t value);
  SqliteStatement& Bind(int index, std::string_view text);
  SqliteStatement& BindBlob(int index, std::span<const uint8_t> bytes);

  // True with a row to read, false when done.
  Result<bool> Step(DWORD fallback = ERROR_CANTREAD);
  // Steps a statement that gives no rows.
  Status Run(DWORD fallback = ERROR_CANTWRITE);

  // Columns are read defensively: a NULL or a value of another type reads as 0 or empty.
  int64_t Integer(int column) const;
  std::string_view Text(int column) const;
  std::span<const uint8_t> Blob(int column) const;

 private:
  sqlite3_stmt* statement_;
};

class SqliteDatabase {
 public:
  static Result<std::unique_ptr<SqliteDatabase>> Open(const std::filesystem::path& file);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // `sql` must be a string literal: the prepared statement is kept under its address.
  Result<SqliteStatement> Prepare(const char* sql);
  Status Execute(const char* sql, DWORD fallback = ERROR_CANTWRITE);
  sqlite3* Handle() const { return db_; }

 private:
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  std::map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace ce::registry
