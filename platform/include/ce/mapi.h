// The part of the messaging interface (MAPI, "cemapi.dll") the system uses: logging on to a
// session, walking its message-store table, opening a store, its receive folder, the
// folder's contents table and a message, reading property values and opening the body as a
// stream. Objects are reference counted like COM objects; property blocks and row sets are
// freed with MAPIFreeBuffer and FreeProws. Methods are declared in their documented order;
// only those the system calls are there.
//
// The library is loaded at run time and its five entry points are looked up by name (the
// *Function types below). On this platform each message store is a mailbox of the device:
// see platform/cemapi/message_stores.h.
#pragma once

#include "ce/objidl.h"

typedef ULONG FLAGS;

typedef struct {
  ULONG ulVersion;
  ULONG ulFlags;
} MAPIINIT_0, *LPMAPIINIT_0;

typedef struct {
  BYTE abFlags[4];
  BYTE ab[1];
} ENTRYID, *LPENTRYID;

typedef struct _SBinary {
  ULONG cb;
  LPBYTE lpb;
} SBinary;

typedef union _PV {
  short i;
  LONG l;
  ULONG ul;
  LPSTR lpszA;
  LPWSTR lpszW;
  SBinary bin;
  LONG err;
  long long li;
} PV;

typedef struct _SPropValue {
  ULONG ulPropTag;
  ULONG dwAlignPad;
  PV Value;
} SPropValue, *LPSPropValue;

typedef struct _SPropTagArray {
  ULONG cValues;
  ULONG aulPropTag[1];
} SPropTagArray, *LPSPropTagArray;

typedef struct _SRow {
  ULONG ulAdrEntryPad;
  ULONG cValues;
  LPSPropValue lpProps;
} SRow, *LPSRow;

typedef struct _SRowSet {
  ULONG cRows;
  SRow aRow[1];
} SRowSet, *LPSRowSet;

// Property types (the low 16 bits of a tag) and the tags the system reads.
#define PT_LONG 0x0003
#define PT_ERROR 0x000A
#define PT_UNICODE 0x001F
#define PT_BINARY 0x0102
#define PROP_TYPE(tag) ((ULONG)(tag) & 0xFFFF)
#define PROP_ID(tag) ((ULONG)(tag) >> 16)
#define PROP_TAG(type, id) ((((ULONG)(id)) << 16) | ((ULONG)(type)))
#define CHANGE_PROP_TYPE(tag, type) (((ULONG)0xFFFF0000 & (tag)) | (type))

#define PR_ENTRYID PROP_TAG(PT_BINARY, 0x0FFF)
#define PR_DISPLAY_NAME_W PROP_TAG(PT_UNICODE, 0x3001)
#define PR_SENDER_NAME_W PROP_TAG(PT_UNICODE, 0x0C1A)
#define PR_SUBJECT_W PROP_TAG(PT_UNICODE, 0x0037)
#define PR_BODY_W PROP_TAG(PT_UNICODE, 0x1000)

// Flags.
#define MAPI_UNICODE 0x80000000
#define MAPI_BEST_ACCESS 0x00000010
#define MAPI_DEFERRED_ERRORS 0x00000008
#define MAPI_NO_MAIL 0x00008000
#define MDB_NO_DIALOG 0x00000001
#define MDB_WRITE 0x00000004
#define MDB_NO_MAIL 0x00000080
#define MAPI_LOGON_UI 0x00000001
#define MAPI_EXTENDED 0x00000020
#define MAPI_NEW_SESSION 0x00000002
#define MAPI_EXPLICIT_PROFILE 0x00000010
#define MAPI_NO_MAIL_LOGON 0x00008000
#define LOGOFF_NO_WAIT 0x00000001
#define LOGOFF_ORDERLY 0x00000002
#define MAPI_MODIFY 0x00000001
#define MAPI_CREATE 0x00000002

// Results.
#define MAPI_E_CALL_FAILED E_FAIL
#define MAPI_E_NOT_ENOUGH_MEMORY E_OUTOFMEMORY
#define MAPI_E_INVALID_PARAMETER E_INVALIDARG
#define MAPI_E_INTERFACE_NOT_SUPPORTED E_NOINTERFACE
#define MAPI_E_NO_SUPPORT ((HRESULT)0x80040102)
#define MAPI_E_NOT_FOUND ((HRESULT)0x8004010F)
#define MAPI_E_INVALID_ENTRYID ((HRESULT)0x80040107)
#define MAPI_E_LOGON_FAILED ((HRESULT)0x80040111)
#define MAPI_E_NOT_INITIALIZED ((HRESULT)0x80040605)
#define MAPI_E_NO_ACCESS ((HRESULT)0x80070005)
#define MAPI_W_ERRORS_RETURNED ((HRESULT)0x00040380)

struct IMAPITable : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryRows(LONG lRowCount, ULONG ulFlags, LPSRowSet* lppRows) = 0;
};
typedef IMAPITable* LPMAPITABLE;

struct IMAPIProp : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetProps(LPSPropTagArray lpPropTagArray, ULONG ulFlags, ULONG* lpcValues,
                                             LPSPropValue* lppPropArray) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenProperty(ULONG ulPropTag, const IID* lpiid, ULONG ulInterfaceOptions,
                                                 ULONG ulFlags, LPUNKNOWN* lppUnk) = 0;
};

struct IMAPIContainer : IMAPIProp {
  virtual HRESULT STDMETHODCALLTYPE GetContentsTable(ULONG ulFlags, LPMAPITABLE* lppTable) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, const IID* lpInterface,
                                              ULONG ulFlags, ULONG* lpulObjType, LPUNKNOWN* lppUnk) = 0;
};

struct IMAPIFolder : IMAPIContainer {};
typedef IMAPIFolder* LPMAPIFOLDER;

struct IMessage : IMAPIProp {};
typedef IMessage* LPMESSAGE;

struct IMsgStore : IMAPIProp {
  virtual HRESULT STDMETHODCALLTYPE OpenEntry(ULONG cbEntryID, LPENTRYID lpEntryID, const IID* lpInterface,
                                              ULONG ulFlags, ULONG* lpulObjType, LPUNKNOWN* lppUnk) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetReceiveFolder(LPWSTR lpszMessageClass, ULONG ulFlags, ULONG* lpcbEntryID,
                                                     LPENTRYID* lppEntryID, LPWSTR* lppszExplicitClass) = 0;
};
typedef IMsgStore* LPMDB;

struct IMAPISession : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetMsgStoresTable(ULONG ulFlags, LPMAPITABLE* lppTable) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenMsgStore(ULONG_PTR ulUIParam, ULONG cbEntryID, LPENTRYID lpEntryID,
                                                 const IID* lpInterface, ULONG ulFlags, LPMDB* lppMDB) = 0;
  virtual HRESULT STDMETHODCALLTYPE Logoff(ULONG_PTR ulUIParam, ULONG ulFlags, ULONG ulReserved) = 0;
};
typedef IMAPISession* LPMAPISESSION;

// Object types OpenEntry reports.
#define MAPI_STORE 0x00000001
#define MAPI_FOLDER 0x00000003
#define MAPI_MESSAGE 0x00000005

// The five entry points, as looked up by name.
typedef HRESULT MAPIInitializeFunction(LPVOID lpMapiInit);
typedef void MAPIUninitializeFunction();
typedef HRESULT MAPILogonExFunction(ULONG_PTR ulUIParam, LPWSTR lpszProfileName, LPWSTR lpszPassword,
                                    FLAGS flFlags, LPMAPISESSION* lppSession);
typedef ULONG MAPIFreeBufferFunction(LPVOID lpBuffer);
typedef void FreeProwsFunction(LPSRowSet lpRows);
