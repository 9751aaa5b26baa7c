/*
 * Implements IMultiLanguage on top of the code-page catalog and the conversion layer. Each
 * conversion reads the caller's source with SourceText, decodes and/or encodes it with
 * DecodeToUnicode and EncodeFromUnicode, and hands the whole result back through Deliver. Each
 * call therefore converts everything or nothing. Catalog queries go to FindDescription and
 * FindDescriptionByCharset. The RFC 1766 methods and CreateConvertCharset return E_NOTIMPL. The
 * object is reference counted and deletes itself on the last Release.
 */
#include "mlang/multi_language.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "mlang/code_page_catalog.h"
#include "mlang/code_page_enumerator.h"
#include "mlang/unicode_conversion.h"

namespace ce::mlang {

namespace {

// A size equal to the largest UINT, or no size pointer at all, means the source runs up to its
// terminating zero.
constexpr UINT kUpToZero = static_cast<UINT>(-1);
// A source larger than this is refused rather than converted in one piece.
constexpr size_t kMaxSourceUnits = 64 * 1024 * 1024;

// The source as the caller gave it: a counted piece, or everything up to the zero.
template <class Unit>
bool SourceText(const Unit* source, const UINT* size, std::basic_string_view<Unit>* text) {
  if (!source) return false;
  // Counting stops after kMaxSourceUnits units without finding a zero, so an overlong terminated
  // source is refused like an oversized count.
  if (!size || *size == kUpToZero) {
    size_t length = 0;
    while (source[length] != 0) {
      if (++length > kMaxSourceUnits) return false;
    }
    *text = {source, length};
    return true;
  }
  // A counted source may contain zeros; they are converted like any other unit.
  if (*size > kMaxSourceUnits) return false;
  *text = {source, *size};
  return true;
}

// Hands the result to the caller: only its size when there is no destination, nothing at all
// when it does not fit.
template <class Unit>
HRESULT Deliver(std::basic_string_view<Unit> result, size_t source_read, UINT* source_size,
                Unit* destination, UINT* destination_size) {
  // With a destination, *destination_size is its capacity. A 12-unit result with room for 10
  // writes nothing, sets both sizes to 0 and returns E_FAIL.
  if (destination && result.size() > *destination_size) {
    *destination_size = 0;
    if (source_size) *source_size = 0;
    return E_FAIL;
  }
  // Without a destination only the needed size goes back, so a caller can size a buffer and call
  // again.
  if (destination) std::copy(result.begin(), result.end(), destination);
  *destination_size = static_cast<UINT>(result.size());
  // Reports the whole source as read, because the result is never split.
  if (source_size) *source_size = static_cast<UINT>(source_read);
  return S_OK;
}

// A page the service cannot convert: S_FALSE with nothing written.
HRESULT NotConverted(UINT* source_size, UINT* destination_size) {
  *destination_size = 0;
  if (source_size) *source_size = 0;
  return S_FALSE;
}

}  // namespace

MultiLanguage* MultiLanguage::Create() { return new (std::nothrow) MultiLanguage; }

HRESULT MultiLanguage::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMultiLanguage)) {
    *ppvObject = static_cast<IMultiLanguage*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG MultiLanguage::AddRef() { return references_.Add(); }

ULONG MultiLanguage::Release() {
  ULONG left = references_.Drop();
  if (left == 0) delete this;
  return left;
}

HRESULT MultiLanguage::GetNumberOfCodePageInfo(UINT* pcCodePage) {
  if (!pcCodePage) return E_INVALIDARG;
  *pcCodePage = static_cast<UINT>(DescribedCodePages().size());
  return S_OK;
}

HRESULT MultiLanguage::GetCodePageInfo(UINT uiCodePage, PMIMECPINFO pCodePageInfo) {
  if (!pCodePageInfo) return E_INVALIDARG;
  const CodePageDescription* page = FindDescription(uiCodePage);
  if (!page) return E_FAIL;
  *pCodePageInfo = MakeCodePageInfo(*page);
  return S_OK;
}

HRESULT MultiLanguage::GetFamilyCodePage(UINT uiCodePage, UINT* puiFamilyCodePage) {
  if (!puiFamilyCodePage) return E_INVALIDARG;
  const CodePageDescription* page = FindDescription(uiCodePage);
  if (!page) return E_FAIL;
  *puiFamilyCodePage = page->family_code_page;
  return S_OK;
}

HRESULT MultiLanguage::EnumCodePages(DWORD grfFlags, IEnumCodePage** ppEnumCodePage) {
  if (!ppEnumCodePage) return E_INVALIDARG;
  *ppEnumCodePage = CodePageEnumerator::Create(grfFlags);
  return *ppEnumCodePage ? S_OK : E_OUTOFMEMORY;
}

HRESULT MultiLanguage::GetCharsetInfo(BSTR Charset, PMIMECSETINFO pCharsetInfo) {
  if (!Charset || !pCharsetInfo) return E_INVALIDARG;
  std::u16string_view name(Charset);
  // Names that would not fit in wszCharset together with a zero are refused before the lookup, so
  // the copy below always leaves a terminator from the zeroed record.
  if (name.size() >= MAX_MIMECSET_NAME) return E_FAIL;
  const CodePageDescription* page = FindDescriptionByCharset(name);
  if (!page) return E_FAIL;
  *pCharsetInfo = {};
  // The family page goes into uiCodePage and the page itself into uiInternetEncoding:
  // "iso-2022-jp" gives 932 and 50220.
  pCharsetInfo->uiCodePage = page->family_code_page;
  pCharsetInfo->uiInternetEncoding = page->code_page;
  // The caller's spelling is copied back, not the table's.
  std::copy(name.begin(), name.end(), pCharsetInfo->wszCharset);
  return S_OK;
}

HRESULT MultiLanguage::IsConvertible(DWORD dwSrcEncoding, DWORD dwDstEncoding) {
  // Returns S_FALSE rather than an error when either page cannot be converted.
  return ConvertsCodePage(dwSrcEncoding) && ConvertsCodePage(dwDstEncoding) ? S_OK : S_FALSE;
}

HRESULT MultiLanguage::ConvertString(DWORD* pdwMode, DWORD dwSrcEncoding, DWORD dwDstEncoding,
                                     BYTE* pSrcStr, UINT* pcSrcSize, BYTE* pDstStr,
                                     UINT* pcDstSize) {
  std::string_view source;
  if (!pcDstSize || !SourceText(reinterpret_cast<const char*>(pSrcStr), pcSrcSize, &source))
    return E_INVALIDARG;
  if (pdwMode) *pdwMode = 0;
  Result<std::u16string> text = DecodeToUnicode(dwSrcEncoding, source);
  // A failed decode gives S_FALSE with both sizes zeroed, before the destination page is even
  // tried.
  if (!text) return NotConverted(pcSrcSize, pcDstSize);
  // A byte-to-byte conversion always passes through UTF-16: decode from the source page, then
  // encode into the destination page.
  Result<std::string> bytes = EncodeFromUnicode(dwDstEncoding, *text);
  if (!bytes) return NotConverted(pcSrcSize, pcDstSize);
  return Deliver(std::string_view(*bytes), source.size(), pcSrcSize,
                 reinterpret_cast<char*>(pDstStr), pcDstSize);
}

HRESULT MultiLanguage::ConvertStringToUnicode(DWORD* pdwMode, DWORD dwEncoding, CHAR* pSrcStr,
                                              UINT* pcSrcSize, WCHAR* pDstStr,
                                              UINT* pcDstSize) {
  std::string_view source;
  if (!pcDstSize || !SourceText<char>(pSrcStr, pcSrcSize, &source)) return E_INVALIDARG;
  if (pdwMode) *pdwMode = 0;
  Result<std::u16string> text = DecodeToUnicode(dwEncoding, source);
  if (!text) return NotConverted(pcSrcSize, pcDstSize);
  // Both sizes count WCHAR units here. In ConvertStringFromUnicode the source counts WCHARs and
  // the destination counts bytes.
  return Deliver(std::u16string_view(*text), source.size(), pcSrcSize, pDstStr, pcDstSize);
}

HRESULT MultiLanguage::ConvertStringFromUnicode(DWORD* pdwMode, DWORD dwEncoding,
                                                WCHAR* pSrcStr, UINT* pcSrcSize, CHAR* pDstStr,
                                                UINT* pcDstSize) {
  std::u16string_view source;
  if (!pcDstSize || !SourceText<char16_t>(pSrcStr, pcSrcSize, &source)) return E_INVALIDARG;
  // Whole strings are converted and ended, so no shift state is left between calls.
  if (pdwMode) *pdwMode = 0;
  Result<std::string> bytes = EncodeFromUnicode(dwEncoding, source);
  if (!bytes) return NotConverted(pcSrcSize, pcDstSize);
  return Deliver(std::string_view(*bytes), source.size(), pcSrcSize, pDstStr, pcDstSize);
}

// Has nothing to clear and always succeeds.
HRESULT MultiLanguage::ConvertStringReset() { return S_OK; }

HRESULT MultiLanguage::GetRfc1766FromLcid(LCID, BSTR*) { return E_NOTIMPL; }
HRESULT MultiLanguage::GetLcidFromRfc1766(LCID*, BSTR) { return E_NOTIMPL; }
// The out pointer is cleared when one is given, so a caller sees nullptr together with E_NOTIMPL.
HRESULT MultiLanguage::EnumRfc1766(IEnumRfc1766** ppEnumRfc1766) {
  if (ppEnumRfc1766) *ppEnumRfc1766 = nullptr;
  return E_NOTIMPL;
}
HRESULT MultiLanguage::GetRfc1766Info(LCID, PRFC1766INFO) { return E_NOTIMPL; }
HRESULT MultiLanguage::CreateConvertCharset(UINT, UINT, DWORD,
                                            IMLangConvertCharset** ppMLangConvertCharset) {
  if (ppMLangConvertCharset) *ppMLangConvertCharset = nullptr;
  return E_NOTIMPL;
}

}  // namespace ce::mlang
