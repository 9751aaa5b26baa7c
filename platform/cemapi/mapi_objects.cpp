/*
 * Implements the read-only objects behind a session. Session lists its mailboxes in a store table
 * and opens a MsgStore, whose only entry is the receive folder. The Folder reads its mailbox's
 * messages once, lists them in a contents table and opens each as a Message. A Message gives its
 * properties and a BodyStream over its body. Entry identifiers tie these steps together: 'S' plus
 * a store index, "F" for the folder, 'M' plus a message index, each behind four zero bytes. Every
 * property request goes through GivePropsOf, which copies the values into one block.
 */
#include "cemapi/mapi_objects.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace ce::mapi {
namespace detail {

// A function-local static, so the counter exists before any Counted object is built, even during
// static initialization.
std::atomic<int>& LiveCounter() {
  static std::atomic<int> count{0};
  return count;
}

}  // namespace detail

int LiveObjects() { return detail::LiveCounter().load(); }

namespace {

// Any more tags asked for at once is not a request of ours.
constexpr ULONG kMaxTagsAsked = 64;

// For example 'M' and 3 give "M3".
std::string NumberedPayload(char kind, size_t number) { return kind + std::to_string(number); }

// Everything after the kind letter must be decimal digits: "M12" gives 12, while "M", "M1x" and
// "S12" asked as 'M' give nullopt.
std::optional<size_t> PayloadNumber(const std::string& payload, char kind) {
  if (payload.size() < 2 || payload[0] != kind) return std::nullopt;
  size_t number = 0;
  auto [end, error] = std::from_chars(payload.data() + 1, payload.data() + payload.size(), number);
  if (error != std::errc() || end != payload.data() + payload.size()) return std::nullopt;
  return number;
}

// The values asked for (all of them without a tag list), a missing one as an error value.
HRESULT GivePropsOf(const std::vector<Property>& known, LPSPropTagArray tags, ULONG* count, LPSPropValue* values) {
  if (!count || !values) return MAPI_E_INVALID_PARAMETER;
  *count = 0;
  *values = nullptr;
  std::vector<Property> chosen;
  bool missing = false;
  // Without a tag list every known property is returned, error values included, and the result is
  // S_OK.
  if (!tags) {
    chosen = known;
  } else {
    if (tags->cValues == 0 || tags->cValues > kMaxTagsAsked) return MAPI_E_INVALID_PARAMETER;
    for (ULONG i = 0; i < tags->cValues; ++i) {
      ULONG tag = tags->aulPropTag[i];
      auto found = std::find_if(known.begin(), known.end(), [tag](const Property& p) { return p.tag == tag; });
      // A known property that holds an error counts as missing, just like an unknown tag. Asking
      // for sender and subject of a message with no sender gives an error entry for the sender and
      // MAPI_W_ERRORS_RETURNED.
      if (found != known.end() && !std::holds_alternative<HRESULT>(found->value)) {
        chosen.push_back(*found);
      } else {
        chosen.push_back({tag, MAPI_E_NOT_FOUND});
        missing = true;
      }
    }
  }
  LPSPropValue block = MakePropertyBlock(chosen);
  // On failure the outputs stay at zero and null, as set above.
  if (!block) return MAPI_E_NOT_ENOUGH_MEMORY;
  *count = static_cast<ULONG>(chosen.size());
  *values = block;
  return missing ? MAPI_W_ERRORS_RETURNED : S_OK;
}

// Absence becomes an error value, so GivePropsOf reports the property as missing.
Property TextOrMissing(ULONG tag, const std::optional<std::u16string>& text) {
  if (text) return {tag, *text};
  return {tag, MAPI_E_NOT_FOUND};
}

// Copies the UTF-16 code units byte for byte with no terminator: "Hi" gives four bytes.
std::vector<BYTE> BodyBytes(const std::u16string& body) {
  std::vector<BYTE> bytes(body.size() * sizeof(char16_t));
  if (!bytes.empty()) std::memcpy(bytes.data(), body.data(), bytes.size());
  return bytes;
}

}  // namespace

// Table.

HRESULT RowTable::QueryRows(LONG lRowCount, ULONG, LPSRowSet* lppRows) {
  if (!lppRows || lRowCount < 0) return MAPI_E_INVALID_PARAMETER;
  *lppRows = nullptr;
  // Rows are handed out one set per row asked; a count of more than one gives one row at a
  // time all the same, which every reader of ours asks for anyway.
  if (next_ >= rows_.size()) {
    // A zeroed SRowSet has cRows 0, which tells the reader the table has ended; the caller must
    // still free it.
    auto* empty = static_cast<LPSRowSet>(AllocateBuffer(sizeof(SRowSet)));
    if (!empty) return MAPI_E_NOT_ENOUGH_MEMORY;
    *lppRows = empty;
    return S_OK;
  }
  // A zero count is refused only while rows remain; past the end an empty set is returned whatever
  // was asked.
  if (lRowCount == 0) return MAPI_E_INVALID_PARAMETER;
  LPSRowSet rows = MakeOneRowSet(rows_[next_]);
  if (!rows) return MAPI_E_NOT_ENOUGH_MEMORY;
  // next_ advances only after the row set was made, so a failed allocation leaves the row for the
  // next call.
  ++next_;
  *lppRows = rows;
  return S_OK;
}

// Body stream.

bool BodyStream::Supports(REFIID riid) const { return IsEqualIID(riid, IID_IStream); }

HRESULT BodyStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead) *pcbRead = 0;
  if (!pv && cb) return STG_E_INVALIDPOINTER;
  // position_ can lie past the end after Seek; the min then makes left zero and nothing is copied.
  size_t left = bytes_.size() - std::min(position_, bytes_.size());
  size_t count = std::min<size_t>(cb, left);
  if (count) std::memcpy(pv, bytes_.data() + position_, count);
  position_ += count;
  if (pcbRead) *pcbRead = static_cast<ULONG>(count);
  // A short read gives S_FALSE. For example, with 10 bytes at position 8, asking for 4 copies 2
  // bytes and returns S_FALSE.
  return count < cb ? S_FALSE : S_OK;
}

HRESULT BodyStream::Write(const void*, ULONG, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  return STG_E_ACCESSDENIED;
}

HRESULT BodyStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  long long base = 0;
  switch (dwOrigin) {
    case STREAM_SEEK_SET:
      break;
    case STREAM_SEEK_CUR:
      base = static_cast<long long>(position_);
      break;
    case STREAM_SEEK_END:
      base = static_cast<long long>(bytes_.size());
      break;
    default:
      return STG_E_INVALIDFUNCTION;
  }
  long long target = base + dlibMove.QuadPart;
  // Negative targets are refused, while targets past the end are accepted and just make later
  // reads empty.
  if (target < 0) return STG_E_INVALIDFUNCTION;
  position_ = static_cast<size_t>(target);
  if (plibNewPosition) plibNewPosition->QuadPart = static_cast<unsigned long long>(position_);
  return S_OK;
}

HRESULT BodyStream::SetSize(ULARGE_INTEGER) { return STG_E_ACCESSDENIED; }
HRESULT BodyStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT BodyStream::Commit(DWORD) { return S_OK; }
HRESULT BodyStream::Revert() { return S_OK; }
HRESULT BodyStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
HRESULT BodyStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

HRESULT BodyStream::Stat(STATSTG* pstatstg, DWORD) {
  if (!pstatstg) return STG_E_INVALIDPOINTER;
  *pstatstg = STATSTG{};
  pstatstg->type = STGTY_STREAM;
  pstatstg->cbSize.QuadPart = bytes_.size();
  return S_OK;
}

HRESULT BodyStream::Clone(IStream** ppstm) {
  if (!ppstm) return STG_E_INVALIDPOINTER;
  // The clone gets its own copy of the bytes, so its position moves independently of this stream.
  auto* clone = new BodyStream(bytes_);
  clone->position_ = position_;
  *ppstm = clone;
  return S_OK;
}

// Message.

std::vector<Property> Message::Properties() const {
  const MailMessage& mail = (*messages_)[index_];
  // The entry identifier uses the same "M" plus index payload as the contents table, so
  // Folder::OpenEntry accepts it.
  return {{PR_ENTRYID, MakeEntryId(NumberedPayload('M', index_))},
          TextOrMissing(PR_SENDER_NAME_W, mail.sender),
          TextOrMissing(PR_SUBJECT_W, mail.subject),
          {PR_BODY_W, mail.body}};
}

HRESULT Message::GetProps(LPSPropTagArray tags, ULONG, ULONG* count, LPSPropValue* values) {
  return GivePropsOf(Properties(), tags, count, values);
}

HRESULT Message::OpenProperty(ULONG ulPropTag, const IID* lpiid, ULONG, ULONG ulFlags, LPUNKNOWN* lppUnk) {
  if (!lppUnk || !lpiid) return MAPI_E_INVALID_PARAMETER;
  *lppUnk = nullptr;
  // Only the body, and only as an IStream, can be opened; MAPI_MODIFY or MAPI_CREATE is then
  // refused.
  if (ulPropTag != PR_BODY_W || !IsEqualIID(*lpiid, IID_IStream)) return MAPI_E_NO_SUPPORT;
  if (ulFlags & (MAPI_MODIFY | MAPI_CREATE)) return MAPI_E_NO_ACCESS;
  *lppUnk = static_cast<IStream*>(new BodyStream(BodyBytes((*messages_)[index_].body)));
  return S_OK;
}

// Folder.

Folder::Folder(const Mailbox& mailbox)
    : messages_(std::make_shared<const std::vector<MailMessage>>(ReadMailbox(mailbox))) {}

HRESULT Folder::GetProps(LPSPropTagArray tags, ULONG, ULONG* count, LPSPropValue* values) {
  // The folder's identifier "F" is the one MsgStore::OpenEntry accepts and GetReceiveFolder hands
  // out.
  return GivePropsOf({{PR_ENTRYID, MakeEntryId("F")}, {PR_DISPLAY_NAME_W, std::u16string(kInboxName)}}, tags, count,
                     values);
}

HRESULT Folder::OpenProperty(ULONG, const IID*, ULONG, ULONG, LPUNKNOWN* lppUnk) {
  if (lppUnk) *lppUnk = nullptr;
  return MAPI_E_NO_SUPPORT;
}

HRESULT Folder::GetContentsTable(ULONG, LPMAPITABLE* lppTable) {
  if (!lppTable) return MAPI_E_INVALID_PARAMETER;
  // The default columns: the entry identifier, the sender's name and the subject.
  std::vector<std::vector<Property>> rows;
  // The table gets copies of the sender and subject, and the body is left out. Each row's
  // identifier holds the message's index in messages_, the form OpenEntry parses back.
  for (size_t i = 0; i < messages_->size(); ++i) {
    const MailMessage& mail = (*messages_)[i];
    rows.push_back({{PR_ENTRYID, MakeEntryId(NumberedPayload('M', i))},
                    TextOrMissing(PR_SENDER_NAME_W, mail.sender),
                    TextOrMissing(PR_SUBJECT_W, mail.subject)});
  }
  *lppTable = new RowTable(std::move(rows));
  return S_OK;
}

HRESULT Folder::OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, const IID*, ULONG, ULONG* lpulObjType,
                          LPUNKNOWN* lppUnk) {
  if (!lppUnk) return MAPI_E_INVALID_PARAMETER;
  *lppUnk = nullptr;
  std::optional<size_t> index = PayloadNumber(EntryIdPayload(cbEntryID, lpEntryID), 'M');
  // The index is checked against this folder's list before a Message is made.
  if (!index || *index >= messages_->size()) return MAPI_E_INVALID_ENTRYID;
  if (lpulObjType) *lpulObjType = MAPI_MESSAGE;
  *lppUnk = static_cast<IMessage*>(new Message(messages_, *index));
  return S_OK;
}

// Store.

HRESULT MsgStore::GetProps(LPSPropTagArray tags, ULONG, ULONG* count, LPSPropValue* values) {
  return GivePropsOf({{PR_DISPLAY_NAME_W, mailbox_.name}}, tags, count, values);
}

HRESULT MsgStore::OpenProperty(ULONG, const IID*, ULONG, ULONG, LPUNKNOWN* lppUnk) {
  if (lppUnk) *lppUnk = nullptr;
  return MAPI_E_NO_SUPPORT;
}

HRESULT MsgStore::OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, const IID*, ULONG, ULONG* lpulObjType,
                            LPUNKNOWN* lppUnk) {
  if (!lppUnk) return MAPI_E_INVALID_PARAMETER;
  *lppUnk = nullptr;
  // Only the five-byte identifier made by MakeEntryId("F") is accepted.
  if (EntryIdPayload(cbEntryID, lpEntryID) != "F") return MAPI_E_INVALID_ENTRYID;
  if (lpulObjType) *lpulObjType = MAPI_FOLDER;
  *lppUnk = static_cast<IMAPIFolder*>(new Folder(mailbox_));
  return S_OK;
}

HRESULT MsgStore::GetReceiveFolder(LPWSTR, ULONG, ULONG* lpcbEntryID, LPENTRYID* lppEntryID,
                                   LPWSTR* lppszExplicitClass) {
  if (!lpcbEntryID || !lppEntryID) return MAPI_E_INVALID_PARAMETER;
  if (lppszExplicitClass) *lppszExplicitClass = nullptr;
  std::vector<BYTE> id = MakeEntryId("F");
  // The caller frees this five-byte identifier with MAPIFreeBuffer.
  void* block = AllocateBuffer(id.size());
  if (!block) return MAPI_E_NOT_ENOUGH_MEMORY;
  std::memcpy(block, id.data(), id.size());
  *lpcbEntryID = static_cast<ULONG>(id.size());
  *lppEntryID = static_cast<LPENTRYID>(block);
  return S_OK;
}

// Session.

HRESULT Session::GetMsgStoresTable(ULONG, LPMAPITABLE* lppTable) {
  if (!lppTable) return MAPI_E_INVALID_PARAMETER;
  *lppTable = nullptr;
  // After Logoff, new tables and stores are refused; objects already handed out keep working.
  if (logged_off_) return MAPI_E_CALL_FAILED;
  std::vector<std::vector<Property>> rows;
  // Store identifiers are 'S' plus the index in stores_, which OpenMsgStore parses back.
  for (size_t i = 0; i < stores_.size(); ++i)
    rows.push_back({{PR_ENTRYID, MakeEntryId(NumberedPayload('S', i))}, {PR_DISPLAY_NAME_W, stores_[i].name}});
  *lppTable = new RowTable(std::move(rows));
  return S_OK;
}

HRESULT Session::OpenMsgStore(ULONG_PTR, ULONG cbEntryID, LPENTRYID lpEntryID, const IID*, ULONG ulFlags,
                              LPMDB* lppMDB) {
  if (!lppMDB) return MAPI_E_INVALID_PARAMETER;
  *lppMDB = nullptr;
  if (logged_off_) return MAPI_E_CALL_FAILED;
  if (ulFlags & MDB_WRITE) return MAPI_E_NO_ACCESS;  // stores are read only
  std::optional<size_t> index = PayloadNumber(EntryIdPayload(cbEntryID, lpEntryID), 'S');
  if (!index || *index >= stores_.size()) return MAPI_E_INVALID_ENTRYID;
  *lppMDB = new MsgStore(stores_[*index]);
  return S_OK;
}

HRESULT Session::Logoff(ULONG_PTR, ULONG, ULONG) {
  // Only sets the flag; the session still has to be released.
  logged_off_ = true;
  return S_OK;
}

}  // namespace ce::mapi
