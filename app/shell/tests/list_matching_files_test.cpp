// The search behind the file pickers: which files of the whole object store each picker
// lists, how the entries read, and that no entry comes twice.
#include <vector>

#include "app/shell/file_pickers.h"
#include "app/shell/tests/shell_fixture.h"
#include "ce/files.h"

namespace vostrel::testing {
namespace {

// The fixture removes the sample files, so the lists show only what each test writes.
class ListMatchingFilesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RemoveSampleFiles();
    holder_ = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
    // The existing note marks the list as sorted, so each expected list below is in sorted order.
    list_ = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | 0x0143 /* drop list, sorted, hscroll */ | WS_VSCROLL,
                            0, 0, 200, 100, holder_, nullptr, nullptr, nullptr);
    ASSERT_NE(list_, nullptr);
  }

  std::vector<std::u16string> Entries() const {
    std::vector<std::u16string> entries;
    LRESULT count = SendMessageW(list_, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      WCHAR text[MAX_PATH + 16] = {};
      SendMessageW(list_, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      entries.emplace_back(text);
    }
    return entries;
  }
  // The combo box is emptied first and the search starts from the root (""), so each call shows
  // one picker's entries alone.
  std::vector<std::u16string> List(FileKind kind) {
    SendMessageW(list_, CB_RESETCONTENT, 0, 0);
    const FilePicker& picker = PickerFor(kind);
    ListMatchingFiles(list_, u"", picker.extensions, picker.prefix);
    return Entries();
  }

  HWND holder_ = nullptr;
  HWND list_ = nullptr;
};

// A name matches when it ends with the extension, ignoring case. ".txt" matches itself, but "txt"
// lacks the dot. ".htm" does not match "page.html", ".jpe" does not match "a.jpeg", and an empty
// name never matches.
TEST(FileExtensionTest, EndsWithTheExtensionWithoutRegardToCase) {
  struct Case {
    const char16_t* name;
    const char16_t* extension;
    bool matches;
  } const cases[] = {
      {u"notes.txt", u".txt", true},      {u"NOTES.TXT", u".txt", true},   {u"notes.TxT", u".txt", true},
      {u".txt", u".txt", true},           {u"txt", u".txt", false},        {u"notes.txt.bak", u".txt", false},
      {u"page.html", u".htm", false},     {u"page.html", u".html", true},  {u"a.jpeg", u".jpe", false},
      {u"", u".txt", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasExtension(c.name, c.extension), c.matches) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
}

TEST_F(ListMatchingFilesTest, EachPickerListsItsKindsOverTheWholeDevice) {
  WriteDeviceFile("My Documents/Notes.TXT");
  // This file is written with 0 bytes, and it is absent from the Text list below, as empty.htm is
  // from the Html list.
  WriteDeviceFile("My Documents/empty.txt", 0);
  WriteDeviceFile("txt");
  WriteDeviceFile("Deep/a/b/c/d/report.txt");
  WriteDeviceFile("Web/index.html");
  WriteDeviceFile("Web/Page.HTM");
  WriteDeviceFile("Web/empty.htm", 0);
  WriteDeviceFile("Docs/letter.pwd");
  WriteDeviceFile("Docs/memo.RTF");
  WriteDeviceFile("Pics/a.jpeg");
  WriteDeviceFile("Pics/b.JPE");
  WriteDeviceFile("Pics/c.png");
  WriteDeviceFile("Pics/d.xbm");
  WriteDeviceFile("Pics/e.gif");
  WriteDeviceFile("Pics/f.2bp");
  WriteDeviceFile("Pics/g.bmp");
  WriteDeviceFile("Pics/h.jpg");
  WriteDeviceFile("Pics/i.tiff");

  EXPECT_EQ(List(FileKind::Text), (std::vector<std::u16string>{
                                      u"\\Deep\\a\\b\\c\\d\\report.txt",
                                      u"\\My Documents\\Notes.TXT",
                                  }));
  EXPECT_EQ(List(FileKind::Word), (std::vector<std::u16string>{
                                      u"\\Deep\\a\\b\\c\\d\\report.txt",
                                      u"\\Docs\\letter.pwd",
                                      u"\\Docs\\memo.RTF",
                                      u"\\My Documents\\Notes.TXT",
                                  }));
  EXPECT_EQ(List(FileKind::Html), (std::vector<std::u16string>{
                                      u"file://\\Web\\index.html",
                                      u"file://\\Web\\Page.HTM",
                                  }));
  EXPECT_EQ(List(FileKind::Picture), (std::vector<std::u16string>{
                                         u"\\Pics\\a.jpeg", u"\\Pics\\b.JPE", u"\\Pics\\c.png", u"\\Pics\\d.xbm",
                                         u"\\Pics\\e.gif", u"\\Pics\\f.2bp", u"\\Pics\\g.bmp", u"\\Pics\\h.jpg",
                                     }));
}

TEST_F(ListMatchingFilesTest, HiddenFilesAndEverythingInHiddenFoldersAreSkippedAtAnyDepth) {
  // The device reports a host name that starts with a dot as hidden (so "\.txt" is hidden too).
  WriteDeviceFile("Shown/kept.txt");
  WriteDeviceFile("Shown/.secret.txt");
  WriteDeviceFile(".txt");
  WriteDeviceFile(".Secret/plan.txt");
  WriteDeviceFile("Shown/a/b/.Private/c/deep.txt");
  WriteDeviceFile("Shown/a/b/Open/c/deep.txt");
  // The hidden attribute is asserted first, so a failure below belongs to the search, not to the
  // device.
  for (const char16_t* path : {u"\\Shown\\.secret.txt", u"\\.Secret", u"\\Shown\\a\\b\\.Private"})
    ASSERT_NE(GetFileAttributesW(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
  // A hidden folder hides everything under it, even two levels down; the open sibling's file is
  // still found.
  EXPECT_EQ(List(FileKind::Text), (std::vector<std::u16string>{
                                      u"\\Shown\\a\\b\\Open\\c\\deep.txt",
                                      u"\\Shown\\kept.txt",
                                  }));
}

TEST_F(ListMatchingFilesTest, NoEntryComesTwiceAndItemDataIsTheObjectIdentifier) {
  WriteDeviceFile("My Documents/one.txt");
  WriteDeviceFile("My Documents/two.txt");
  const FilePicker& picker = PickerFor(FileKind::Text);
  // An entry added by hand before listing is not added again, and listing twice adds nothing new.
  SendMessageW(list_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"\\My Documents\\one.txt"));
  ListMatchingFiles(list_, u"", picker.extensions, picker.prefix);
  ListMatchingFiles(list_, u"", picker.extensions, picker.prefix);
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"\\My Documents\\one.txt", u"\\My Documents\\two.txt"}));

  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"\\My Documents\\two.txt", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  // Entry 1 is two.txt because of the sorting; its item data equals the dwOID that FindFirstFileW
  // reports.
  EXPECT_EQ(static_cast<DWORD>(SendMessageW(list_, CB_GETITEMDATA, 1, 0)), found.dwOID);
}

TEST_F(ListMatchingFilesTest, SearchStartsAtTheGivenFolder) {
  WriteDeviceFile("Inside/a.txt");
  WriteDeviceFile("Outside/b.txt");
  const FilePicker& picker = PickerFor(FileKind::Text);
  ListMatchingFiles(list_, u"\\Inside", picker.extensions, picker.prefix);
  // A missing starting folder adds nothing and does not fail the call.
  ListMatchingFiles(list_, u"\\Missing", picker.extensions, picker.prefix);
  EXPECT_EQ(Entries(), (std::vector<std::u16string>{u"\\Inside\\a.txt"})) << "a missing folder is skipped";
}

// \Documents is the user's own folder, with whatever links the user keeps there: links back
// to the folder itself or up the tree are searched once, and the walk ends.
TEST_F(ListMatchingFilesTest, LinkLoopsInTheUsersDocumentsAreSearchedOnce) {
  const fs::path scratch = ce::testing::MakeScratchFolder("vostrel_documents");
  const fs::path documents = fs::canonical(scratch);
  auto write = [](const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(16, 'x');
  };
  write(documents / "photo.png");
  write(documents / "Trip" / "beach.jpg");
  // "loop" and "again" point at Documents itself, "up" at Documents from Trip, and "self" at Trip;
  // followed blindly, each would repeat the tree without end.
  fs::create_directory_symlink(".", documents / "loop");
  fs::create_directory_symlink(".", documents / "again");  // two loops side by side
  fs::create_directory_symlink("..", documents / "Trip" / "up");
  fs::create_directory_symlink(documents / "Trip", documents / "Trip" / "self");
  {
    ce::testing::TestDevice device(ce::DeviceOptions{.documents = documents});
    // The first start's samples are removed so that only the two pictures in Documents remain.
    fs::remove_all(device.HostPath("My Documents"));  // the first start's samples
    for (const char16_t* link : {u"\\Documents\\loop", u"\\Documents\\Trip\\up", u"\\Documents\\Trip\\self"})
      ASSERT_NE(GetFileAttributesW(link) & FILE_ATTRIBUTE_DIRECTORY, 0u) << "the device follows the link";
    // Each picture is listed once, though loop, again, Trip/up and Trip/self all reach it again.
    EXPECT_EQ(List(FileKind::Picture), (std::vector<std::u16string>{
                                           u"\\Documents\\photo.png",
                                           u"\\Documents\\Trip\\beach.jpg",
                                       }));
  }
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing.
  fs::remove_all(scratch, ec);
}

TEST_F(ListMatchingFilesTest, AFolderTreeDeeperThanAnyPathEnds) {
  std::string path;
  for (int depth = 1; depth <= 150; ++depth) {
    path += "d/";
    // Files sit at depths 10 and 140. Forty levels of "\d" make 280 characters, past MAX_PATH
    // (260), while depth 10 makes a 29-character path.
    if (depth == 10 || depth == 140) WriteDeviceFile(path + "deep.txt");
  }
  std::u16string shallow;
  for (int depth = 1; depth <= 10; ++depth) shallow += u"\\d";
  // Only the file at depth 10 is listed; the walk ends instead of failing.
  EXPECT_EQ(List(FileKind::Text), (std::vector<std::u16string>{shallow + u"\\deep.txt"}))
      << "the one beyond the longest path is not reached";
}

}  // namespace
}  // namespace vostrel::testing
