// The package folder as `make package` makes it, from this build into a folder of the test's
// own, read back with the cabinet tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "testing/test_device.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Single quotes keep a path with blanks, such as "the package", as one shell word.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Runs a shell command; its stdout, and whether it ended with 0.
bool RunCommand(const std::string& command, std::string* output) {
  // popen captures only stdout; the command's stderr goes to the test's own stderr.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, got);
  // pclose returns the command's wait status, which is 0 only when the command exited with 0.
  return pclose(pipe) == 0;
}

class PackageTest : public ::testing::Test {
 protected:
  // The package folder's name has a blank, so the packaging command must quote its paths.
  PackageTest() : base_(ce::testing::MakeScratchFolder("package")), package_(base_ / "the package") {}
  ~PackageTest() override {
    std::error_code ec;
    fs::remove_all(base_, ec);
  }

  fs::path base_;
  fs::path package_;
};

TEST_F(PackageTest, HoldsTheLauncherTheDescriptionAndTheCabinet) {
  std::string output;
  // CE_MAKE_PACKAGE is run with the build folder and the destination folder as its two arguments.
  ASSERT_TRUE(RunCommand(std::string(CE_MAKE_PACKAGE) + " " + Quoted(CE_BUILD_DIR) + " " + Quoted(package_), &output))
      << output;

  // The launcher must be a byte-for-byte copy of the built one and must stay executable for its
  // owner.
  EXPECT_EQ(ReadFile(package_ / "launcher"), ReadFile(fs::path(CE_BUILD_DIR) / "bin/launcher"));
  EXPECT_NE(fs::status(package_ / "launcher").permissions() & fs::perms::owner_exec, fs::perms::none);
  // The description uses CRLF line endings, and the comparison checks every byte.
  EXPECT_EQ(ReadFile(package_ / "Vostrel.ini"),
            "[CEAppManager]\r\n"
            "Version      = 1.0\r\n"
            "Component    = Vostrel\r\n"
            "\r\n"
            "[Vostrel]\r\n"
            "Description  = Vostrel printing for the ORB-60\r\n"
            "CabFiles     = Vostrel.cab\r\n");

  std::string listing;
  // The listing is taken one member per line and then sorted, so the order of members inside the
  // cabinet does not matter.
  ASSERT_TRUE(RunCommand("gcab --list " + Quoted(package_ / "Vostrel.cab"), &listing));
  std::vector<std::string> members;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) members.push_back(line);
  std::sort(members.begin(), members.end());
  EXPECT_EQ(members, (std::vector<std::string>{"ORB-60.cpl", "PrinterApplet.htm", "Vostrel.exe", "Vostrel.htm",
                                                "_setup.ini", "orb60.dll", "reboot.dll"}));

  fs::path extracted = base_ / "extracted";
  fs::create_directories(extracted);
  ASSERT_TRUE(RunCommand("gcab --extract --directory " + Quoted(extracted) + " " + Quoted(package_ / "Vostrel.cab"),
                         &output));
  // The setup file maps each cabinet member to its path on the handheld; %InstallDir% stands for
  // the InstallDir value.
  EXPECT_EQ(ReadFile(extracted / "_setup.ini"),
            "[Setup]\r\n"
            "Name=Vostrel\r\n"
            "Provider=Merilon\r\n"
            "InstallDir=\\Program Files\r\n"
            "SetupLibrary=reboot.dll\r\n"
            "[Files]\r\n"
            "; cabinet member=handheld path; %InstallDir% is the installation directory\r\n"
            "Vostrel.exe=%InstallDir%\\Vostrel\\Vostrel.exe\r\n"
            "ORB-60.cpl=\\Windows\\ORB-60.cpl\r\n"
            "reboot.dll=%InstallDir%\\Vostrel\\reboot.dll\r\n"
            "orb60.dll=\\Windows\\orb60.dll\r\n"
            "Vostrel.htm=\\Windows\\Vostrel.htm\r\n"
            "PrinterApplet.htm=\\Windows\\PrinterApplet.htm\r\n"
            "[Shortcuts]\r\n"
            "\\Windows\\Start Menu\\Vostrel.lnk=%InstallDir%\\Vostrel\\Vostrel.exe\r\n");
  // Maps each cabinet member to the built file it must equal; the two .htm files and _setup.ini
  // are not compared here.
  const std::pair<const char*, const char*> built[] = {
      {"Vostrel.exe", "bin/Vostrel"}, {"ORB-60.cpl", "bin/ORB-60.cpl"}, {"reboot.dll", "bin/reboot.dll"},
      {"orb60.dll", "lib/orb60.so"}};
  for (const auto& [member, file] : built) {
    SCOPED_TRACE(member);
    EXPECT_EQ(ReadFile(extracted / member), ReadFile(fs::path(CE_BUILD_DIR) / file));
  }
}

}  // namespace
