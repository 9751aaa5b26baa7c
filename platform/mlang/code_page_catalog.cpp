/*
 * Holds a fixed table of code pages and turns its entries into MIMECPINFO records. Lookups scan
 * kPages linearly in table order, so the first match wins. Charset lookups ignore ASCII case and
 * check web names before body labels. MakeCodePageInfo derives the flags from the page's use and
 * from whether the conversion layer handles the page. It copies the names into fixed-width fields,
 * cutting them to fit.
 */
#include "mlang/code_page_catalog.h"

#include <algorithm>

#include "mlang/unicode_conversion.h"

namespace ce::mlang {

namespace {

// GDI character-set values that each record copies into bGDICharset.
constexpr BYTE kAnsiCharset = 0;
constexpr BYTE kDefaultCharset = 1;
constexpr BYTE kSymbolCharset = 2;
constexpr BYTE kShiftJisCharset = 128;
constexpr BYTE kHangulCharset = 129;
constexpr BYTE kGb2312Charset = 134;
constexpr BYTE kBig5Charset = 136;
constexpr BYTE kGreekCharset = 161;
constexpr BYTE kTurkishCharset = 162;
constexpr BYTE kVietnameseCharset = 163;
constexpr BYTE kHebrewCharset = 177;
constexpr BYTE kArabicCharset = 178;
constexpr BYTE kBalticCharset = 186;
constexpr BYTE kRussianCharset = 204;
constexpr BYTE kThaiCharset = 222;
constexpr BYTE kEastEuropeCharset = 238;
constexpr BYTE kOemCharset = 255;

using enum CodePageUse;

// The body charset is what a message body is labelled with when it differs from the web name.
constexpr CodePageDescription kPages[] = {
    {1252, 1252, u"Western European (Windows)", u"windows-1252", u"iso-8859-1", kAnsiCharset, kInternet},
    {28591, 1252, u"Western European (ISO)", u"iso-8859-1", {}, kAnsiCharset, kInternet},
    {28605, 1252, u"Latin 9 (ISO)", u"iso-8859-15", {}, kAnsiCharset, kInternet},
    {20127, 1252, u"US-ASCII", u"us-ascii", {}, kAnsiCharset, kInternet},
    {850, 1252, u"Western European (DOS)", u"ibm850", {}, kOemCharset, kLocal},
    {437, 1252, u"OEM United States", u"ibm437", {}, kOemCharset, kLocal},
    {10000, 1252, u"Western European (Mac)", u"macintosh", {}, kAnsiCharset, kLocal},
    {1250, 1250, u"Central European (Windows)", u"windows-1250", {}, kEastEuropeCharset, kInternet},
    {28592, 1250, u"Central European (ISO)", u"iso-8859-2", {}, kEastEuropeCharset, kInternet},
    {852, 1250, u"Central European (DOS)", u"ibm852", {}, kOemCharset, kLocal},
    {1251, 1251, u"Cyrillic (Windows)", u"windows-1251", {}, kRussianCharset, kInternet},
    {28595, 1251, u"Cyrillic (ISO)", u"iso-8859-5", {}, kRussianCharset, kInternet},
    {20866, 1251, u"Cyrillic (KOI8-R)", u"koi8-r", {}, kRussianCharset, kInternet},
    {21866, 1251, u"Cyrillic (KOI8-U)", u"koi8-u", {}, kRussianCharset, kInternet},
    {866, 1251, u"Cyrillic (DOS)", u"cp866", {}, kOemCharset, kLocal},
    {1253, 1253, u"Greek (Windows)", u"windows-1253", {}, kGreekCharset, kInternet},
    {28597, 1253, u"Greek (ISO)", u"iso-8859-7", {}, kGreekCharset, kInternet},
    {1254, 1254, u"Turkish (Windows)", u"windows-1254", u"iso-8859-9", kTurkishCharset, kInternet},
    {28599, 1254, u"Turkish (ISO)", u"iso-8859-9", {}, kTurkishCharset, kInternet},
    {1255, 1255, u"Hebrew (Windows)", u"windows-1255", {}, kHebrewCharset, kInternet},
    {1256, 1256, u"Arabic (Windows)", u"windows-1256", {}, kArabicCharset, kInternet},
    {28596, 1256, u"Arabic (ISO)", u"iso-8859-6", {}, kArabicCharset, kInternet},
    {1257, 1257, u"Baltic (Windows)", u"windows-1257", {}, kBalticCharset, kInternet},
    {28594, 1257, u"Baltic (ISO)", u"iso-8859-4", {}, kBalticCharset, kInternet},
    {1258, 1258, u"Vietnamese (Windows)", u"windows-1258", {}, kVietnameseCharset, kInternet},
    {874, 874, u"Thai (Windows)", u"windows-874", {}, kThaiCharset, kInternet},
    {932, 932, u"Japanese (Shift-JIS)", u"shift_jis", u"iso-2022-jp", kShiftJisCharset, kInternet},
    {50220, 932, u"Japanese (JIS)", u"iso-2022-jp", {}, kShiftJisCharset, kInternet},
    {51932, 932, u"Japanese (EUC)", u"euc-jp", {}, kShiftJisCharset, kInternet},
    {936, 936, u"Chinese Simplified (GB2312)", u"gb2312", {}, kGb2312Charset, kInternet},
    {54936, 936, u"Chinese Simplified (GB18030)", u"gb18030", {}, kGb2312Charset, kInternet},
    {52936, 936, u"Chinese Simplified (HZ)", u"hz-gb-2312", {}, kGb2312Charset, kInternet},
    {950, 950, u"Chinese Traditional (Big5)", u"big5", {}, kBig5Charset, kInternet},
    {949, 949, u"Korean", u"ks_c_5601-1987", {}, kHangulCharset, kInternet},
    {51949, 949, u"Korean (EUC)", u"euc-kr", {}, kHangulCharset, kInternet},
    {50225, 949, u"Korean (ISO)", u"iso-2022-kr", {}, kHangulCharset, kInternet},
    {1200, 1200, u"Unicode", u"unicode", u"utf-16", kDefaultCharset, kInternet},
    {1201, 1200, u"Unicode (Big-Endian)", u"unicodefffe", {}, kDefaultCharset, kInternet},
    {65001, 1200, u"Unicode (UTF-8)", u"utf-8", {}, kDefaultCharset, kInternet},
    {65000, 1200, u"Unicode (UTF-7)", u"utf-7", {}, kDefaultCharset, kInternet},
    {50000, 1252, u"User Defined", u"x-user-defined", {}, kSymbolCharset, kPrivate},
};

// Only A to Z are folded, so non-ASCII letters must match exactly. Strings of different lengths
// never match.
bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// N is deduced from the destination array, so the copy can never run past the field.
template <size_t N>
void CopyName(WCHAR (&field)[N], std::u16string_view name) {
  // One unit is kept for the terminator. With N of 32, a 40-unit name keeps its first 31 units,
  // and the rest of the field is zeroed so no stale data remains.
  size_t length = std::min(name.size(), N - 1);
  std::copy_n(name.data(), length, field);
  std::fill(field + length, field + N, u'\0');
}

// The page's use picks the base flags; conversion support then adds the validity flags.
DWORD FlagsFor(const CodePageDescription& page) {
  DWORD flags = 0;
  switch (page.use) {
    case kInternet:
      flags = MIMECONTF_MAILNEWS | MIMECONTF_BROWSER | MIMECONTF_SAVABLE_MAILNEWS |
              MIMECONTF_SAVABLE_BROWSER | MIMECONTF_IMPORT | MIMECONTF_EXPORT |
              MIMECONTF_MIME_LATEST;
      break;
    case kLocal:
      flags = MIMECONTF_IMPORT | MIMECONTF_EXPORT | MIMECONTF_MIME_LATEST;
      break;
    case kPrivate:
      flags = MIMECONTF_PRIVCONVERTER | MIMECONTF_IMPORT | MIMECONTF_EXPORT;
      break;
  }
  // A listed page that the conversion layer cannot handle is still described and enumerated, but
  // without MIMECONTF_VALID. Private pages never get MIMECONTF_VALID_NLS even when they convert.
  if (ConvertsCodePage(page.code_page)) {
    flags |= MIMECONTF_VALID;
    if (page.use != kPrivate) flags |= MIMECONTF_VALID_NLS;
  }
  return flags;
}

}  // namespace

// The table order is the order in which the enumerator hands out records.
std::span<const CodePageDescription> DescribedCodePages() { return kPages; }

// Code pages in the table are distinct, so the first hit is the only one. A page that is not
// listed gives nullptr.
const CodePageDescription* FindDescription(UINT code_page) {
  for (const CodePageDescription& page : kPages)
    if (page.code_page == code_page) return &page;
  return nullptr;
}

// Example: "ISO-8859-9" matches the web name of 28599 in the first pass, although 1254 also uses
// that name as its body label.
const CodePageDescription* FindDescriptionByCharset(std::u16string_view charset) {
  // A page's own web name wins over another page's body label ("iso-8859-1" is 28591).
  for (const CodePageDescription& page : kPages)
    if (SameIgnoringAsciiCase(page.web_charset, charset)) return &page;
  // Body labels are checked only when no web name matched. Empty labels are skipped, so an empty
  // or unknown name gives nullptr.
  for (const CodePageDescription& page : kPages)
    if (!page.body_charset.empty() && SameIgnoringAsciiCase(page.body_charset, charset))
      return &page;
  return nullptr;
}

// Starts from a zeroed record, so every field not set below is zero.
MIMECPINFO MakeCodePageInfo(const CodePageDescription& page) {
  MIMECPINFO info{};
  info.dwFlags = FlagsFor(page);
  info.uiCodePage = page.code_page;
  info.uiFamilyCodePage = page.family_code_page;
  CopyName(info.wszDescription, page.description);
  CopyName(info.wszWebCharset, page.web_charset);
  // The header charset always repeats the web name. The body charset falls back to the web name
  // when the page has no label of its own: 1252 gives "iso-8859-1", while 1250 gives
  // "windows-1250".
  CopyName(info.wszHeaderCharset, page.web_charset);
  CopyName(info.wszBodyCharset, page.body_charset.empty() ? page.web_charset : page.body_charset);
  // Every page gets the same two font names.
  CopyName(info.wszFixedWidthFont, u"Courier New");
  CopyName(info.wszProportionalFont, u"Tahoma");
  info.bGDICharset = page.gdi_charset;
  return info;
}

}  // namespace ce::mlang
