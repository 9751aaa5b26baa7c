// IEnumCodePage over a snapshot of the service's code-page records.
#pragma once

#include <vector>

#include "ce/mlang.h"
#include "mlang/ref_counted.h"

namespace ce::mlang {

class CodePageEnumerator final : public IEnumCodePage {
 public:
  // Pages whose flags include every flag of `required` (0: all pages).
  static CodePageEnumerator* Create(DWORD required);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Clone(IEnumCodePage** ppEnum) override;
  HRESULT STDMETHODCALLTYPE Next(ULONG celt, PMIMECPINFO rgelt, ULONG* pceltFetched) override;
  HRESULT STDMETHODCALLTYPE Reset() override;
  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;

 private:
  CodePageEnumerator(std::vector<MIMECPINFO> pages, size_t position)
      : pages_(std::move(pages)), position_(position) {}
  ~CodePageEnumerator() = default;

  RefCount references_;
  std::vector<MIMECPINFO> pages_;
  size_t position_;
};

}  // namespace ce::mlang
