/*
 * CreateProcessW starts programs on the device, and the process handles it returns are then
 * queried and waited on. The ProgramTest fixture supplies device_, Start and Finish, and Finish
 * yields the child's exit code. The child is the kernel test program registered as testprog.exe,
 * and the first word of its command line picks its action. It reports back through its exit code
 * or through files in the device root that ReadFile reads. A last test checks how
 * ProcessCommandLine rebuilds a command line from argv.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "ce/process.h"
#include "ce/sync.h"
#include "kernel/device.h"
#include "kernel/system_strings.h"
#include "sync_test_support.h"

namespace ce {
namespace {

using ::ce::testing::kProcessPatience;
using ::ce::testing::ProgramTest;

// A missing file gives an empty string, because nothing is copied from a stream that failed to
// open.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ProgramTest, TheFirstStartLinksRegisteredProgramsIntoWindows) {
  fs::path link = device_.HostPath("Windows/testprog.exe");
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link).filename(), "ce-kernel-test-program");
  // The fixture's device start has linked the built program into \Windows, and the device records
  // that link as a read-only link.
  EXPECT_TRUE(Device::Current().IsReadOnlyLink("Windows/testprog.exe"));
}

TEST_F(ProgramTest, TheChildGetsTheCommandLineWithoutTheProgramName) {
  // The line holds non-ASCII letters, quotes and a character outside the 16-bit range, which takes
  // a surrogate pair in UTF-16. The echo verb writes the whole line as UTF-8 and exits with 7, so
  // the file must match the line byte for byte.
  const std::u16string line = u"echo Grüße \"two words\" € \U0001F5A8";
  PROCESS_INFORMATION started = Start(line);
  EXPECT_NE(started.dwProcessId, 0u);
  // The main thread's identifier is expected to equal the process identifier.
  EXPECT_EQ(started.dwThreadId, started.dwProcessId);
  EXPECT_EQ(Finish(started), 7u);
  EXPECT_EQ(ReadFile(device_.HostPath("echo.txt")), ToUtf8(line));
}

TEST_F(ProgramTest, ProgramsAreFoundByNameOrPathInAnyLetterCase) {
  struct Case {
    const char16_t* application;
    const char16_t* command_line;
  };
  const Case cases[] = {
      {u"testprog.exe", u"echo plain"},
      {u"TESTPROG", u"echo upper case without extension"},
      {u"\\Windows\\TestProg.exe", u"echo path"},
      {nullptr, u"testprog.exe echo from the command line"},
      {nullptr, u"\"\\Windows\\testprog.exe\" echo quoted program"},
  };
  for (const Case& c : cases) {
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(c.application, c.command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               nullptr, &started))
        << ToUtf8(c.command_line) << ": error " << GetLastError();
    EXPECT_EQ(Finish(started), 7u);
    std::u16string expected = c.command_line;
    // With no application name, the first token of the command line names the program and is not
    // passed on. The expected text therefore starts at "echo".
    if (!c.application) expected = expected.substr(expected.find(u"echo"));
    EXPECT_EQ(ReadFile(device_.HostPath("echo.txt")), ToUtf8(expected));
  }
}

TEST_F(ProgramTest, MissingOrEscapingProgramsAreRefused) {
  fs::create_symlink("/bin/true", device_.HostPath("outside.exe"));
  struct Case {
    const char16_t* application;
    DWORD error;
  };
  // "\Windows" is a folder, so it is reported as a missing file. Any ".." is refused, even when
  // the path would end inside the root. "outside.exe" is a link to a host program and is refused.
  // An empty name counts as a bad parameter.
  const Case cases[] = {
      {u"ctlpnl-missing.exe", ERROR_FILE_NOT_FOUND},
      {u"\\Windows", ERROR_FILE_NOT_FOUND},
      {u"\\..\\bin\\true", ERROR_PATH_NOT_FOUND},
      {u"\\Windows\\..\\Windows\\testprog.exe", ERROR_PATH_NOT_FOUND},
      {u"\\Nowhere\\testprog.exe", ERROR_PATH_NOT_FOUND},
      {u"outside.exe", ERROR_ACCESS_DENIED},
      {u"", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    PROCESS_INFORMATION started{};
    // The error is cleared first so that a stale code left by an earlier case cannot satisfy the
    // check.
    SetLastError(0);
    EXPECT_FALSE(CreateProcessW(c.application, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                                &started))
        << ToUtf8(c.application);
    EXPECT_EQ(GetLastError(), c.error) << ToUtf8(c.application);
  }
}

TEST_F(ProgramTest, AProgramCopiedIntoTheDeviceRunsAndOtherFilesDoNot) {
  // As an installer writes its restart program into \Temp: without the execute bit.
  fs::path copy = device_.HostPath("Temp/Rbt8751.tmp");
  // The copy is made from the link's target, the built program. Its permissions are then set to
  // owner read and write only, so it has no execute bit.
  fs::copy_file(fs::read_symlink(device_.HostPath("Windows/testprog.exe")), copy);
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
  PROCESS_INFORMATION started{};
  ASSERT_TRUE(CreateProcessW(u"\\Temp\\Rbt8751.tmp", u"exit 5", nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             nullptr, &started))
      << GetLastError();
  EXPECT_EQ(Finish(started), 5u);

  std::ofstream(device_.HostPath("Temp/notes.exe")) << "not a program";
  // A .exe file whose content is text is refused with ERROR_BAD_EXE_FORMAT, not started.
  EXPECT_FALSE(CreateProcessW(u"\\Temp\\notes.exe", nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &started));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
}

TEST_F(ProgramTest, ExitCodesKeepAllTheirBits) {
  struct Case {
    const char16_t* command_line;
    DWORD code;
  };
  // "exit" returns its code from main, and "exitprocess" ends through ExitProcess. Codes with the
  // top bit set must come through whole, and 259 is the same value as STILL_ACTIVE.
  const Case cases[] = {
      {u"exit 0", 0},
      {u"exit 3", 3},
      {u"exit 0x12345678", 0x12345678},
      {u"exitprocess 0xC0000005", 0xC0000005},
      {u"exitprocess 259", STILL_ACTIVE},
  };
  for (const Case& c : cases) EXPECT_EQ(Finish(Start(c.command_line)), c.code) << ToUtf8(c.command_line);
}

TEST_F(ProgramTest, ARunningProcessIsStillActiveUntilTerminated) {
  PROCESS_INFORMATION started = Start(u"sleep");
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(started.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(started.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(started.hThread, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // The sleeping child would run up to 30 s. Terminating it must signal the thread handle as well,
  // and a second TerminateProcess on the ended process fails with ERROR_ACCESS_DENIED.
  EXPECT_TRUE(TerminateProcess(started.hProcess, 0xDEAD));
  EXPECT_EQ(WaitForSingleObject(started.hThread, kProcessPatience), static_cast<DWORD>(WAIT_OBJECT_0));
  SetLastError(0);
  EXPECT_FALSE(TerminateProcess(started.hProcess, 1)) << "already ended";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Finish(started), 0xDEADu);
}

TEST_F(ProgramTest, AProcessStartedByAnotherCanBeOpenedWaitedForAndReadAfterItsEnd) {
  // The test makes the manual-reset event before the spawn, so the grandchild's "wait Done 42"
  // opens this same named event. The spawning child exits with 0 without waiting, and leaves the
  // grandchild's id in spawned.txt.
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, u"Done");
  EXPECT_EQ(Finish(Start(u"spawn wait Done 42")), 0u);
  DWORD pid = static_cast<DWORD>(std::stoul(ReadFile(device_.HostPath("spawned.txt"))));

  HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid);
  ASSERT_NE(process, nullptr) << GetLastError();
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  EXPECT_TRUE(SetEvent(done));
  EXPECT_EQ(WaitForSingleObject(process, kProcessPatience), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(GetExitCodeProcess(process, &code));
  // The grandchild's parent has already ended, so its code 42 must come from the kernel's record
  // of the process.
  EXPECT_EQ(code, 42u) << "from the exit record, not from a parent";
  CloseHandle(process);
  CloseHandle(done);
}

TEST_F(ProgramTest, OpeningAChildGivesTheSameProcessAndUnknownIdentifiersFail) {
  PROCESS_INFORMATION started = Start(u"exit 0x10001");
  HANDLE again = OpenProcess(PROCESS_ALL_ACCESS, FALSE, started.dwProcessId);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Finish(started), 0x10001u);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(again, &code));
  EXPECT_EQ(code, 0x10001u);
  CloseHandle(again);

  // Identifier 0, one that is never handed out, and the all-ones value all fail with
  // ERROR_INVALID_PARAMETER.
  for (DWORD bad : {0u, 0x7FFFFFF0u, 0xFFFFFFFFu}) {
    SetLastError(0);
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, bad), nullptr) << bad;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << bad;
  }
}

TEST_F(ProgramTest, PseudoHandlesNameTheCaller) {
  // The pseudo-handles are fixed values. The process id is the host pid, and the thread
  // pseudo-handle is refused where a process handle is required.
  EXPECT_EQ(GetCurrentProcess(), reinterpret_cast<HANDLE>(0x42));
  EXPECT_EQ(GetCurrentThread(), reinterpret_cast<HANDLE>(0x41));
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_FALSE(GetExitCodeProcess(GetCurrentThread(), &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Arguments after argv[0] are joined with single blanks and decoded from UTF-8. A lone argument is
// taken as it is, even with blanks in it. When there are several arguments, those containing
// blanks are put in quotes.
TEST(ProcessCommandLine, ArgumentsAfterTheProgramAreTheCommandLine) {
  struct Case {
    std::vector<const char*> argv;
    std::u16string expected;
  };
  const Case cases[] = {
      {{"prog"}, u""},
      {{"prog", ""}, u""},
      {{"prog", "ORB-60.cpl"}, u"ORB-60.cpl"},
      {{"prog", "one argument with blanks"}, u"one argument with blanks"},
      {{"prog", "/minimize", "two words", "x"}, u"/minimize \"two words\" x"},
      {{"prog", "\xC3\xA9t\xC3\xA9"}, u"\u00E9t\u00E9"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProcessCommandLine(static_cast<int>(c.argv.size()), c.argv.data()), c.expected);
}

}  // namespace
}  // namespace ce
