/*
 * Builds the entries of the translation code-page list. MakeCodePageItems fills an ItemList from
 * up to three sources in turn: the system's enumerated pages, then the service's valid pages, then
 * the tabled pages. The later two sources skip any page the list already holds. Each addition
 * parses decimal text, drops 0, and names the page from the service's description, else the names
 * table, else its own digits. SystemCodePages gathers EnumSystemCodePagesW's callback strings
 * through a thread-local pointer that is set only during the call.
 */
#include "app/textmode/code_page_list.h"

#include <algorithm>
#include <memory>

#include "app/textmode/code_page_names.h"
#include "ce/codepages.h"
#include "ce/text.h"

namespace vostrel {
namespace {

// More than the service can describe; a bound for the records asked of it.
constexpr UINT kMostServicePages = 4096;

// The page of a decimal text; 0 for anything else (the caller skips it).
UINT ParseCodePage(std::u16string_view text) {
  // More than ten digits cannot fit in 32 bits, so this bound also keeps the 64-bit accumulator
  // from overflowing.
  if (text.empty() || text.size() > 10) return 0;
  unsigned long long value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + static_cast<unsigned>(c - u'0');
  }
  // A ten-digit value above 0xFFFFFFFF, such as 4294967296, becomes 0 so the caller skips it
  // instead of getting a truncated page.
  return value <= 0xFFFFFFFFull ? static_cast<UINT>(value) : 0;
}

std::u16string Decimal(UINT value) {
  std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string ItemText(std::u16string_view name, UINT code_page) {
  // Zero-filled and written with a count of 159, so a name too long for the buffer is cut while
  // the last slot stays a terminator.
  WCHAR text[160] = {};
  // The view need not be terminated, so a copy supplies the zero that %s needs; for example, a
  // name with page 1252 gives "<name> / 1252".
  const std::u16string terminated(name);
  _snwprintf(text, 159, u"%s / %d", terminated.c_str(), static_cast<int>(code_page));
  return text;
}

class ItemList {
 public:
  explicit ItemList(IMultiLanguage* service) : service_(service) {}

  // A page given as decimal text; 0 (or no number) adds nothing.
  void Add(std::u16string_view decimal) {
    const UINT code_page = ParseCodePage(decimal);
    // Non-numeric, empty or out-of-range text parses to 0 and is dropped here.
    if (code_page == 0) return;
    // Add does not check for duplicates; callers that must avoid them ask Holds first.
    items_.push_back({code_page, ItemText(NameOf(code_page, decimal), code_page)});
  }
  bool Holds(UINT code_page) const {
    // This is a linear scan over the items added so far.
    return std::ranges::any_of(items_, [code_page](const CodePageItem& item) { return item.code_page == code_page; });
  }
  std::vector<CodePageItem> Take() { return std::move(items_); }

 private:
  std::u16string NameOf(UINT code_page, std::u16string_view decimal) const {
    if (service_) {
      MIMECPINFO info{};
      if (SUCCEEDED(service_->GetCodePageInfo(code_page, &info))) {
        // Forces a terminator in case the service filled the whole description field.
        info.wszDescription[MAX_MIMECP_NAME - 1] = 0;
        return info.wszDescription;
      }
    }
    if (std::u16string_view name = FindCodePageName(code_page); !name.empty()) return std::u16string(name);
    return std::u16string(decimal);
  }

  IMultiLanguage* service_;
  std::vector<CodePageItem> items_;
};

// The service's valid pages, as many records as it says it has.
std::vector<UINT> ServicePages(IMultiLanguage& service) {
  std::vector<UINT> pages;
  IEnumCodePage* pages_enum = nullptr;
  // Without an enumerator there is nothing to release, so the result is simply empty.
  if (FAILED(service.EnumCodePages(MIMECONTF_VALID, &pages_enum)) || !pages_enum) return pages;
  UINT count = 0;
  if (SUCCEEDED(service.GetNumberOfCodePageInfo(&count)) && count > 0) {
    // The service's reported count is capped so that the record buffer stays bounded.
    count = std::min(count, kMostServicePages);
    auto records = std::make_unique<MIMECPINFO[]>(count);
    ULONG fetched = 0;
    if (SUCCEEDED(pages_enum->Next(count, records.get(), &fetched))) {
      // The fetched count is clamped to the buffer size, so even a larger reported count cannot
      // read past the records.
      fetched = std::min<ULONG>(fetched, count);
      for (ULONG i = 0; i < fetched; ++i) pages.push_back(records[i].uiCodePage);
    }
  }
  // Reached on every path once the enumerator exists, so it is always released.
  pages_enum->Release();
  return pages;
}

// EnumSystemCodePagesW's callback takes no context argument, so the target vector travels through
// this pointer; thread_local keeps enumerations on different threads apart.
thread_local std::vector<std::u16string>* t_enumerated = nullptr;

BOOL CALLBACK CollectCodePage(LPWSTR code_page) {
  // Entries arriving while the pointer is null are ignored, as are null strings.
  if (t_enumerated && code_page) t_enumerated->emplace_back(code_page);
  return TRUE;
}

}  // namespace

std::vector<CodePageItem> MakeCodePageItems(const CodePageSources& sources) {
  ItemList list(sources.service);
  if (sources.system_pages) {
    for (const std::u16string& page : *sources.system_pages) list.Add(page);
  } else if (!sources.service) {
    for (const CodePageName& row : CodePageNames())
      if (IsValidCodePage(row.code_page)) list.Add(Decimal(row.code_page));
  }
  if (sources.service) {
    for (UINT page : ServicePages(*sources.service))
      if (page != kUserDefinedCodePage && !list.Holds(page)) list.Add(Decimal(page));
  }
  // The tabled pages always end up in the list, after everything else.
  for (UINT page : kTabledCodePages)
    if (!list.Holds(page)) list.Add(Decimal(page));
  return list.Take();
}

std::optional<std::vector<std::u16string>> SystemCodePages() {
  std::vector<std::u16string> pages;
  t_enumerated = &pages;
  const BOOL enumerated = EnumSystemCodePagesW(&CollectCodePage, CP_SUPPORTED);
  // Cleared right away so the callback never writes into a vector that has gone out of scope.
  t_enumerated = nullptr;
  // nullopt, rather than an empty list, tells the caller the enumeration itself failed.
  if (!enumerated) return std::nullopt;
  return pages;
}

IMultiLanguage* CreateMultiLanguage() {
  IMultiLanguage* service = nullptr;
  if (FAILED(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_ALL, IID_IMultiLanguage,
                              reinterpret_cast<void**>(&service))))
    return nullptr;
  return service;
}

}  // namespace vostrel
