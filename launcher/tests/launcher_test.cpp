// The launcher runs as the user runs it: a copy in a package folder, started as a program of
// its own on a desktop of the test's own, with a stand-in Application Manager that records
// what it was given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "kernel/desktop.h"
#include "kernel/utf.h"
#include "testing/test_device.h"
#include "windows.h"

// Start copies this process's environment from here into the launcher's, leaving out CE_SCRIPT and
// CE_DESKTOP_ROOT so that only the values the test chooses reach the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The key the launcher reads; each refusal case deletes it first and Register creates it again as
// the case needs.
constexpr WCHAR kAppPathsKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
// These texts must match the launcher's own message box texts exactly, because the box script
// Start writes expects the box by its text.
constexpr char kNotFound[] = "Unable to find Application Manager for PocketPC Applications";
constexpr char kNoIni[] = "Unable to find Installation Information file for PocketPC Applications";
constexpr char kNotLaunched[] = "Unable to Launch Application Manager for PocketPC Applications";
constexpr auto kPatience = std::chrono::seconds(30);

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// exit_code stays -1 when no child was started, waitpid failed, or the child did not exit normally
// (see Finish).
struct Outcome {
  pid_t pid = 0;
  int exit_code = -1;
  std::string output;  // stderr
};

// The desktop's root for the life of the object (a root of that path opens as the desktop).
class DesktopRootVariable {
 public:
  // Overwrites any value already set; the destructor removes the variable rather than putting back
  // an earlier one.
  explicit DesktopRootVariable(const fs::path& root) { setenv("CE_DESKTOP_ROOT", root.c_str(), 1); }
  ~DesktopRootVariable() { unsetenv("CE_DESKTOP_ROOT"); }
};

// A desktop with the launcher copied into a package folder whose path has blanks.
class LauncherTest : public ::testing::Test {
 protected:
  // base_ is made canonical so that the paths the test compares against (QuotedIni, the recorded
  // CE_ROOT) are spelled as the launcher sees them. Members are initialised in declaration order,
  // so base_ comes first and desktop_variable_ is set before desktop_ is built.
  LauncherTest()
      : base_(fs::canonical(ce::testing::MakeScratchFolder("launcher"))),
        desktop_variable_(base_ / "desktop"),
        desktop_({.root = base_ / "desktop"}),
        package_(base_ / "Vostrel package"),
        app_manager_(base_ / "App Manager" / "CEAppMgr.exe"),
        record_(base_ / "app-manager-record.txt"),
        go_(base_ / "go") {
    fs::create_directories(package_);
    fs::create_directories(app_manager_.parent_path());
    // The launcher looks for Vostrel.ini beside its own file, so it runs from this copy inside the
    // package folder, whose name has a blank.
    fs::copy_file(CE_LAUNCHER_FILE, package_ / "launcher");
  }
  ~LauncherTest() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    fs::remove_all(base_, ec);
  }

  // Only a section header: the launcher only checks that the file exists.
  void WriteIni() { std::ofstream(package_ / "Vostrel.ini") << "[CEAppManager]\r\n"; }

  // The stand-in records its arguments and its device, then waits for the test's go when
  // asked to, and ends with 7.
  void WriteAppManager(bool wait_for_go) {
    std::ofstream script(app_manager_);
    // The script writes the argument count, each argument in brackets and CE_ROOT to a .new file,
    // then renames it, so the record appears only when it is whole and WaitForRecord never reads
    // half of it.
    script << "#!/bin/sh\n"
           << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done;"
           << " printf 'CE_ROOT=%s\\n' \"$CE_ROOT\"; } > '" << record_.string() << ".new'\n"
           << "mv '" << record_.string() << ".new' '" << record_.string() << "'\n";
    if (wait_for_go) script << "while [ ! -e '" << go_.string() << "' ]; do sleep 0.02; done\n";
    script << "exit 7\n";
    script.close();
    // owner_all gives the owner execute rights, so the script can be started as a program.
    fs::permissions(app_manager_, fs::perms::owner_all);
  }

  // The App Paths key, with the default value naming `path` unless it is empty.
  void Register(const fs::path& path) {
    HKEY key = nullptr;
    // Opens the key if it already exists, so calling Register again does not fail.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
    // With an empty path the key is left without a default value, which is the "key without its
    // default value" refusal case.
    if (!path.empty()) {
      std::u16string value = ce::ToUtf16(path.string());
      // The size counts the terminating zero: a 10-character path is stored as 22 bytes.
      ASSERT_EQ(RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR))),
                ERROR_SUCCESS);
    }
    RegCloseKey(key);
  }

  // Starts the launcher; with `box`, a script expects that message box and answers it.
  pid_t Start(const std::string& box = {}, const fs::path& desktop_root = {}) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
      std::string_view text(*entry);
      if (!text.starts_with("CE_SCRIPT=") && !text.starts_with("CE_DESKTOP_ROOT=")) variables.emplace_back(text);
    }
    variables.push_back("CE_DESKTOP_ROOT=" + (desktop_root.empty() ? desktop_.Root() : desktop_root).string());
    variables.push_back("CE_DISPLAY=none");
    // The script waits for a window captioned "Error", expects the box text and answers OK; the
    // refusal test treats "box.txt:" in stderr as a sign that the box did not match.
    if (!box.empty()) {
      fs::path script = base_ / "box.txt";
      std::ofstream(script) << "wait window \"Error\"\nexpect box \"" << box << "\"\nanswer OK\n";
      variables.push_back("CE_SCRIPT=" + script.string());
    }
    std::vector<char*> envp;
    // envp points into the strings held by variables, so variables must stay unchanged until
    // posix_spawn has returned.
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = (package_ / "launcher").string();
    std::string output = (base_ / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The launcher's stderr goes to stderr.txt, truncated at each start; Finish reads it, and the
    // launch test expects the launcher's debug output there.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0);
    // On failure this returns 0, and Finish then skips waitpid and leaves exit_code at -1.
    return error == 0 ? pid : 0;
  }

  Outcome Finish(pid_t pid) {
    Outcome run;
    run.pid = pid;
    int status = 0;
    // WEXITSTATUS keeps only the low 8 bits of the exit code.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    run.output = ReadFile(base_ / "stderr.txt");
    return run;
  }

  bool WaitForRecord() const {
    auto until = std::chrono::steady_clock::now() + kPatience;
    while (!fs::exists(record_)) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // What the Application Manager is given: the one quoted argument.
  std::string QuotedIni() const { return "\"" + package_.string() + "\\Vostrel.ini\""; }

  fs::path base_;
  DesktopRootVariable desktop_variable_;
  ce::testing::TestDevice desktop_;
  fs::path package_;
  fs::path app_manager_;
  fs::path record_;
  fs::path go_;
};

// None: no default value; Path: the default value names app_manager_; Number: a REG_DWORD default
// value.
enum class Value { None, Path, Number };

struct RefusalCase {
  const char* name;
  bool key;
  Value value;
  bool app_manager;
  bool ini;
  const char* box;
  int exit_code;
};

TEST_F(LauncherTest, RefusesWithItsMessageAndExitCode) {
  const RefusalCase cases[] = {
      {"no App Paths key (and no Vostrel.ini either)", false, Value::None, false, false, kNotFound, 1},
      {"the key without its default value", true, Value::None, true, true, kNotFound, 2},
      {"a default value that is no text", true, Value::Number, true, true, kNotFound, 2},
      {"no Vostrel.ini beside the launcher", true, Value::Path, true, false, kNoIni, 4},
      {"the Application Manager is not there", true, Value::Path, false, true, kNotLaunched, 3},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is ignored, since the key may already be absent.
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAppPathsKey);
    fs::remove(package_ / "Vostrel.ini");
    fs::remove(app_manager_);
    fs::remove(record_);
    // For None and Number the key is created without a default value; Number then adds a DWORD
    // default below.
    if (c.key) Register(c.value == Value::Path ? app_manager_ : fs::path());
    if (c.value == Value::Number) {
      HKEY key = nullptr;
      ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
      DWORD number = 47;
      RegSetValueExW(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
      RegCloseKey(key);
    }
    if (c.app_manager) WriteAppManager(false);
    if (c.ini) WriteIni();

    Outcome run = Finish(Start(c.box));
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.output.find("box.txt:"), std::string::npos) << "the box was not as expected:\n" << run.output;
    EXPECT_FALSE(fs::exists(record_)) << "nothing is started";
  }
}

TEST_F(LauncherTest, GivesTheApplicationManagerOneQuotedArgumentAndWaitsForIt) {
  WriteIni();
  WriteAppManager(true);
  Register(app_manager_);

  pid_t launcher = Start();
  ASSERT_TRUE(WaitForRecord());
  EXPECT_EQ(ReadFile(record_), "1\n[" + QuotedIni() + "]\nCE_ROOT=" + desktop_.Root().string() + "\n")
      << "one argument, quoted, on the desktop";
  int status = 0;
  // WNOHANG makes waitpid return 0 at once while the launcher is still running.
  EXPECT_EQ(waitpid(launcher, &status, WNOHANG), 0) << "the launcher waits for the Application Manager";

  std::ofstream(go_) << "go\n";
  Outcome run = Finish(launcher);
  // Zero is WAIT_OBJECT_0, the value WaitForSingleObject returns when the process ends.
  EXPECT_EQ(run.exit_code, 0) << "the wait's result, not the Application Manager's exit code";
  EXPECT_EQ(run.output, "Launching " + app_manager_.string() + " " + QuotedIni() + "\n");
}

TEST_F(LauncherTest, TakesTheApplicationManagerPathWithBackslashes) {
  WriteIni();
  WriteAppManager(false);
  std::string written = app_manager_.string();
  // The registry value is given with backslashes only, as a handheld-style path.
  std::replace(written.begin(), written.end(), '/', '\\');
  Register(written);

  Outcome run = Finish(Start());
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(ReadFile(record_), "1\n[" + QuotedIni() + "]\nCE_ROOT=" + desktop_.Root().string() + "\n");
}

// A handheld's folder named as the desktop's root stays the handheld's: its paths never
// become the host's.
TEST_F(LauncherTest, DoesNotTakeAHandheldForTheDesktop) {
  fs::path handheld = base_ / "handheld";
  // Makes a handheld device in that folder with the device tool; the test requires the command to
  // end with 0.
  std::string make = "CE_ROOT='" + handheld.string() + "' '" + std::getenv("CE_BIN_DIR") + "/ce-device' info >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  WriteIni();

  Outcome run = Finish(Start({}, handheld));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.output.find("cannot open the desktop in " + handheld.string()), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("it holds a handheld device"), std::string::npos) << run.output;
  // The handheld's settings still have no Kind= entry after the refused start.
  EXPECT_EQ(ReadFile(handheld / ".device-settings").find("Kind="), std::string::npos);
}

}  // namespace
