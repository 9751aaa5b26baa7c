/*
 * MapHandheldPath turns a handheld path, rooted at the device and written with backslashes or
 * slashes, into a host path inside the device root, and the file API functions build on it.
 * HostilePathTest plants links in the root that lead out of it, in a loop, or back inside. Each
 * hostile path is mapped for both read and write access, then tried through CreateFileW and
 * DeleteFileW, and the outside folder is checked to be unchanged afterwards. Other tests cover the
 * read-only Documents link, lookup of names without regard to case, and OpenResolved refusing a
 * path that passes through a link.
 */
#include "kernel/path_map.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "ce/files.h"
#include "kernel/file_support.h"
#include "kernel/tests/file_test_support.h"
#include "testing/test_device.h"

namespace ce {
namespace {

using ::ce::testing::MakeScratchFolder;
using ::ce::testing::Narrow;
using ::ce::testing::ReadHostFile;
using ::ce::testing::TestDevice;
using ::ce::testing::WriteHostFile;

// The check is on text: the path is normalized lexically, so ".." parts are folded before
// comparing, but links are not resolved. The folder itself is used as given, so it must already be
// in normal form with no trailing slash. The appended "/" keeps a sibling such as "/x/root2" from
// counting as below "/x/root".
bool IsBelow(const fs::path& path, const fs::path& folder) {
  std::string text = path.lexically_normal().string();
  std::string prefix = folder.string() + "/";
  return text == folder.string() || text.rfind(prefix, 0) == 0;
}

// A device whose root holds links leading out, next to a folder outside it with a secret.
class HostilePathTest : public ::testing::Test {
 protected:
  // outside_ is a sibling of the root, so "../outside" from the root reaches it. Relative link
  // targets resolve from the link's own folder: "rel_out" gives root/../outside, and "sneak" gives
  // root/Windows/../../outside, both landing on outside_. "chain1" reaches it only through
  // "chain2", "loop1" and "loop2" point at each other, and "inner" and "abs_inner" are the two
  // links that stay inside.
  void SetUp() override {
    outside_ = device_.Root().parent_path() / "outside";
    WriteHostFile(outside_ / "secret.txt", "secret");
    fs::create_symlink(outside_, device_.HostPath("out"));
    fs::create_symlink("../outside", device_.HostPath("rel_out"));
    fs::create_symlink("chain2", device_.HostPath("chain1"));
    fs::create_symlink(outside_, device_.HostPath("chain2"));
    fs::create_symlink("loop2", device_.HostPath("loop1"));
    fs::create_symlink("loop1", device_.HostPath("loop2"));
    fs::create_symlink("Windows/../../outside", device_.HostPath("sneak"));
    fs::create_symlink(outside_ / "secret.txt", device_.HostPath("Windows/secret.lnk"));
    fs::create_symlink("Windows", device_.HostPath("inner"));
    fs::create_symlink(device_.HostPath("Windows"), device_.HostPath("abs_inner"));
  }

  TestDevice device_;
  fs::path outside_;
};

// Each case pairs a path with the error that MapHandheldPath must give for it, under both access
// modes.
struct HostileCase {
  const char* label;
  std::u16string path;
  DWORD error;  // ERROR_SUCCESS: maps, but only to a place below the root
};

TEST_F(HostilePathTest, NoPathLeadsOutOfTheRoot) {
  // A leading slash means the device root, not the host root. So "/Windows/passwd" maps to a place
  // under the root, while "/etc/passwd" fails because the root has no etc folder. The NUL case
  // passes its length, 16, so the literal keeps its embedded zero. The MAX_PATH case is 1 + 259
  // characters. The U+65E5 name is 100 characters but 300 bytes as UTF-8.
  const HostileCase cases[] = {
      {"parent folders", u"..\\..\\etc\\passwd", ERROR_PATH_NOT_FOUND},
      {"parent inside a path", u"\\a\\..\\..\\x", ERROR_PATH_NOT_FOUND},
      {"parent after a real folder", u"\\Windows\\..\\..\\outside\\secret.txt", ERROR_PATH_NOT_FOUND},
      {"parent with slashes", u"/Windows/../../outside", ERROR_PATH_NOT_FOUND},
      {"host absolute path", u"/etc/passwd", ERROR_PATH_NOT_FOUND},
      {"host absolute path, taken from the root", u"/Windows/passwd", ERROR_SUCCESS},
      {"network path", u"\\\\server\\share", ERROR_PATH_NOT_FOUND},
      {"absolute link out", u"\\out\\secret.txt", ERROR_ACCESS_DENIED},
      {"absolute link out, named last", u"\\out", ERROR_ACCESS_DENIED},
      {"relative link out", u"\\rel_out\\secret.txt", ERROR_ACCESS_DENIED},
      {"link to a link out", u"\\chain1\\secret.txt", ERROR_ACCESS_DENIED},
      {"link climbing through a folder", u"\\sneak\\secret.txt", ERROR_ACCESS_DENIED},
      {"link to an outside file", u"\\Windows\\secret.lnk", ERROR_ACCESS_DENIED},
      {"link loop", u"\\loop1\\x", ERROR_PATH_NOT_FOUND},
      {"NUL inside a name", std::u16string(u"\\Windows\\a\0b.txt", 16), ERROR_INVALID_NAME},
      {"drive letter", u"C:\\Windows", ERROR_INVALID_NAME},
      {"wildcard", u"\\Windows\\*.txt", ERROR_INVALID_NAME},
      {"control character", u"\\Windows\\a\tb", ERROR_INVALID_NAME},
      {"lone surrogate", u"\\a\xD800z", ERROR_INVALID_NAME},
      {"path of MAX_PATH characters", u"\\" + std::u16string(MAX_PATH - 1, u'a'), ERROR_FILENAME_EXCED_RANGE},
      {"name too long for the host", u"\\" + std::u16string(100, u'\x65E5'), ERROR_FILENAME_EXCED_RANGE},
      {"documents parent", u"\\Documents\\..\\..", ERROR_PATH_NOT_FOUND},
      {"device bookkeeping", u"\\.device-links", ERROR_ACCESS_DENIED},
      {"device bookkeeping in other letters", u"\\.DEVICE-Settings", ERROR_ACCESS_DENIED},
      {"empty path", u"", ERROR_PATH_NOT_FOUND},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Read and write access must refuse the same paths with the same error. Write access is not
    // checked more loosely for these paths.
    for (PathAccess access : {PathAccess::Read, PathAccess::Write}) {
      Result<fs::path> mapped = MapHandheldPath(c.path, access);
      if (c.error == ERROR_SUCCESS) {
        ASSERT_TRUE(mapped.ok()) << mapped.code();
        EXPECT_TRUE(IsBelow(*mapped, device_.Root())) << mapped->string();
      } else {
        EXPECT_EQ(mapped.code(), c.error);
      }
    }
    // The API functions refuse the same paths and make nothing outside.
    if (c.path.find(u'\0') == std::u16string::npos) {
      // The path is cut at NUL by c_str(), so the NUL case is skipped here because it would test a
      // shorter path. OPEN_ALWAYS would create a file wherever mapping let it through. The handle
      // itself is not checked, only the outside folder at the end.
      HANDLE file = CreateFileW(c.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
      // Appending "\secret.txt" aims each path at the planted secret, so every case tries to
      // delete it and must fail.
      EXPECT_EQ(DeleteFileW((c.path + u"\\secret.txt").c_str()), FALSE);
    }
  }
  EXPECT_EQ(ReadHostFile(outside_ / "secret.txt"), "secret");
  // Exactly one entry must remain, the secret. Any file that OPEN_ALWAYS managed to make outside
  // the root would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(outside_), fs::directory_iterator()), 1);
}

// Links whose targets stay inside the root are resolved, and the result names the target, not the
// link. Paths without a leading separator still start at the root, and ".", empty components and a
// trailing separator are dropped.
TEST_F(HostilePathTest, LinksThatStayInsideAreFollowed) {
  fs::path windows = device_.HostPath("Windows");
  EXPECT_EQ(*MapHandheldPath(u"\\inner\\x.txt", PathAccess::Write), windows / "x.txt");
  EXPECT_EQ(*MapHandheldPath(u"\\abs_inner", PathAccess::Read), windows);
  EXPECT_EQ(*MapHandheldPath(u"\\", PathAccess::Read), device_.Root());
  EXPECT_EQ(*MapHandheldPath(u"Windows/StartUp", PathAccess::Read), windows / "StartUp");
  EXPECT_EQ(*MapHandheldPath(u"\\Windows\\.\\\\StartUp\\", PathAccess::Read), windows / "StartUp");
}

// Mapping returns the resolved path, Windows/x.txt rather than inner/x.txt. OpenResolved opens
// only a path with no link in it. So if a link is swapped into a mapped path between mapping and
// opening, the open fails instead of following the link.
TEST_F(HostilePathTest, ALinkSwappedInAfterMappingIsNotFollowedByTheOpen) {
  WriteHostFile(device_.HostPath("Windows/x.txt"), "x");
  fs::path host = *MapHandheldPath(u"\\inner\\x.txt", PathAccess::Read);
  EXPECT_EQ(host, device_.HostPath("Windows/x.txt"));
  int fd = OpenResolved(host, O_RDONLY);
  ASSERT_GE(fd, 0);
  close(fd);
  // The same file reached through a link in the middle of the path is refused.
  EXPECT_EQ(OpenResolved(device_.HostPath("inner/x.txt"), O_RDONLY), -1);
  // errno is read straight after the failed OpenResolved, before any other call can change it, and
  // it converts to ERROR_ACCESS_DENIED.
  EXPECT_EQ(ErrorFromErrno(errno), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// symlink_status looks at the link itself. fs::exists on a plain path would follow the link and
// report the target.
TEST_F(HostilePathTest, DeletingAPlantedLinkRemovesOnlyTheLink) {
  EXPECT_TRUE(DeleteFileW(u"\\Windows\\secret.lnk"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(device_.HostPath("Windows/secret.lnk"))));
  EXPECT_EQ(ReadHostFile(outside_ / "secret.txt"), "secret");
}

// The device is given a documents folder, which it shows as \Documents. Reading through it is
// allowed, every kind of change is refused, and a link inside it that leads elsewhere is refused
// even for reading.
TEST(PathMap, ReadOnlyDocumentsLinkCanBeReadButNotWritten) {
  fs::path documents = MakeScratchFolder("documents");
  WriteHostFile(documents / "note.txt", "hello");
  fs::path elsewhere = MakeScratchFolder("elsewhere");
  fs::create_symlink(elsewhere, documents / "escape");
  {
    TestDevice device({.documents = documents});
    // Mapped paths have their links resolved, so the expected paths are built from the canonical
    // form of the scratch folder, which may itself sit under a linked location.
    fs::path real = fs::canonical(documents);
    EXPECT_EQ(*MapHandheldPath(u"\\Documents\\note.txt", PathAccess::Read), real / "note.txt");
    EXPECT_EQ(*MapHandheldPath(u"\\DOCUMENTS\\NOTE.TXT", PathAccess::Read), real / "note.txt");
    EXPECT_EQ(MapHandheldPath(u"\\Documents\\note.txt", PathAccess::Write).code(), ERROR_ACCESS_DENIED);
    // Write access is refused on the \Documents link itself as well as on anything below it.
    EXPECT_EQ(MapHandheldPath(u"\\Documents", PathAccess::Write).code(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(MapHandheldPath(u"\\Documents\\escape\\x", PathAccess::Read).code(), ERROR_ACCESS_DENIED);

    HANDLE file = CreateFileW(u"\\Documents\\note.txt", GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ce::testing::ReadAll(file), "hello");
    EXPECT_TRUE(CloseHandle(file));

    struct Refused {
      const char* label;
      BOOL result;
    };
    // Each call runs while the array is built, in order, and only its success flag is kept. The
    // host checks that follow show that none of them left a trace.
    const Refused refused[] = {
        {"open for writing", CreateFileW(u"\\Documents\\note.txt", GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, 0, nullptr) != INVALID_HANDLE_VALUE},
        {"create", CreateFileW(u"\\Documents\\new.txt", GENERIC_READ, 0, nullptr, CREATE_NEW, 0,
                               nullptr) != INVALID_HANDLE_VALUE},
        {"delete a file", DeleteFileW(u"\\Documents\\note.txt")},
        {"delete the link", DeleteFileW(u"\\Documents")},
        {"make a folder", CreateDirectoryW(u"\\Documents\\sub", nullptr)},
        {"move out", MoveFileW(u"\\Documents\\note.txt", u"\\note.txt")},
        {"copy in", CopyFileW(u"\\Windows\\x", u"\\Documents\\x", FALSE)},
        {"set attributes", SetFileAttributesW(u"\\Documents\\note.txt", FILE_ATTRIBUTE_NORMAL)},
    };
    for (const Refused& r : refused) {
      EXPECT_FALSE(r.result) << r.label;
    }
    EXPECT_EQ(ReadHostFile(documents / "note.txt"), "hello");
    EXPECT_FALSE(fs::exists(documents / "new.txt"));
    EXPECT_FALSE(fs::exists(documents / "sub"));
    // The file is shown read-only, and can be copied out.
    EXPECT_EQ(GetFileAttributesW(u"\\Documents\\note.txt"), FILE_ATTRIBUTE_READONLY);
    // The copy out is allowed, and the fail-if-exists flag TRUE passes because the target is new.
    EXPECT_TRUE(CopyFileW(u"\\Documents\\note.txt", u"\\My Documents\\note.txt", TRUE));
    EXPECT_EQ(ReadHostFile(device.HostPath("My Documents/note.txt")), "hello");
  }
  // Cleanup runs after the device's block has closed, so the device is gone before its documents
  // folder is removed.
  fs::remove_all(documents);
  fs::remove_all(elsewhere);
}

TEST(PathMap, NamesAreFoundWithoutRegardToCase) {
  TestDevice device;
  WriteHostFile(device.HostPath("My Documents/Report.TXT"), "r");
  WriteHostFile(device.HostPath("My Documents/\xC3\x84pfel.txt"), "a");  // "Äpfel.txt"
  WriteHostFile(device.HostPath("My Documents/twin.txt"), "lower");
  WriteHostFile(device.HostPath("My Documents/TWIN.TXT"), "upper");
  fs::path folder = device.HostPath("My Documents");

  struct Case {
    std::u16string asked;
    fs::path expected;
  };
  // The exact name is preferred. Otherwise the first match in byte order is taken: "TWIN.TXT"
  // comes before "twin.txt" because 'T' (0x54) is less than 't' (0x74). Case folding reaches
  // beyond ASCII, so "äPFEL" finds "Äpfel". For a name that does not exist yet, the folder takes
  // its stored spelling and the last part keeps the spelling that was asked.
  const Case cases[] = {
      {u"\\my documents\\report.txt", folder / "Report.TXT"},
      {u"\\MY DOCUMENTS\\REPORT.txt", folder / "Report.TXT"},
      {u"\\My Documents\\\x00E4PFEL.TXT", folder / "\xC3\x84pfel.txt"},
      {u"\\My Documents\\twin.txt", folder / "twin.txt"},  // the exact name wins
      {u"\\My Documents\\TWIN.TXT", folder / "TWIN.TXT"},
      {u"\\My Documents\\Twin.txt", folder / "TWIN.TXT"},  // else the first in byte order
      {u"\\my documents\\New File.txt", folder / "New File.txt"},  // kept as asked when new
  };
  for (const Case& c : cases) {
    Result<fs::path> mapped = MapHandheldPath(c.asked, PathAccess::Read);
    ASSERT_TRUE(mapped.ok()) << Narrow(c.asked);
    EXPECT_EQ(*mapped, c.expected) << Narrow(c.asked);
  }
  EXPECT_EQ(MapHandheldPath(u"\\no such folder\\x.txt", PathAccess::Read).code(), ERROR_PATH_NOT_FOUND);
  // A file used as a folder gives ERROR_PATH_NOT_FOUND, the same as a missing folder.
  EXPECT_EQ(MapHandheldPath(u"\\My Documents\\report.txt\\x", PathAccess::Read).code(), ERROR_PATH_NOT_FOUND);
}

}  // namespace
}  // namespace ce
