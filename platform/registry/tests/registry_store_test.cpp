// The registry file is outside input too: whatever another program left in it, the API
// answers with error codes and never crashes.
#include "registry/registry_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "ce/registry.h"
#include "registry/reg_file.h"
#include "registry/tests/registry_test_support.h"
#include "testing/test_device.h"

namespace ce::registry {
namespace {

using namespace ce::registry::testing;

// Tests open HKEY_LOCAL_MACHINE\Ident right away, so they rely on the defaults setup having made
// that key.
class RegistryFile : public DefaultsDeviceTest {
 protected:
  fs::path DatabasePath() const { return device_.Root() / kDatabaseName; }

  // Writes into the device's database behind the API's back.
  void Tamper(const char* sql) {
    // A separate SQLite connection, so the registry's own connection does not see the change
    // coming from the API.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    // Waits up to 5 seconds for locks held by the registry's connection instead of failing at once
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    char* message = nullptr;
    // sqlite3_exec runs every semicolon-separated statement in the string, which is why one call
    // can insert several rows.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
  }
};

TEST_F(RegistryFile, TheDatabaseIsAHiddenWalFileInTheDeviceRoot) {
  ScopedKey key(HKEY_LOCAL_MACHINE, u"Printers");
  ASSERT_EQ(SetDword(key, u"N", 1), ERROR_SUCCESS);
  EXPECT_TRUE(fs::exists(DatabasePath()));
  // The leading dot makes the file hidden on systems that treat dot files that way.
  EXPECT_EQ(DatabasePath().filename().string().front(), '.');
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST_F(RegistryFile, AFileThatIsNoDatabaseGivesRegistryCorrupt) {
  // Replaced, as a copy from elsewhere would be.
  fs::path junk = DatabasePath();
  junk += ".junk";
  std::ofstream(junk) << std::string(4096, 'x');
  // The old write-ahead log and shared-memory files are removed first, so none of them is left
  // beside the replacement file.
  for (const char* suffix : {"-wal", "-shm"}) fs::remove(DatabasePath().string() + suffix);
  fs::rename(junk, DatabasePath());

  HKEY out = nullptr;
  // Both reads and writes give ERROR_REGISTRY_CORRUPT, and the failed open still clears out.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Ident", 0, 0, &out), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"N", 1), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(out, nullptr);
}

TEST_F(RegistryFile, AFileWithOtherTablesGivesRegistryCorrupt) {
  // Deletes the whole database, so Tamper creates a new file whose keys table has a different set
  // of columns.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(DatabasePath().string() + suffix);
  Tamper("CREATE TABLE keys(id INTEGER PRIMARY KEY, something TEXT);");
  EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"N", 1), ERROR_REGISTRY_CORRUPT);
}

TEST_F(RegistryFile, OddStoredRowsAreReadWithoutHarm) {
  ScopedKey ident;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Ident", 0, 0, ident.out()), ERROR_SUCCESS);
  // In order, the inserts add a value whose type exceeds 32 bits, a value whose name bytes are not
  // valid text, a key with a backslash and a negative depth, a key with an empty name, and a key
  // that is its own parent.
  Tamper(
      "INSERT INTO vals(key, name, folded, type, data) SELECT id, 'Weird', 'weird', 1099511627777, "
      "'abc' FROM keys WHERE name = 'Ident';"
      "INSERT INTO vals(key, name, folded, type, data) SELECT id, CAST(x'fffe41' AS TEXT), 'bad', "
      "4, x'0102' FROM keys WHERE name = 'Ident';"
      "INSERT INTO keys(parent, name, folded, depth, written) SELECT id, 'back\\slash', "
      "'back\\slash', -7, -1 FROM keys WHERE name = 'Ident';"
      "INSERT INTO keys(parent, name, folded, depth, written) SELECT id, '', '', 1, 0 "
      "FROM keys WHERE name = 'Ident';"
      "INSERT INTO keys(id, parent, name, folded, depth, written) VALUES (9999, 9999, 'loop', "
      "'loop', 1, 0);");

  StoredValue weird = GetValue(ident, u"Weird");
  EXPECT_EQ(weird.result, ERROR_SUCCESS);
  // The oversized type keeps only its low 32 bits, which are 1.
  EXPECT_EQ(weird.type, 1u) << "the type's low 32 bits";
  EXPECT_EQ(weird.data, (std::vector<BYTE>{'a', 'b', 'c'}));

  std::vector<std::u16string> values;
  for (DWORD index = 0;; ++index) {
    WCHAR name[256];
    BYTE data[64];
    DWORD chars = 256, size = sizeof data;
    LONG result = RegEnumValueW(ident, index, name, &chars, nullptr, nullptr, data, &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    values.push_back(name);
  }
  // The undecodable name was inserted last, so it enumerates last.
  EXPECT_EQ(values.back(), u"\uFFFD\uFFFDA") << "undecodable bytes read as U+FFFD";

  std::vector<std::u16string> subkeys;
  for (DWORD index = 0;; ++index) {
    WCHAR name[256];
    DWORD chars = 256;
    LONG result = RegEnumKeyExW(ident, index, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    subkeys.push_back(name);
  }
  // Both odd keys are listed. The self-parented row is not under Ident and does not appear.
  EXPECT_EQ(subkeys, (std::vector<std::u16string>{u"back\\slash", u""}));
  ScopedKey below;
  EXPECT_EQ(RegCreateKeyExW(ident, u"Deeper", 0, nullptr, 0, 0, nullptr, below.out(), nullptr), ERROR_SUCCESS);

  // Export leaves out what it cannot write, and what it writes reads back.
  std::shared_ptr<RegistryStore> store = std::move(RegistryStore::ForCurrentDevice()).value();
  Result<std::string> text = ExportRegText(*store, std::nullopt);
  ASSERT_TRUE(text.ok());
  EXPECT_NE(text->find("; a key whose stored name cannot be written was left out"), std::string::npos);
  RegFileProblem problem;
  // Importing the exported text back must succeed, and a failure reports the line number and
  // message.
  EXPECT_TRUE(ImportRegText(*store, *text, &problem).ok()) << problem.line << ": " << problem.message;

  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Ident"), ERROR_SUCCESS);
  // Deleting Ident with its odd rows works, and the handle opened before the deletion now reports
  // it.
  EXPECT_EQ(GetValue(ident, u"Weird").result, ERROR_KEY_DELETED);
}

TEST_F(RegistryFile, AnImportThatFailsWhileApplyingChangesNothing) {
  // A key recorded as nested nearly as deep as keys may go: the file parses, but making keys
  // below it fails half-way, after other lines were applied.
  Tamper("UPDATE keys SET depth = 511 WHERE name = 'Ident';");
  std::shared_ptr<RegistryStore> store = std::move(RegistryStore::ForCurrentDevice()).value();
  // A snapshot taken before the import, compared against the export afterwards.
  const std::string before = std::move(ExportRegText(*store, std::nullopt)).value();
  RegFileProblem problem;
  Status imported = ImportRegText(*store,
                                  "Windows Registry Editor Version 5.00\n"
                                  "[HKEY_LOCAL_MACHINE\\Printers\\New]\n"
                                  "\"Port\"=\"VIRTUAL:\"\n"
                                  "[-HKEY_LOCAL_MACHINE\\Software]\n"
                                  "[HKEY_LOCAL_MACHINE\\Ident\\a\\b]\n",
                                  &problem);
  EXPECT_EQ(imported.code(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(problem.line, 5u);
  EXPECT_EQ(std::move(ExportRegText(*store, std::nullopt)).value(), before);
}

}  // namespace
}  // namespace ce::registry
