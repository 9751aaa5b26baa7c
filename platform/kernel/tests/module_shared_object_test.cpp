/*
 * Checks modules loaded from shared-object files placed in a TestDevice. The applet fixture
 * records its handle at process attach, exports a few C functions and carries a string table and
 * raw data. SetUp installs that applet as "ORB-60.cpl" in the device's Windows folder and resets
 * the detach counters before each test. The tests cover name resolution, load counts down to
 * unload, stale handles, resources reached through a module handle, refusal of paths and links
 * that leave the device, and platform libraries that provide built-in modules.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ce/files.h"
#include "ce/modules.h"
#include "ce/resources.h"
#include "kernel/builtin_modules.h"
#include "module_test_support.h"

namespace {

using ce::testing::InstallModuleTestApplet;
using ce::testing::TestDevice;
namespace fs = std::filesystem;

// ObserveDetach fills these once it is registered through ModuleTestObserveDetach, because the
// applet's DllMain calls it at process detach; SetUp resets both.
int detach_calls = 0;
HANDLE detached_module = nullptr;
void ObserveDetach(HANDLE module) {
  ++detach_calls;
  detached_module = module;
}

class SharedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallModuleTestApplet(device_, "ORB-60.cpl");
    detach_calls = 0;
    detached_module = nullptr;
  }
  // Looks up an export and casts it to the caller's function type F; a failed lookup stays null.
  template <class F>
  static F Proc(HMODULE module, const char16_t* name) {
    return reinterpret_cast<F>(GetProcAddressW(module, name));
  }
  static void ExpectError(DWORD code) { EXPECT_EQ(GetLastError(), code); }

  // Members are constructed before SetUp runs, so each test gets a fresh device for the applet to
  // be installed into.
  TestDevice device_;
};

TEST_F(SharedObjectTest, LoadsFromTheDevicesWindowsFolderByAnyCase) {
  HMODULE applet = LoadLibraryW(u"ORB-60.cpl");
  ASSERT_NE(applet, nullptr) << GetLastError();
  EXPECT_EQ(LoadLibraryW(u"orb-60.CPL"), applet);
  EXPECT_EQ(LoadLibraryW(u"\\Windows\\ORB-60.cpl"), applet);
  EXPECT_EQ(GetModuleHandleW(u"ORB-60.CPL"), applet);

  auto applet_entry = Proc<LONG (*)(HWND, UINT, LPARAM, LPARAM)>(applet, u"CPlApplet");
  ASSERT_NE(applet_entry, nullptr);
  // The fixture's CPlApplet returns 1 only for message 2.
  EXPECT_EQ(applet_entry(nullptr, 2, 0, 0), 1);
  // The entry point was called with the same handle at process attach.
  auto instance = Proc<HINSTANCE (*)()>(applet, u"ModuleTestInstance");
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance(), applet);

  WCHAR path[MAX_PATH];
  DWORD length = GetModuleFileNameW(applet, path, MAX_PATH);
  EXPECT_EQ(std::u16string(path, length), u"\\Windows\\ORB-60.cpl");
  // Three loads were made above, so three FreeLibrary calls balance them, and the last one unloads
  // the applet.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(FreeLibrary(applet));
}

TEST_F(SharedObjectTest, ExportsAreItsOwnNamesOnly) {
  HMODULE applet = LoadLibraryW(u"ORB-60.cpl");
  ASSERT_NE(applet, nullptr);
  struct Missing {
    LPCWSTR name;
    const char* why;
  } missing[] = {
      {u"GetLastError", "defined by a library it depends on"},
      {u"cplapplet", "names keep their case"},
      {MAKEINTRESOURCEW(1), "shared objects have no ordinals"},
      {u"NoSuchExport", "missing"},
  };
  // Only symbols the shared object defines itself count as exports. A symbol from a library it
  // depends on, a name in other case and an ordinal all fail with ERROR_PROC_NOT_FOUND.
  for (const Missing& one : missing) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddressW(applet, one.name), nullptr) << one.why;
    ExpectError(ERROR_PROC_NOT_FOUND);
  }
  {
    // HiddenExport takes the module name in any case and also hides an export of a shared object.
    ce::HiddenExport hidden(u"orb-60.cpl", "CPlApplet");
    SetLastError(0);
    EXPECT_EQ(GetProcAddressW(applet, u"CPlApplet"), nullptr);
    ExpectError(ERROR_PROC_NOT_FOUND);
  }
  EXPECT_NE(GetProcAddressW(applet, u"CPlApplet"), nullptr);
  EXPECT_TRUE(FreeLibrary(applet));
}

TEST_F(SharedObjectTest, LastFreeUnloadsAndLeavesTheHandleStale) {
  HMODULE applet = LoadLibraryW(u"ORB-60.cpl");
  ASSERT_NE(applet, nullptr);
  // Registers ObserveDetach before the second load, so the detach caused by the final FreeLibrary
  // can be counted.
  Proc<void (*)(void (*)(HANDLE))>(applet, u"ModuleTestObserveDetach")(&ObserveDetach);
  ASSERT_EQ(LoadLibraryW(u"ORB-60.cpl"), applet);

  // With two loads counted, this FreeLibrary only lowers the count: there is no detach, and the
  // handle still finds exports.
  EXPECT_TRUE(FreeLibrary(applet));
  EXPECT_EQ(detach_calls, 0) << "one load is still counted";
  EXPECT_EQ(GetModuleHandleW(u"ORB-60.cpl"), applet);
  EXPECT_NE(GetProcAddressW(applet, u"CPlApplet"), nullptr);

  // This second FreeLibrary unloads the applet, and its process-detach entry receives the same
  // handle that LoadLibraryW returned.
  EXPECT_TRUE(FreeLibrary(applet));
  EXPECT_EQ(detach_calls, 1);
  EXPECT_EQ(detached_module, static_cast<HANDLE>(applet));

  SetLastError(0);
  EXPECT_EQ(GetModuleHandleW(u"ORB-60.cpl"), nullptr);
  ExpectError(ERROR_MOD_NOT_FOUND);
  SetLastError(0);
  // After unload, lookups by name fail with ERROR_MOD_NOT_FOUND, but calls given the old handle
  // fail with ERROR_INVALID_HANDLE.
  EXPECT_EQ(GetProcAddressW(applet, u"CPlApplet"), nullptr);
  ExpectError(ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_FALSE(FreeLibrary(applet));
  ExpectError(ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_EQ(FindResourceW(applet, u"#8751", RT_RCDATA), nullptr);
  ExpectError(ERROR_INVALID_HANDLE);

  // Loading again gives a new handle; the old one stays stale.
  HMODULE again = LoadLibraryW(u"ORB-60.cpl");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, applet);
  // The old handle still does not reach the module, even while a new instance of the same file is
  // loaded.
  EXPECT_EQ(GetProcAddressW(applet, u"CPlApplet"), nullptr);
  EXPECT_TRUE(FreeLibrary(again));
}

TEST_F(SharedObjectTest, ResourcesOfTheSharedObjectAreFoundThroughItsHandle) {
  HMODULE applet = LoadLibraryW(u"ORB-60.cpl");
  ASSERT_NE(applet, nullptr);
  HRSRC info = FindResourceW(applet, u"#8751", RT_RCDATA);
  ASSERT_NE(info, nullptr) << GetLastError();
  // "#8751" names by number the 7-byte raw data that the applet registers.
  EXPECT_EQ(SizeofResource(applet, info), 7u);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(applet, info)));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[0], 0x7F);
  EXPECT_EQ(bytes[6], 3);

  WCHAR text[64];
  // String 1 has 23 characters, and LoadStringW returns that count without the terminator.
  EXPECT_EQ(LoadStringW(applet, 1, text, 64), 23);
  EXPECT_EQ(std::u16string(text), u"\"QAVO\" \"ORB-60\" printer");
  // The program's own table does not hold the applet's strings.
  SetLastError(0);
  // String 41 exists only in the applet, so the program's own table, reached through a null
  // module, returns 0.
  EXPECT_EQ(LoadStringW(nullptr, 41, text, 64), 0);
  EXPECT_TRUE(FreeLibrary(applet));
}

TEST_F(SharedObjectTest, HandheldPathsStayInsideTheDevice) {
  fs::create_directories(device_.HostPath("Program Files/Printer"));
  // The ".." in the install name places the fixture under Program Files/Printer inside the device;
  // below it is loaded with a device path written in other case.
  InstallModuleTestApplet(device_, "../Program Files/Printer/printer.dll");
  HMODULE driver = LoadLibraryW(u"\\Program Files\\Printer\\PRINTER.DLL");
  ASSERT_NE(driver, nullptr) << GetLastError();
  WCHAR path[MAX_PATH];
  DWORD length = GetModuleFileNameW(driver, path, MAX_PATH);
  // The reported name keeps the file's case on disk, not the case used to load it.
  EXPECT_EQ(std::u16string(path, length), u"\\Program Files\\Printer\\printer.dll");
  EXPECT_TRUE(FreeLibrary(driver));

  // The fixture's absolute host path as a UTF-16 string; a host location must not load.
  const std::u16string host_copy = u"/" + ce::testing::ModuleTestAppletFile().u16string().substr(1);
  // Refused names: climbing above the root, relative climbs, a host path, forward slashes, a drive
  // letter, a trailing separator, and names that do not exist. Each fails with
  // ERROR_MOD_NOT_FOUND.
  const char16_t* refused[] = {
      u"\\Windows\\..\\..\\ORB-60.cpl",
      u"..\\ORB-60.cpl",
      host_copy.c_str(),
      u"Windows/ORB-60.cpl",
      u"C:\\Windows\\ORB-60.cpl",
      u"\\Windows\\ORB-60.cpl\\",
      u"\\Windows\\nothing.dll",
      u"nothing.dll",
      u"nothing",
  };
  for (const char16_t* name : refused) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(name), nullptr) << fs::path(name).string();
    ExpectError(ERROR_MOD_NOT_FOUND);
  }
  // A name longer than MAX_PATH counts as not found, whereas a null name is a parameter error.
  std::u16string too_long(MAX_PATH + 1, u'a');
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(too_long.c_str()), nullptr);
  ExpectError(ERROR_MOD_NOT_FOUND);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  ExpectError(ERROR_INVALID_PARAMETER);
}

TEST_F(SharedObjectTest, OnlyLinksTheDeviceMadeMayLeaveIt) {
  fs::path outside = ce::testing::MakeScratchFolder("modules");
  fs::copy_file(ce::testing::ModuleTestAppletFile(), outside / "linked.cpl");
  // A symlink planted straight into the Windows folder on the host, leading out of the device, is
  // refused.
  fs::create_symlink(outside / "linked.cpl", device_.HostPath("Windows/planted.cpl"));
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"planted.cpl"), nullptr);
  ExpectError(ERROR_MOD_NOT_FOUND);

  // A link made through Device::MakeLink may lead outside the device and still loads.
  ASSERT_TRUE(ce::Device::Current().MakeLink("Windows/linked.cpl", outside / "linked.cpl", true).ok());
  HMODULE linked = LoadLibraryW(u"linked.cpl");
  EXPECT_NE(linked, nullptr) << GetLastError();
  EXPECT_TRUE(FreeLibrary(linked));
  fs::remove_all(outside);
}

TEST_F(SharedObjectTest, FilesThatAreNoLibraryOrRefuseToStartFail) {
  // A file that is not a shared object fails with ERROR_BAD_EXE_FORMAT.
  std::ofstream(device_.HostPath("Windows/text.dll")) << "not a library";
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"text"), nullptr);
  ExpectError(ERROR_BAD_EXE_FORMAT);

  // With this variable set, the applet's DllMain returns FALSE at attach. The load then fails with
  // ERROR_DLL_INIT_FAILED and leaves no module behind, and unsetting the variable lets the next
  // load succeed.
  setenv("MODULE_TEST_REFUSE_ATTACH", "1", 1);
  SetLastError(0);
  EXPECT_EQ(LoadLibraryW(u"ORB-60.cpl"), nullptr);
  ExpectError(ERROR_DLL_INIT_FAILED);
  EXPECT_EQ(GetModuleHandleW(u"ORB-60.cpl"), nullptr);
  unsetenv("MODULE_TEST_REFUSE_ATTACH");
  HMODULE applet = LoadLibraryW(u"ORB-60.cpl");
  EXPECT_NE(applet, nullptr);
  EXPECT_TRUE(FreeLibrary(applet));
}

TEST_F(SharedObjectTest, HiddenSharedObjectCannotBeLoaded) {
  HMODULE applet = nullptr;
  {
    // HiddenModule stops a module that is not loaded yet from loading, whatever case or path form
    // the name uses.
    ce::HiddenModule hidden(u"ORB-60.CPL");
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"\\Windows\\ORB-60.cpl"), nullptr);
    ExpectError(ERROR_MOD_NOT_FOUND);
  }
  applet = LoadLibraryW(u"ORB-60.cpl");
  ASSERT_NE(applet, nullptr);
  {
    // Hiding a loaded module makes lookups and further loads fail, yet FreeLibrary on the earlier
    // handle still succeeds after the scope ends.
    ce::HiddenModule hidden(u"ORB-60.cpl");
    EXPECT_EQ(GetModuleHandleW(u"ORB-60.cpl"), nullptr);
    EXPECT_EQ(LoadLibraryW(u"ORB-60.cpl"), nullptr);
  }
  EXPECT_TRUE(FreeLibrary(applet));
}

TEST_F(SharedObjectTest, BareNamesFallBackToTheLibraryFolders) {
  // Our build's library folder holds the fixture under its own file name.
  std::string own_name = ce::testing::ModuleTestAppletFile().filename().string();
  // A bare name that is not in the device's Windows folder falls back to the build's library
  // folder, and it is still reported under \Windows\.
  HMODULE from_build = LoadLibraryW(fs::path(own_name).u16string().c_str());
  ASSERT_NE(from_build, nullptr) << GetLastError();
  WCHAR path[MAX_PATH];
  DWORD length = GetModuleFileNameW(from_build, path, MAX_PATH);
  EXPECT_EQ(std::u16string(path, length), u"\\Windows\\" + fs::path(own_name).u16string());
  EXPECT_TRUE(FreeLibrary(from_build));

  fs::path extra = ce::testing::MakeScratchFolder("libdir");
  fs::copy_file(ce::testing::ModuleTestAppletFile(), extra / "extra.dll");
  SetLastError(0);
  // Before CE_LIB_DIR is set, extra.dll lies in no searched folder, so this load fails.
  EXPECT_EQ(LoadLibraryW(u"extra"), nullptr);
  // CE_LIB_DIR is a colon-separated list of folders. The nonexistent entry gives nothing, and the
  // next folder provides the library. The variable is unset right after the load so that later
  // tests search as before.
  setenv("CE_LIB_DIR", ("/nonexistent:" + extra.string()).c_str(), 1);
  HMODULE from_env = LoadLibraryW(u"extra");
  unsetenv("CE_LIB_DIR");
  EXPECT_NE(from_env, nullptr) << GetLastError();
  EXPECT_TRUE(FreeLibrary(from_env));
  fs::remove_all(extra);
}

TEST_F(SharedObjectTest, PlatformLibraryNotLinkedProvidesItsBuiltinModule) {
  // This load opens the platform library the tests do not link. Its static initializer registers
  // modfixture.dll with Answer at ordinal 7 and string 5.
  HMODULE module = LoadLibraryW(u"ModFixture.dll");
  ASSERT_NE(module, nullptr) << GetLastError();
  auto answer = Proc<int (*)()>(module, MAKEINTRESOURCEW(7));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  WCHAR text[8];
  EXPECT_EQ(LoadStringW(module, 5, text, 8), 4);
  EXPECT_EQ(std::u16string(text), u"five");
  EXPECT_TRUE(FreeLibrary(module));
  // Freeing a built-in module does not remove it.
  EXPECT_EQ(GetModuleHandleW(u"modfixture"), module) << "built-in modules stay";
}

// The platform libraries a module brought in stay when it is freed, as the device's own
// libraries do: what they hold (the shell's state, windows of classes they registered)
// outlives the module.
TEST_F(SharedObjectTest, PlatformLibrariesAModuleBroughtInStayAfterItIsFreed) {
  // With RTLD_NOLOAD, dlopen only reports a library that is already loaded, so null shows this one
  // is not in the process yet.
  ASSERT_EQ(dlopen("libce_modfixture.so", RTLD_NOW | RTLD_NOLOAD), nullptr) << "the tests do not link it";
  fs::copy_file(ce::testing::ModuleTestUserFile(), device_.HostPath("Windows") / "user.dll");
  HMODULE user = LoadLibraryW(u"user.dll");
  ASSERT_NE(user, nullptr) << GetLastError();
  auto answer = Proc<int (*)()>(user, u"UserAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_TRUE(FreeLibrary(user));
  EXPECT_EQ(GetModuleHandleW(u"user.dll"), nullptr);
  // The platform library that user.dll brought in stays loaded after user.dll itself is gone.
  EXPECT_NE(dlopen("libce_modfixture.so", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// Libraries resolve like files: a link inside the read-only \Documents that leads out of the
// device is refused as CreateFileW refuses it, before the library's constructor can run.
TEST(SharedObjectContainment, LinksInsideDeviceLinksAndBookkeepingFilesAreRefused) {
  fs::path documents = ce::testing::MakeScratchFolder("documents");
  fs::path outside = ce::testing::MakeScratchFolder("outside");
  fs::copy_file(ce::testing::ModuleTestAppletFile(), outside / "host.dll");
  // escape.dll and away are links inside the documents folder that lead outside it; own.dll is a
  // plain file inside it.
  fs::create_symlink(outside / "host.dll", documents / "escape.dll");
  fs::create_symlink(outside, documents / "away");
  fs::copy_file(ce::testing::ModuleTestAppletFile(), documents / "own.dll");
  {
    // The device uses documents as its \Documents folder, and its scope ends before the folders
    // are removed.
    TestDevice device({.documents = documents});
    // A file copied into the device's host root under a dot name must not be loadable by any case.
    fs::copy_file(ce::testing::ModuleTestAppletFile(), device.HostPath(".device-module.dll"));

    // CreateFileW refuses the same link, so opening a file and loading a library follow one rule.
    EXPECT_EQ(CreateFileW(u"\\Documents\\escape.dll", GENERIC_READ, FILE_SHARE_READ, nullptr,
                          OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    const char16_t* refused[] = {
        u"\\Documents\\escape.dll",
        u"\\DOCUMENTS\\ESCAPE.DLL",
        u"\\Documents\\away\\host.dll",
        u"\\.device-module.dll",
        u"\\.DEVICE-MODULE.DLL",
    };
    // Each name must fail with ERROR_MOD_NOT_FOUND, whatever its case.
    for (const char16_t* name : refused) {
      SetLastError(0);
      EXPECT_EQ(LoadLibraryW(name), nullptr) << fs::path(name).string();
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND)) << fs::path(name).string();
    }
    // Never opened, so its constructor never ran.
    EXPECT_EQ(dlopen((outside / "host.dll").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    // Null shows that the dot-named file was never opened as a library either.
    EXPECT_EQ(dlopen(device.HostPath(".device-module.dll").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);

    // What lies in the linked folder itself is the device's to read.
    HMODULE own = LoadLibraryW(u"\\Documents\\OWN.DLL");
    ASSERT_NE(own, nullptr) << GetLastError();
    WCHAR path[MAX_PATH];
    DWORD length = GetModuleFileNameW(own, path, MAX_PATH);
    // The reported path uses the file's case on disk, not the OWN.DLL used to load it.
    EXPECT_EQ(std::u16string(path, length), u"\\Documents\\own.dll");
    EXPECT_TRUE(FreeLibrary(own));
  }
  fs::remove_all(documents);
  fs::remove_all(outside);
}

}  // namespace
