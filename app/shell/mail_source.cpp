/*
 * Builds a mail picker from MAPI, whose five entry points come from g_messaging, and only on the
 * Pocket PC platform. FillMailPicker initialises MAPI, logs on and walks the message stores table.
 * ListStore opens each store's receive folder, and ListMessages adds one "folder:sender (subject)"
 * entry per message that has a non-empty body, with the open body stream as the entry's item data.
 * Those streams belong to the list until ClearMailPicker releases them. BodyToText reads one
 * stream into text, either as UTF-16 or through the ANSI code page.
 */
#include "app/shell/mail_source.h"

#include <cstdlib>
#include <cstring>

#include "app/printlink/platform_type.h"
#include "app/shell/program_state.h"
#include "ce/codepages.h"
#include "ce/mapi.h"
#include "ce/text.h"
#include "ce/user.h"
#include "framework/wait_cursor.h"

namespace vostrel {
namespace {

constexpr ULONG kLogonFlags = 0x80020029;
constexpr ULONG kOpenStoreFlags = 0x80000090;
constexpr ULONG kOpenEntryFlags = 0x80000010;
constexpr ULONG kLogoffFlags = 3;
// Extra zeroed bytes after the body, so the ANSI path's scan for a terminator (length -1) ends
// inside the buffer.
constexpr size_t kBodyPadding = 5;

// The five MAPI entry points, typed, as copied from g_messaging by FindMessaging.
struct Messaging {
  MAPIInitializeFunction* initialize;
  MAPIUninitializeFunction* uninitialize;
  MAPILogonExFunction* logon;
  MAPIFreeBufferFunction* free_buffer;
  FreeProwsFunction* free_rows;
};

// All five entry points, or none: a library that lacks one is not called at all.
bool FindMessaging(Messaging& messaging) {
  // Every pointer is checked before any is copied, so `messaging` is left untouched on failure.
  if (!g_messaging.initialize || !g_messaging.uninitialize || !g_messaging.logon || !g_messaging.free_buffer ||
      !g_messaging.free_rows)
    return false;
  messaging = {reinterpret_cast<MAPIInitializeFunction*>(g_messaging.initialize),
               reinterpret_cast<MAPIUninitializeFunction*>(g_messaging.uninitialize),
               reinterpret_cast<MAPILogonExFunction*>(g_messaging.logon),
               reinterpret_cast<MAPIFreeBufferFunction*>(g_messaging.free_buffer),
               reinterpret_cast<FreeProwsFunction*>(g_messaging.free_rows)};
  return true;
}

// A text value counts only when its tag as returned has the text type.
const WCHAR* TextValue(const SPropValue* values, ULONG count, ULONG tag) {
  // Values are matched by property id only, and the first match decides: a non-null PT_UNICODE
  // value is returned, any other type gives "". The result is never null, so callers pass it to
  // wcslen and wsprintfW without a check.
  for (ULONG i = 0; values && i < count; ++i) {
    if (PROP_ID(values[i].ulPropTag) != PROP_ID(tag)) continue;
    if (PROP_TYPE(values[i].ulPropTag) == PT_UNICODE && values[i].Value.lpszW) return values[i].Value.lpszW;
    return u"";
  }
  return u"";
}

// Matches the whole tag, type included; null when the row has no entry id.
const SPropValue* EntryIdOf(const SRow& row) {
  for (ULONG i = 0; i < row.cValues; ++i)
    if (row.lpProps[i].ulPropTag == PR_ENTRYID) return &row.lpProps[i];
  return nullptr;
}

bool FirstValueIsEntryId(const SRowSet* rows) {
  // Callers check first that a row was returned; only the row's first value is looked at.
  return rows->aRow[0].cValues >= 1 && rows->aRow[0].lpProps && rows->aRow[0].lpProps[0].ulPropTag == PR_ENTRYID;
}

// The length of these bytes is the value's bin.cb, which callers pass alongside.
LPENTRYID EntryIdBytes(const SPropValue& value) { return reinterpret_cast<LPENTRYID>(value.Value.bin.lpb); }

// The message's body stream, retained only when it holds something.
IStream* OpenBody(IMessage* message) {
  IUnknown* opened = nullptr;
  // A stream that opens is returned with its reference still held by the caller.
  if (FAILED(message->OpenProperty(PR_BODY_W, &IID_IStream, 0, MAPI_UNICODE, &opened)) || !opened) return nullptr;
  auto* stream = static_cast<IStream*>(opened);
  STATSTG stat{};
  // An empty body is released here, so that message gets no entry in the picker.
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || (stat.cbSize.u.LowPart == 0 && stat.cbSize.u.HighPart == 0)) {
    stream->Release();
    return nullptr;
  }
  return stream;
}

void ListMessages(const Messaging& mapi, IMAPIFolder* folder, const WCHAR* folder_name, HWND list) {
  IMAPITable* contents = nullptr;
  if (FAILED(folder->GetContentsTable(MAPI_UNICODE, &contents)) || !contents) return;
  LPSRowSet rows = nullptr;
  // One row per call: the loop stops when a call fails, returns no set, or returns zero rows at
  // the end of the table.
  while (SUCCEEDED(contents->QueryRows(1, 0, &rows)) && rows && rows->cRows == 1) {
    if (FirstValueIsEntryId(rows)) {
      const SRow& row = rows->aRow[0];
      // Not null, because FirstValueIsEntryId has just matched the first value against PR_ENTRYID.
      const SPropValue* id = EntryIdOf(row);
      IUnknown* opened = nullptr;
      ULONG type = 0;
      if (SUCCEEDED(folder->OpenEntry(id->Value.bin.cb, EntryIdBytes(*id), nullptr, kOpenEntryFlags, &type, &opened)) &&
          opened) {
        auto* message = static_cast<IMessage*>(opened);
        const WCHAR* sender = TextValue(row.lpProps, row.cValues, PR_SENDER_NAME_W);
        const WCHAR* subject = TextValue(row.lpProps, row.cValues, PR_SUBJECT_W);
        if (IStream* body = OpenBody(message)) {
          // The 8 extra characters cover ":", " (", ")" and the terminator: "Inbox", "Ann" and
          // "Hi" give an 18-character buffer, and "Inbox:Ann (Hi)" then trims it to 14.
          std::u16string entry(wcslen(folder_name) + wcslen(sender) + wcslen(subject) + 8, u'\0');
          int length = wsprintfW(entry.data(), u"%s:%s (%s)", folder_name, sender, subject);
          entry.resize(length > 0 ? static_cast<size_t>(length) : 0);
          LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
          // From here the list item holds the stream's reference.
          if (index >= 0) SendMessageW(list, CB_SETITEMDATA, index, reinterpret_cast<LPARAM>(body));
          else body->Release();  // a list without room keeps no stream it cannot give back
        }
        message->Release();
      }
    }
    // Each row set is freed and `rows` reset, so the free after the loop only handles a set that
    // ended the loop.
    mapi.free_rows(rows);
    rows = nullptr;
  }
  if (rows) mapi.free_rows(rows);
  contents->Release();
}

void ListStore(const Messaging& mapi, IMAPISession* session, const SPropValue& store_id, HWND dialog, HWND list) {
  IMsgStore* store = nullptr;
  // The dialog handle is passed as the parent window for the store's opening.
  if (FAILED(session->OpenMsgStore(reinterpret_cast<ULONG_PTR>(dialog), store_id.Value.bin.cb, EntryIdBytes(store_id),
                                   nullptr, kOpenStoreFlags, &store)) ||
      !store)
    return;
  ULONG folder_id_size = 0;
  LPENTRYID folder_id = nullptr;
  // A null message class asks for the store's default receive folder; the other folders of the
  // store are not listed.
  if (SUCCEEDED(store->GetReceiveFolder(nullptr, MAPI_UNICODE, &folder_id_size, &folder_id, nullptr))) {
    IUnknown* opened = nullptr;
    ULONG type = 0;
    if (SUCCEEDED(store->OpenEntry(folder_id_size, folder_id, nullptr, kOpenEntryFlags, &type, &opened)) && opened) {
      auto* folder = static_cast<IMAPIFolder*>(opened);
      SPropTagArray name_tag{1, {PR_DISPLAY_NAME_W}};
      ULONG count = 0;
      LPSPropValue values = nullptr;
      // The result is not checked; TextValue returns "" for null values or a count of 0.
      folder->GetProps(&name_tag, MAPI_UNICODE, &count, &values);
      // The name is copied before its buffer is freed, since TextValue points into `values`.
      std::u16string folder_name = TextValue(values, count, PR_DISPLAY_NAME_W);
      if (values) mapi.free_buffer(values);
      ListMessages(mapi, folder, folder_name.c_str(), list);
      folder->Release();
    }
  }
  // The folder id is freed whether or not the folder opened.
  if (folder_id) mapi.free_buffer(folder_id);
  store->Release();
}

}  // namespace

void ClearMailPicker(HWND list) {
  // Nothing is done off the Pocket PC platform or without a list.
  if (!IsPocketPcPlatform() || !list) return;
  SendMessageW(list, CB_SHOWDROPDOWN, FALSE, 0);
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  // Every non-zero item data is a stream reference added by ListMessages; each one is released
  // once, before the items are removed.
  for (LRESULT i = count - 1; i >= 0; --i) {
    LRESULT data = SendMessageW(list, CB_GETITEMDATA, i, 0);
    if (data != CB_ERR && data != 0) reinterpret_cast<IStream*>(data)->Release();
  }
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
}

void FillMailPicker(HWND dialog, HWND list) {
  ce::fw::WaitCursor wait;
  // Old entries and their streams are cleared first, so a refill starts from an empty list.
  ClearMailPicker(list);
  if (!IsPocketPcPlatform()) return;
  Messaging mapi{};
  if (!FindMessaging(mapi)) return;

  MAPIINIT_0 init{};
  mapi.initialize(&init);
  IMAPISession* session = nullptr;
  // Each failure undoes the steps already done, in reverse: logoff, release, then uninitialise.
  if (FAILED(mapi.logon(0, nullptr, nullptr, kLogonFlags, &session)) || !session) {
    mapi.uninitialize();
    return;
  }
  IMAPITable* stores = nullptr;
  if (FAILED(session->GetMsgStoresTable(MAPI_UNICODE, &stores)) || !stores) {
    session->Logoff(0, kLogoffFlags, 0);
    session->Release();
    mapi.uninitialize();
    return;
  }
  LPSRowSet rows = nullptr;
  while (SUCCEEDED(stores->QueryRows(1, 0, &rows)) && rows && rows->cRows == 1) {
    // A store row is used only when its first value is the store's entry id.
    if (FirstValueIsEntryId(rows)) ListStore(mapi, session, rows->aRow[0].lpProps[0], dialog, list);
    mapi.free_rows(rows);
    rows = nullptr;
  }
  if (rows) mapi.free_rows(rows);
  stores->Release();
  session->Logoff(0, kLogoffFlags, 0);
  session->Release();
  mapi.uninitialize();
}

std::u16string BodyToText(IStream* stream, BodyEncoding encoding) {
  if (!stream) return {};
  STATSTG stat{};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return {};
  // Only a size of 32 bits is read; anything bigger gives an empty text.
  if (stat.cbSize.u.HighPart != 0) return {};
  const ULONG size = stat.cbSize.u.LowPart;
  // Keeps size plus padding within a ULONG; a size of 0xFFFFFFFD would otherwise wrap around.
  if (size > 0xFFFFFFFFu - kBodyPadding) return {};
  auto* buffer = static_cast<BYTE*>(std::calloc(size + kBodyPadding, 1));
  if (!buffer) return {};
  ULONG read = 0;
  HRESULT result = stream->Read(buffer, size, &read);
  std::u16string text;
  // A failed or short read gives an empty text.
  if (SUCCEEDED(result) && read == size) {
    if (encoding == BodyEncoding::Utf16) {
      // An odd last byte is dropped (7 bytes give 3 characters), and the text ends at its first
      // zero character.
      text.resize(size / 2);
      std::memcpy(text.data(), buffer, text.size() * sizeof(char16_t));
      text.resize(std::char_traits<char16_t>::length(text.c_str()));
    } else {
      // The first call measures, counting the terminator: a length of 1 is an empty body and
      // leaves the text empty. The second call converts, and the terminator is then cut off.
      int length = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(buffer), -1, nullptr, 0);
      if (length > 1) {
        text.resize(static_cast<size_t>(length));
        MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(buffer), -1, text.data(), length);
        text.resize(static_cast<size_t>(length - 1));
      }
    }
  }
  std::free(buffer);
  return text;
}

}  // namespace vostrel
