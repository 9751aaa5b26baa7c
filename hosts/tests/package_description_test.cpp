// What the installer and the Application Manager read from outside: the cabinet, the
// package's "_setup.ini" and the Application Manager's .ini.
#include <gtest/gtest.h>

#include "cabinet_files.h"
#include "hosts/appmgr/app_manager_ini.h"
#include "hosts/install/cabinet.h"
#include "hosts/install/setup_description.h"

namespace ce::install {
namespace {

using testing::MakeCabinet;

// The member name is searched as "VOSTREL.EXE" though it was stored as "Vostrel.exe", so lookup
// ignores case. A name that is not in the cabinet gives nullptr. The 70000-byte member needs three
// 32768-byte blocks.
TEST(Cabinet, ReadsTheMembersOfACabinetMadeByLibgcab) {
  std::string big(70000, 'x');  // more than one 32 KiB data block
  // The letters 'a' to 'w' repeat every 23 bytes, which does not divide 32768. Each block
  // therefore starts at a different point in the cycle, and a block read out of order or shifted
  // fails the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 23);
  Result<std::vector<CabinetMember>> members =
      ReadCabinet(MakeCabinet({{"_setup.ini", "[Setup]\r\n"}, {"Vostrel.exe", big}, {"empty.txt", ""}}));
  ASSERT_TRUE(members.ok()) << members.code();
  ASSERT_EQ(members->size(), 3u);
  EXPECT_EQ(FindMember(*members, "VOSTREL.EXE")->bytes, big);
  EXPECT_EQ(FindMember(*members, "_setup.ini")->bytes, "[Setup]\r\n");
  EXPECT_EQ(FindMember(*members, "empty.txt")->bytes, "");
  EXPECT_EQ(FindMember(*members, "other"), nullptr);
}

// Holds one hostile input and the exact error code that ReadCabinet must return for it.
struct RefusedCabinet {
  const char* name;
  std::string bytes;
  DWORD error;
};

// The cut-short case is the first half of a valid one-member cabinet. The pair "a.txt" and "A.TXT"
// counts as the same member twice, which matches the case-blind lookup above. The size case is one
// byte over kMostMemberBytes.
TEST(Cabinet, RefusesHostileCabinetsWhole) {
  const std::string good = MakeCabinet({{"a.txt", "a"}});
  const RefusedCabinet cases[] = {
      {"not a cabinet", "hello, world", ERROR_FILE_INVALID},
      {"empty", "", ERROR_FILE_INVALID},
      {"cut short", good.substr(0, good.size() / 2), ERROR_FILE_INVALID},
      {"a member in a folder (backslash)", MakeCabinet({{"a.txt", "a"}, {"sub\\b.txt", "b"}}), ERROR_INVALID_DATA},
      {"a member climbing out", MakeCabinet({{"..\\..\\etc\\passwd", "x"}}), ERROR_INVALID_DATA},
      {"a member named ..", MakeCabinet({{"..", "x"}}), ERROR_INVALID_DATA},
      {"a member with a slash", MakeCabinet({{"/tmp/x", "x"}}), ERROR_INVALID_DATA},
      {"the same member twice", MakeCabinet({{"a.txt", "a"}, {"A.TXT", "b"}}), ERROR_INVALID_DATA},
      {"a member beyond the size limit", MakeCabinet({{"big", std::string(kMostMemberBytes + 1, 'x')}}),
       ERROR_BAD_LENGTH},
  };
  for (const RefusedCabinet& c : cases) {
    SCOPED_TRACE(c.name);
    Result<std::vector<CabinetMember>> members = ReadCabinet(c.bytes);
    // ASSERT ends the whole test at the first case that is accepted, so no member of an accepted
    // hostile cabinet is looked at.
    ASSERT_FALSE(members.ok());
    EXPECT_EQ(members.code(), c.error);
  }
}

// Uses CRLF line ends, a ';' comment line that must not become a file, and %InstallDir%. That
// token is replaced by InstallDir's value, so "%InstallDir%\Vostrel\Vostrel.exe" becomes "\Program
// Files\Vostrel\Vostrel.exe".
constexpr char kPackageSetup[] =
    "[Setup]\r\nName=Vostrel\r\nProvider=Merilon\r\nInstallDir=\\Program Files\r\nSetupLibrary=reboot.dll\r\n"
    "[Files]\r\n; cabinet member=handheld path; %InstallDir% is the installation directory\r\n"
    "Vostrel.exe=%InstallDir%\\Vostrel\\Vostrel.exe\r\nORB-60.cpl=\\Windows\\ORB-60.cpl\r\n"
    "reboot.dll=%InstallDir%\\Vostrel\\reboot.dll\r\n"
    "[Shortcuts]\r\n\\Windows\\Start Menu\\Vostrel.lnk=%InstallDir%\\Vostrel\\Vostrel.exe\r\n";

TEST(SetupDescription, ReadsThePackagesDescription) {
  Result<SetupDescription> setup = ParseSetupDescription(kPackageSetup);
  ASSERT_TRUE(setup.ok());
  EXPECT_EQ(setup->name, u"Vostrel");
  EXPECT_EQ(setup->provider, u"Merilon");
  EXPECT_EQ(setup->install_dir, u"\\Program Files");
  ASSERT_EQ(setup->files.size(), 3u);
  EXPECT_EQ(setup->files[0].member, "Vostrel.exe");
  EXPECT_EQ(setup->files[0].path, u"\\Program Files\\Vostrel\\Vostrel.exe");
  EXPECT_EQ(setup->files[1].path, u"\\Windows\\ORB-60.cpl");
  // The SetupLibrary value is a member name; its path comes from the [Files] entry for that
  // member. A library with no [Files] entry is refused below.
  EXPECT_EQ(setup->SetupLibraryPath(), u"\\Program Files\\Vostrel\\reboot.dll");
  ASSERT_EQ(setup->shortcuts.size(), 1u);
  EXPECT_EQ(setup->shortcuts[0].path, u"\\Windows\\Start Menu\\Vostrel.lnk");
  EXPECT_EQ(setup->shortcuts[0].target, u"\\Program Files\\Vostrel\\Vostrel.exe");
}

struct RefusedDescription {
  const char* name;
  const char* text;
};

// Each text here uses LF alone, unlike the CRLF text above. Every refusal gives the same code,
// ERROR_INVALID_DATA, whatever the cause, so the cases differ only in what the parser finds wrong.
// Non-UTF-8 bytes in a value count as a refusal too.
TEST(SetupDescription, RefusesWhatWouldWriteOutsideItsPlaces) {
  const RefusedDescription cases[] = {
      {"no name", "[Setup]\nInstallDir=\\Program Files\n"},
      {"a relative install directory", "[Setup]\nName=V\nInstallDir=Program Files\n"},
      {"a path climbing up", "[Setup]\nName=V\nInstallDir=\\P\n[Files]\na=\\Windows\\..\\..\\a\n"},
      {"an install directory climbing up", "[Setup]\nName=V\nInstallDir=\\P\\..\n"},
      {"a relative file path", "[Setup]\nName=V\nInstallDir=\\P\n[Files]\na=a.txt\n"},
      {"a member with a folder", "[Setup]\nName=V\nInstallDir=\\P\n[Files]\nx\\a=\\P\\a\n"},
      {"a setup library that is not installed", "[Setup]\nName=V\nInstallDir=\\P\nSetupLibrary=s.dll\n"},
      {"a line that is no key", "[Setup]\nName=V\nInstallDir=\\P\nrubbish\n"},
      {"a shortcut in no folder", "[Setup]\nName=V\nInstallDir=\\P\n[Shortcuts]\nV.lnk=\\P\\V.exe\n"},
      {"text that is not UTF-8", "[Setup]\nName=V\xff\nInstallDir=\\P\n"},
  };
  for (const RefusedDescription& c : cases) {
    SCOPED_TRACE(c.name);
    Result<SetupDescription> setup = ParseSetupDescription(c.text);
    ASSERT_FALSE(setup.ok());
    EXPECT_EQ(setup.code(), static_cast<DWORD>(ERROR_INVALID_DATA));
  }
}

// The blanks around '=' are dropped from the value. CabFiles is split at commas, with the blank
// after each comma removed.
TEST(AppManagerIni, ReadsThePackagesCabinets) {
  Result<appmgr::AppManagerPackage> package = appmgr::ParseAppManagerIni(
      "[CEAppManager]\r\nVersion      = 1.0\r\nComponent    = Vostrel\r\n\r\n[Vostrel]\r\n"
      "Description  = Vostrel printing for the ORB-60\r\nCabFiles     = Vostrel.cab, Extra.cab\r\n");
  ASSERT_TRUE(package.ok());
  EXPECT_EQ(package->component, "Vostrel");
  EXPECT_EQ(package->description, "Vostrel printing for the ORB-60");
  EXPECT_EQ(package->cab_files, (std::vector<std::string>{"Vostrel.cab", "Extra.cab"}));

  // Refused, in order: no Component key, a Component with no section of its own, a cabinet path
  // climbing out, and an empty entry between two commas.
  for (const char* refused : {"[CEAppManager]\nVersion=1.0\n", "[CEAppManager]\nComponent=V\n",
                              "[CEAppManager]\nComponent=V\n[V]\nCabFiles=..\\..\\x.cab\n",
                              "[CEAppManager]\nComponent=V\n[V]\nCabFiles=a.cab,,b.cab\n"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(appmgr::ParseAppManagerIni(refused).ok());
  }
}

}  // namespace
}  // namespace ce::install
