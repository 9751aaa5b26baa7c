// Every program that opens the device, started for real: on a new device folder its first
// start makes what the program needs; on a device folder it cannot use it writes one line
// on stderr that names the folder, where it came from and the reason, and exits with 1
// (no abort). Folders are made unusable through permissions, so a test running as root
// starts the programs as an unprivileged user.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr uid_t kNobody = 65534;

struct Ended {
  bool exited = false;
  int code = -1;
  int signal = 0;
  std::string err;
};

fs::path BinDir() {
  const char* bin = std::getenv("CE_BIN_DIR");
  return bin ? fs::path(bin) : fs::path();
}

// Runs a program of the build with CE_ROOT set, as an unprivileged user when this process
// is root (permissions would not stop root), and takes what it writes to stderr.
Ended RunProgram(const std::vector<std::string>& command, const fs::path& root) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 2);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    close(pipe_fds[0]);
    setenv("CE_ROOT", root.c_str(), 1);
    setenv("CE_DISPLAY", "none", 1);
    setenv("HOME", "/tmp", 1);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(101);
    std::vector<char*> argv;
    std::string program = (BinDir() / command[0]).string();
    argv.push_back(program.data());
    for (size_t i = 1; i < command.size(); ++i) argv.push_back(const_cast<char*>(command[i].c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(102);
  }
  close(pipe_fds[1]);
  Ended ended;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) ended.err.append(buffer, static_cast<size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ended.exited = WIFEXITED(status);
  ended.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ended.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return ended;
}

class DeviceFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vostrel-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    chmod(base_.c_str(), 0755);
    read_only_ = base_ / "read-only";
    fs::create_directories(read_only_);
    locked_ = base_ / "locked";
    fs::create_directories(locked_);
    // The unprivileged user must own nothing here.
    chmod(read_only_.c_str(), 0555);
    chmod(locked_.c_str(), 0555);
    std::ofstream(base_ / "plain-file") << "not a folder\n";
  }
  void TearDown() override {
    chmod(read_only_.c_str(), 0755);
    chmod(locked_.c_str(), 0755);
    std::error_code ec;
    fs::remove_all(base_, ec);
  }
  fs::path base_, read_only_, locked_;
};

TEST_F(DeviceFolderTest, EveryProgramSaysWhichFolderAndWhyAndExitsWithOne) {
  struct Folder {
    fs::path root;
    const char* what;
    const char* reason;
  };
  const std::vector<Folder> folders = {
      {read_only_, "cannot write in the device folder", "Permission denied"},
      {locked_ / "device", "cannot make the device folder", "Permission denied"},
      {base_ / "plain-file" / "device", "cannot make the device folder", "Not a directory"},
  };
  const std::vector<std::vector<std::string>> programs = {
      {"ce-device", "info"}, {"ce-regtool", "get", "HKLM\\Software"}, {"orb60", "status"},
      {"orb60", "jobs"},     {"Vostrel"},                            {"ce-dialog-demo"},
  };
  for (const auto& folder : folders) {
    for (const auto& command : programs) {
      SCOPED_TRACE(command[0] + " on " + folder.root.string());
      Ended ended = RunProgram(command, folder.root);
      EXPECT_TRUE(ended.exited) << "signal " << ended.signal;
      EXPECT_EQ(ended.code, 1);
      std::string expected = command[0] + ": " + folder.what + " " + folder.root.string() + " (CE_ROOT): " + folder.reason + "\n";
      EXPECT_EQ(ended.err, expected);
    }
  }
}

// Each program registers the first-start tasks it needs at its start: the registry defaults,
// and for ce-device the ORB-60 too. ce-regtool then reads the made device (no first start).
TEST_F(DeviceFolderTest, AProgramThatMakesTheDeviceRunsTheFirstStartTasksItNeeds) {
  struct Case {
    std::vector<std::string> maker;
    const char* key;
    const char* name;
    bool there;
  };
  const Case cases[] = {
      {{"ce-device", "info"}, "HKLM\\Ident", "Name", true},
      {{"ce-device", "info"}, "HKLM\\Printers\\ORB-60", "Driver", true},
      {{"ce-regtool", "get", "HKLM\\Ident", "Name"}, "HKLM\\Ident", "Name", true},
      {{"ce-regtool", "get", "HKLM\\Ident", "Name"}, "HKLM\\Printers\\ORB-60", "Driver", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maker[0] + " made the device; looked for " + c.key);
    fs::path root = base_ / ("device" + std::to_string(++n));
    fs::create_directories(root);
    chmod(root.c_str(), 0777);
    Ended made = RunProgram(c.maker, root);
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_EQ(RunProgram({"ce-regtool", "get", c.key, c.name}, root).code == 0, c.there);
  }
}

// A state the printer's folder refuses is reported in words.
TEST_F(DeviceFolderTest, Orb60SaysWhyItCannotStoreThePrintersState) {
  fs::path root = base_ / "device";
  fs::create_directories(root);
  chmod(root.c_str(), 0777);
  ASSERT_EQ(RunProgram({"orb60", "status"}, root).code, 0);
  ASSERT_TRUE(fs::is_directory(root / ".orb60"));
  chmod((root / ".orb60").c_str(), 0555);
  Ended ended = RunProgram({"orb60", "status", "--paper", "out"}, root);
  chmod((root / ".orb60").c_str(), 0755);
  EXPECT_EQ(ended.code, 1);
  EXPECT_EQ(ended.err, "orb60: cannot store the printer's state: Access is denied.\n");
}

// Options are checked before the device is opened: the folder does not matter here.
TEST_F(DeviceFolderTest, Orb60NamesTheOptionTheValueAndWhy) {
  struct Case {
    std::vector<std::string> command;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"orb60", "status", "--battery", "7,4"}, "--battery '7,4': not a voltage from 0.0 to 22.3"},
      {{"orb60", "status", "--battery", "abc"}, "--battery 'abc': not a voltage from 0.0 to 22.3"},
      {{"orb60", "status", "--temperature", "300"}, "--temperature '300': not a whole number of degrees from -32 to 223"},
      {{"orb60", "status", "--paper", "empty"}, "--paper 'empty': neither 'present' nor 'out'"},
      {{"orb60", "status", "--capabilities", "irda,wings"}, "--capabilities 'irda,wings': 'wings' is not a capability"},
      {{"orb60", "status", "--switches", "10201"}, "--switches '10201': not seven digits 0 or 1"},
      {{"orb60", "status", "--firmware", "99999999999999999999"}, "--firmware '99999999999999999999': not a whole number from 0 to 99999"},
      {{"orb60", "status", "--code-table", "0"}, "--code-table '0': not a code page number from 1 to 65535"},
      {{"orb60", "swipe", "--track1", std::string(201, '7')}, "--track1 '" + std::string(201, '7') + "': longer than 200 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command[1] + " " + c.command[2] + " " + c.command[3]);
    Ended ended = RunProgram(c.command, base_ / "device");
    EXPECT_EQ(ended.code, 2);
    EXPECT_EQ(ended.err, "orb60 " + c.command[1] + ": " + c.message + "\n");
  }
}

}  // namespace
