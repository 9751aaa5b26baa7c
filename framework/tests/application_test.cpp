// The application object: its name, its profile in the registry, its life from
// initialisation to exit, its main window.
#include <cstring>

#include "framework/application.h"
#include "framework/tests/framework_fixture.h"
#include "kernel/builtin_modules.h"
#include "kernel/handle_table.h"
#include "kernel/resource_registry.h"
#include "rc/dialog_template.h"

namespace ce::fw::testing {
namespace {

const HKEY kUser = HKEY_CURRENT_USER;
// The key the Section helper builds on; SetRegistryKey(u"Merilon") and the name "Vostrel" put the
// profile here.
constexpr char16_t kProfileKey[] = u"Software\\Merilon\\Vostrel";

// The program's file name as GetModuleFileNameW reports it, put back after the test.
class ProgramFileName {
 public:
  // Saves the current program file name so that tests calling SetProgramFileName leave it as they
  // found it.
  ProgramFileName() {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    saved_ = path;
  }
  ~ProgramFileName() { SetProgramFileName(saved_); }

 private:
  std::u16string saved_;
};

// Each case sets a path and builds an application: the name is the last path part without its
// final extension, so "print.tool.exe" gives "print.tool" and a name with no dot stays whole.
TEST(ApplicationNameTest, NameIsTheProgramFileNameWithoutExtension) {
  ProgramFileName restore;
  struct Case {
    const char16_t* path;
    const char* name;
  } const cases[] = {
      {u"\\Windows\\Vostrel.exe", "Vostrel"},
      {u"\\Program Files\\Merilon\\print.tool.exe", "print.tool"},
      {u"\\Windows\\noextension", "noextension"},
  };
  for (const Case& c : cases) {
    SetProgramFileName(c.path);
    Application app;
    EXPECT_EQ(ToUtf8(app.Name()), c.name) << ToUtf8(c.path);
    // Constructing the object makes it the current application.
    EXPECT_EQ(Application::Current(), &app);
  }
  // Each app was destroyed at the end of its loop pass, so none is current now.
  EXPECT_EQ(Application::Current(), nullptr) << "the object is forgotten when it goes";
}

// A registry value as stored, read past the profile.
struct StoredValue {
  LONG status = ERROR_FILE_NOT_FOUND;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Reads straight through the registry API, past Profile, to check the stored type and bytes;
// status holds the first call that failed.
StoredValue ReadStored(const std::u16string& key_path, const char16_t* name) {
  StoredValue value;
  HKEY key = nullptr;
  value.status = RegOpenKeyExW(kUser, key_path.c_str(), 0, KEY_READ, &key);
  if (value.status != ERROR_SUCCESS) return value;
  DWORD size = 0;
  value.status = RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size);
  if (value.status == ERROR_SUCCESS) {
    value.data.resize(size);
    value.status = RegQueryValueExW(key, name, nullptr, &value.type, value.data.data(), &size);
  }
  RegCloseKey(key);
  return value;
}

// A failed ASSERT here returns only from this helper, not from the test.
void WriteStored(const std::u16string& key_path, const char16_t* name, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(kUser, key_path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

class ProfileTest : public ::testing::Test {
 protected:
  ProfileTest() : app_(u"Vostrel") {}
  // Counts live registry key handles, so a test can check that every key a profile call opened was
  // closed.
  size_t OpenKeys() const { return HandleTable::Instance().LiveCount(HandleKind::RegistryKey); }
  std::u16string Section(const char16_t* name) const { return std::u16string(kProfileKey) + u"\\" + name; }

  ce::testing::TestDevice device_;
  Application app_;
};

TEST_F(ProfileTest, ValuesGoUnderTheMakerKeyWithTheirOwnTypes) {
  app_.SetRegistryKey(u"Merilon");
  size_t keys_before = OpenKeys();
  // Holds zero and 0xFF bytes to show the block is stored byte for byte.
  const BYTE block[] = {0x00, 0xFF, 0x10, 0x00, 0x7F};
  EXPECT_TRUE(app_.WriteProfileInt(u"Main", u"HotKey", 0xC2));
  EXPECT_TRUE(app_.WriteProfileInt(u"Main", u"Negative", -5));
  EXPECT_TRUE(app_.WriteProfileString(u"Main", u"Html", u"\\My Documents\\page.htm"));
  EXPECT_TRUE(app_.WriteProfileString(u"Main", u"Empty", u""));
  EXPECT_TRUE(app_.WriteProfileBinary(u"Text Format", u"Tabs", block));
  EXPECT_EQ(OpenKeys(), keys_before) << "every key is closed after its use";

  StoredValue hot_key = ReadStored(Section(u"Main"), u"HotKey");
  ASSERT_EQ(hot_key.status, ERROR_SUCCESS);
  EXPECT_EQ(hot_key.type, static_cast<DWORD>(REG_DWORD));
  ASSERT_EQ(hot_key.data.size(), 4u);
  DWORD dword;
  std::memcpy(&dword, hot_key.data.data(), 4);
  EXPECT_EQ(dword, 0xC2u);

  StoredValue html = ReadStored(Section(u"Main"), u"Html");
  EXPECT_EQ(html.type, static_cast<DWORD>(REG_SZ));
  // "\My Documents\page.htm" has 22 characters, so 23 with its zero make 46 bytes.
  EXPECT_EQ(html.data.size(), (std::u16string(u"\\My Documents\\page.htm").size() + 1) * 2) << "with its zero";

  StoredValue tabs = ReadStored(Section(u"Text Format"), u"Tabs");
  EXPECT_EQ(tabs.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(tabs.data, std::vector<BYTE>(std::begin(block), std::end(block)));

  EXPECT_EQ(app_.GetProfileInt(u"Main", u"HotKey", 0), 0xC2u);
  // -5 comes back as 0xFFFFFFFB; the cast to int restores it.
  EXPECT_EQ(static_cast<int>(app_.GetProfileInt(u"Main", u"Negative", 0)), -5);
  EXPECT_EQ(ToUtf8(app_.GetProfileString(u"Main", u"Html", u"default")), "\\My Documents\\page.htm");
  EXPECT_EQ(ToUtf8(app_.GetProfileString(u"Main", u"Empty", u"default")), "") << "an empty text is a text";
  EXPECT_EQ(app_.GetProfileBinary(u"Text Format", u"Tabs"), std::vector<BYTE>(std::begin(block), std::end(block)));
  EXPECT_EQ(OpenKeys(), keys_before);
}

TEST_F(ProfileTest, MissingOrForeignValuesReadAsTheDefault) {
  app_.SetRegistryKey(u"Merilon");
  const DWORD number = 1252;
  const char16_t text[] = u"1252";
  // Each value below is stored with a type other than the one it is read as.
  WriteStored(Section(u"Text Format"), u"Code Page", REG_SZ, text, sizeof text);
  WriteStored(Section(u"Main"), u"Html", REG_DWORD, &number, sizeof number);
  WriteStored(Section(u"Main"), u"Block", REG_SZ, text, sizeof text);
  WriteStored(Section(u"Main"), u"Short", REG_BINARY, &number, 2);

  EXPECT_EQ(app_.GetProfileInt(u"Text Format", u"Code Page", 437), 437u) << "a text is not an integer";
  EXPECT_EQ(ToUtf8(app_.GetProfileString(u"Main", u"Html", u"none")), "none") << "an integer is not a text";
  EXPECT_FALSE(app_.GetProfileBinary(u"Main", u"Block").has_value()) << "a text is not a byte block";
  // Two bytes of REG_BINARY are not a REG_DWORD, so the default 3 comes back.
  EXPECT_EQ(app_.GetProfileInt(u"Main", u"Short", 3), 3u);
  EXPECT_EQ(app_.GetProfileInt(u"Main", u"Absent", 0), 0u);
  EXPECT_EQ(ToUtf8(app_.GetProfileString(u"Main", u"Absent", u"fallback")), "fallback");
  EXPECT_FALSE(app_.GetProfileBinary(u"Main", u"Absent").has_value());
  EXPECT_EQ(app_.GetProfileInt(u"No Such Section", u"HotKey", 9), 9u);

  HKEY key = nullptr;
  // Shows that a read of a missing section opened it read-only and did not create it.
  EXPECT_EQ(RegOpenKeyExW(kUser, Section(u"No Such Section").c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND)
      << "reading makes no section";
}

// Unterminated is 6 bytes, 3 characters kept whole; Odd is 3 bytes, one character; Inner stops at
// its first zero.
TEST_F(ProfileTest, HostileTextReadsUpToItsFirstZeroOrItsLastWholeCharacter) {
  app_.SetRegistryKey(u"Merilon");
  const char16_t unterminated[] = {u'a', u'b', u'c'};
  WriteStored(Section(u"Main"), u"Unterminated", REG_SZ, unterminated, sizeof unterminated);
  const char16_t odd[] = {u'x', u'y'};
  WriteStored(Section(u"Main"), u"Odd", REG_SZ, odd, 3);
  const char16_t inner_zero[] = {u'o', u'k', 0, u'z', 0};
  WriteStored(Section(u"Main"), u"Inner", REG_SZ, inner_zero, sizeof inner_zero);
  EXPECT_EQ(ToUtf8(app_.GetProfileString(u"Main", u"Unterminated", u"")), "abc");
  EXPECT_EQ(ToUtf8(app_.GetProfileString(u"Main", u"Odd", u"")), "x");
  EXPECT_EQ(ToUtf8(app_.GetProfileString(u"Main", u"Inner", u"")), "ok");
}

TEST_F(ProfileTest, WithoutMakerKeyNothingIsStored) {
  // No SetRegistryKey call yet, so the profile has no place and writes fail.
  EXPECT_FALSE(app_.WriteProfileInt(u"Main", u"HotKey", 1));
  EXPECT_FALSE(app_.WriteProfileString(u"Main", u"Html", u"x"));
  EXPECT_EQ(app_.GetProfileInt(u"Main", u"HotKey", 4), 4u);
  app_.SetRegistryKey(u"");
  EXPECT_FALSE(app_.WriteProfileInt(u"Main", u"HotKey", 1)) << "an empty maker places nothing";
  HKEY key = nullptr;
  // Neither under Software nor at the root of the user key was anything created.
  EXPECT_EQ(RegOpenKeyExW(kUser, u"Software\\Vostrel", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExW(kUser, u"Vostrel", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

// A dialog application: the work is done in the initialisation, which returns false.
class RecordingApplication : public Application {
 public:
  using Application::Application;
  // Records each overridden step in call order, with init carrying the command line.
  std::vector<std::string> steps;
  bool run_loop = false;
  int quit_code = 0;
  bool throw_in_init = false;

 protected:
  bool InitInstance() override {
    steps.push_back("init " + ToUtf8(CommandLine()));
    if (throw_in_init) throw std::runtime_error("Init went wrong");
    // Posting the quit ahead lets the message loop end at once with quit_code.
    if (run_loop) PostQuitMessage(quit_code);
    return run_loop;
  }
  int ExitInstance() override {
    steps.push_back("exit");
    return Application::ExitInstance();
  }
};

class ApplicationRunTest : public FrameworkTest {};

TEST_F(ApplicationRunTest, FalseFromInitialisationGoesStraightToExit) {
  RecordingApplication app(u"Vostrel");
  PostQuitMessage(5);  // a loop would end at once with 5: there must be none
  EXPECT_EQ(app.Run(nullptr, u"/minimize"), 0);
  // Exit still runs after the initialisation returns false.
  EXPECT_EQ(app.steps, (std::vector<std::string>{"init /minimize", "exit"}));
  EXPECT_EQ(ToUtf8(app.CommandLine()), "/minimize");
}

TEST_F(ApplicationRunTest, TrueFromInitialisationRunsTheLoopUntilQuit) {
  RecordingApplication app(u"Vostrel");
  app.run_loop = true;
  app.quit_code = 3;
  // The loop ends on the posted quit and Run returns its code.
  EXPECT_EQ(app.Run(nullptr, u""), 3);
  EXPECT_EQ(app.steps, (std::vector<std::string>{"init ", "exit"}));
}

TEST_F(ApplicationRunTest, ExceptionOutOfInitialisationIsReportedAndTheApplicationExits) {
  RecordingApplication app(u"Vostrel");
  app.throw_in_init = true;
  // Run catches the exception, shows its text in one box (the fixture records boxes in boxes_) and
  // still runs ExitInstance.
  EXPECT_EQ(app.Run(nullptr, u""), 0);
  EXPECT_EQ(app.steps, (std::vector<std::string>{"init ", "exit"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(ToUtf8(boxes_[0].text), "Init went wrong");
}

TEST_F(ApplicationRunTest, MainWindowIsTheOwnerOfDialogsWithoutParent) {
  Application app(u"Vostrel");
  // A default push button lets the scripted child close itself with IDOK.
  const rc::DialogControl ok{rc::ControlClass::Button(), IDOK, u"OK", {4, 4, 100, 12}, BS_DEFPUSHBUTTON};
  std::vector<BYTE> main_template = rc::DialogTemplate(u"Main", 160, 165).Control(ok).Bytes();
  std::vector<BYTE> child_template = rc::DialogTemplate(u"Child", 160, 165).Control(ok).Bytes();
  Dialog main(rc::AsDialogTemplate(main_template));
  ASSERT_TRUE(main.Create());
  app.SetMainWindow(&main);
  EXPECT_EQ(GetMainWindow(), main.Handle());

  ScriptedDialog child(rc::AsDialogTemplate(child_template));
  HWND owner = nullptr;
  bool main_enabled = true;
  // The step runs while the child is modal: it records the owner and the main window's state, then
  // clicks OK to end the run.
  child.AddStep([&](ScriptedDialog& d) {
    owner = GetWindow(d.Handle(), GW_OWNER);
    main_enabled = IsWindowEnabled(main.Handle());
    d.Click(IDOK);
  });
  EXPECT_EQ(child.DoModal(), IDOK);
  EXPECT_EQ(owner, main.Handle());
  EXPECT_FALSE(main_enabled) << "the main window is disabled while the child runs";
  // The main window is enabled again once DoModal returns.
  EXPECT_TRUE(IsWindowEnabled(main.Handle()));
}

TEST_F(ApplicationRunTest, ResourceChainFindsTheModuleThatHoldsTheResource) {
  Application app(u"Vostrel");
  const BYTE picture[] = {1, 2, 3};
  ResourceTable table;
  table.Add(10 /* RT_RCDATA */, 8751, std::span<const BYTE>(picture));
  RegisterProgramResources(std::move(table));
  // Only the same id and type find the program's module; another id or another type gives null.
  EXPECT_EQ(FindResourceModule(MAKEINTRESOURCEW(8751), MAKEINTRESOURCEW(10)), GetModuleHandleW(nullptr));
  EXPECT_EQ(FindResourceModule(MAKEINTRESOURCEW(8752), MAKEINTRESOURCEW(10)), nullptr);
  EXPECT_EQ(FindResourceModule(MAKEINTRESOURCEW(8751), MAKEINTRESOURCEW(2)), nullptr) << "another type";
  // An empty table leaves no program resources behind for later tests.
  RegisterProgramResources(ResourceTable{});
}

TEST(CommandLineTest, ArgumentsAreJoinedWithoutTheProgramName) {
  const char* arguments[] = {"Vostrel", "/minimize", "two words", ""};
  EXPECT_EQ(ToUtf8(CommandLineFromArguments(2, arguments)), "/minimize");
  // An argument with a space is quoted and an empty one becomes ""; with only the program name the
  // line is empty.
  EXPECT_EQ(ToUtf8(CommandLineFromArguments(4, arguments)), "/minimize \"two words\" \"\"");
  EXPECT_EQ(ToUtf8(CommandLineFromArguments(1, arguments)), "");
}

}  // namespace
}  // namespace ce::fw::testing
