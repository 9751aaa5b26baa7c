/*
 * Exercises FindFirstFileW, FindFirstFileExW, FindNextFileW and FindClose on a test device whose
 * folders are host folders. The tests cover wildcard matching, the attributes, sizes, times and
 * identifiers each entry carries, refused patterns, the end of a search, and searches that run
 * while the host tree changes. FindFileTest builds a fixed tree under \Tree before each test and
 * offers Search, which gathers one search into a map by name. Other tests make their own
 * TestDevice, some with a host documents folder that the device shows read-only at \Documents, and
 * remove their scratch folders afterwards.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ce/files.h"
#include "kernel/file_support.h"
#include "kernel/path_names.h"
#include "kernel/tests/file_test_support.h"
#include "testing/test_device.h"

namespace ce {
namespace {

using ::ce::testing::ListNames;
using ::ce::testing::MakeScratchFolder;
using ::ce::testing::Narrow;
using ::ce::testing::TestDevice;
using ::ce::testing::WriteHostFile;

// 5 GiB plus one byte, 5368709120 + 1: the high 32 bits are 1 and the low 32 bits are 0x40000001,
// so both size halves of an entry are checked with nonzero values.
constexpr uint64_t kBigSize = (5ull << 30) + 1;

// Sets the length with ftruncate and writes no data, so a host file system that keeps sparse files
// need not store 5 GiB. An ASSERT inside this void helper returns only from the helper, not from
// the test.
void MakeSparseFile(const fs::path& path, uint64_t size) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
  close(fd);
}

// \Tree with files and folders, hidden ones among them, and a sparse file over 4 GiB.
class FindFileTest : public ::testing::Test {
 protected:
  // .hidden.txt and .secret begin with a dot and so read as hidden. empty.txt has size 0, and sub
  // holds a single file for searches of a nested folder.
  void SetUp() override {
    fs::path tree = device_.HostPath("Tree");
    WriteHostFile(tree / "a.txt", "aaa");
    WriteHostFile(tree / "B.TXT", "bb");
    WriteHostFile(tree / ".hidden.txt", "h");
    WriteHostFile(tree / ".secret/deep.txt", "deep");
    WriteHostFile(tree / "sub/c.htm", "<p>");
    WriteHostFile(tree / "noext", "n");
    WriteHostFile(tree / "empty.txt", "");
    MakeSparseFile(tree / "big.bin", kBigSize);
  }

  // Gathers every entry of one search into a map keyed by name, which drops the order and keeps
  // only the last entry of a repeated name. Returns an empty map when FindFirstFileW finds
  // nothing. After the loop the last error must be ERROR_NO_MORE_FILES, so a FindNextFileW that
  // stops for any other reason fails the test.
  std::map<std::u16string, WIN32_FIND_DATAW> Search(const char16_t* pattern) {
    std::map<std::u16string, WIN32_FIND_DATAW> found;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) return found;
    do found[data.cFileName] = data;
    while (FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    return found;
  }

  TestDevice device_;
};

// Each pattern's expected list is compared as a vector, so both the set of names and their order
// must match.
TEST_F(FindFileTest, WildcardsMatchWithoutRegardToCase) {
  using Names = std::vector<std::u16string>;
  // Expected lists are in code-unit order (dot, then upper case, then lower case), so the search
  // must hand entries back in that order. *.* also matches noext, which has no dot.
  const Names everything = {u".hidden.txt", u".secret", u"B.TXT", u"a.txt", u"big.bin",
                            u"empty.txt",   u"noext",   u"sub"};
  const struct {
    const char16_t* pattern;
    Names names;
  } cases[] = {
      {u"\\Tree\\*", everything},
      {u"\\Tree\\*.*", everything},
      {u"/tree/*", everything},
      {u"\\Tree\\*.txt", {u".hidden.txt", u"B.TXT", u"a.txt", u"empty.txt"}},
      {u"\\Tree\\*.TXT", {u".hidden.txt", u"B.TXT", u"a.txt", u"empty.txt"}},
      {u"\\Tree\\?.txt", {u"B.TXT", u"a.txt"}},
      {u"\\Tree\\??.txt", {}},
      {u"\\Tree\\A.TXT", {u"a.txt"}},
      {u"\\Tree\\no*.*", {u"noext"}},
      {u"\\Tree\\*e*t*", {u".hidden.txt", u".secret", u"empty.txt", u"noext"}},
      {u"\\Tree\\sub", {u"sub"}},
      {u"\\Tree\\*.zip", {}},
      {u"\\tree\\SUB\\*", {u"c.htm"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListNames(c.pattern), c.names) << Narrow(c.pattern);
  }
}

// Folders report size 0. big.bin's size must come split as 1 in nFileSizeHigh and 0x40000001 in
// nFileSizeLow.
TEST_F(FindFileTest, EntriesCarryTheHandheldsAttributesSizesAndIdentifiers) {
  auto found = Search(u"\\Tree\\*");
  ASSERT_EQ(found.size(), 8u);
  const struct {
    const char16_t* name;
    DWORD attributes;
    uint64_t size;
  } expected[] = {
      {u"a.txt", FILE_ATTRIBUTE_NORMAL, 3},
      {u".hidden.txt", FILE_ATTRIBUTE_HIDDEN, 1},
      {u".secret", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY, 0},
      {u"sub", FILE_ATTRIBUTE_DIRECTORY, 0},
      {u"empty.txt", FILE_ATTRIBUTE_NORMAL, 0},
      {u"big.bin", FILE_ATTRIBUTE_NORMAL, kBigSize},
  };
  for (const auto& e : expected) {
    const WIN32_FIND_DATAW& data = found.at(e.name);
    EXPECT_EQ(data.dwFileAttributes, e.attributes) << Narrow(e.name);
    EXPECT_EQ(data.nFileSizeHigh, static_cast<DWORD>(e.size >> 32)) << Narrow(e.name);
    EXPECT_EQ(data.nFileSizeLow, static_cast<DWORD>(e.size)) << Narrow(e.name);
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u) << Narrow(e.name);
  }

  // Identifiers: one per file, the same in every search, kept across a rename.
  std::set<DWORD> ids;
  for (const auto& [name, data] : found) {
    EXPECT_NE(data.dwOID, 0u);
    ids.insert(data.dwOID);
  }
  // The set drops duplicates, so equal sizes mean that no two entries share a dwOID.
  EXPECT_EQ(ids.size(), found.size());
  DWORD a_id = found.at(u"a.txt").dwOID;
  EXPECT_EQ(Search(u"\\Tree\\a.txt").at(u"a.txt").dwOID, a_id);
  // renamed.txt must carry the dwOID that a.txt had, so the identifier follows the file rather
  // than its name.
  ASSERT_TRUE(MoveFileW(u"\\Tree\\a.txt", u"\\Tree\\renamed.txt"));
  EXPECT_EQ(Search(u"\\Tree\\renamed.txt").at(u"renamed.txt").dwOID, a_id);
}

// A search for folders only: every folder the name search gives, described alike, a link that
// leads to a folder among them, and nothing else (files, links to files, a file named like a
// folder would be).
TEST_F(FindFileTest, ASearchForFoldersOnlyGivesTheFoldersAsTheNameSearchDescribesThem) {
  // folder.txt is a folder with a file-like name and must still be listed. to-sub links to a
  // folder and to-a links to a file, so only to-sub may appear in the folders-only search.
  fs::create_directories(device_.HostPath("Tree/folder.txt"));
  fs::create_directory_symlink("sub", device_.HostPath("Tree/to-sub"));
  fs::create_symlink("a.txt", device_.HostPath("Tree/to-a"));
  // The plain search is taken first, so each folder entry can be compared with what the plain
  // search reports for the same name.
  auto every = Search(u"\\Tree\\*");
  std::map<std::u16string, WIN32_FIND_DATAW> folders;
  WIN32_FIND_DATAW data;
  HANDLE search =
      FindFirstFileExW(u"\\Tree\\*", FindExInfoStandard, &data, FindExSearchLimitToDirectories, nullptr, 0);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do folders[data.cFileName] = data;
  while (FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(search));

  std::vector<std::u16string> names;
  for (const auto& [name, found] : folders) {
    names.push_back(name);
    const WIN32_FIND_DATAW& named = every.at(name);
    EXPECT_EQ(found.dwFileAttributes, named.dwFileAttributes) << Narrow(name);
    EXPECT_EQ(found.dwOID, named.dwOID) << Narrow(name);
    EXPECT_EQ(found.ftLastWriteTime.dwLowDateTime, named.ftLastWriteTime.dwLowDateTime) << Narrow(name);
    EXPECT_EQ(found.ftCreationTime.dwLowDateTime, named.ftCreationTime.dwLowDateTime) << Narrow(name);
  }
  // The names come from the map's keys and are therefore sorted. to-a is in the plain search but
  // absent here.
  EXPECT_EQ(names, (std::vector<std::u16string>{u".secret", u"folder.txt", u"sub", u"to-sub"}));
  EXPECT_TRUE(every.count(u"to-a"));

  // The name match holds as in any search; no folder matching is a file not found.
  EXPECT_EQ(FindFirstFileExW(u"\\Tree\\*.bin", FindExInfoStandard, &data, FindExSearchLimitToDirectories,
                             nullptr, 0),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A name-match search of *.txt still succeeds, unlike the folders-only search of *.bin, which
  // found nothing.
  search = FindFirstFileExW(u"\\Tree\\*.txt", FindExInfoStandard, &data, FindExSearchNameMatch, nullptr, 0);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);

  // Its address serves as a non-null filter, which the folders-only search refuses.
  int filter = 0;
  const struct {
    FINDEX_INFO_LEVELS level;
    FINDEX_SEARCH_OPS op;
    void* filter;
    DWORD flags;
    DWORD error;
  } refused[] = {
      {FindExInfoMaxInfoLevel, FindExSearchNameMatch, nullptr, 0, ERROR_INVALID_PARAMETER},
      {FindExInfoStandard, FindExSearchMaxSearchOp, nullptr, 0, ERROR_INVALID_PARAMETER},
      {FindExInfoStandard, FindExSearchLimitToDirectories, &filter, 0, ERROR_INVALID_PARAMETER},
      {FindExInfoStandard, FindExSearchLimitToDirectories, nullptr, 1, ERROR_INVALID_PARAMETER},
      {FindExInfoStandard, FindExSearchLimitToDevices, nullptr, 0, ERROR_NOT_SUPPORTED},
  };
  // Out-of-range levels or search ops, any filter and nonzero flags are invalid parameters. The
  // devices-only op is valid but not supported. The last error is preset so that a stale value
  // cannot pass.
  for (const auto& c : refused) {
    SetLastError(0xDEAD);
    EXPECT_EQ(FindFirstFileExW(u"\\Tree\\*", c.level, &data, c.op, c.filter, c.flags), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

// What a search reports of a file is what the file's own attributes say.
TEST_F(FindFileTest, EntriesAgreeWithTheFilesOwnAttributes) {
  // Removing the owner's write permission on the host makes B.TXT read as read-only on the device,
  // as the final check expects.
  fs::permissions(device_.HostPath("Tree/B.TXT"), fs::perms::owner_write, fs::perm_options::remove);
  // Every entry, folders included, must match GetFileAttributesExW on its own path in attributes,
  // both size halves and both words of all three times.
  for (const auto& [name, found] : Search(u"\\Tree\\*")) {
    std::u16string path = u"\\Tree\\" + name;
    WIN32_FILE_ATTRIBUTE_DATA own{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &own)) << Narrow(name);
    EXPECT_EQ(found.dwFileAttributes, own.dwFileAttributes) << Narrow(name);
    EXPECT_EQ(found.nFileSizeHigh, own.nFileSizeHigh) << Narrow(name);
    EXPECT_EQ(found.nFileSizeLow, own.nFileSizeLow) << Narrow(name);
    for (auto [a, b] : {std::pair{found.ftCreationTime, own.ftCreationTime},
                        std::pair{found.ftLastAccessTime, own.ftLastAccessTime},
                        std::pair{found.ftLastWriteTime, own.ftLastWriteTime}}) {
      EXPECT_EQ(a.dwHighDateTime, b.dwHighDateTime) << Narrow(name);
      EXPECT_EQ(a.dwLowDateTime, b.dwLowDateTime) << Narrow(name);
    }
  }
  EXPECT_TRUE(Search(u"\\Tree\\B.TXT").at(u"B.TXT").dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

TEST_F(FindFileTest, FailuresAndTheEndOfASearch) {
  // A missing folder, or a file used as a folder, gives path not found. A trailing separator
  // matches no entry and gives file not found. A '<' or a wildcard in a folder part gives an
  // invalid name. A .. above the root gives path not found, and a null pattern gives an invalid
  // parameter.
  const struct {
    const char16_t* pattern;
    DWORD error;
  } cases[] = {
      {u"\\No Folder\\*", ERROR_PATH_NOT_FOUND},
      {u"\\Tree\\a.txt\\*", ERROR_PATH_NOT_FOUND},
      {u"\\Tree\\*.zip", ERROR_FILE_NOT_FOUND},
      {u"\\Tree\\", ERROR_FILE_NOT_FOUND},
      {u"\\Tree\\a<b", ERROR_INVALID_NAME},
      {u"\\T*\\a.txt", ERROR_INVALID_NAME},
      {u"\\..\\*", ERROR_PATH_NOT_FOUND},
      {nullptr, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    WIN32_FIND_DATAW data;
    // Preset so that an error left by the previous case cannot satisfy this one.
    SetLastError(0xDEAD);
    EXPECT_EQ(FindFirstFileW(c.pattern, &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error) << (c.pattern ? Narrow(c.pattern) : "null");
  }

  WIN32_FIND_DATAW data;
  // sub holds only c.htm, so FindFirstFileW already returns the single entry and the first
  // FindNextFileW reports the end.
  HANDLE search = FindFirstFileW(u"\\Tree\\sub\\*", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_FALSE(FindNextFileW(search, &data));  // stays at the end
  EXPECT_TRUE(FindClose(search));
  // After FindClose the handle is gone, so using it or closing it again reports an invalid handle.
  EXPECT_FALSE(FindNextFileW(search, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindClose(search));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The *.txt search starts at .hidden.txt. B.TXT, which comes next in order, is removed on the host
// before FindNextFileW, and the search must then skip to a.txt instead of failing or returning the
// removed name.
TEST_F(FindFileTest, EntriesGoneSinceTheSearchStartedArePassedOver) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(u"\\Tree\\*.txt", &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_EQ(std::u16string(data.cFileName), u".hidden.txt");
  fs::remove(device_.HostPath("Tree/B.TXT"));
  ASSERT_TRUE(FindNextFileW(search, &data));
  EXPECT_EQ(std::u16string(data.cFileName), u"a.txt");
  FindClose(search);
}

// A folder's entries read the same whichever way its path reaches it: in its own letters or
// others, through a link inside the device or the read-only documents link, with stray
// separators. Attributes kept with a file (hidden, system) come with it, also for a link's
// entry, which shows what it leads to.
TEST(FindFile, AFolderIsSearchedAlikeWhicheverPathReachesIt) {
  // The device lives in the inner block, so it is destroyed before the scratch folder is removed
  // at the end.
  fs::path documents = MakeScratchFolder("documents-alike");
  {
    TestDevice device({.documents = documents});
    // The same contents are made twice: under the device's Tree/sub and under the documents
    // folder, which the device shows at \Documents.
    const fs::path folders[] = {device.HostPath("Tree/sub"), documents / "sub"};
    for (const fs::path& folder : folders) {
      WriteHostFile(folder / "plain.txt", "plain");
      WriteHostFile(folder / "kept.txt", "kept hidden");
      WriteHostFile(folder / "deeper/x.txt", "x");
      fs::create_symlink("plain.txt", folder / "to-plain");
      fs::create_symlink("kept.txt", folder / "to-kept");
    }
    // Hidden and system are set through the device on the Tree copy only. \linked reaches that
    // same folder through a host link.
    ASSERT_TRUE(SetFileAttributesW(u"\\Tree\\sub\\kept.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    fs::create_directory_symlink("Tree/sub", device.HostPath("linked"));
    // Nothing is written through the documents link: the user's own file keeps them.
    KeepAttributes(-1, documents / "sub" / "kept.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

    struct Entry {
      DWORD attributes;
      DWORD size;
    };
    // Sizes follow from the contents: "plain" is 5 bytes and "kept hidden" is 11. A link reports
    // what it leads to, so to-kept carries kept.txt's size, hidden and system.
    const std::map<std::u16string, Entry> own = {
        {u"plain.txt", {FILE_ATTRIBUTE_NORMAL, 5}},
        {u"kept.txt", {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 11}},
        {u"deeper", {FILE_ATTRIBUTE_DIRECTORY, 0}},
        {u"to-plain", {FILE_ATTRIBUTE_NORMAL, 5}},
        {u"to-kept", {FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 11}},
    };
    // The patterns reach the folder in other letters, with forward slashes and no leading
    // separator, with doubled separators and a '.' part, through the in-device link, and through
    // the documents link.
    const struct {
      const char16_t* pattern;
      bool read_only;
    } cases[] = {
        {u"\\Tree\\sub\\*", false},     {u"tree/SUB/*", false},        {u"\\\\Tree\\\\.\\sub\\*", false},
        {u"\\linked\\*", false},        {u"\\LINKED\\*", false},       {u"\\Documents\\sub\\*", true},
        {u"\\documents\\Sub\\*", true},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(Narrow(c.pattern));
      std::map<std::u16string, WIN32_FIND_DATAW> found;
      WIN32_FIND_DATAW data;
      HANDLE search = FindFirstFileW(c.pattern, &data);
      ASSERT_NE(search, INVALID_HANDLE_VALUE);
      do found[data.cFileName] = data;
      while (FindNextFileW(search, &data));
      FindClose(search);
      // Exactly the five expected names and no others, so no . or .. entries are listed.
      ASSERT_EQ(found.size(), own.size());
      for (const auto& [name, entry] : own) {
        SCOPED_TRACE(Narrow(name));
        ASSERT_TRUE(found.count(name));
        DWORD attributes = entry.attributes;
        // Under the documents link every entry also reads read-only. The NORMAL bit is cleared and
        // READONLY is set, so NORMAL becomes READONLY and DIRECTORY becomes DIRECTORY|READONLY.
        if (c.read_only) attributes = (attributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_READONLY;
        EXPECT_EQ(found.at(name).dwFileAttributes, attributes);
        EXPECT_EQ(found.at(name).nFileSizeLow, entry.size);
      }
    }

    // Ways that lead nowhere or out stay refused.
    const struct {
      // The device's own root folders are denied in any letters. A .. is not followed even where
      // it would stay inside the device.
      const char16_t* pattern;
      DWORD error;
    } refused[] = {
        {u"\\.device\\*", ERROR_ACCESS_DENIED},
        {u"\\.DEVICE-links\\*", ERROR_ACCESS_DENIED},
        {u"\\Tree\\sub\\..\\*", ERROR_PATH_NOT_FOUND},
        {u"\\Tree\\sub\\plain.txt\\*", ERROR_PATH_NOT_FOUND},
        {u"\\Tree\\nowhere\\*", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : refused) {
      WIN32_FIND_DATAW data;
      SetLastError(0xDEAD);
      EXPECT_EQ(FindFirstFileW(c.pattern, &data), INVALID_HANDLE_VALUE) << Narrow(c.pattern);
      EXPECT_EQ(GetLastError(), c.error) << Narrow(c.pattern);
    }
  }
  fs::remove_all(documents);
}

// A device folder taken away and made again under the same name is searched as it is now.
TEST(FindFile, ARootMadeAgainIsSearchedAsItIsNow) {
  TestDevice device;
  WriteHostFile(device.HostPath("Tree/before.txt"), "b");
  EXPECT_EQ(ListNames(u"\\Tree\\*"), (std::vector<std::u16string>{u"before.txt"}));
  // The root is moved aside on the host and a new one is made at the same path. The next search
  // must list after.txt, not before.txt, so nothing kept from the first search may decide it.
  fs::path kept = device.Root().string() + "-kept";
  fs::rename(device.Root(), kept);
  WriteHostFile(device.HostPath("Tree/after.txt"), "a");
  EXPECT_EQ(ListNames(u"\\Tree\\*"), (std::vector<std::u16string>{u"after.txt"}));
  // Puts the original root back before the device is destroyed.
  fs::remove_all(device.Root());
  fs::rename(kept, device.Root());
}

// The file pickers' walk: depth first from the root over every folder, hidden entries
// skipped, files taken by extension when not empty, each listed by its full path.
void ListMatchingFiles(const std::u16string& folder, const std::u16string& extension,
                       std::set<std::u16string>& found) {
  // An empty folder gives the pattern \*, the root. Every path built below then starts with a
  // separator.
  std::u16string pattern = folder + u"\\*";
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // Hidden entries are skipped before the folder check, so a hidden folder such as .cache is
    // never entered.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
    std::u16string name = data.cFileName;
    std::u16string path = folder + u"\\" + name;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A link to a folder reports the directory attribute and is walked like a folder, so its
      // files are listed under the link's path.
      ListMatchingFiles(path, extension, found);
      continue;
    }
    // A file counts as non-empty when either half of its size is nonzero.
    bool size = data.nFileSizeHigh || data.nFileSizeLow;
    // Compares only the last extension.size() characters. A shorter name is skipped first, so
    // substr never starts before the name.
    if (size && name.size() >= extension.size() &&
        SameNameIgnoringCase(name.substr(name.size() - extension.size()), extension))
      found.insert(path);
  } while (FindNextFileW(search, &data));
  FindClose(search);
}

// The expected set lists documents files under \Documents and a file reached through the in-device
// link under both paths. It leaves out empty files, files inside hidden folders, and anything
// behind links that lead outside the device (escape, stolen.txt).
TEST(FindFile, TheWholeDeviceCanBeSearchedLikeTheFilePickersDo) {
  fs::path documents = MakeScratchFolder("documents");
  WriteHostFile(documents / "letter.TXT", "dear");
  fs::path outside = MakeScratchFolder("outside");
  WriteHostFile(outside / "stolen.txt", "secret");
  {
    TestDevice device({.documents = documents});
    WriteHostFile(device.HostPath("My Documents/notes.txt"), "n");
    WriteHostFile(device.HostPath("My Documents/empty.txt"), "");
    WriteHostFile(device.HostPath("My Documents/.cache/inside.txt"), "hidden folder");
    WriteHostFile(device.HostPath("Windows/deep/er/readme.txt"), "r");
    WriteHostFile(device.HostPath("top.txt"), "t");
    fs::create_symlink(outside, device.HostPath("Windows/escape"));
    fs::create_symlink(outside / "stolen.txt", device.HostPath("stolen.txt"));
    fs::create_symlink("Windows/deep", device.HostPath("shortcut"));

    std::set<std::u16string> found;
    ListMatchingFiles(u"", u".txt", found);
    const std::set<std::u16string> expected = {
        u"\\Documents\\letter.TXT", u"\\My Documents\\notes.txt", u"\\Windows\\deep\\er\\readme.txt",
        u"\\shortcut\\er\\readme.txt", u"\\top.txt"};
    EXPECT_EQ(found, expected);
    // The device's own files at the root are not listed.
    for (const std::u16string& name : ListNames(u"\\*")) EXPECT_NE(name.rfind(u".device", 0), 0u);
    // The documents link is shown read-only.
    WIN32_FIND_DATAW data;
    // A pattern without wildcards returns the entry of the folder itself, not its contents.
    HANDLE search = FindFirstFileW(u"\\Documents", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    FindClose(search);
  }
  fs::remove_all(documents);
  fs::remove_all(outside);
}

}  // namespace
}  // namespace ce
