// The handheld's code-page calls over the converters: argument and flag rules, counts and
// the terminating zero, and the device's ANSI and OEM pages.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <climits>
#include <cstring>
#include <string>

#include "ce/codepages.h"
#include "kernel/codepage_converter.h"
#include "kernel/codepage_table.h"
#include "kernel/device.h"

namespace ce {
namespace {

// The handheld's own defaults, used when the device setting is absent or unusable.
constexpr UINT kDefaultAnsiCodePage = 1252;
constexpr UINT kDefaultOemCodePage = 437;

// A device setting naming a page we cannot convert would break every conversion; the
// handheld's own default is kept instead.
UINT CodePageSetting(const char* name, UINT fallback) {
  // The setting is read on every call, so a changed setting takes effect at once.
  std::string text = Device::Current().Setting(name);
  // At most five digits keeps stoul within range and rejects signs, spaces and empty text; for
  // example "1252" passes and "-1" or "" fall back.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return fallback;
  UINT code_page = static_cast<UINT>(std::stoul(text));
  const CodePageEntry* entry = FindCodePage(code_page);
  // UTF-7 and UTF-8 are known pages but are refused as ANSI or OEM pages, so a setting of "65001"
  // also falls back.
  if (!entry || code_page == CP_UTF7 || code_page == CP_UTF8) return fallback;
  return code_page;
}

// The two Unicode normalization forms: NFC (composed) and NFD (decomposed).
enum class Form { kComposed, kDecomposed };

// If ICU cannot give a normalizer or fails, the text is returned unchanged rather than failing the
// conversion.
std::u16string Normalize(std::u16string_view text, Form form) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* normalizer =
      form == Form::kComposed ? unorm2_getNFCInstance(&status) : unorm2_getNFDInstance(&status);
  if (U_FAILURE(status)) return std::u16string(text);
  // The first guess is three times the input plus 8 units, so 2 units get a buffer of 14.
  std::u16string out(text.size() * 3 + 8, u'\0');
  int32_t length = unorm2_normalize(
      normalizer, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
      reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
  // On overflow ICU returns the length it needs; the buffer is resized to exactly that and the
  // call repeated once.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(length);
    status = U_ZERO_ERROR;
    length = unorm2_normalize(normalizer, reinterpret_cast<const UChar*>(text.data()),
                              static_cast<int32_t>(text.size()),
                              reinterpret_cast<UChar*>(out.data()), length, &status);
  }
  if (U_FAILURE(status)) return std::u16string(text);
  out.resize(length);
  return out;
}

// WC_COMPOSITECHECK: compose first; a nonspacing mark left over is dropped (WC_DISCARDNS),
// makes its character the default character (WC_DEFAULTCHAR) or goes out on its own.
std::u16string ComposeForEncoding(std::u16string_view text, DWORD flags) {
  std::u16string composed = Normalize(text, Form::kComposed);
  // With neither flag, leftover marks stay in the composed text and are encoded on their own.
  if (!(flags & (WC_DISCARDNS | WC_DEFAULTCHAR))) return composed;
  // U+FFFF is in no code page, so it comes out as the default character.
  constexpr char16_t kNoCharacter = 0xFFFF;
  std::u16string out;
  for (char16_t unit : composed) {
    // Tested per UTF-16 unit; a mark is never copied to out under either flag.
    bool nonspacing = u_charType(unit) == U_NON_SPACING_MARK;
    if (!nonspacing) {
      out += unit;
    } else if ((flags & WC_DEFAULTCHAR) && !out.empty()) {
      // The character before the mark becomes U+FFFF, so later marks on it change nothing more; a
      // mark with nothing before it is just dropped.
      out.back() = kNoCharacter;
    }
  }
  return out;
}

// Clearing the lowest set bit leaves something only if another bit was set: 0x50 & 0x4F = 0x40 is
// true, 0x40 & 0x3F = 0 is false, and 0 is false.
bool HasMoreThanOneBit(DWORD value) { return value & (value - 1); }

}  // namespace
}  // namespace ce

using namespace ce;

extern "C" UINT GetACP() { return CodePageSetting("AnsiCodePage", kDefaultAnsiCodePage); }

extern "C" UINT GetOEMCP() { return CodePageSetting("OemCodePage", kDefaultOemCodePage); }

// With cbMultiByte -1 the length includes the terminating zero, so the output count includes one
// too; with cchWideChar 0 only the count is returned and nothing is written.
extern "C" int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                                   int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar) {
  if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr) ||
      static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr))
    return Fail(ERROR_INVALID_PARAMETER, 0);
  // Only these four flags are known, and MB_PRECOMPOSED and MB_COMPOSITE exclude each other.
  if (dwFlags & ~DWORD{MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS})
    return Fail(ERROR_INVALID_FLAGS, 0);
  if ((dwFlags & MB_PRECOMPOSED) && (dwFlags & MB_COMPOSITE)) return Fail(ERROR_INVALID_FLAGS, 0);
  UINT code_page = ResolveCodePage(CodePage);
  if (!IsConvertibleCodePage(code_page)) return Fail(ERROR_INVALID_PARAMETER, 0);
  // For such pages no flag is accepted but MB_ERR_INVALID_CHARS, and that one only where the page
  // allows it.
  if (TakesNoConversionFlags(code_page)) {
    DWORD allowed = AcceptsInvalidCharsFlag(code_page) ? MB_ERR_INVALID_CHARS : 0;
    if (dwFlags & ~allowed) return Fail(ERROR_INVALID_FLAGS, 0);
  }

  size_t length = cbMultiByte == -1 ? strlen(lpMultiByteStr) + 1 : size_t(cbMultiByte);
  Result<std::u16string> decoded =
      DecodeText(code_page, std::string_view(lpMultiByteStr, length),
                 (dwFlags & MB_ERR_INVALID_CHARS) ? InvalidInput::kFail : InvalidInput::kReplace);
  if (!decoded.ok()) return Fail(decoded.code(), 0);
  std::u16string text = std::move(decoded).value();
  // Decomposition comes after decoding, so the count returned is that of the decomposed text.
  if (dwFlags & MB_COMPOSITE) text = Normalize(text, Form::kDecomposed);

  if (text.size() > size_t(INT_MAX)) return Fail(ERROR_NOT_ENOUGH_MEMORY, 0);
  int needed = static_cast<int>(text.size());
  if (cchWideChar == 0) return needed;
  // A buffer that is too small fails with nothing written; no terminating zero is added beyond
  // what the input carried.
  if (needed > cchWideChar) return Fail(ERROR_INSUFFICIENT_BUFFER, 0);
  std::memcpy(lpWideCharStr, text.data(), text.size() * sizeof(WCHAR));
  return needed;
}

extern "C" int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
                                   int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                                   LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
  if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
      (cbMultiByte > 0 && !lpMultiByteStr) ||
      static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr))
    return Fail(ERROR_INVALID_PARAMETER, 0);
  constexpr DWORD kKnownFlags = WC_COMPOSITECHECK | WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR |
                                WC_NO_BEST_FIT_CHARS | WC_ERR_INVALID_CHARS;
  // At most one of WC_DISCARDNS, WC_SEPCHARS and WC_DEFAULTCHAR may be given, checked with
  // HasMoreThanOneBit.
  if ((dwFlags & ~kKnownFlags) ||
      HasMoreThanOneBit(dwFlags & (WC_DISCARDNS | WC_SEPCHARS | WC_DEFAULTCHAR)))
    return Fail(ERROR_INVALID_FLAGS, 0);
  UINT code_page = ResolveCodePage(CodePage);
  if (!IsConvertibleCodePage(code_page)) return Fail(ERROR_INVALID_PARAMETER, 0);
  // WC_ERR_INVALID_CHARS is refused for every page that takes conversion flags, and accepted
  // elsewhere only where the page allows it.
  if (TakesNoConversionFlags(code_page)) {
    DWORD allowed = AcceptsInvalidCharsFlag(code_page) ? WC_ERR_INVALID_CHARS : 0;
    if (dwFlags & ~allowed) return Fail(ERROR_INVALID_FLAGS, 0);
  } else if (dwFlags & WC_ERR_INVALID_CHARS) {
    return Fail(ERROR_INVALID_FLAGS, 0);
  }
  // UTF-7 and UTF-8 show every character, so a default character makes no sense there.
  if ((code_page == CP_UTF7 || code_page == CP_UTF8) && (lpDefaultChar || lpUsedDefaultChar))
    return Fail(ERROR_INVALID_PARAMETER, 0);

  // As in MultiByteToWideChar, -1 counts the terminating zero, so the output ends with a zero
  // byte.
  size_t length = cchWideChar == -1 ? std::char_traits<char16_t>::length(lpWideCharStr) + 1
                                    : size_t(cchWideChar);
  std::u16string_view text(lpWideCharStr, length);
  std::u16string composed;
  if (dwFlags & WC_COMPOSITECHECK) {
    composed = ComposeForEncoding(text, dwFlags);
    text = composed;
  }
  EncodeOptions options;
  options.invalid = (dwFlags & WC_ERR_INVALID_CHARS) ? InvalidInput::kFail : InvalidInput::kReplace;
  options.best_fit = (dwFlags & WC_NO_BEST_FIT_CHARS) ? BestFit::kRefused : BestFit::kAllowed;
  // A default of one byte, or two when the second byte is nonzero; for "?" the terminator stops at
  // one byte, and an empty string gives a single zero byte as the default.
  if (lpDefaultChar && *lpDefaultChar)
    options.default_char = std::string(lpDefaultChar, lpDefaultChar[1] ? 2 : 1);
  else if (lpDefaultChar)
    options.default_char = std::string(1, '\0');
  Result<EncodedText> encoded = EncodeText(code_page, text, options);
  if (!encoded.ok()) return Fail(encoded.code(), 0);
  // Set after every successful encoding, including a call that only asks for the count.
  if (lpUsedDefaultChar) *lpUsedDefaultChar = encoded->used_default_char ? TRUE : FALSE;

  const std::string& bytes = encoded->bytes;
  if (bytes.size() > size_t(INT_MAX)) return Fail(ERROR_NOT_ENOUGH_MEMORY, 0);
  int needed = static_cast<int>(bytes.size());
  if (cbMultiByte == 0) return needed;
  if (needed > cbMultiByte) return Fail(ERROR_INSUFFICIENT_BUFFER, 0);
  std::memcpy(lpMultiByteStr, bytes.data(), bytes.size());
  return needed;
}

// Unknown numbers fail first; known pages that the converters cannot handle are not valid either.
extern "C" BOOL IsValidCodePage(UINT CodePage) {
  // The placeholders CP_ACP, CP_OEMCP, ... and the symbol page are not code pages of their own.
  if (!FindCodePage(CodePage)) return FALSE;
  return IsConvertibleCodePage(CodePage) ? TRUE : FALSE;
}

extern "C" BOOL EnumSystemCodePagesW(CODEPAGE_ENUMPROCW lpCodePageEnumProc, DWORD dwFlags) {
  if (!lpCodePageEnumProc) return Fail(ERROR_INVALID_PARAMETER);
  if (dwFlags != CP_INSTALLED && dwFlags != CP_SUPPORTED) return Fail(ERROR_INVALID_FLAGS);
  // CP_SUPPORTED lists every known page; CP_INSTALLED lists only the convertible ones.
  for (const CodePageEntry& entry : KnownCodePages()) {
    if (dwFlags == CP_INSTALLED && !IsConvertibleCodePage(entry.code_page)) continue;
    // The callback gets a buffer of its own that it may change.
    WCHAR number[12] = {};
    // At most ten digits for a UINT, so the zeroed twelve-unit buffer always ends in a zero; a
    // callback returning FALSE stops the walk, and the call still succeeds.
    std::string digits = std::to_string(entry.code_page);
    for (size_t i = 0; i < digits.size(); ++i) number[i] = static_cast<WCHAR>(digits[i]);
    if (!lpCodePageEnumProc(number)) break;
  }
  return TRUE;
}

extern "C" BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo) {
  if (!lpCPInfo) return Fail(ERROR_INVALID_PARAMETER);
  Result<CodePageFacts> facts = GetCodePageFacts(CodePage);
  if (!facts.ok()) return Fail(facts.error());
  // Zeroing first leaves every unused LeadByte slot zero, which gives the closing pair of zeros.
  std::memset(lpCPInfo, 0, sizeof *lpCPInfo);
  lpCPInfo->MaxCharSize = facts->max_char_size;
  for (size_t i = 0; i < MAX_DEFAULTCHAR && i < facts->default_char.size(); ++i)
    lpCPInfo->DefaultChar[i] = static_cast<BYTE>(facts->default_char[i]);
  // Lead bytes as ranges of pairs, ended by a pair of zeros.
  size_t slot = 0;
  // Stopping while slot + 2 < MAX_LEADBYTES keeps a pair free for the closing zeros; for example,
  // lead bytes 0x81-0x9F and 0xE0-0xFC give 81 9F E0 FC 00 00.
  for (int byte = 0; byte < 256 && slot + 2 < MAX_LEADBYTES;) {
    if (!facts->lead_bytes[byte]) {
      ++byte;
      continue;
    }
    int last = byte;
    while (last + 1 < 256 && facts->lead_bytes[last + 1]) ++last;
    lpCPInfo->LeadByte[slot++] = static_cast<BYTE>(byte);
    lpCPInfo->LeadByte[slot++] = static_cast<BYTE>(last);
    byte = last + 1;
  }
  return TRUE;
}

extern "C" BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
  Result<CodePageFacts> facts = GetCodePageFacts(CodePage);
  if (!facts.ok()) return Fail(facts.error());
  // The code page is passed as given, so resolving a placeholder such as CP_ACP is left to
  // GetCodePageFacts; an unknown page fails with its error.
  return facts->lead_bytes[TestChar] ? TRUE : FALSE;
}

extern "C" BOOL IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }
