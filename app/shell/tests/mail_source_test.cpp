// The e-mail picker over real mailboxes (written by Python's e-mail package): what it lists,
// that it gives every stream back, and a picked message printed in text mode.
#include <cstdio>
#include <cstring>

#include "app/res/main_dialog_ids.h"
#include "app/shell/mail_source.h"
#include "app/shell/program_state.h"
#include "app/shell/tests/shell_fixture.h"
#include "automation/automation.h"
#include "cemapi/mapi_objects.h"
#include "ce/user_controls.h"
#include "driver/virtual/virtual_printer.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

const fs::path kMailFixtures = fs::path(CE_GOLDEN_DIR) / "../../../../platform/cemapi/tests/fixtures";
constexpr char16_t kTextCaption[] = u"Text printing";

// Each text is sized from CB_GETLBTEXTLEN plus one for the terminating null, then trimmed to what
// CB_GETLBTEXT copied.
std::vector<std::u16string> Entries(HWND list) {
  std::vector<std::u16string> entries;
  LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    std::u16string text(static_cast<size_t>(SendMessageW(list, CB_GETLBTEXTLEN, i, 0)) + 1, u'\0');
    text.resize(static_cast<size_t>(SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()))));
    entries.push_back(text);
  }
  return entries;
}

class MailSourceTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // FillMailPicker lists nothing on other platforms, so the setting is made and the cached
    // platform type forgotten.
    ASSERT_TRUE(ce::Device::Current().SetSetting("PlatformType", "PocketPC").ok());
    ForgetPlatformType();
    fs::path messaging = device_.HostPath("Messaging");
    // The samples are replaced by the fixtures: a Maildir at Messaging\Mail and an mbox file
    // beside it.
    fs::remove_all(messaging);  // the first start's samples are tested elsewhere
    fs::create_directories(messaging);
    fs::copy(kMailFixtures / "Maildir", messaging / "Mail", fs::copy_options::recursive);
    fs::copy_file(kMailFixtures / "Archive.mbox", messaging / "Archive.mbox");
  }
  // A window to own the list, as the main dialog does.
  HWND MakeList() {
    owner_ = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 240, 200, nullptr, nullptr, nullptr, nullptr);
    // The list gets the kMailPicker id, as the main dialog's picker has.
    return CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 200, 100, owner_,
                           reinterpret_cast<HMENU>(res::kMailPicker), nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the owner also destroys its child list.
    if (owner_) DestroyWindow(owner_);
    ShellTest::TearDown();
  }
  HWND owner_ = nullptr;
};

TEST_F(MailSourceTest, BothStoresAreListedTogetherSortedWithTheirFolderSenderAndSubject) {
  HWND list = MakeList();
  FillMailPicker(owner_, list);
  // Each entry is the folder, a colon, the sender, then the subject in parentheses, sorted over
  // both stores.
  const std::vector<std::u16string> expected = {
      u"Inbox: (No sender)",                      // no sender: nothing between colon and blank
      u"Inbox:Anne (Café à Paris)",               // quoted-printable UTF-8, encoded subject
      u"Inbox:Bob (First in mbox)",               // the mbox store
      u"Inbox:Eve (Encoded é)",
      u"Inbox:Jürgen Groß (Grüße aus Köln)",      // ISO-8859-1 encoded words
      u"Inbox:Ole (Smørbrød)",
      u"Inbox:One (One character)",               // a body of one character is listed
      u"Inbox:Petr Novák (Účtenka č. 7)",        // base64
      u"Inbox:Quiet ()",                          // no subject: an empty pair of parentheses
      u"Inbox:Web Shop (Your order)",             // HTML only
  };  // "Empty body" is not there
  EXPECT_EQ(Entries(list), expected);
  // LiveObjects counts the MAPI objects still held: one per listed entry, so no folder, table or
  // message is left behind.
  EXPECT_EQ(ce::mapi::LiveObjects(), static_cast<int>(expected.size())) << "one body stream per entry, nothing else";

  // Each entry's stream is its body, as UTF-16 text.
  LRESULT anne = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(u"Inbox:Anne (Café à Paris)"));
  // Each entry's item data holds an IStream pointer to its message body.
  auto* stream = reinterpret_cast<IStream*>(SendMessageW(list, CB_GETITEMDATA, anne, 0));
  EXPECT_EQ(BodyToText(stream, BodyEncoding::Utf16), u"Un café crème coûte 3 €.");

  // Filling again releases the earlier streams, so the count stays at ten instead of twenty.
  FillMailPicker(owner_, list);  // afresh: the earlier streams are given back
  EXPECT_EQ(Entries(list).size(), expected.size());
  EXPECT_EQ(ce::mapi::LiveObjects(), static_cast<int>(expected.size()));
  ClearMailPicker(list);
  EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 0);
  // ClearMailPicker empties the list and releases each stream.
  EXPECT_EQ(ce::mapi::LiveObjects(), 0);
}

TEST_F(MailSourceTest, NoLibraryAnEntryPointMissingOrAnotherPlatformListNothing) {
  HWND list = MakeList();
  {
    ce::HiddenModule hidden(u"cemapi.dll");
    // The initialisation is rerun under each hiding so that g_messaging reflects the hidden
    // library or export.
    RunStaticInitialisation();
    FillMailPicker(owner_, list);
    EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 0);
  }
  {
    ce::HiddenExport hidden(u"cemapi.dll", "MAPIFreeBuffer");
    RunStaticInitialisation();
    FillMailPicker(owner_, list);
    EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 0);
  }
  // The entry points are restored first, so that only the platform keeps the picker empty.
  RunStaticInitialisation();
  ASSERT_TRUE(ce::Device::Current().SetSetting("PlatformType", "Smartphone").ok());
  ForgetPlatformType();
  FillMailPicker(owner_, list);
  EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(ce::mapi::LiveObjects(), 0);
}

using FirstStartMailTest = ShellTest;

TEST_F(FirstStartMailTest, ANewDeviceHasOneStoreWithTheSampleMessages) {
  ASSERT_TRUE(ce::Device::Current().SetSetting("PlatformType", "PocketPC").ok());
  ForgetPlatformType();
  HWND owner = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 240, 200, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 200, 100, owner,
                              nullptr, nullptr, nullptr);
  // This fixture keeps the first start's store, so the three sample messages are listed.
  FillMailPicker(owner, list);
  EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"Inbox:Ana Ruiz (Meeting on Friday)",
                                                         u"Inbox:Café Central (Your receipt No. 1042)",
                                                         u"Inbox:Merilon Support (Welcome to Vostrel)"}));
  ClearMailPicker(list);
  DestroyWindow(owner);
  EXPECT_EQ(ce::mapi::LiveObjects(), 0);
}

// A stream that lies about its size or fails to read gives an empty text.
class ShortStream final : public ce::mapi::Counted<IStream> {
 public:
  // Stat reports size_, while Read fills at most gives_ bytes with 'A' and reports success each
  // time.
  ShortStream(unsigned long long size, ULONG gives) : size_(size), gives_(gives) {}
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* read) override {
    std::memset(pv, 'A', std::min(cb, gives_));
    *read = std::min(cb, gives_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    *stat = STATSTG{};
    // The reported size is all Stat fills; every other field is zero.
    stat->cbSize.QuadPart = size_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  unsigned long long size_;
  ULONG gives_;
};

TEST(BodyToTextTest, ABodyReadShortOrTooBigIsEmpty) {
  struct Case {
    const char* name;
    unsigned long long size;
    ULONG gives;
    std::u16string text;
  } const cases[] = {
      {"read completely", 4, 4, u"\u4141\u4141"},
      {"read short", 4, 2, u""},
      {"size beyond 32 bits", 1ull << 32, 4, u""},
      {"odd byte count", 3, 3, u"\u4141"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* stream = new ShortStream(c.size, c.gives);
    EXPECT_EQ(BodyToText(stream, BodyEncoding::Utf16), c.text);
    stream->Release();
  }
  EXPECT_EQ(BodyToText(nullptr, BodyEncoding::Utf16), u"");
}

// What the paper says, read by tesseract; empty when it cannot run.
std::string ReadPaper(const fs::path& png) {
  // The path is quoted for the shell, the text goes to standard output ("-") and errors are
  // discarded.
  std::string command = "tesseract '" + png.string() + "' - 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char chunk[256];
  while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) text.append(chunk, n);
  pclose(pipe);
  return text;
}

TEST_F(MailSourceTest, APickedMessageIsPrintedInTextModeInTheTranslationCodePage) {
  std::vector<std::u16string> listed;
  // The "?" start means an empty reading proves the picker text was cleared after the pick.
  std::u16string after_pick = u"?";
  Script script;
  script.WaitForWindow({kMainCaption})
      .Tap(res::kMailPicker)
      .Do("read the list",
          [&] {
            listed = Entries(ce::automation::FindControl(ce::automation::ActiveDialog(), res::kMailPicker));
            return ce::Ok();
          })
      .PickItem(res::kMailPicker, u"Inbox:Anne (Café à Paris)")
      .WaitForWindow({kTextCaption})
      .ChooseMenuCommand(IDOK)
      .ConfirmPageSetup({})
      .WaitForWindow({kMainCaption})
      .ReadText(res::kMailPicker, &after_pick)
      .Tap(res::kMailPicker)
      .PickItem(res::kMailPicker, u"Inbox:Bob (First in mbox)")
      .WaitForWindow({kTextCaption})
      .ChooseMenuCommand(IDOK)
      .ConfirmPageSetup({})
      .WaitForWindow({kMainCaption})
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  // Both stores together list ten entries.
  EXPECT_EQ(listed.size(), 10u);
  EXPECT_EQ(after_pick, u"");
  EXPECT_EQ(ce::mapi::LiveObjects(), 0) << "the list was emptied after each pick";

  std::vector<orb60::PrintedJob> jobs = orb60::ListJobs(device_.Root() / ".orb60");
  ASSERT_EQ(jobs.size(), 2u);
  std::ifstream raw(jobs[0].raw, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  // Anne's body is looked for in the raw job as code page 1252, where the euro sign is a single
  // byte.
  EXPECT_NE(bytes.find("Un caf\xE9 cr\xE8me co\xFBte 3 \x80."), std::string::npos) << "code page 1252 on paper";

  // The second job is Bob's message from the mbox store. Its paper is read by OCR, and the check
  // is skipped when tesseract is not there.
  std::string paper = ReadPaper(jobs[1].png);
  if (paper.empty()) GTEST_SKIP() << "tesseract is not there to read the paper";
  EXPECT_NE(paper.find("Kept in the archive."), std::string::npos) << paper;
  EXPECT_NE(paper.find("Second line."), std::string::npos) << paper;
}

}  // namespace
}  // namespace vostrel::testing
