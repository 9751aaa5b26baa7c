// The service object behind CLSID_CMultiLanguage.
#pragma once

#include "ce/mlang.h"
#include "mlang/ref_counted.h"

namespace ce::mlang {

// MultiLanguage implements IMultiLanguage alone, with no separate IUnknown part. The tests
// therefore expect QueryInterface for IUnknown to return this same pointer. They expect any other
// interface, such as IClassFactory, to give E_NOINTERFACE with the out-pointer cleared.
class MultiLanguage final : public IMultiLanguage {
 public:
  // One reference, the caller's; null when memory is short.
  static MultiLanguage* Create();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  // Both return the count left in references_ after the change. Per ref_counted.h the object
  // deletes itself when Release reaches 0, so the pointer must not be used after that call.
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetNumberOfCodePageInfo(UINT* pcCodePage) override;
  HRESULT STDMETHODCALLTYPE GetCodePageInfo(UINT uiCodePage, PMIMECPINFO pCodePageInfo) override;
  HRESULT STDMETHODCALLTYPE GetFamilyCodePage(UINT uiCodePage, UINT* puiFamilyCodePage) override;
  HRESULT STDMETHODCALLTYPE EnumCodePages(DWORD grfFlags, IEnumCodePage** ppEnumCodePage) override;
  HRESULT STDMETHODCALLTYPE GetCharsetInfo(BSTR Charset, PMIMECSETINFO pCharsetInfo) override;
  // Gives S_OK when text can go from the source encoding to the destination, and S_FALSE
  // otherwise. The tests expect S_FALSE when either side is an unknown page such as 54321, or the
  // destination is page 0.
  HRESULT STDMETHODCALLTYPE IsConvertible(DWORD dwSrcEncoding, DWORD dwDstEncoding) override;
  HRESULT STDMETHODCALLTYPE ConvertString(DWORD* pdwMode, DWORD dwSrcEncoding,
                                          DWORD dwDstEncoding, BYTE* pSrcStr, UINT* pcSrcSize,
                                          BYTE* pDstStr, UINT* pcDstSize) override;
  HRESULT STDMETHODCALLTYPE ConvertStringToUnicode(DWORD* pdwMode, DWORD dwEncoding,
                                                   CHAR* pSrcStr, UINT* pcSrcSize,
                                                   WCHAR* pDstStr, UINT* pcDstSize) override;
  HRESULT STDMETHODCALLTYPE ConvertStringFromUnicode(DWORD* pdwMode, DWORD dwEncoding,
                                                     WCHAR* pSrcStr, UINT* pcSrcSize,
                                                     CHAR* pDstStr, UINT* pcDstSize) override;
  HRESULT STDMETHODCALLTYPE ConvertStringReset() override;
  HRESULT STDMETHODCALLTYPE GetRfc1766FromLcid(LCID Locale, BSTR* pbstrRfc1766) override;
  HRESULT STDMETHODCALLTYPE GetLcidFromRfc1766(LCID* pLocale, BSTR bstrRfc1766) override;
  HRESULT STDMETHODCALLTYPE EnumRfc1766(IEnumRfc1766** ppEnumRfc1766) override;
  HRESULT STDMETHODCALLTYPE GetRfc1766Info(LCID Locale, PRFC1766INFO pRfc1766Info) override;
  HRESULT STDMETHODCALLTYPE CreateConvertCharset(
      UINT uiSrcCodePage, UINT uiDstCodePage, DWORD dwProperty,
      IMLangConvertCharset** ppMLangConvertCharset) override;

 private:
  // Both are private, so an instance comes only from Create and ends only through the last
  // Release, never through delete or as a local.
  MultiLanguage() = default;
  ~MultiLanguage() = default;

  // RefCount starts at 1, the caller's reference from Create, so one Release without an AddRef
  // destroys the object.
  RefCount references_;
};

}  // namespace ce::mlang
