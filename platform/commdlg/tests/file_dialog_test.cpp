// The open and save dialogs over the files of a test device, driven through automation.
#include <fstream>

#include "commdlg/tests/commdlg_fixture.h"
#include "commdlg/tests/golden_screen.h"

namespace ce::commdlg::testing {
namespace {

using automation::DialogAnswer;

// Two description/pattern pairs; the second lists two patterns split by "; ".
constexpr const char16_t kFilter[] = u"Text files (*.txt)\0*.txt\0Pictures (*.bmp;*.png)\0*.bmp; *.png\0";
constexpr DWORD kOpenFlags = 0x1081000;  // show all, explorer, the file must exist
constexpr DWORD kSaveFlags = 0x1080002;  // show all, explorer, ask before overwriting

class FileDialogTest : public CommonDialogTest {
 protected:
  void SetUp() override {
    CommonDialogTest::SetUp();
    // Three files in My Documents and one in its Receipts folder, each holding one byte.
    fs::create_directories(device_.HostPath("My Documents/Receipts"));
    for (const char* file : {"My Documents/receipt.txt", "My Documents/notes.txt", "My Documents/logo.bmp",
                             "My Documents/Receipts/june.txt"})
      std::ofstream(device_.HostPath(file)) << "x";
  }

  OPENFILENAMEW Record(DWORD flags) {
    OPENFILENAMEW record{};
    record.lStructSize = OPENFILENAMEW_HANDHELD_SIZE;
    record.lpstrFilter = kFilter;
    // Every record writes its result into the shared `file_`, so each case clears it first or sets
    // the text the dialog should open with.
    record.lpstrFile = file_;
    record.nMaxFile = MAX_PATH;
    record.Flags = flags;
    return record;
  }

  // The texts of a list box or combo box of the file dialog.
  static std::vector<std::u16string> Items(int id) {
    HWND control = GetDlgItem(automation::FindFileDialog(), id);
    // The file list is a list box and the other ids are combo boxes, which answer to different
    // count and text messages.
    bool list = id == ids::kFileList;
    std::vector<std::u16string> items;
    LRESULT count = SendMessageW(control, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      WCHAR text[MAX_PATH] = {};
      SendMessageW(control, list ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }

  static Script& ExpectItems(Script& script, int id, std::vector<std::u16string> expected) {
    // The expected texts are captured by copy and compared when the script reaches this step, not
    // when it is built.
    return script.Do("items", [id, expected] {
      EXPECT_EQ(Items(id), expected);
      return Ok();
    });
  }

  WCHAR file_[MAX_PATH] = {};
};

TEST_F(FileDialogTest, AFileChosenFromADeviceFolderComesBackWithItsOffsets) {
  struct Case {
    const char* name;
    std::function<void(Script&)> choose;
    std::u16string path;
    WORD name_at, extension_at;
  };
  // Offsets count characters from the start of the path: in "\My Documents\Receipts\june.txt" the
  // name starts at 23, the point is at 27, so the extension starts at 28; "\My
  // Documents\notes.txt" gives 14 and 20.
  const Case cases[] = {
      {"typed path", [](Script& s) { s.ChooseFile(u"\\My Documents\\Receipts\\june.txt"); },
       u"\\My Documents\\Receipts\\june.txt", 23, 28},
      {"picked from the list", [](Script& s) { s.PickItem(ids::kFileList, u"notes.txt").Tap(IDOK); },
       u"\\My Documents\\notes.txt", 14, 20},
      {"into a folder, then picked",
       [](Script& s) {
         s.PickItem(ids::kFileList, u"[Receipts]").Tap(IDOK);
         ExpectItems(s, ids::kFileList, {u"june.txt"}).PickItem(ids::kFileList, u"june.txt").Tap(IDOK);
       },
       u"\\My Documents\\Receipts\\june.txt", 23, 28},
      {"name relative to the folder", [](Script& s) { s.ChooseFile(u"receipt.txt"); }, u"\\My Documents\\receipt.txt",
       14, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file_[0] = 0;  // a path left there would open its folder
    OPENFILENAMEW record = Record(kOpenFlags);
    WCHAR title[MAX_PATH] = {};
    record.lpstrFileTitle = title;
    record.nMaxFileTitle = MAX_PATH;
    Script script;
    // The dialog opens in My Documents with folders bracketed and listed first; logo.bmp is absent
    // because the first filter shows only *.txt.
    ExpectItems(script, ids::kFileList, {u"[Receipts]", u"notes.txt", u"receipt.txt"});
    c.choose(script);
    ASSERT_TRUE(RunScripted(script, [&] { return GetOpenFileNameW(&record); }));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::u16string(file_), c.path);
    EXPECT_EQ(record.nFileOffset, c.name_at);
    EXPECT_EQ(record.nFileExtension, c.extension_at);
    // The title is the path from the name offset on, for example "june.txt".
    EXPECT_EQ(std::u16string(title), c.path.substr(c.name_at));
    // The filter index counts from 1, so the first pair gives 1.
    EXPECT_EQ(record.nFilterIndex, 1u);
  }
}

TEST_F(FileDialogTest, TheTypeBoxSwitchesTheFilter) {
  OPENFILENAMEW record = Record(kOpenFlags);
  Script script;
  ExpectItems(script, ids::kFileType, {u"Text files (*.txt)", u"Pictures (*.bmp;*.png)"});
  script.PickItem(ids::kFileType, u"Pictures (*.bmp;*.png)");
  // After the switch only the picture remains beside the folder.
  ExpectItems(script, ids::kFileList, {u"[Receipts]", u"logo.bmp"});
  script.PickItem(ids::kFileList, u"logo.bmp").Tap(IDOK);
  ASSERT_TRUE(RunScripted(script, [&] { return GetOpenFileNameW(&record); }));
  EXPECT_EQ(std::u16string(file_), u"\\My Documents\\logo.bmp");
  EXPECT_EQ(record.nFilterIndex, 2u);

  // The index given opens on that type; a pattern typed as the name filters too.
  record = Record(kOpenFlags);
  // A given index opens on the second pair, the pictures.
  record.nFilterIndex = 2;
  Script typed;
  ExpectItems(typed, ids::kFileList, {u"[Receipts]", u"logo.bmp"});
  typed.ChooseFile(u"n*");
  // The typed "n*" replaces the type's patterns, so notes.txt shows although *.txt is not the
  // chosen type.
  ExpectItems(typed, ids::kFileList, {u"[Receipts]", u"notes.txt"});
  typed.ChooseFile({}, DialogAnswer::Cancel);
  EXPECT_FALSE(RunScripted(typed, [&] { return GetOpenFileNameW(&record); }));
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirst) {
  struct Case {
    const char* name;
    DWORD flags;
    int answer;  // 0: no question expected
    BOOL result;
  };
  const Case cases[] = {
      {"replace: yes", kSaveFlags, IDYES, TRUE},
      {"replace: no", kSaveFlags, IDNO, FALSE},
      {"no question asked", kSaveFlags & ~DWORD{OFN_OVERWRITEPROMPT}, 0, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    file_[0] = 0;
    OPENFILENAMEW record = Record(c.flags);
    Script script;
    script.ChooseFile(u"receipt.txt");
    if (c.answer) {
      script.ExpectMessageBox(u"receipt.txt already exists.\nDo you want to replace it?").AnswerMessageBox(c.answer);
    }
    // Answering No leaves the save dialog up, so the script checks that it is still there and then
    // cancels it.
    if (c.answer == IDNO) {
      script.Do("still open", [] { return automation::FindFileDialog() ? Ok() : Status(Error{ERROR_INVALID_WINDOW_HANDLE}); });
      script.ChooseFile({}, DialogAnswer::Cancel);
    }
    EXPECT_EQ(RunScripted(script, [&] { return GetSaveFileNameW(&record); }), c.result);
    // A cancelled save leaves `file_` as cleared at the start of the case.
    EXPECT_EQ(std::u16string(file_), c.result ? u"\\My Documents\\receipt.txt" : u"");
  }
}

TEST_F(FileDialogTest, SavingANewNameTakesTheFolderAndDefaultExtension) {
  struct Case {
    const char* name;
    const char16_t* typed;
    std::u16string path;
    bool extension_different;
  };
  const Case cases[] = {
      {"extension added", u"july", u"\\My Documents\\Receipts\\july.txt", false},
      {"own extension kept", u"july.csv", u"\\My Documents\\Receipts\\july.csv", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OPENFILENAMEW record = Record(kSaveFlags);
    // The typed name is resolved against this folder.
    record.lpstrInitialDir = u"\\My Documents\\Receipts";
    record.lpstrDefExt = u"txt";
    Script script;
    ExpectItems(script, ids::kFileList, {u"june.txt"});
    script.ChooseFile(c.typed);
    ASSERT_TRUE(RunScripted(script, [&] { return GetSaveFileNameW(&record); }));
    EXPECT_EQ(std::u16string(file_), c.path);
    // The flag is set on return only when the chosen name's extension differs from `lpstrDefExt`.
    EXPECT_EQ((record.Flags & OFN_EXTENSIONDIFFERENT) != 0, c.extension_different);
  }
}

TEST_F(FileDialogTest, CancelGivesFalseAndLeavesTheBuffer) {
  for (auto run : {GetOpenFileNameW, GetSaveFileNameW}) {
    std::u16string before = u"start.txt";
    std::copy(before.begin(), before.end() + 1, file_);
    OPENFILENAMEW record = Record(kOpenFlags);
    Script script;
    // The name box must show the buffer's text on opening before the cancel is tapped.
    script.ExpectText(ids::kFileName, u"start.txt").ChooseFile({}, DialogAnswer::Cancel);
    EXPECT_FALSE(RunScripted(script, [&] { return run(&record); }));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(std::u16string(file_), before);
  }
}

TEST_F(FileDialogTest, ABufferTooSmallGetsTheSizeItNeeds) {
  OPENFILENAMEW record = Record(kOpenFlags);
  // Ten characters cannot hold the 26 the chosen path needs.
  record.nMaxFile = 10;
  Script script;
  script.ChooseFile(u"\\My Documents\\receipt.txt");
  EXPECT_FALSE(RunScripted(script, [&] { return GetOpenFileNameW(&record); }));
  EXPECT_EQ(CommDlgExtendedError(), DWORD{FNERR_BUFFERTOOSMALL});
  // When the buffer is too small, its first character carries the size needed instead of the path.
  EXPECT_EQ(file_[0], 26) << "25 characters and the terminating zero";
}

TEST_F(FileDialogTest, NamesThatCannotBeTakenKeepTheDialogOpen) {
  struct Case {
    const char* name;
    std::function<BOOL(LPOPENFILENAMEW)> run;
    const char16_t* typed;
    const char16_t* said;
  };
  const Case cases[] = {
      {"missing file", GetOpenFileNameW, u"missing.txt", u"missing.txt\nThe file was not found."},
      {"missing folder", GetSaveFileNameW, u"\\Nowhere\\a.txt", u"\\Nowhere\nThe folder was not found."},
      {"bad character", GetSaveFileNameW, u"a|b.txt", u"a|b.txt\nThe file name is not valid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The open flags are used for the save cases too; each name is refused before any flag about
    // overwriting matters.
    OPENFILENAMEW record = Record(kOpenFlags);
    Script script;
    // After the message box is answered the dialog is still open, so the script cancels it to end
    // the call.
    script.ChooseFile(c.typed).ExpectMessageBox(c.said).AnswerMessageBox(IDOK).ChooseFile({}, DialogAnswer::Cancel);
    EXPECT_FALSE(RunScripted(script, [&] { return c.run(&record); }));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
  }
}

TEST_F(FileDialogTest, WithoutShowAllTheFoldersStayInMyDocuments) {
  for (DWORD flags : {DWORD{OFN_FILEMUSTEXIST}, DWORD{OFN_FILEMUSTEXIST | OFN_SHOW_ALL}}) {
    SCOPED_TRACE(flags);
    OPENFILENAMEW record = Record(flags);
    record.lpstrInitialDir = u"\\My Documents\\Receipts";
    Script script;
    // Without OFN_SHOW_ALL the folder box starts at My Documents; with it the root comes first.
    if (flags & OFN_SHOW_ALL)
      ExpectItems(script, ids::kFileFolder, {u"\\", u"\\My Documents", u"\\My Documents\\Receipts"});
    else
      ExpectItems(script, ids::kFileFolder, {u"\\My Documents", u"\\My Documents\\Receipts"});
    // Index 0 is the root with OFN_SHOW_ALL and My Documents without it, which decides the listing
    // checked next.
    script.PickItem(ids::kFileFolder, 0);
    ExpectItems(script, ids::kFileList,
                flags & OFN_SHOW_ALL ? std::vector<std::u16string>{u"[My Documents]", u"[Temp]", u"[Windows]"}
                                     : std::vector<std::u16string>{u"[Receipts]", u"notes.txt", u"receipt.txt"});
    script.ChooseFile({}, DialogAnswer::Cancel);
    EXPECT_FALSE(RunScripted(script, [&] { return GetOpenFileNameW(&record); }));
  }
}

TEST_F(FileDialogTest, BadRecordsGiveTheDocumentedErrors) {
  struct Case {
    const char* name;
    std::function<void(OPENFILENAMEW&)> spoil;
    DWORD error;
  };
  // "hook missing" and "template" set the flag while leaving the hook or template unset; the last
  // two leave the dialog nowhere to write the path.
  const Case cases[] = {
      {"size", [](OPENFILENAMEW& r) { r.lStructSize = 88; }, CDERR_STRUCTSIZE},
      {"hook missing", [](OPENFILENAMEW& r) { r.Flags |= OFN_ENABLEHOOK; }, CDERR_NOHOOK},
      {"template", [](OPENFILENAMEW& r) { r.Flags |= OFN_ENABLETEMPLATE; }, CDERR_NOTEMPLATE},
      {"no buffer", [](OPENFILENAMEW& r) { r.lpstrFile = nullptr; }, CDERR_INITIALIZATION},
      {"empty buffer", [](OPENFILENAMEW& r) { r.nMaxFile = 0; }, CDERR_INITIALIZATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto run : {GetOpenFileNameW, GetSaveFileNameW}) {
      OPENFILENAMEW record = Record(kOpenFlags);
      c.spoil(record);
      EXPECT_FALSE(run(&record));
      EXPECT_EQ(CommDlgExtendedError(), c.error);
    }
  }
  // A null record fails with CDERR_INITIALIZATION.
  EXPECT_FALSE(GetOpenFileNameW(nullptr));
  EXPECT_EQ(CommDlgExtendedError(), DWORD{CDERR_INITIALIZATION});
}

struct HookSeen {
  std::vector<UINT> messages;
  LPARAM init_param = 0;
};
// The hook is a plain function with no context, so what it sees goes to a function-local static
// that each test resets.
HookSeen& Seen() {
  static HookSeen seen;
  return seen;
}

UINT_PTR CALLBACK RecordingHook(HWND, UINT message, WPARAM, LPARAM lparam) {
  Seen().messages.push_back(message);
  if (message == WM_INITDIALOG) Seen().init_param = lparam;
  // Returning 0 leaves every message to the dialog's own handling.
  return 0;
}

TEST_F(FileDialogTest, TheHookSeesWmInitDialogFirst) {
  Seen() = HookSeen{};
  OPENFILENAMEW record = Record(kOpenFlags | OFN_ENABLEHOOK);
  record.lpfnHook = RecordingHook;
  Script script;
  script.ChooseFile(u"notes.txt");
  ASSERT_TRUE(RunScripted(script, [&] { return GetOpenFileNameW(&record); }));
  ASSERT_FALSE(Seen().messages.empty());
  EXPECT_EQ(Seen().messages.front(), UINT{WM_INITDIALOG});
  // WM_INITDIALOG carries the caller's record itself, not a copy.
  EXPECT_EQ(Seen().init_param, reinterpret_cast<LPARAM>(&record));
}

TEST_F(FileDialogTest, ScreensShowTheFlatHandheldDialogs) {
  OPENFILENAMEW open = Record(kOpenFlags);
  Script script;
  script.Do("picture", [] {
    ExpectScreen("open_file");
    return Ok();
  }).ChooseFile({}, DialogAnswer::Cancel);
  EXPECT_FALSE(RunScripted(script, [&] { return GetOpenFileNameW(&open); }));

  OPENFILENAMEW save = Record(kSaveFlags);
  std::u16string name = u"july.txt";
  // The save dialog opens with "july.txt" already in the name box, which the golden picture shows.
  std::copy(name.begin(), name.end() + 1, file_);
  save.lpstrInitialDir = u"\\My Documents\\Receipts";
  Script saving;
  saving.Do("picture", [] {
    ExpectScreen("save_file");
    return Ok();
  }).ChooseFile({}, DialogAnswer::Cancel);
  EXPECT_FALSE(RunScripted(saving, [&] { return GetSaveFileNameW(&save); }));
}

}  // namespace
}  // namespace ce::commdlg::testing
