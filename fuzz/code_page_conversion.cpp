// Bytes to text and back through every code page the platform converts, by the calls
// programs make (MultiByteToWideChar, WideCharToMultiByte, with sizes asked first and with
// buffers too small) and through the multi-language service. The first byte picks the page,
// the second the flags; the rest is the text, read as bytes and as UTF-16.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "ce/codepages.h"
#include "kernel/codepage_table.h"
#include "mlang/unicode_conversion.h"

namespace {

constexpr DWORD kMultiByteFlags[] = {0, MB_PRECOMPOSED, MB_ERR_INVALID_CHARS, MB_COMPOSITE,
                                     MB_USEGLYPHCHARS, MB_PRECOMPOSED | MB_ERR_INVALID_CHARS};
constexpr DWORD kWideCharFlags[] = {0, WC_NO_BEST_FIT_CHARS, WC_ERR_INVALID_CHARS,
                                    WC_COMPOSITECHECK | WC_DEFAULTCHAR, WC_COMPOSITECHECK | WC_DISCARDNS,
                                    WC_COMPOSITECHECK | WC_SEPCHARS};

std::u16string ToText(UINT page, DWORD flags, std::string_view bytes) {
  int n = static_cast<int>(bytes.size());
  int needed = MultiByteToWideChar(page, flags, bytes.data(), n, nullptr, 0);
  if (needed <= 0) return {};
  std::u16string text(static_cast<size_t>(needed), u'\0');
  // One character short must fail without writing past the buffer.
  if (needed > 1) (void)MultiByteToWideChar(page, flags, bytes.data(), n, text.data(), needed - 1);
  int made = MultiByteToWideChar(page, flags, bytes.data(), n, text.data(), needed);
  if (made != needed) std::abort();
  return text;
}

std::string ToBytes(UINT page, DWORD flags, std::u16string_view text, bool own_default) {
  int n = static_cast<int>(text.size());
  const char* default_char = own_default ? "*" : nullptr;
  BOOL used_default = FALSE;
  int needed = WideCharToMultiByte(page, flags, text.data(), n, nullptr, 0, default_char, &used_default);
  if (needed <= 0) return {};
  std::string bytes(static_cast<size_t>(needed), '\0');
  if (needed > 1)
    (void)WideCharToMultiByte(page, flags, text.data(), n, bytes.data(), needed - 1, default_char, &used_default);
  int made = WideCharToMultiByte(page, flags, text.data(), n, bytes.data(), needed, default_char, &used_default);
  if (made != needed) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The table pages, then the ones converted without a table.
  constexpr UINT kOtherPages[] = {CP_UTF8, CP_UTF7, CP_SYMBOL};
  auto pages = ce::KnownCodePages();
  size_t pick = data[0] % (pages.size() + std::size(kOtherPages));
  const UINT page = pick < pages.size() ? pages[pick].code_page : kOtherPages[pick - pages.size()];
  const uint8_t choice = data[1];
  std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const DWORD mb_flags = kMultiByteFlags[(choice & 7) % std::size(kMultiByteFlags)];
  const DWORD wc_flags = kWideCharFlags[((choice >> 3) & 7) % std::size(kWideCharFlags)];
  const bool own_default = choice & 0x40;

  std::u16string text = ToText(page, mb_flags, bytes);
  (void)ToBytes(page, wc_flags, text, own_default);

  // The same bytes as UTF-16 text, lone surrogates and all.
  std::u16string wide(bytes.size() / 2, u'\0');
  if (!wide.empty()) std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
  (void)ToBytes(page, wc_flags, wide, own_default);

  if (ce::mlang::ConvertsCodePage(page)) {
    if (auto decoded = ce::mlang::DecodeToUnicode(page, bytes)) (void)ce::mlang::EncodeFromUnicode(page, *decoded);
    (void)ce::mlang::EncodeFromUnicode(page, wide);
  }
  return 0;
}
