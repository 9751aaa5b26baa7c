/*
 * Converts text between UTF-16 and code-page bytes. Each public call first resolves the
 * pseudo-pages through ResolveCodePage. CP_SYMBOL is handled here by shifting bytes into and out
 * of U+F020-U+F0FF. Any other page is looked up in the code page table and converted by an ICU
 * converter, borrowed from a process-wide pool for one call and handed back reset. Decoding and
 * encoding install ICU callbacks whose context structs carry the caller's options and record
 * failures and use of the default character. Page facts are worked out once per page and cached.
 */
#include "kernel/codepage_converter.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <mutex>
#include <unordered_map>

#include "ce/codepages.h"
#include "kernel/codepage_table.h"

namespace ce {

namespace {

// UChar and char16_t buffers are reinterpreted as each other when chunks are appended, look-alikes
// are written and the encoder's source is set up, so the two types must have the same size.
static_assert(sizeof(UChar) == sizeof(char16_t));

// ---- The pool of open converters -------------------------------------------------------

class ConverterPool {
 public:
  static ConverterPool& Instance() {
    // Never destroyed: threads may still convert while the process ends.
    static auto* pool = new ConverterPool;
    return *pool;
  }

  // A converter of its own for the caller, or null when ICU cannot convert the page.
  UConverter* Take(const CodePageEntry& entry) {
    {
      // The lock covers only the slot lookup; the slow ucnv_open runs unlocked, so two threads may
      // open a converter for the same page at once, and both converters go back to the pool later.
      std::lock_guard lock(mutex_);
      Slot& slot = slots_[entry.code_page];
      if (!slot.idle.empty()) {
        UConverter* converter = slot.idle.back();
        slot.idle.pop_back();
        return converter;
      }
      // A page whose latest open failed is refused at once, without calling ICU again.
      if (slot.tried && !slot.available) return nullptr;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(entry.icu_name, &status);
    if (U_FAILURE(status)) converter = nullptr;
    std::lock_guard lock(mutex_);
    // The lock was released during the open, so the slot is looked up again under the new lock
    // before its result is recorded.
    Slot& slot = slots_[entry.code_page];
    slot.tried = true;
    slot.available = converter != nullptr;
    return converter;
  }

  void Give(UINT code_page, UConverter* converter) {
    // Resetting drops any partial sequence left from the last conversion, so the next borrower
    // starts from a clean conversion state.
    ucnv_reset(converter);
    std::lock_guard lock(mutex_);
    Slot& slot = slots_[code_page];
    // At most kIdlePerPage converters wait per page: with four idle converters for a page, a fifth
    // one given back is closed instead.
    if (slot.idle.size() < kIdlePerPage) {
      slot.idle.push_back(converter);
      return;
    }
    ucnv_close(converter);
  }

 private:
  static constexpr size_t kIdlePerPage = 4;
  // tried and available record the outcome of the latest open for the page; idle holds reset
  // converters ready to be lent.
  struct Slot {
    bool tried = false;
    bool available = false;
    std::vector<UConverter*> idle;
  };
  std::mutex mutex_;
  std::unordered_map<UINT, Slot> slots_;
};

// Borrows a converter in its constructor and gives it back in its destructor only when one was
// obtained; copying is deleted so that one converter is never given back twice.
class ConverterLease {
 public:
  explicit ConverterLease(const CodePageEntry& entry)
      : code_page_(entry.code_page), converter_(ConverterPool::Instance().Take(entry)) {}
  ~ConverterLease() {
    if (converter_) ConverterPool::Instance().Give(code_page_, converter_);
  }
  ConverterLease(const ConverterLease&) = delete;
  ConverterLease& operator=(const ConverterLease&) = delete;

  UConverter* get() const { return converter_; }
  explicit operator bool() const { return converter_ != nullptr; }

 private:
  UINT code_page_;
  UConverter* converter_;
};

// Only checks the table, so a page listed there can still fail later when ICU cannot open its
// converter.
Result<const CodePageEntry*> FindConvertible(UINT code_page) {
  const CodePageEntry* entry = FindCodePage(code_page);
  if (!entry) return Error{ERROR_INVALID_PARAMETER};
  return entry;
}

// ---- Bytes to UTF-16 --------------------------------------------------------------------

struct ToUnicodeContext {
  InvalidInput invalid;
  // Set by the callback under kFail, so that the caller can tell a stop it asked for from any
  // other ICU error.
  bool failed = false;
};

void U_CALLCONV OnUndecodable(const void* context, UConverterToUnicodeArgs* args,
                              const char* /*bytes*/, int32_t /*length*/,
                              UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  // The context is the ToUnicodeContext that DecodeWithIcu passes to ucnv_setToUCallBack.
  auto* state = static_cast<ToUnicodeContext*>(const_cast<void*>(context));
  if (state->invalid == InvalidInput::kFail) {
    state->failed = true;
    return;  // the error stays set, so the conversion stops here
  }
  // ICU's own substitute is U+001A for some single-byte pages; readers of our text expect
  // the replacement character.
  *status = U_ZERO_ERROR;
  // One U+FFFD is written for each undecodable sequence that ICU reports.
  const UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

Result<std::u16string> DecodeWithIcu(const CodePageEntry& entry, std::string_view bytes,
                                      InvalidInput invalid) {
  ConverterLease converter(entry);
  // A page ICU cannot open is reported as an unknown page.
  if (!converter) return Error{ERROR_INVALID_PARAMETER};
  ToUnicodeContext context{invalid};
  UErrorCode status = U_ZERO_ERROR;
  // Fallback mappings let bytes that map to Unicode only one way still decode.
  ucnv_setFallback(converter.get(), true);
  ucnv_setToUCallBack(converter.get(), OnUndecodable, &context, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return Error{ERROR_INVALID_PARAMETER};

  std::u16string out;
  // One UTF-16 unit per byte is only an estimate; multi-byte pages need fewer units and the string
  // grows when more are needed.
  out.reserve(bytes.size());
  // ICU fills the chunk and reports U_BUFFER_OVERFLOW_ERROR while input remains; source keeps its
  // position between passes, so 3000 bytes of a single-byte page come out as 1024, 1024 and 952
  // units over three passes.
  UChar chunk[1024];
  const char* source = bytes.data();
  const char* source_end = source + bytes.size();
  for (;;) {
    UChar* target = chunk;
    status = U_ZERO_ERROR;
    // flush is true because the input is complete, so an incomplete sequence at the end goes to
    // the callback instead of staying in the converter.
    ucnv_toUnicode(converter.get(), &target, chunk + std::size(chunk), &source, source_end,
                   nullptr, true, &status);
    out.append(reinterpret_cast<const char16_t*>(chunk), target - chunk);
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(status))
      return Error{DWORD(context.failed ? ERROR_NO_UNICODE_TRANSLATION : ERROR_INVALID_PARAMETER)};
    return out;
  }
}

// The symbol page keeps the symbol fonts' characters in the private area U+F020-U+F0FF.
std::u16string DecodeSymbol(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char byte : bytes) {
    auto value = static_cast<unsigned char>(byte);
    // Control bytes below 0x20 stay as they are; every other byte moves into the private area, for
    // example 0x41 to U+F041 and 0xFF to U+F0FF. This path never fails.
    out += static_cast<char16_t>(value < 0x20 ? value : 0xF000 + value);
  }
  return out;
}

// ---- UTF-16 to bytes --------------------------------------------------------------------

struct FromUnicodeContext {
  InvalidInput invalid;
  BestFit best_fit;
  bool used_default_char = false;
  bool failed = false;
  // in_best_fit is true while a look-alike is being written, so that a character of it which the
  // page lacks gets the default character instead of another look-alike.
  bool in_best_fit = false;
  // unicode_page marks UTF-7 and UTF-8, which have no default character of their own.
  bool unicode_page = false;
};

// The look-alike of a character the page lacks: its compatibility decomposition without
// the combining marks (U+0100 gives "A", U+FF21 gives "A", U+FB01 gives "fi"). Only ASCII
// look-alikes count: every page has those, so a character never turns into a string of
// default characters.
std::u16string BestFitFor(UChar32 code_point) {
  // Every failure returns an empty string, which the callback treats as having no look-alike.
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfkd = unorm2_getNFKDInstance(&status);
  if (U_FAILURE(status)) return {};
  UChar decomposition[32];
  int32_t length = unorm2_getRawDecomposition(nfkd, code_point, decomposition,
                                              std::size(decomposition), &status);
  // A length of zero or less means the character has no decomposition, such as a plain letter of
  // another script.
  if (U_FAILURE(status) || length <= 0) return {};
  // The raw decomposition may itself decompose further; normalise it fully.
  UChar full[64];
  length = unorm2_normalize(nfkd, decomposition, length, full, std::size(full), &status);
  if (U_FAILURE(status)) return {};
  std::u16string look_alike;
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U16_NEXT(full, i, length, c);
    int8_t type = u_charType(c);
    // A combining mark is skipped, but any other non-ASCII character drops the whole look-alike:
    // U+00BD decomposes to "1", U+2044 and "2", so it gets the default character instead.
    if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK) continue;
    if (c >= 0x80) return {};
    look_alike += static_cast<char16_t>(c);
  }
  return look_alike;
}

void U_CALLCONV OnUnencodable(const void* context, UConverterFromUnicodeArgs* args,
                              const UChar* /*units*/, int32_t /*length*/, UChar32 code_point,
                              UConverterCallbackReason reason, UErrorCode* status) {
  // Reset, close and clone calls carry no character to write.
  if (reason > UCNV_IRREGULAR) return;
  auto* state = static_cast<FromUnicodeContext*>(const_cast<void*>(context));
  if (state->invalid == InvalidInput::kFail) {
    state->failed = true;
    return;
  }
  // Only unassigned characters try a look-alike; illegal input such as a lone surrogate goes
  // straight to the replacement or default character.
  if (reason == UCNV_UNASSIGNED && state->best_fit == BestFit::kAllowed &&
      !state->in_best_fit) {
    std::u16string look_alike = BestFitFor(code_point);
    if (!look_alike.empty()) {
      // A look-alike that the page lacks too comes back here and gets the default character.
      state->in_best_fit = true;
      *status = U_ZERO_ERROR;
      const UChar* units = reinterpret_cast<const UChar*>(look_alike.data());
      // The look-alike goes back through the converter, which calls this callback again for any
      // part of it the page lacks.
      ucnv_cbFromUWriteUChars(args, &units, units + look_alike.size(), 0, status);
      state->in_best_fit = false;
      return;
    }
  }
  *status = U_ZERO_ERROR;
  // For UTF-8 the written U+FFFD comes out as the bytes EF BF BD.
  if (state->unicode_page) {
    // A UTF page shows every character; only a lone surrogate gets here.
    const UChar replacement = 0xFFFD;
    const UChar* units = &replacement;
    ucnv_cbFromUWriteUChars(args, &units, units + 1, 0, status);
    return;
  }
  state->used_default_char = true;
  // Writes the substitution bytes that EncodeWithIcu set from the default character.
  ucnv_cbFromUWriteSub(args, 0, status);
}

// The default character of a page: "?" in its own encoding ("?" is 0x6F in EBCDIC), else
// whatever ICU substitutes.
std::string PageDefaultChar(UConverter* converter) {
  UErrorCode status = U_ZERO_ERROR;
  // The stop callback makes a "?" the page lacks fail instead of being substituted, so the
  // fallback below is reached.
  ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
  char bytes[8];
  const UChar question = u'?';
  int32_t length = ucnv_fromUChars(converter, bytes, sizeof bytes, &question, 1, &status);
  // The trial conversion must leave no state behind in the converter that the real conversion then
  // uses.
  ucnv_reset(converter);
  if (U_SUCCESS(status) && length > 0) return std::string(bytes, length);
  status = U_ZERO_ERROR;
  int8_t sub_length = sizeof bytes;
  // ICU's substitution bytes come next, and a plain "?" only when even those cannot be read.
  ucnv_getSubstChars(converter, bytes, &sub_length, &status);
  if (U_FAILURE(status)) return "?";
  return std::string(bytes, sub_length);
}

bool IsLeadByte(UConverter* converter, unsigned char byte) {
  // A page of one byte per character has no lead bytes, and no byte below 0x80 counts as one.
  if (ucnv_getMaxCharSize(converter) < 2 || byte < 0x80) return false;
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  UChar out[4];
  char single = static_cast<char>(byte);
  // One byte alone with flush on: a lead byte leaves an incomplete character and ICU reports
  // U_TRUNCATED_CHAR_FOUND, while a complete or unassigned single byte gives any other status and
  // so false.
  ucnv_toUChars(converter, out, 4, &single, 1, &status);
  ucnv_reset(converter);
  return status == U_TRUNCATED_CHAR_FOUND;
}

Result<EncodedText> EncodeWithIcu(const CodePageEntry& entry, std::u16string_view text,
                                  const EncodeOptions& options) {
  ConverterLease converter(entry);
  if (!converter) return Error{ERROR_INVALID_PARAMETER};
  UConverter* cnv = converter.get();

  std::string default_char;
  // For a page where 0x81 is a lead byte, a given "\x81\x40x" keeps "\x81\x40"; "ab" keeps only
  // "a", and a given empty string counts as none.
  if (options.default_char && !options.default_char->empty()) {
    // A lead byte takes its trail byte with it; anything else is one byte.
    const std::string& given = *options.default_char;
    size_t length =
        given.size() >= 2 && IsLeadByte(cnv, static_cast<unsigned char>(given[0])) ? 2 : 1;
    default_char = given.substr(0, length);
  } else {
    default_char = PageDefaultChar(cnv);
  }
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setSubstChars(cnv, default_char.data(), static_cast<int8_t>(default_char.size()),
                     &status);
  // A default character the page cannot take keeps ICU's own substitute.

  FromUnicodeContext context{options.invalid, options.best_fit};
  context.unicode_page = entry.code_page == CP_UTF7 || entry.code_page == CP_UTF8;
  status = U_ZERO_ERROR;
  // With best fit refused, ICU's one-way fallback mappings are off as well, so only exact mappings
  // are written.
  ucnv_setFallback(cnv, options.best_fit == BestFit::kAllowed);
  // This must come after PageDefaultChar and IsLeadByte, which install the stop callback on the
  // same converter.
  ucnv_setFromUCallBack(cnv, OnUnencodable, &context, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return Error{ERROR_INVALID_PARAMETER};

  EncodedText out;
  out.bytes.reserve(text.size());
  // The same chunked loop as in decoding; with a single-byte page, 5000 units come out over three
  // passes of 2048, 2048 and 904 bytes.
  char chunk[2048];
  const UChar* source = reinterpret_cast<const UChar*>(text.data());
  const UChar* source_end = source + text.size();
  for (;;) {
    char* target = chunk;
    status = U_ZERO_ERROR;
    ucnv_fromUnicode(cnv, &target, chunk + sizeof chunk, &source, source_end, nullptr, true,
                     &status);
    out.bytes.append(chunk, target - chunk);
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(status))
      return Error{DWORD(context.failed ? ERROR_NO_UNICODE_TRANSLATION : ERROR_INVALID_PARAMETER)};
    // used_default_char reaches the caller only when the whole conversion succeeded.
    out.used_default_char = context.used_default_char;
    return out;
  }
}

EncodedText EncodeSymbol(std::u16string_view text, const EncodeOptions& options) {
  // Only the first byte of a given default character is used, and "?" when none is given;
  // InvalidInput and BestFit play no part on this page.
  char default_char =
      options.default_char && !options.default_char->empty() ? (*options.default_char)[0] : '?';
  EncodedText out;
  for (char16_t unit : text) {
    if (unit < 0x20) {
      out.bytes += static_cast<char>(unit);
    } else if (unit >= 0xF020 && unit <= 0xF0FF) {
      // The reverse of DecodeSymbol: U+F041 gives 0x41, while 'A' (U+0041) falls outside both
      // ranges and gets the default character.
      out.bytes += static_cast<char>(unit - 0xF000);
    } else {
      out.bytes += default_char;
      out.used_default_char = true;
    }
  }
  return out;
}

// Declared here so GetCodePageFacts can call it; its definition follows further down in the same
// unnamed namespace.
Result<CodePageFacts> FindCodePageFacts(UINT code_page);

}  // namespace

// CP_ACP and CP_THREAD_ACP both give the device's ANSI page, CP_MACCP the fixed page 10000 from
// the table, and any other number, known or not, comes back unchanged.
UINT ResolveCodePage(UINT code_page) {
  switch (code_page) {
    case CP_ACP:
    case CP_THREAD_ACP:
      return GetACP();
    case CP_OEMCP:
      return GetOEMCP();
    case CP_MACCP:
      return 10000;
    default:
      return code_page;
  }
}

// Opening the lease also leaves the new converter idle in the pool, so a true answer makes the
// next conversion for the page cheaper.
bool IsConvertibleCodePage(UINT code_page) {
  code_page = ResolveCodePage(code_page);
  if (code_page == CP_SYMBOL) return true;
  const CodePageEntry* entry = FindCodePage(code_page);
  if (!entry) return false;
  ConverterLease converter(*entry);
  return static_cast<bool>(converter);
}

Result<std::u16string> DecodeText(UINT code_page, std::string_view bytes,
                                  InvalidInput invalid) {
  code_page = ResolveCodePage(code_page);
  if (code_page == CP_SYMBOL) return DecodeSymbol(bytes);
  // CE_TRY returns ERROR_INVALID_PARAMETER here for a page missing from the table.
  const CodePageEntry* entry = CE_TRY(FindConvertible(code_page));
  return DecodeWithIcu(*entry, bytes, invalid);
}

Result<EncodedText> EncodeText(UINT code_page, std::u16string_view text,
                               const EncodeOptions& options) {
  code_page = ResolveCodePage(code_page);
  if (code_page == CP_SYMBOL) return EncodeSymbol(text, options);
  const CodePageEntry* entry = CE_TRY(FindConvertible(code_page));
  return EncodeWithIcu(*entry, text, options);
}

// Facts are cached by the resolved page, so CP_ACP and the ANSI page's own number share one entry.
Result<CodePageFacts> GetCodePageFacts(UINT code_page) {
  code_page = ResolveCodePage(code_page);
  // Finding the lead bytes takes a conversion per byte; a page's facts never change.
  static std::mutex mutex;
  static auto* known = new std::unordered_map<UINT, CodePageFacts>;
  {
    std::lock_guard lock(mutex);
    auto found = known->find(code_page);
    if (found != known->end()) return found->second;
  }
  // The lock is released during the slow work, so two threads may compute one page; emplace then
  // keeps the first result, and failures are never cached.
  CodePageFacts facts = CE_TRY(FindCodePageFacts(code_page));
  std::lock_guard lock(mutex);
  known->emplace(code_page, facts);
  return facts;
}

namespace {

Result<CodePageFacts> FindCodePageFacts(UINT code_page) {
  CodePageFacts facts;
  // lead_bytes always has 256 entries, all false unless the scan below sets some.
  facts.lead_bytes.assign(256, false);
  if (code_page == CP_SYMBOL) {
    facts.default_char = std::string(1, '?');
    return facts;
  }
  const CodePageEntry* entry = CE_TRY(FindConvertible(code_page));
  ConverterLease converter(*entry);
  if (!converter) return Error{ERROR_INVALID_PARAMETER};
  facts.default_char = PageDefaultChar(converter.get());
  // The two UTF pages take their sizes from here, 4 for UTF-8 and 5 for UTF-7, and report no lead
  // bytes.
  if (code_page == CP_UTF8) {
    facts.max_char_size = 4;
    return facts;
  }
  if (code_page == CP_UTF7) {
    facts.max_char_size = 5;
    return facts;
  }
  facts.max_char_size = ucnv_getMaxCharSize(converter.get());
  // Lead bytes only mean something to the plain double-byte pages.
  UConverterType type = ucnv_getType(converter.get());
  // Stateful pages such as the ISO-2022 ones are not scanned; a scanned page costs 128 trial
  // conversions, one for each byte from 0x80 to 0xFF.
  if (type == UCNV_DBCS || type == UCNV_MBCS) {
    for (int byte = 0x80; byte <= 0xFF; ++byte)
      facts.lead_bytes[byte] = IsLeadByte(converter.get(), static_cast<unsigned char>(byte));
  }
  return facts;
}

}  // namespace

std::u16string AnsiToWide(std::string_view bytes) {
  bool ascii = true;
  for (char byte : bytes) ascii = ascii && static_cast<unsigned char>(byte) < 0x80;
  // Text of ASCII bytes alone skips DecodeText and with it the query for the device's ANSI page.
  if (!ascii) {
    Result<std::u16string> decoded = DecodeText(CP_ACP, bytes);
    if (decoded.ok()) return std::move(decoded).value();
  }
  std::u16string out;
  out.reserve(bytes.size());
  for (char byte : bytes)
    out += static_cast<unsigned char>(byte) < 0x80 ? static_cast<char16_t>(byte) : u'\uFFFD';
  return out;
}

}  // namespace ce
