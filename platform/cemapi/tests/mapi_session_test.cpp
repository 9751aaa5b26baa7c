// The library as the system reaches it: loaded by name, its entry points looked up, the
// device's mailboxes walked through the session, stores, folders, tables and messages, and
// every object given back.
#include <gtest/gtest.h>

#include <filesystem>

#include "ce/mapi.h"
#include "ce/modules.h"
#include "ce/registry.h"
#include "cemapi/entry_points.h"
#include "cemapi/mapi_objects.h"
#include "kernel/builtin_modules.h"
#include "kernel/utf.h"
#include "testing/test_device.h"

namespace ce::mapi {
namespace {

namespace fs = std::filesystem;

// The same fixture folder as the message tests, beside the golden directory.
const fs::path kFixtures = fs::path(CE_GOLDEN_DIR).parent_path() / "fixtures";

// Function pointers looked up at run time. Each stays null if the library or that export is not
// found.
struct EntryPoints {
  MAPIInitializeFunction* initialize = nullptr;
  MAPIUninitializeFunction* uninitialize = nullptr;
  MAPILogonExFunction* logon = nullptr;
  MAPIFreeBufferFunction* free_buffer = nullptr;
  FreeProwsFunction* free_rows = nullptr;
};

// Loads the library by name, as an outside program would, rather than calling the linked
// functions.
EntryPoints LoadEntryPoints() {
  EntryPoints entry;
  HMODULE library = LoadLibraryW(u"cemapi.dll");
  if (!library) return entry;
  entry.initialize = reinterpret_cast<MAPIInitializeFunction*>(GetProcAddressW(library, u"MAPIInitialize"));
  entry.uninitialize = reinterpret_cast<MAPIUninitializeFunction*>(GetProcAddressW(library, u"MAPIUninitialize"));
  entry.logon = reinterpret_cast<MAPILogonExFunction*>(GetProcAddressW(library, u"MAPILogonEx"));
  entry.free_buffer = reinterpret_cast<MAPIFreeBufferFunction*>(GetProcAddressW(library, u"MAPIFreeBuffer"));
  entry.free_rows = reinterpret_cast<FreeProwsFunction*>(GetProcAddressW(library, u"FreeProws"));
  return entry;
}

// One message as the walk sees it. The defaulted == lets a test compare whole rows, and operator<<
// lets gtest print them when a check fails.
struct Listed {
  std::string store;
  std::string folder;
  std::string sender;
  std::string subject;
  std::string body;
  bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Listed& l) {
  return out << l.store << "|" << l.folder << "|" << l.sender << "|" << l.subject << "|" << l.body;
}

// Gives the first property with that exact tag as UTF-8, else "<missing>". A property returned
// with an error tag therefore reads as "<missing>".
std::string TextOf(const SPropValue* values, ULONG count, ULONG tag) {
  for (ULONG i = 0; i < count; ++i)
    if (values[i].ulPropTag == tag) return ToUtf8(values[i].Value.lpszW);
  return "<missing>";
}

// Points into the row's own property array, or is null when the tag is absent.
const SPropValue* Find(const SRow& row, ULONG tag) {
  for (ULONG i = 0; i < row.cValues; ++i)
    if (row.lpProps[i].ulPropTag == tag) return &row.lpProps[i];
  return nullptr;
}

// Stat gives the size in bytes, which is halved to count UTF-16 units. A 10-byte body gives 5
// characters, and the read must return all 10 bytes.
std::string ReadBody(IStream* stream) {
  STATSTG stat{};
  EXPECT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  std::u16string text(stat.cbSize.QuadPart / 2, u'\0');
  ULONG read = 0;
  stream->Read(text.data(), static_cast<ULONG>(stat.cbSize.QuadPart), &read);
  EXPECT_EQ(read, stat.cbSize.QuadPart);
  return ToUtf8(text);
}

// Walks every store's receive folder as the e-mail picker does.
std::vector<Listed> WalkStores(const EntryPoints& mapi) {
  std::vector<Listed> listed;
  MAPIINIT_0 init{};
  mapi.initialize(&init);
  IMAPISession* session = nullptr;
  // If logon fails, MAPI is still uninitialised before the empty list is returned.
  if (FAILED(mapi.logon(0, nullptr, nullptr, 0x80020029, &session))) {
    mapi.uninitialize();
    return listed;
  }
  IMAPITable* stores = nullptr;
  EXPECT_EQ(session->GetMsgStoresTable(MAPI_UNICODE, &stores), S_OK);
  // The empty set that ends a table is the caller's to free too.
  LPSRowSet row = nullptr;
  // One row per QueryRows. The loop ends when the call fails or returns zero rows. The increment
  // expression frees each row set it used, including when continue skips a store.
  for (; stores->QueryRows(1, 0, &row) == S_OK && row->cRows == 1; mapi.free_rows(row)) {
    const SPropValue* id = Find(row->aRow[0], PR_ENTRYID);
    std::string store_name = TextOf(row->aRow[0].lpProps, row->aRow[0].cValues, PR_DISPLAY_NAME_W);
    IMsgStore* store = nullptr;
    // A store with no entry id, or one that fails to open, is skipped. Its row set is still freed
    // by the loop's increment.
    if (!id || FAILED(session->OpenMsgStore(0, id->Value.bin.cb, reinterpret_cast<LPENTRYID>(id->Value.bin.lpb),
                                            nullptr, 0x80000090, &store)))
      continue;
    ULONG folder_id_size = 0;
    LPENTRYID folder_id = nullptr;
    // The library allocates the receive folder's entry id, and it is freed with free_buffer once
    // the folder is done.
    EXPECT_EQ(store->GetReceiveFolder(nullptr, MAPI_UNICODE, &folder_id_size, &folder_id, nullptr), S_OK);
    IUnknown* opened = nullptr;
    ULONG type = 0;
    EXPECT_EQ(store->OpenEntry(folder_id_size, folder_id, nullptr, 0x80000010, &type, &opened), S_OK);
    EXPECT_EQ(type, static_cast<ULONG>(MAPI_FOLDER));
    auto* folder = static_cast<IMAPIFolder*>(opened);
    // Asks for just the display name, in Unicode.
    SPropTagArray name_tag{1, {PR_DISPLAY_NAME_W}};
    ULONG count = 0;
    LPSPropValue values = nullptr;
    EXPECT_EQ(folder->GetProps(&name_tag, MAPI_UNICODE, &count, &values), S_OK);
    std::string folder_name = TextOf(values, count, PR_DISPLAY_NAME_W);
    // The property values are freed as soon as the name has been copied out.
    mapi.free_buffer(values);
    IMAPITable* contents = nullptr;
    EXPECT_EQ(folder->GetContentsTable(MAPI_UNICODE, &contents), S_OK);
    LPSRowSet message_row = nullptr;
    // Walks the contents table the same way as the store table, one row at a time.
    for (; contents->QueryRows(1, 0, &message_row) == S_OK && message_row->cRows == 1; mapi.free_rows(message_row)) {
      const SRow& r = message_row->aRow[0];
      const SPropValue* message_id = Find(r, PR_ENTRYID);
      IUnknown* message_object = nullptr;
      EXPECT_EQ(folder->OpenEntry(message_id->Value.bin.cb, reinterpret_cast<LPENTRYID>(message_id->Value.bin.lpb),
                                  nullptr, 0x80000010, &type, &message_object),
                S_OK);
      auto* message = static_cast<IMessage*>(message_object);
      IUnknown* stream = nullptr;
      // The body comes as a stream opened on the message. Sender and subject come straight from
      // the contents-table row.
      EXPECT_EQ(message->OpenProperty(PR_BODY_W, &IID_IStream, 0, MAPI_UNICODE, &stream), S_OK);
      listed.push_back({store_name, folder_name, TextOf(r.lpProps, r.cValues, PR_SENDER_NAME_W),
                        TextOf(r.lpProps, r.cValues, PR_SUBJECT_W), ReadBody(static_cast<IStream*>(stream))});
      stream->Release();
      message->Release();
    }
    // Frees the row set that ended the message loop.
    mapi.free_rows(message_row);
    contents->Release();
    folder->Release();
    mapi.free_buffer(folder_id);
    // Objects are released children first: stream, message, table, folder, then store.
    store->Release();
  }
  mapi.free_rows(row);
  stores->Release();
  session->Logoff(0, 3, 0);
  session->Release();
  // Uninitialises only after every object has been released, so LiveObjects can then be checked
  // for zero.
  mapi.uninitialize();
  return listed;
}

class MapiSessionTest : public ::testing::Test {
 protected:
  // Copies the fixture Maildir in as "Mail" and adds "Archive.mbox", giving two stores. Sorted by
  // path, Archive.mbox comes first.
  void PutMailboxes() {
    fs::path messaging = device_.HostPath("Messaging");
    fs::create_directories(messaging);
    fs::copy(kFixtures / "Maildir", messaging / "Mail", fs::copy_options::recursive);
    fs::copy_file(kFixtures / "Archive.mbox", messaging / "Archive.mbox");
  }
  ce::testing::TestDevice device_;
};

TEST_F(MapiSessionTest, EveryMailboxIsAStoreWhoseInboxListsItsMessages) {
  PutMailboxes();
  EntryPoints mapi = LoadEntryPoints();
  ASSERT_TRUE(mapi.initialize && mapi.uninitialize && mapi.logon && mapi.free_buffer && mapi.free_rows);
  std::vector<Listed> listed = WalkStores(mapi);
  // Two mbox messages plus the nine Maildir messages.
  ASSERT_EQ(listed.size(), 11u);
  EXPECT_EQ(listed[0], (Listed{"Archive.mbox", "Inbox", "Bob", "First in mbox", "Kept in the archive.\r\nSecond line."}));
  // Index 2 is the first Maildir message, 01.eml, because Maildir files are read in file-name
  // order.
  EXPECT_EQ(listed[2], (Listed{"Mail", "Inbox", "Petr Novák", "Účtenka č. 7", "Dobrý den,\r\nzaplaceno: 120 Kč"}));
  // Index 5 is 04.eml, 6 is 05.eml and 7 is 06.eml: the fixtures with no sender, no subject and an
  // empty body.
  EXPECT_EQ(listed[5].sender, "<missing>");   // no From header: an error value, not a text
  EXPECT_EQ(listed[6].subject, "<missing>");
  EXPECT_EQ(listed[7].body, "");
  // Every object handed out during the walk must have been released.
  EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(MapiSessionTest, TheRegistryAddsTheUsersOwnMaildirReadOnly) {
  // The folder is named "Personal" so that the store's name, taken from the path's last part, can
  // be checked.
  fs::path own = ce::testing::MakeScratchFolder("own_maildir") / "Personal";
  fs::copy(kFixtures / "Maildir", own, fs::copy_options::recursive);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kUserMaildirKey, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  std::u16string path = ToUtf16(own.string());
  // The size in bytes includes the terminator: (length + 1) × 2.
  RegSetValueExW(key, kUserMaildirValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                 static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);

  std::vector<Listed> listed = WalkStores(LoadEntryPoints());
  // PutMailboxes is not called here, so the registry's Maildir is the only store and its nine
  // messages are everything.
  ASSERT_EQ(listed.size(), 9u);
  EXPECT_EQ(listed[0].store, "Personal");

  // Read only: a store asked for writing is refused, and nothing in the folder changed.
  MAPIINIT_0 init{};
  // Calls the linked functions directly instead of going through the loaded entry points.
  MAPIInitialize(&init);
  IMAPISession* session = nullptr;
  ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session), S_OK);
  // "S0" names the first and only store in this test. Asking for write access must fail and leave
  // the out pointer null.
  std::vector<BYTE> id = MakeEntryId("S0");
  IMsgStore* store = nullptr;
  EXPECT_EQ(session->OpenMsgStore(0, static_cast<ULONG>(id.size()), reinterpret_cast<LPENTRYID>(id.data()), nullptr,
                                  MDB_WRITE, &store),
            MAPI_E_NO_ACCESS);
  EXPECT_EQ(store, nullptr);
  session->Release();
  MAPIUninitialize();
  EXPECT_EQ(LiveObjects(), 0);
  // Deletes the scratch folder, including the copied Maildir.
  fs::remove_all(own.parent_path());
}

TEST_F(MapiSessionTest, ForeignEntryIdentifiersAreRefused) {
  PutMailboxes();
  MAPIINIT_0 init{};
  MAPIInitialize(&init);
  IMAPISession* session = nullptr;
  ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session), S_OK);
  // Empty, all zeros, raw bytes that were not made by MakeEntryId, an index past the two stores, a
  // negative index, trailing characters, the wrong letter, and a number too large to fit. Each
  // must be refused.
  const std::vector<BYTE> kBad[] = {{}, {0, 0, 0, 0}, {1, 0, 0, 0, 'S', '0'}, MakeEntryId("S9"), MakeEntryId("S-1"),
                                    MakeEntryId("S0x"), MakeEntryId("F"), MakeEntryId("S99999999999999999999999")};
  for (const std::vector<BYTE>& id : kBad) {
    IMsgStore* store = nullptr;
    EXPECT_EQ(session->OpenMsgStore(0, static_cast<ULONG>(id.size()),
                                    reinterpret_cast<LPENTRYID>(const_cast<BYTE*>(id.data())), nullptr, 0, &store),
              MAPI_E_INVALID_ENTRYID);
  }
  // "S1" is valid because PutMailboxes created two stores, S0 and S1.
  std::vector<BYTE> good = MakeEntryId("S1");
  IMsgStore* store = nullptr;
  ASSERT_EQ(session->OpenMsgStore(0, static_cast<ULONG>(good.size()), reinterpret_cast<LPENTRYID>(good.data()), nullptr,
                                  0, &store),
            S_OK);
  IUnknown* folder = nullptr;
  std::vector<BYTE> message_id = MakeEntryId("M0");
  // A message-style identifier given to the store's OpenEntry must be refused.
  EXPECT_EQ(store->OpenEntry(static_cast<ULONG>(message_id.size()), reinterpret_cast<LPENTRYID>(message_id.data()),
                             nullptr, 0, nullptr, &folder),
            MAPI_E_INVALID_ENTRYID);
  store->Release();
  session->Release();
  MAPIUninitialize();
  EXPECT_EQ(LiveObjects(), 0);
}

TEST_F(MapiSessionTest, LogonBeforeInitialisingFailsAndAHiddenLibraryCannotBeLoaded) {
  IMAPISession* session = nullptr;
  // Without MAPIInitialize, logon fails and the out pointer stays null.
  EXPECT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session), MAPI_E_NOT_INITIALIZED);
  EXPECT_EQ(session, nullptr);
  // While the HiddenModule object is alive, loading the library by name fails.
  HiddenModule hidden(u"cemapi.dll");
  EXPECT_EQ(LoadLibraryW(u"cemapi.dll"), nullptr);
}

}  // namespace
}  // namespace ce::mapi
