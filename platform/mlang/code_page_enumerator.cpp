/*
 * Takes a snapshot of the catalog's records, filtered by the required flags, and hands them out
 * through a cursor. Clone copies both the records and the position, so a clone then moves
 * independently of its source. The reference count is kept through RefCount, and the object
 * deletes itself when Release drops the count to zero.
 */
#include "mlang/code_page_enumerator.h"

#include <algorithm>
#include <new>

#include "mlang/code_page_catalog.h"

namespace ce::mlang {

CodePageEnumerator* CodePageEnumerator::Create(DWORD required) {
  std::vector<MIMECPINFO> pages;
  for (const CodePageDescription& page : DescribedCodePages()) {
    MIMECPINFO info = MakeCodePageInfo(page);
    if ((info.dwFlags & required) == required) pages.push_back(info);
  }
  return new (std::nothrow) CodePageEnumerator(std::move(pages), 0);
}

HRESULT CodePageEnumerator::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumCodePage)) {
    *ppvObject = static_cast<IEnumCodePage*>(this);
    AddRef();
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

ULONG CodePageEnumerator::AddRef() { return references_.Add(); }

ULONG CodePageEnumerator::Release() {
  ULONG left = references_.Drop();
  if (left == 0) delete this;
  return left;
}

HRESULT CodePageEnumerator::Clone(IEnumCodePage** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = new (std::nothrow) CodePageEnumerator(pages_, position_);
  return *ppEnum ? S_OK : E_OUTOFMEMORY;
}

HRESULT CodePageEnumerator::Next(ULONG celt, PMIMECPINFO rgelt, ULONG* pceltFetched) {
  if (pceltFetched) *pceltFetched = 0;
  if (celt > 0 && !rgelt) return E_POINTER;
  // position_ never exceeds pages_.size(), so the subtraction cannot wrap. Asking for 5 records
  // with 3 left copies 3 and returns S_FALSE.
  size_t count = std::min<size_t>(celt, pages_.size() - position_);
  std::copy_n(pages_.begin() + position_, count, rgelt);
  position_ += count;
  if (pceltFetched) *pceltFetched = static_cast<ULONG>(count);
  return count == celt ? S_OK : S_FALSE;
}

HRESULT CodePageEnumerator::Reset() {
  position_ = 0;
  return S_OK;
}

HRESULT CodePageEnumerator::Skip(ULONG celt) {
  // Clamped the same way as Next: skipping past the end stops at the end and reports S_FALSE.
  size_t count = std::min<size_t>(celt, pages_.size() - position_);
  position_ += count;
  return count == celt ? S_OK : S_FALSE;
}

}  // namespace ce::mlang
