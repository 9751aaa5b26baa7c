// The desktop: a root made like a device where paths are the host's own, programs are started
// by their host paths and a program's own file is its host file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "ce/desktop.h"
#include "ce/files.h"
#include "ce/modules.h"
#include "ce/process.h"
#include "ce/sync.h"
#include "kernel/desktop.h"
#include "kernel/system_strings.h"
#include "sync_test_support.h"

namespace ce {
namespace {

using ::ce::testing::kProcessPatience;
using ::ce::testing::MakeScratchFolder;
using ::ce::testing::TestDevice;

// If the file is missing, the stream fails, nothing is read, and an empty string comes back.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives a host path in the handheld's backslash form, so the calls must accept either separator on
// the desktop.
std::u16string WithBackslashes(const fs::path& path) {
  std::u16string text = ToUtf16(path.string());
  std::replace(text.begin(), text.end(), u'/', u'\\');
  return text;
}

fs::path TestProgram() {
  // The helper program sits in CE_BIN_DIR when that is set, otherwise in the current folder.
  const char* bin = std::getenv("CE_BIN_DIR");
  return fs::path(bin ? bin : ".") / "ce-kernel-test-program";
}

// A root at the desktop's path opens as the desktop.
class DesktopTest : public ::testing::Test {
 protected:
  // canonical makes the scratch base absolute and free of symlinks before anything is built on it.
  DesktopTest() : base_(fs::canonical(MakeScratchFolder("desktop"))) {
    // Set before the device is made, because a root opens as the desktop only when it sits at this
    // path.
    setenv("CE_DESKTOP_ROOT", (base_ / "desktop").c_str(), 1);
    desktop_ = std::make_unique<TestDevice>(DeviceOptions{.root = base_ / "desktop"});
  }
  ~DesktopTest() override {
    // The device closes first, then the variable goes, then the folder is removed.
    desktop_.reset();
    unsetenv("CE_DESKTOP_ROOT");
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  fs::path base_;
  std::unique_ptr<TestDevice> desktop_;
};

TEST_F(DesktopTest, FilePathsAreTheHostsOwnWithEitherSeparator) {
  ASSERT_TRUE(IsDesktop());
  fs::create_directories(base_ / "a folder");
  fs::path file = base_ / "a folder" / "note.txt";
  HANDLE handle = CreateFileW(WithBackslashes(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "error " << GetLastError();
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(handle, "host", 4, &written, nullptr));
  CloseHandle(handle);
  EXPECT_EQ(ReadFile(file), "host");

  EXPECT_EQ(GetFileAttributesW(ToUtf16(file.string()).c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  // A folder named with a trailing separator is still found, and as a directory.
  EXPECT_NE(GetFileAttributesW(ToUtf16(base_.string() + "/a folder/").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesW(ToUtf16(base_.string() + "/missing/x.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  // A missing parent folder gives ERROR_PATH_NOT_FOUND, not a missing-file error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(DesktopTest, TheProgramsOwnFileIsItsHostFile) {
  WCHAR name[4096];
  // A null module names the running program, which must be its real host file.
  DWORD length = GetModuleFileNameW(nullptr, name, 4096);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(ToUtf8(std::u16string(name, length)), fs::read_symlink("/proc/self/exe").string());

  WCHAR here[4096];
  length = GetCurrentDirectoryW(4096, here);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(ToUtf8(std::u16string(here, length)), fs::current_path().string());
  EXPECT_EQ(GetCurrentDirectoryW(2, here), length + 1) << "too small: the size needed";
}

TEST_F(DesktopTest, ShellExecuteStartsAHostProgramByItsPath) {
  fs::path program = base_ / "the programs" / "testprog";
  fs::create_directories(program.parent_path());
  fs::copy_file(TestProgram(), program);
  std::u16string file = WithBackslashes(program);
  SHELLEXECUTEINFOW execute = {};
  // Only this record size is accepted; the refusals test shows size 40 being refused.
  execute.cbSize = SHELLEXECUTEINFOW_HANDHELD_SIZE;
  execute.fMask = SEE_MASK_NOCLOSEPROCESS;
  execute.lpFile = file.c_str();
  execute.lpParameters = u"echo \"C:\\a b\\Vostrel.ini\"";
  execute.nShow = 10;
  ASSERT_TRUE(ShellExecuteExW(&execute)) << "error " << GetLastError();
  // Success leaves 33 in hInstApp. Each refusal sets its own value, listed in the cases below.
  EXPECT_EQ(reinterpret_cast<intptr_t>(execute.hInstApp), 33);
  ASSERT_NE(execute.hProcess, nullptr);
  EXPECT_EQ(WaitForSingleObject(execute.hProcess, kProcessPatience), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(execute.hProcess, &code));
  // The helper program ends with code 7 after writing its command line to echo.txt in the desktop
  // root.
  EXPECT_EQ(code, 7u);
  CloseHandle(execute.hProcess);
  EXPECT_EQ(ReadFile(desktop_->HostPath("echo.txt")), "echo \"C:\\a b\\Vostrel.ini\"")
      << "the parameters are the program's command line, and it joins the desktop";
}

TEST_F(DesktopTest, ShellExecuteRefusals) {
  fs::path missing = base_ / "nowhere" / "CEAppMgr.exe";
  std::u16string missing_file = ToUtf16(missing.string());
  std::u16string absent_file = ToUtf16((base_ / "CEAppMgr.exe").string());
  std::u16string program = ToUtf16(TestProgram().string());
  struct Case {
    const char* name;
    DWORD size;
    const char16_t* verb;
    const char16_t* file;
    DWORD error;
    intptr_t inst_app;
  };
  // Each refusal must fail with both the error and the matching hInstApp value. hProcess stays
  // null even though SEE_MASK_NOCLOSEPROCESS asks for it.
  const Case cases[] = {
      {"a record of another size", 40, nullptr, program.c_str(), ERROR_INVALID_PARAMETER, 0},
      {"no file", SHELLEXECUTEINFOW_HANDHELD_SIZE, nullptr, nullptr, ERROR_FILE_NOT_FOUND, 2},
      {"a verb other than open", SHELLEXECUTEINFOW_HANDHELD_SIZE, u"print", program.c_str(), ERROR_NO_ASSOCIATION, 31},
      {"a file that is not there", SHELLEXECUTEINFOW_HANDHELD_SIZE, nullptr, absent_file.c_str(), ERROR_FILE_NOT_FOUND, 2},
      {"a folder that is not there", SHELLEXECUTEINFOW_HANDHELD_SIZE, nullptr, missing_file.c_str(), ERROR_PATH_NOT_FOUND, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = c.size;
    execute.fMask = SEE_MASK_NOCLOSEPROCESS;
    execute.lpVerb = c.verb;
    execute.lpFile = c.file;
    EXPECT_FALSE(ShellExecuteExW(&execute));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(reinterpret_cast<intptr_t>(execute.hInstApp), c.inst_app);
    EXPECT_EQ(execute.hProcess, nullptr);
  }
}

// Whether a root is the desktop is decided when it is made. Reopening without CE_DESKTOP_ROOT
// keeps a desktop a desktop, and a handheld root reopened under that variable stays a handheld.
TEST_F(DesktopTest, TheKindBelongsToTheRoot) {
  fs::path root = desktop_->Root();
  desktop_.reset();
  unsetenv("CE_DESKTOP_ROOT");
  {
    TestDevice again(DeviceOptions{.root = root});
    EXPECT_TRUE(IsDesktop()) << "made as the desktop, it stays one";
  }
  TestDevice handheld;
  EXPECT_FALSE(IsDesktop());
  WCHAR here[8];
  // The handheld's current folder is the root alone: one character, "\".
  EXPECT_EQ(GetCurrentDirectoryW(8, here), 1u);
  EXPECT_EQ(std::u16string(here), u"\\") << "the handheld has no current folder";
  // The handheld's rules hold: a host path is just a path below its root.
  EXPECT_EQ(GetFileAttributesW(ToUtf16(base_.string()).c_str()), INVALID_FILE_ATTRIBUTES);
  {
    // A new root at the desktop's path is the desktop; a handheld's root is never made one.
    setenv("CE_DESKTOP_ROOT", handheld.Root().c_str(), 1);
    TestDevice reopened(DeviceOptions{.root = handheld.Root()});
    EXPECT_FALSE(IsDesktop());
    unsetenv("CE_DESKTOP_ROOT");
  }
}

}  // namespace
}  // namespace ce
