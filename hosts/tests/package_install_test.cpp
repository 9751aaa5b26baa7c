// Installing the package the way its users do, with every program a process of its own: the
// launcher in the package's folder starts the Application Manager on the desktop (a device
// of its own), which puts the package's cabinet into the handheld and runs the handheld's
// installer, which calls the setup library's hooks; the handheld restarts and opens the
// printer's applet; the handheld's remove-programs command takes it all away again. Scripts
// (CE_SCRIPT) answer the questions.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cabinet_files.h"
#include "testing/test_device.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr auto kPatience = std::chrono::seconds(60);
constexpr char kCloseProgramsInstall[] =
    "Please close all running programs! Installation and/or reset might cause loosing the unsaved programs "
    "data.\\nDo You want to continue with installation?";
constexpr char kCloseProgramsUninstall[] =
    "Please close all running programs! Uninstallation and/or reset might cause loosing the unsaved programs "
    "data.\\nDo You want to continue with uninstallation?";
constexpr char kControlPanelKey[] = "HKEY_LOCAL_MACHINE\\ControlPanel\\QAVO ORB-60 Printer";
constexpr char kPackageRecordKey[] = "HKEY_LOCAL_MACHINE\\Software\\Apps\\Merilon Vostrel";
constexpr char kProfileKey[] = "HKEY_CURRENT_USER\\Software\\Merilon\\Vostrel";

fs::path BuildBin() {
  const char* bin = std::getenv("CE_BIN_DIR");
  return bin ? fs::path(bin) : fs::path();
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

bool Exists(const fs::path& file) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(file, ec));
}

template <class Condition>
bool WaitUntil(Condition condition) {
  auto until = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

struct Ended {
  int code = -1;
  std::string out;
};

class PackageInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = ce::testing::MakeScratchFolder("package-install");
    package_folder_ = base_ / "my package folder";
    desktop_ = base_ / "desktop";
    handheld_ = base_ / "handheld";
    runtime_ = base_ / "runtime";
    bin_ = base_ / "bin";
    fs::create_directories(runtime_);
    // The handheld's programs, without the package's: its \Windows holds no ORB-60.cpl yet.
    fs::create_directories(bin_);
    for (const char* program : {"ce-ctlpnl", "ce-install", "ce-peghelp", "ce-kernel-test-program"})
      fs::create_symlink(BuildBin() / program, bin_ / program);

    // The handheld's first start (its installer without arguments only says how to use it),
    // and a Startup entry that tells when it starts again.
    ASSERT_EQ(Run(handheld_, BuildBin() / "ce-install", {""}).code, 6);
    fs::copy_file(BuildBin() / "ce-kernel-test-program", handheld_ / "testprog.exe");
    WriteFile(handheld_ / "Windows/StartUp/mark.lnk", "24#testprog mark restarted.txt");
    WritePackage();
  }

  void TearDown() override {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  // The package folder as `make package` makes it, with a cabinet made here from the build.
  void WritePackage() {
    const fs::path help = CE_HELP_DIR;
    const std::string setup =
        "[Setup]\r\nName=Vostrel\r\nProvider=Merilon\r\nInstallDir=\\Program Files\r\nSetupLibrary=reboot.dll\r\n"
        "[Files]\r\n; cabinet member=handheld path; %InstallDir% is the installation directory\r\n"
        "Vostrel.exe=%InstallDir%\\Vostrel\\Vostrel.exe\r\nORB-60.cpl=\\Windows\\ORB-60.cpl\r\n"
        "reboot.dll=%InstallDir%\\Vostrel\\reboot.dll\r\norb60.dll=\\Windows\\orb60.dll\r\n"
        "Vostrel.htm=\\Windows\\Vostrel.htm\r\nPrinterApplet.htm=\\Windows\\PrinterApplet.htm\r\n"
        "[Shortcuts]\r\n\\Windows\\Start Menu\\Vostrel.lnk=%InstallDir%\\Vostrel\\Vostrel.exe\r\n";
    members_ = {{"Vostrel.exe", BuildBin() / "Vostrel"},
                {"ORB-60.cpl", BuildBin() / "ORB-60.cpl"},
                {"reboot.dll", BuildBin() / "reboot.dll"},
                {"orb60.dll", BuildBin().parent_path() / "lib/orb60.so"},
                {"Vostrel.htm", help / "Vostrel.htm"},
                {"PrinterApplet.htm", help / "PrinterApplet.htm"}};
    std::vector<std::pair<std::string, std::string>> cabinet{{"_setup.ini", setup}};
    for (const auto& [name, file] : members_) cabinet.emplace_back(name, ReadFile(file));
    WriteFile(package_folder_ / "Vostrel.cab", ce::install::testing::MakeCabinet(cabinet));
    WriteFile(package_folder_ / "Vostrel.ini",
              "[CEAppManager]\r\nVersion      = 1.0\r\nComponent    = Vostrel\r\n\r\n[Vostrel]\r\n"
              "Description  = Vostrel printing for the ORB-60\r\nCabFiles     = Vostrel.cab\r\n");
  }

  // Runs a program of the build as a process of the device at `root`, with the handheld
  // connected (the desktop at desktop_), its output taken, and the extra variables ("NAME=value"). A program of the
  // device takes one argument, its command line; a host tool several.
  Ended Run(const fs::path& root, const fs::path& program, std::vector<std::string> arguments,
            const std::vector<std::string>& extra = {}) {
    std::vector<std::string> variables = {"CE_ROOT=" + root.string(), "CE_HANDHELD_ROOT=" + handheld_.string(),
                                          "CE_DESKTOP_ROOT=" + desktop_.string(),
                                          "XDG_RUNTIME_DIR=" + runtime_.string(), "CE_BIN_DIR=" + bin_.string(),
                                          "CE_DISPLAY=none"};
    for (char** entry = environ; *entry; ++entry) {
      std::string_view variable = *entry;
      bool ours = false;
      for (std::string_view name : {"CE_ROOT=", "CE_HANDHELD_ROOT=", "CE_DESKTOP_ROOT=", "XDG_RUNTIME_DIR=", "CE_BIN_DIR=",
                                    "CE_DISPLAY=", "CE_PROCESS_RECORDS=", "CE_SCRIPT"})
        ours = ours || variable.starts_with(name);
      if (!ours) variables.emplace_back(variable);
    }
    variables.insert(variables.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string file = program.string();
    std::vector<char*> argv{file.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    fs::path out = base_ / "out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Ended ended;
    if (posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) ended.code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    ended.out = ReadFile(out);
    return ended;
  }

  Ended Regtool(const fs::path& root, const std::vector<std::string>& arguments) {
    return Run(root, BuildBin() / "ce-regtool", arguments);
  }

  bool HandheldHasKey(const std::string& key) {
    Ended exported = Regtool(handheld_, {"export", key});
    return exported.code == 0 && exported.out.find("[" + key + "]") != std::string::npos;
  }

  // Whether a program of the handheld whose command holds `name` runs now: a process that
  // the handheld recorded and that the host still has.
  bool HandheldRuns(const std::string& name) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(runtime_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const fs::path& record = it->path();
      if (record.parent_path().filename() != "processes" || record.has_extension()) continue;
      std::string command = ReadFile(fs::path("/proc") / record.filename() / "cmdline");
      if (command.find(name) != std::string::npos) return true;
    }
    return false;
  }

  fs::path Script(const std::string& name, const std::string& text) {
    fs::path file = base_ / name;
    WriteFile(file, text);
    return file;
  }

  // Restarts the handheld from outside (its restart program with no process to wait for),
  // which closes every program of it.
  void RestartHandheld() {
    fs::remove(handheld_ / "restarted.txt");
    EXPECT_EQ(Run(handheld_, BuildBin() / "RestartProgram", {""}).code, 0);
    EXPECT_TRUE(WaitUntil([&] { return Exists(handheld_ / "restarted.txt"); }));
  }

  std::vector<std::string> AppManagerScripts(const std::string& installer_script) {
    fs::path appmgr = Script("appmgr.txt", "timeout 120\nwait window \"Application Manager\"\ntap \"OK\"\n");
    fs::path installer = Script("installer.txt", installer_script);
    return {"CE_SCRIPT=" + appmgr.string(), "CE_SCRIPT_NEXT=" + installer.string()};
  }

  // The Application Manager as the launcher starts it: one quoted argument, the launcher's
  // host folder and "\Vostrel.ini". Its own exit code.
  Ended RunAppManager(const std::string& installer_script) {
    return Run(desktop_, BuildBin() / "CEAppMgr.exe", {"\"" + package_folder_.string() + "\\Vostrel.ini\""},
               AppManagerScripts(installer_script));
  }

  // The launcher copied into the package folder and started from there, as a user does. It
  // shows nothing on the way to a successful start, so it never takes up the script: the
  // Application Manager it starts runs it (and hands the next one to the installer).
  Ended RunLauncher(const std::string& installer_script) {
    fs::copy_file(BuildBin() / "launcher", package_folder_ / "launcher");
    return Run(desktop_, package_folder_ / "launcher", {}, AppManagerScripts(installer_script));
  }

  fs::path base_, package_folder_, desktop_, handheld_, runtime_, bin_;
  std::map<std::string, fs::path> members_;
};

TEST_F(PackageInstallTest, InstallsRestartsIntoTheAppletAndRemovesEverything) {
  // Installing the Application Manager writes its App Paths key into the desktop's registry.
  ASSERT_EQ(Run(desktop_, BuildBin() / "CEAppMgr.exe", {"--register"}).code, 0);
  Ended app_path = Regtool(desktop_, {"get",
      "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe"});
  EXPECT_EQ(app_path.code, 0);
  EXPECT_EQ(fs::path(app_path.out.substr(0, app_path.out.find('\n'))),
            fs::canonical(BuildBin() / "CEAppMgr.exe"));
  EXPECT_FALSE(HandheldHasKey("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe"))
      << "the desktop's registry is its own";

  // From the launcher in a folder with blanks, through the Application Manager, to the
  // handheld's installer and its questions: close the programs, then restart. The launcher
  // ends with the end of its wait for the Application Manager.
  Ended installed = RunLauncher(std::string("timeout 60\nexpect box \"") + kCloseProgramsInstall +
                                "\"\nanswer YES\nanswer YES\n");
  ASSERT_EQ(installed.code, 0);
  ASSERT_TRUE(HandheldHasKey(kPackageRecordKey)) << "the package was installed";

  const std::map<std::string, std::string> placed = {
      {"Vostrel.exe", "Program Files/Vostrel/Vostrel.exe"}, {"reboot.dll", "Program Files/Vostrel/reboot.dll"},
      {"ORB-60.cpl", "Windows/ORB-60.cpl"},                 {"orb60.dll", "Windows/orb60.dll"},
      {"Vostrel.htm", "Windows/Vostrel.htm"},               {"PrinterApplet.htm", "Windows/PrinterApplet.htm"}};
  for (const auto& [member, path] : placed) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReadFile(handheld_ / path), ReadFile(members_[member]));
  }
  EXPECT_EQ(ReadFile(handheld_ / "Windows/Start Menu/Vostrel.lnk"), "36#\"\\Program Files\\Vostrel\\Vostrel.exe\"");
  const fs::path icon = handheld_ / "Program Files/Vostrel/icon.lnk";
  EXPECT_EQ(ReadFile(icon), "1#\\Program Files\\Vostrel\\Vostrel.exe,-192");
  char attributes[16] = {};
  EXPECT_GT(getxattr(icon.c_str(), "user.ce.attributes", attributes, sizeof attributes - 1), 0);
  EXPECT_STREQ(attributes, "6");
  Ended printer = Regtool(handheld_, {"get", kControlPanelKey});
  EXPECT_EQ(printer.code, 0);
  EXPECT_EQ(printer.out, "ORB-60\n");
  EXPECT_TRUE(HandheldHasKey(kPackageRecordKey));
  EXPECT_TRUE(fs::is_empty(handheld_ / "Temp")) << "the cabinet and the setup library's copy are gone";

  // The restart program waited for the installer, then restarted the handheld: its Startup
  // folder ran and opened the applet, which deleted the first-start shortcut.
  EXPECT_TRUE(WaitUntil([&] { return Exists(handheld_ / "restarted.txt"); }));
  EXPECT_TRUE(WaitUntil([&] { return HandheldRuns("ctlpnl"); }));
  EXPECT_TRUE(WaitUntil([&] { return !Exists(handheld_ / "Windows/StartUp/FirstTimePrinter.lnk"); }));
  RestartHandheld();  // closes the applet
  EXPECT_FALSE(HandheldRuns("ctlpnl"));

  // Removal, from the handheld's remove-programs command; the restart is declined.
  EXPECT_TRUE(HandheldHasKey("HKEY_LOCAL_MACHINE\\Printers\\ORB-60"));
  ASSERT_EQ(Regtool(handheld_, {"set", std::string(kProfileKey) + "\\Main", "Start", "--dword", "1"}).code, 0);
  fs::path remove = Script("remove.txt", std::string("timeout 60\nexpect box \"") + kCloseProgramsUninstall +
                                             "\"\nanswer YES\nanswer NO\n");
  ASSERT_EQ(Run(handheld_, BuildBin() / "ce-install", {"/remove \"Merilon Vostrel\""}, {"CE_SCRIPT=" + remove.string()})
                .code,
            0);
  for (const char* key : {kControlPanelKey, "HKEY_LOCAL_MACHINE\\Printers\\ORB-60", kProfileKey, kPackageRecordKey}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(HandheldHasKey(key));
  }
  for (const auto& [member, path] : placed) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(Exists(handheld_ / path));
  }
  EXPECT_FALSE(Exists(handheld_ / "Windows/Start Menu/Vostrel.lnk"));
  EXPECT_FALSE(Exists(handheld_ / "Program Files/Vostrel")) << "the folder the installation made";
  EXPECT_TRUE(Exists(handheld_ / "Windows/StartUp/mark.lnk")) << "what the package did not make stays";
}

// Every refusal of the setup library goes through the hook's result 1: the installer then
// places nothing and records nothing, and the Application Manager reports the cancel.
TEST_F(PackageInstallTest, ARefusedInstallationLeavesNothingInstalled) {
  Ended refused = RunAppManager(std::string("timeout 60\nexpect box \"") + kCloseProgramsInstall + "\"\nanswer NO\n");
  EXPECT_EQ(refused.code, 2);
  EXPECT_FALSE(Exists(handheld_ / "Program Files/Vostrel"));
  EXPECT_FALSE(Exists(handheld_ / "Windows/ORB-60.cpl"));
  EXPECT_FALSE(Exists(handheld_ / "Windows/Start Menu/Vostrel.lnk"));
  EXPECT_FALSE(HandheldHasKey(kPackageRecordKey));
  EXPECT_TRUE(fs::is_empty(handheld_ / "Temp"));
}

}  // namespace
