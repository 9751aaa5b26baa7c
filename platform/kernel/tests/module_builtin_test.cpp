/*
 * Checks built-in modules, whose exports are function pointers registered in the process instead
 * of symbols loaded from files. AddBuiltinExports may run before RegisterBuiltinModule declares
 * the module, and both feed GetModuleHandleW, LoadLibraryW, GetProcAddressW, FreeLibrary and
 * GetModuleFileNameW. HiddenModule and HiddenExport are scoped helpers: while one lives, a module
 * or an export cannot be found. SetUpTestSuite registers the module once, so every test sees the
 * same handle.
 */
#include <gtest/gtest.h>

#include <string>

#include "ce/modules.h"
#include "ce/resources.h"
#include "kernel/builtin_modules.h"
#include "kernel/handle_table.h"

namespace {

// Each function returns a distinct number, so calling through an export shows which pointer was
// found.
int Seven() { return 7; }
int Eight() { return 8; }
int Nine() { return 9; }

// Exports added before the module is declared, from a static initializer, as a platform
// library adds its calls to "coredll.dll".
const bool early_exports = [] {
  // This entry spells the module "BuiltinTest.dll" while the suite registers "builtintest.dll".
  // The two meet because module names compare without case, and this first spelling is the one
  // GetModuleFileNameW reports later.
  ce::AddBuiltinExports(u"BuiltinTest.dll", {{"Seven", 0, reinterpret_cast<void*>(&Seven)}});
  return true;
}();

class BuiltinModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Eight is exported both by name and as ordinal 1; Nine is exported only as ordinal 75, shown
    // by its null name.
    ce::RegisterBuiltinModule(u"builtintest.dll",
                              {{"Eight", 1, reinterpret_cast<void*>(&Eight)},
                               {nullptr, 75, reinterpret_cast<void*>(&Nine)}});
  }
  // Casts the export back to the no-argument int function it was registered as and calls it.
  static int Call(FARPROC proc) { return reinterpret_cast<int (*)()>(proc)(); }
};

TEST_F(BuiltinModuleTest, NamesCompareWithoutCaseAndDllIsOptional) {
  HMODULE module = GetModuleHandleW(u"builtintest.dll");
  ASSERT_NE(module, nullptr);
  for (const char16_t* name : {u"BUILTINTEST.DLL", u"BuiltinTest", u"builtintest", u"\\Windows\\builtintest.dll"})
    EXPECT_EQ(GetModuleHandleW(name), module) << std::string(name, name + std::char_traits<char16_t>::length(name));
  SetLastError(0);
  // Only ".dll" may be left off; another extension names a different module and fails with
  // ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(GetModuleHandleW(u"builtintest.cpl"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  // LoadLibraryW returns the existing handle, and the FreeLibrary that follows balances that load.
  EXPECT_EQ(LoadLibraryW(u"BuiltinTest"), module);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(BuiltinModuleTest, ExportsByNameAndByOrdinal) {
  HMODULE module = GetModuleHandleW(u"builtintest.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Call(GetProcAddressW(module, u"Seven")), 7);  // added before the module existed
  EXPECT_EQ(Call(GetProcAddressW(module, u"Eight")), 8);
  // MAKEINTRESOURCEW wraps an ordinal as a name pointer, so the same GetProcAddressW call looks up
  // by ordinal.
  EXPECT_EQ(Call(GetProcAddressW(module, MAKEINTRESOURCEW(1))), 8);
  EXPECT_EQ(Call(GetProcAddressW(module, MAKEINTRESOURCEW(75))), 9);

  struct Missing {
    LPCWSTR name;
    const char* why;
  } missing[] = {
      {u"eight", "names of exports keep their case"},
      {u"Nine", "an export by ordinal only has no name"},
      {MAKEINTRESOURCEW(2), "no such ordinal"},
      {MAKEINTRESOURCEW(0), "ordinal 0 names nothing"},
      {u"", "empty name"},
      {u"Eight\u00e9", "no export has a non-ASCII name"},
  };
  // Each case must fail with ERROR_PROC_NOT_FOUND. Clearing the last error first keeps a value
  // left by an earlier call from passing the check.
  for (const Missing& one : missing) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddressW(module, one.name), nullptr) << one.why;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND)) << one.why;
  }
}

TEST_F(BuiltinModuleTest, CoreDllHoldsTheKernelsOwnCalls) {
  HMODULE core = GetModuleHandleW(u"coredll.dll");
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"COREDLL"), core);
  // coredll.dll exports the kernel's own functions, so the address found must equal the address of
  // the function this test links against.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(core, u"GetProcAddressW")),
            reinterpret_cast<void*>(&GetProcAddressW));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(core, u"LoadStringW")),
            reinterpret_cast<void*>(&LoadStringW));
}

TEST_F(BuiltinModuleTest, BuiltinModulesStayWhateverTheLoadCount) {
  HMODULE first = LoadLibraryW(u"builtintest.dll");
  HMODULE second = LoadLibraryW(u"BUILTINTEST.DLL");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(FreeLibrary(second));
  // A built-in module is never unloaded: even a FreeLibrary beyond the load count returns TRUE,
  // and the handle and its exports stay valid.
  EXPECT_TRUE(FreeLibrary(second));  // one more than loaded: still there
  EXPECT_EQ(GetModuleHandleW(u"builtintest.dll"), first);
  EXPECT_NE(GetProcAddressW(first, u"Eight"), nullptr);
}

TEST_F(BuiltinModuleTest, HiddenModuleIsMissingUntilShownAgain) {
  HMODULE module = GetModuleHandleW(u"builtintest.dll");
  {
    // While hidden lives, both GetModuleHandleW and LoadLibraryW fail by name with
    // ERROR_MOD_NOT_FOUND.
    ce::HiddenModule hidden(u"BuiltinTest");
    for (HMODULE (*find)(LPCWSTR) : {&GetModuleHandleW, &LoadLibraryW}) {
      SetLastError(0);
      EXPECT_EQ(find(u"builtintest.dll"), nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
    // A handle taken before keeps working.
    EXPECT_NE(GetProcAddressW(module, u"Eight"), nullptr);
  }
  // Once hidden goes out of scope, the module is found again under the same handle.
  EXPECT_EQ(GetModuleHandleW(u"builtintest.dll"), module);
}

TEST_F(BuiltinModuleTest, HiddenExportIsMissingByNameAndOrdinal) {
  HMODULE module = GetModuleHandleW(u"builtintest.dll");
  {
    // Hiding the name also hides ordinal 1, which is the same export, while the module's other
    // exports stay visible.
    ce::HiddenExport hidden(u"BUILTINTEST", "Eight");
    for (LPCWSTR name : {static_cast<LPCWSTR>(u"Eight"), static_cast<LPCWSTR>(MAKEINTRESOURCEW(1))}) {
      SetLastError(0);
      EXPECT_EQ(GetProcAddressW(module, name), nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
    EXPECT_NE(GetProcAddressW(module, u"Seven"), nullptr);
    {
      // The inner helper must restore the state it found, which is still hidden, instead of
      // showing the export again.
      ce::HiddenExport twice(u"builtintest.dll", "Eight");
    }
    EXPECT_EQ(GetProcAddressW(module, u"Eight"), nullptr) << "the inner helper restores 'hidden'";
  }
  EXPECT_NE(GetProcAddressW(module, u"Eight"), nullptr);
}

TEST_F(BuiltinModuleTest, StaleAndForeignHandlesFailCleanly) {
  // foreign is an Other handle removed at once, so it is stale. wrong_kind is live but is not a
  // module, and garbage was never issued.
  uintptr_t other = ce::HandleTable::Instance().Insert(ce::HandleKind::Other,
                                                       std::make_shared<ce::KernelObject>());
  HMODULE foreign = ce::ToHandle<HMODULE>(other);
  ce::HandleTable::Instance().Remove(other, ce::HandleKind::Other);
  uintptr_t live_other = ce::HandleTable::Instance().Insert(ce::HandleKind::Other,
                                                            std::make_shared<ce::KernelObject>());
  HMODULE wrong_kind = ce::ToHandle<HMODULE>(live_other);
  HMODULE garbage = ce::ToHandle<HMODULE>(0x12345678);
  // Each bad handle must make every module call fail; where the error is checked, it is
  // ERROR_INVALID_HANDLE.
  for (HMODULE bad : {foreign, wrong_kind, garbage}) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddressW(bad, u"Eight"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    WCHAR path[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameW(bad, path, MAX_PATH), 0u);
    EXPECT_EQ(FindResourceW(bad, MAKEINTRESOURCEW(1), RT_RCDATA), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  ce::HandleTable::Instance().Remove(live_other, ce::HandleKind::Other);
  SetLastError(0);
  // Null is an invalid handle for FreeLibrary, although GetModuleHandleW and GetModuleFileNameW
  // take null as the program.
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(BuiltinModuleTest, ProgramIsTheModuleOfNull) {
  HMODULE program = GetModuleHandleW(nullptr);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(GetModuleHandleW(nullptr), program);
  WCHAR path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_EQ(std::u16string(path, length), u"\\Windows\\ce_kernel_tests.exe");
  EXPECT_EQ(GetModuleFileNameW(program, path, MAX_PATH), length);
  EXPECT_EQ(GetModuleHandleW(u"CE_KERNEL_TESTS.EXE"), program);
}

TEST_F(BuiltinModuleTest, ModuleFileNameFitsTheBuffer) {
  HMODULE module = GetModuleHandleW(u"BuiltinTest");
  WCHAR whole[MAX_PATH];
  DWORD length = GetModuleFileNameW(module, whole, MAX_PATH);
  std::u16string expected(whole, length);
  ASSERT_EQ(length, expected.size());
  EXPECT_EQ(expected, u"\\Windows\\BuiltinTest.dll") << "the name as first mentioned";

  // When size n is too small for the name plus its terminator, the call copies n-1 characters,
  // terminates them, returns n and sets ERROR_INSUFFICIENT_BUFFER. For example, the name
  // \Windows\BuiltinTest.dll has 24 characters: size 25 returns 24 with no error, while size 24
  // keeps 23 characters and returns 24.
  struct Case {
    DWORD size;
    DWORD result;
    DWORD error;  // 0: not set
    size_t kept;  // characters copied before the terminator
  } cases[] = {
      {length + 1, length, 0, length},                            // exact fit
      {length, length, ERROR_INSUFFICIENT_BUFFER, length - 1},    // one short: cut, terminated
      {2, 2, ERROR_INSUFFICIENT_BUFFER, 1},
      {1, 1, ERROR_INSUFFICIENT_BUFFER, 0},
      {0, 0, ERROR_INSUFFICIENT_BUFFER, 0},
  };
  for (const Case& one : cases) {
    WCHAR buffer[MAX_PATH];
    // Prefilling with '#' shows which characters the call wrote; with size 0 nothing may be
    // written at all.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameW(module, buffer, one.size), one.result) << "size " << one.size;
    EXPECT_EQ(GetLastError(), one.error) << "size " << one.size;
    if (one.size > 0) {
      EXPECT_EQ(std::u16string(buffer, one.kept), expected.substr(0, one.kept));
      EXPECT_EQ(buffer[one.kept], 0);
    } else {
      EXPECT_EQ(buffer[0], u'#');
    }
  }
}

}  // namespace
