/*
 * ResourceTable collects entries, each found by type, name and language. RegisterProgramResources
 * makes the collected table the program's resources, replacing any earlier one. FindResourceW then
 * finds an entry by type and name, given as integer identifiers, "#n" text or names compared
 * without case, and LoadResource, LockResource and SizeofResource read the entry it returns.
 * Handles from a replaced table are refused. Built-in modules carry their own tables, and the
 * table prefers the language asked for before the neutral entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/modules.h"
#include "ce/resources.h"
#include "kernel/builtin_modules.h"
#include "kernel/resource_registry.h"

namespace {

// The three contents differ so that each lookup can be identified by the bytes it returns.
const std::vector<BYTE> kRestart = {0x7F, 'E', 'L', 'F', 1, 1, 1};
const std::vector<BYTE> kConfig = {1, 2, 3};
const std::vector<BYTE> kIcon = {0x89, 'P', 'N', 'G'};

class FindResourceTest : public ::testing::Test {
 protected:
  // The table holds a raw entry found by identifier, one found by name, an empty one, one whose
  // type is given as text, and a 40-byte dialog. TearDown registers an empty table again.
  void SetUp() override {
    ce::ResourceTable table;
    table.Add(RT_RCDATA, 8751, kRestart)
        .Add(RT_RCDATA, ce::ResourceId::Named(u"Config"), kConfig)
        .Add(RT_RCDATA, 9, std::vector<BYTE>{})
        .Add(ce::ResourceId::Named(u"PNG"), 104, kIcon)
        .Add(RT_DIALOG, 101, std::vector<BYTE>(40, 0));
    ce::RegisterProgramResources(std::move(table));
  }
  void TearDown() override { ce::RegisterProgramResources({}); }

  // A failed load gives an empty vector, so a failed lookup compares as no bytes.
  static std::vector<BYTE> Bytes(HMODULE module, HRSRC info) {
    const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, info)));
    return data ? std::vector<BYTE>(data, data + SizeofResource(module, info)) : std::vector<BYTE>();
  }
};

// "#08751" still reads as 8751, and "#10" names the same type as RT_RCDATA. "#99999" is past the
// 16-bit range, so it is taken as a text name, which matches nothing. A lone "#" and "#87x1" are
// text names too.
TEST_F(FindResourceTest, NamesAndTypesAsIdentifiersOrText) {
  std::u16string long_name(300, u'A');
  struct Case {
    LPCWSTR name;
    LPCWSTR type;
    const std::vector<BYTE>* found;  // null: missing
    DWORD error;
    const char* why;
  } cases[] = {
      {u"#8751", RT_RCDATA, &kRestart, 0, "\"#n\" is identifier n"},
      {MAKEINTRESOURCEW(8751), RT_RCDATA, &kRestart, 0, "identifier"},
      {u"#08751", u"#10", &kRestart, 0, "type as \"#10\", leading zero"},
      {u"config", RT_RCDATA, &kConfig, 0, "names compare without case"},
      {u"CONFIG", u"#10", &kConfig, 0, "both as text"},
      {MAKEINTRESOURCEW(104), u"png", &kIcon, 0, "a type named by text"},
      {u"#104", u"PNG", &kIcon, 0, "..."},
      {u"#8752", RT_RCDATA, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND, "no such name"},
      {u"#8751", RT_BITMAP, nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND, "no such type"},
      {MAKEINTRESOURCEW(104), RT_RCDATA, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND, "other type"},
      {u"#", RT_RCDATA, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND, "\"#\" alone is a name"},
      {u"#99999", RT_RCDATA, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND, "too big for an identifier"},
      {u"#87x1", RT_RCDATA, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND, "not all digits"},
      {long_name.c_str(), RT_RCDATA, nullptr, ERROR_RESOURCE_NAME_NOT_FOUND, "longer than any name"},
  };
  for (const Case& one : cases) {
    SetLastError(0);
    HRSRC info = FindResourceW(nullptr, one.name, one.type);
    if (one.found) {
      ASSERT_NE(info, nullptr) << one.why;
      EXPECT_EQ(Bytes(nullptr, info), *one.found) << one.why;
    } else {
      EXPECT_EQ(info, nullptr) << one.why;
      EXPECT_EQ(GetLastError(), one.error) << one.why;
    }
  }
}

TEST_F(FindResourceTest, SizesAndDataOfRawResources) {
  HMODULE program = GetModuleHandleW(nullptr);
  HRSRC restart = FindResourceW(program, u"#8751", RT_RCDATA);
  ASSERT_NE(restart, nullptr);
  // A null module means the program itself, so both lookups return the same handle.
  EXPECT_EQ(FindResourceW(nullptr, u"#8751", RT_RCDATA), restart) << "NULL is the program";
  EXPECT_EQ(SizeofResource(program, restart), kRestart.size());
  HGLOBAL data = LoadResource(program, restart);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(LoadResource(program, restart), data);
  EXPECT_EQ(LockResource(data), LockResource(data));
  // FreeResource returns FALSE. The data stays readable afterwards, and repeated LoadResource and
  // LockResource calls return the same values.
  EXPECT_FALSE(FreeResource(data));
  EXPECT_NE(LockResource(data), nullptr) << "resources stay while their module does";

  HRSRC empty = FindResourceW(nullptr, MAKEINTRESOURCEW(9), RT_RCDATA);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, empty), 0u);
  EXPECT_EQ(SizeofResource(nullptr, FindResourceW(nullptr, MAKEINTRESOURCEW(101), RT_DIALOG)), 40u);

  auto bytes = ce::FindResourceBytes(nullptr, RT_RCDATA, u"config");
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(std::vector<BYTE>(bytes->begin(), bytes->end()), kConfig);
}

TEST_F(FindResourceTest, HandlesOfAReplacedTableGoStale) {
  HRSRC info = FindResourceW(nullptr, u"#8751", RT_RCDATA);
  HGLOBAL data = LoadResource(nullptr, info);
  ASSERT_NE(data, nullptr);
  // A new table is registered after the handles were taken; it has the same identifier but
  // different bytes.
  ce::RegisterProgramResources(ce::ResourceTable().Add(RT_RCDATA, 8751, kConfig));

  SetLastError(0);
  EXPECT_EQ(SizeofResource(nullptr, info), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  EXPECT_EQ(LoadResource(nullptr, info), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  EXPECT_EQ(LockResource(data), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  HRSRC fresh = FindResourceW(nullptr, u"#8751", RT_RCDATA);
  EXPECT_EQ(Bytes(nullptr, fresh), kConfig);
}

TEST_F(FindResourceTest, HandlesOfTheWrongKindFail) {
  HRSRC info = FindResourceW(nullptr, u"#8751", RT_RCDATA);
  HGLOBAL data = LoadResource(nullptr, info);
  SetLastError(0);
  // An HRSRC passed where an HGLOBAL is expected, or the reverse, fails with ERROR_INVALID_HANDLE.
  // Null handles just give null.
  EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(info)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(data)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
  EXPECT_EQ(LockResource(nullptr), nullptr);
}

TEST_F(FindResourceTest, BuiltinModulesHaveTheirOwnResources) {
  // GetModuleHandleW finds "restest.dll" from "RESTEST", without its case or extension. The
  // program's own entry 8751 stays separate from the module's.
  ce::RegisterBuiltinModule(u"restest.dll", {}, ce::ResourceTable().Add(RT_RCDATA, 8751, kIcon));
  ce::RegisterBuiltinModule(u"bare.dll", {});
  HMODULE module = GetModuleHandleW(u"RESTEST");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Bytes(module, FindResourceW(module, u"#8751", RT_RCDATA)), kIcon);
  EXPECT_EQ(Bytes(nullptr, FindResourceW(nullptr, u"#8751", RT_RCDATA)), kRestart);

  SetLastError(0);
  EXPECT_EQ(FindResourceW(GetModuleHandleW(u"bare"), u"#8751", RT_RCDATA), nullptr);
  // A module registered with no table gives ERROR_RESOURCE_DATA_NOT_FOUND, not a name-not-found
  // error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_DATA_NOT_FOUND));
}

TEST(ResourceTableTest, LanguagesPreferTheOneAskedThenNeutral) {
  ce::ResourceTable table;
  // A fourth Add with the same type, identifier and language replaces the entry, which leaves 3
  // entries. Language 0x0409 finds its own entry. Language 0x0411, or no language, falls back to
  // the entry added without one. Identifier 2 exists only under 0x0407, and a lookup with no
  // language still returns it.
  table.Add(RT_RCDATA, 1, std::vector<BYTE>{1}, 0x0409)
      .Add(RT_RCDATA, 1, std::vector<BYTE>{2})
      .Add(RT_RCDATA, 2, std::vector<BYTE>{3}, 0x0407)
      .Add(RT_RCDATA, 1, std::vector<BYTE>{4}, 0x0409);  // replaces the first
  EXPECT_EQ(table.entries().size(), 3u);
  EXPECT_EQ(table.Find(RT_RCDATA, 1, 0x0409)->bytes, std::vector<BYTE>{4});
  EXPECT_EQ(table.Find(RT_RCDATA, 1, 0x0411)->bytes, std::vector<BYTE>{2});
  EXPECT_EQ(table.Find(RT_RCDATA, 1)->bytes, std::vector<BYTE>{2});
  EXPECT_EQ(table.Find(RT_RCDATA, 2)->bytes, std::vector<BYTE>{3}) << "only one there";
  EXPECT_EQ(table.Find(RT_RCDATA, 3), nullptr);
}

}  // namespace
