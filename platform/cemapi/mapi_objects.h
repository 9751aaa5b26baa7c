// The messaging library's objects: the session with its store table, a store, its receive
// folder with the contents table, a message and its body stream. Each is reference counted
// and deletes itself at the last Release; the tests count the living ones to prove that
// every reference was given back.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "cemapi/mail_message.h"
#include "cemapi/mapi_memory.h"
#include "cemapi/message_stores.h"
#include "ce/mapi.h"

namespace ce::mapi {

// Objects of the library alive in this process.
int LiveObjects();

namespace detail {
// Raised by every Counted constructor and lowered by its destructor; LiveObjects reads it.
std::atomic<int>& LiveCounter();
// IID_IUnknown, kept here so that the library needs nothing of COM's own module.
inline constexpr IID kUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
}

// Adds IUnknown's methods and reference counting to any interface, and counts the object as live
// from construction to destruction.
template <class Interface>
class Counted : public Interface {
 public:
  Counted() { ++detail::LiveCounter(); }
  virtual ~Counted() { --detail::LiveCounter(); }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  // Succeeds for IUnknown and for whatever Supports accepts, and the caller must Release the
  // reference added here. Both cases hand back the same Interface pointer.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, detail::kUnknown) && !Supports(riid)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // Deletes the object when the count reaches zero; the virtual destructor runs the derived
  // class's destructor and lowers the live count. The value returned was read before any deletion.
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // By default nothing beyond IUnknown is accepted; BodyStream overrides this to accept
  // IID_IStream.
  virtual bool Supports(REFIID) const { return false; }

 private:
  // Starts at one, the reference of whoever called new, so a fresh object is handed out without an
  // AddRef.
  std::atomic<ULONG> references_{1};
};

// A table of rows made beforehand; QueryRows hands them out from the current row on.
class RowTable final : public Counted<IMAPITable> {
 public:
  explicit RowTable(std::vector<std::vector<Property>> rows) : rows_(std::move(rows)) {}
  HRESULT STDMETHODCALLTYPE QueryRows(LONG lRowCount, ULONG ulFlags, LPSRowSet* lppRows) override;

 private:
  std::vector<std::vector<Property>> rows_;
  // The row QueryRows gives next; it only ever grows.
  size_t next_ = 0;
};

// A message's body as a read-only stream over its bytes.
class BodyStream final : public Counted<IStream> {
 public:
  explicit BodyStream(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                   ULARGE_INTEGER* pcbWritten) override;
  HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) override;
  HRESULT STDMETHODCALLTYPE Revert() override;
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) override;

 protected:
  bool Supports(REFIID riid) const override;

 private:
  std::vector<BYTE> bytes_;
  // Can exceed bytes_.size() after a Seek; Read then copies nothing.
  size_t position_ = 0;
};

using MessageList = std::shared_ptr<const std::vector<MailMessage>>;

// One message of a shared list, named by its index; Folder::OpenEntry checks the index before
// building one.
class Message final : public Counted<IMessage> {
 public:
  Message(MessageList messages, size_t index) : messages_(std::move(messages)), index_(index) {}
  HRESULT STDMETHODCALLTYPE GetProps(LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues,
                                     LPSPropValue* lppPropArray) override;
  HRESULT STDMETHODCALLTYPE OpenProperty(ULONG ulPropTag, const IID* lpiid, ULONG ulInterfaceOptions, ULONG ulFlags,
                                         LPUNKNOWN* lppUnk) override;

 private:
  std::vector<Property> Properties() const;
  // Shared with the folder and its other messages, so the list lives as long as any of them.
  MessageList messages_;
  size_t index_;
};

// The receive folder: the store's inbox, its messages read when it is opened.
class Folder final : public Counted<IMAPIFolder> {
 public:
  explicit Folder(const Mailbox& mailbox);
  HRESULT STDMETHODCALLTYPE GetProps(LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues,
                                     LPSPropValue* lppPropArray) override;
  HRESULT STDMETHODCALLTYPE OpenProperty(ULONG ulPropTag, const IID* lpiid, ULONG ulInterfaceOptions, ULONG ulFlags,
                                         LPUNKNOWN* lppUnk) override;
  HRESULT STDMETHODCALLTYPE GetContentsTable(ULONG ulFlags, LPMAPITABLE* lppTable) override;
  HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, const IID* lpInterface, ULONG ulFlags,
                                      ULONG* lpulObjType, LPUNKNOWN* lppUnk) override;

 private:
  // Read once, in the constructor, and shared with every Message opened from this folder.
  MessageList messages_;
};

// One mailbox, held as its own copy; it opens a Folder over that mailbox.
class MsgStore final : public Counted<IMsgStore> {
 public:
  explicit MsgStore(Mailbox mailbox) : mailbox_(std::move(mailbox)) {}
  HRESULT STDMETHODCALLTYPE GetProps(LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues,
                                     LPSPropValue* lppPropArray) override;
  HRESULT STDMETHODCALLTYPE OpenProperty(ULONG ulPropTag, const IID* lpiid, ULONG ulInterfaceOptions, ULONG ulFlags,
                                         LPUNKNOWN* lppUnk) override;
  HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, const IID* lpInterface, ULONG ulFlags,
                                      ULONG* lpulObjType, LPUNKNOWN* lppUnk) override;
  HRESULT STDMETHODCALLTYPE GetReceiveFolder(LPWSTR lpszMessageClass, ULONG ulFlags, ULONG* lpcbEntryID,
                                             LPENTRYID* lppEntryID, LPWSTR* lppszExplicitClass) override;

 private:
  Mailbox mailbox_;
};

// Holds the mailboxes as they were at logon; their order gives the indices in store identifiers.
class Session final : public Counted<IMAPISession> {
 public:
  explicit Session(std::vector<Mailbox> stores) : stores_(std::move(stores)) {}
  HRESULT STDMETHODCALLTYPE GetMsgStoresTable(ULONG ulFlags, LPMAPITABLE* lppTable) override;
  HRESULT STDMETHODCALLTYPE OpenMsgStore(ULONG_PTR ulUIParam, ULONG cbEntryID, LPENTRYID lpEntryID,
                                         const IID* lpInterface, ULONG ulFlags, LPMDB* lppMDB) override;
  HRESULT STDMETHODCALLTYPE Logoff(ULONG_PTR ulUIParam, ULONG ulFlags, ULONG ulReserved) override;

 private:
  std::vector<Mailbox> stores_;
  // Set by Logoff and never cleared.
  bool logged_off_ = false;
};

// The receive folder's display name.
inline constexpr char16_t kInboxName[] = u"Inbox";

}  // namespace ce::mapi
