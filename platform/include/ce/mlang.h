// The multi-language service ("mlang.dll"): what the handheld knows about code pages
// (descriptions, character-set names, which pages convert) and conversions between them and
// Unicode. Created with CoCreateInstance(CLSID_CMultiLanguage, ..., IID_IMultiLanguage, ...).
#pragma once

#include "ce/objbase.h"

typedef WCHAR* BSTR;

#define MAX_MIMECP_NAME 64
#define MAX_MIMECSET_NAME 50
#define MAX_MIMEFACE_NAME 32
#define MAX_RFC1766_NAME 6
#define MAX_LOCALE_NAME 32

// What a code page is good for (MIMECPINFO.dwFlags, the filter of EnumCodePages).
#define MIMECONTF_MAILNEWS 0x00000001
#define MIMECONTF_BROWSER 0x00000002
#define MIMECONTF_MINIMAL 0x00000004
#define MIMECONTF_IMPORT 0x00000008
#define MIMECONTF_SAVABLE_MAILNEWS 0x00000100
#define MIMECONTF_SAVABLE_BROWSER 0x00000200
#define MIMECONTF_EXPORT 0x00000400
#define MIMECONTF_PRIVCONVERTER 0x00010000
#define MIMECONTF_VALID 0x00020000
#define MIMECONTF_VALID_NLS 0x00040000
#define MIMECONTF_MIME_IE4 0x10000000
#define MIMECONTF_MIME_LATEST 0x20000000
#define MIMECONTF_MIME_REGISTRY 0x40000000

// A code page as the service describes it: 572 bytes.
typedef struct tagMIMECPINFO {
  DWORD dwFlags;
  UINT uiCodePage;
  UINT uiFamilyCodePage;
  WCHAR wszDescription[MAX_MIMECP_NAME];
  WCHAR wszWebCharset[MAX_MIMECSET_NAME];
  WCHAR wszHeaderCharset[MAX_MIMECSET_NAME];
  WCHAR wszBodyCharset[MAX_MIMECSET_NAME];
  WCHAR wszFixedWidthFont[MAX_MIMEFACE_NAME];
  WCHAR wszProportionalFont[MAX_MIMEFACE_NAME];
  BYTE bGDICharset;
} MIMECPINFO, *PMIMECPINFO;
static_assert(sizeof(MIMECPINFO) == 572);

typedef struct tagMIMECSETINFO {
  UINT uiCodePage;
  UINT uiInternetEncoding;
  WCHAR wszCharset[MAX_MIMECSET_NAME];
} MIMECSETINFO, *PMIMECSETINFO;

typedef struct tagRFC1766INFO {
  LCID lcid;
  WCHAR wszRfc1766[MAX_RFC1766_NAME];
  WCHAR wszLocaleName[MAX_LOCALE_NAME];
} RFC1766INFO, *PRFC1766INFO;

struct IEnumRfc1766;         // not offered here
struct IMLangConvertCharset;  // not offered here

// The code pages of one EnumCodePages call, in the service's order.
struct IEnumCodePage : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Clone(IEnumCodePage** ppEnum) = 0;
  // S_OK when celt records were fetched, S_FALSE when fewer were left.
  virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, PMIMECPINFO rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
  virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
};

struct IMultiLanguage : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetNumberOfCodePageInfo(UINT* pcCodePage) = 0;
  // E_FAIL for a page the service does not describe.
  virtual HRESULT STDMETHODCALLTYPE GetCodePageInfo(UINT uiCodePage,
                                                    PMIMECPINFO pCodePageInfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetFamilyCodePage(UINT uiCodePage,
                                                      UINT* puiFamilyCodePage) = 0;
  // grfFlags: the MIMECONTF_ flags every listed page has (0: all pages).
  virtual HRESULT STDMETHODCALLTYPE EnumCodePages(DWORD grfFlags,
                                                  IEnumCodePage** ppEnumCodePage) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetCharsetInfo(BSTR Charset,
                                                   PMIMECSETINFO pCharsetInfo) = 0;
  // S_OK when text converts from one page into the other, S_FALSE when not.
  virtual HRESULT STDMETHODCALLTYPE IsConvertible(DWORD dwSrcEncoding, DWORD dwDstEncoding) = 0;
  // The conversions take the source size in bytes (ConvertString, ConvertStringToUnicode)
  // or characters (ConvertStringFromUnicode); a null size or -1 means "up to the zero", which
  // is not converted. On return the sizes hold what was read and written. A null destination
  // asks only for the size needed. Results: S_OK; S_FALSE when the service cannot convert
  // the page (nothing written); E_FAIL when the destination is too small (nothing written);
  // E_INVALIDARG for missing pointers. Characters the page lacks become their best fit
  // where the service knows one, else the page's default character.
  virtual HRESULT STDMETHODCALLTYPE ConvertString(DWORD* pdwMode, DWORD dwSrcEncoding,
                                                  DWORD dwDstEncoding, BYTE* pSrcStr,
                                                  UINT* pcSrcSize, BYTE* pDstStr,
                                                  UINT* pcDstSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE ConvertStringToUnicode(DWORD* pdwMode, DWORD dwEncoding,
                                                           CHAR* pSrcStr, UINT* pcSrcSize,
                                                           WCHAR* pDstStr, UINT* pcDstSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE ConvertStringFromUnicode(DWORD* pdwMode, DWORD dwEncoding,
                                                             WCHAR* pSrcStr, UINT* pcSrcSize,
                                                             CHAR* pDstStr, UINT* pcDstSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE ConvertStringReset() = 0;
  // Locale names are not offered: E_NOTIMPL.
  virtual HRESULT STDMETHODCALLTYPE GetRfc1766FromLcid(LCID Locale, BSTR* pbstrRfc1766) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetLcidFromRfc1766(LCID* pLocale, BSTR bstrRfc1766) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumRfc1766(IEnumRfc1766** ppEnumRfc1766) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetRfc1766Info(LCID Locale, PRFC1766INFO pRfc1766Info) = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateConvertCharset(
      UINT uiSrcCodePage, UINT uiDstCodePage, DWORD dwProperty,
      IMLangConvertCharset** ppMLangConvertCharset) = 0;
};

extern "C" {

extern const CLSID CLSID_CMultiLanguage;  // {275C23E2-3747-11D0-9FEA-00AA003F8646}
extern const IID IID_IMultiLanguage;      // {275C23E1-3747-11D0-9FEA-00AA003F8646}
extern const IID IID_IEnumCodePage;       // {275C23E3-3747-11D0-9FEA-00AA003F8646}

}  // extern "C"
