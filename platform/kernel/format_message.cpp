/*
 * Expands a message's escapes and numbered inserts for FormatMessageW. Parse must run first: it
 * splits the text into literal and insert tokens. FetchArguments then reads arguments 1 up to the
 * highest insert number, from an array or a va_list, each typed by its number's first conversion.
 * RenderInsert turns each insert into text, and Wrap breaks long lines when a width is set.
 * FormatMessageW picks the source text, maps its flags onto MessageFormat and copies the result
 * out.
 */
#include "kernel/format_message.h"

#include <cstring>
#include <vector>

#include "kernel/message_table.h"
#include "kernel/system_strings.h"
#include "kernel/text_format.h"

namespace ce {
namespace {

// The formatted text fails with ERROR_NOT_ENOUGH_MEMORY once it passes this length, and
// FormatMessageW refuses longer source strings.
constexpr size_t kMaxOutput = 64 * 1024;   // characters, as the system limits it
// A string insert contributes at most this many characters, so reading a narrow or wide string
// argument stops there.
constexpr size_t kMaxInsertText = 32 * 1024;
// Width and precision above this are rejected. The check runs after each digit, so "1025" fails on
// its fourth digit before the int can grow further.
constexpr int kMaxFieldWidth = 1024;

enum class ArgumentType { Pointer, Int32, Int64, Double };

struct InsertConversion {
  std::string flags;
  int width = -1;
  // Width and precision stay -1 when not given; a '.' with no digits gives precision 0.
  int precision = -1;
  enum class Length { Default, Short, Long, LongLong } length = Length::Default;
  char conversion = 's';
};

struct Token {
  enum class Kind { Text, Insert } kind;
  std::u16string text;  // Text; for an ignored insert, its source
  int number = 0;       // Insert
  InsertConversion insert_format;
};

// Decides how FetchArguments reads an insert's argument. Floating conversions are read as double.
// Integer and character conversions are 32-bit unless "ll" or "I64" made them 64-bit. Everything
// else, including s, S and p, is read as a pointer.
ArgumentType TypeOf(const InsertConversion& insert_format) {
  switch (insert_format.conversion) {
    case 'e': case 'E': case 'f': case 'g': case 'G': case 'a': case 'A':
      return ArgumentType::Double;
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c': case 'C':
      return insert_format.length == InsertConversion::Length::LongLong ? ArgumentType::Int64 : ArgumentType::Int32;
    default:
      return ArgumentType::Pointer;
  }
}

// The text between the '!'s of "%1!...!".
Result<InsertConversion> ParseConversion(std::u16string_view text) {
  InsertConversion insert_format;
  size_t i = 0;
  auto digits = [&](int* value) -> Status {
    // A '*' width or precision, which printf would take from the arguments, is rejected.
    if (i < text.size() && text[i] == u'*') return Error{ERROR_INVALID_PARAMETER};  // not offered
    int number = 0;
    bool any = false;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
      number = number * 10 + (text[i++] - u'0');
      if (number > kMaxFieldWidth) return Error{ERROR_INVALID_PARAMETER};
      any = true;
    }
    if (any) *value = number;
    return Ok();
  };
  while (i < text.size() && std::u16string_view(u"-+ #0").find(text[i]) != std::u16string_view::npos)
    insert_format.flags += static_cast<char>(text[i++]);
  CE_TRY_STATUS(digits(&insert_format.width));
  if (i < text.size() && text[i] == u'.') {
    ++i;
    insert_format.precision = 0;
    CE_TRY_STATUS(digits(&insert_format.precision));
  }
  std::u16string_view rest = text.substr(i);
  // "I64" and "ll" read 64-bit values, and "I32" is accepted but leaves the default. "l" or "w"
  // mean wide or long, and "h" means narrow or short.
  if (rest.starts_with(u"I64") || rest.starts_with(u"ll")) {
    insert_format.length = InsertConversion::Length::LongLong;
    i += rest.starts_with(u"ll") ? 2 : 3;
  } else if (rest.starts_with(u"I32")) {
    i += 3;
  } else if (!rest.empty() && (rest[0] == u'l' || rest[0] == u'w')) {
    insert_format.length = InsertConversion::Length::Long;
    ++i;
  } else if (!rest.empty() && rest[0] == u'h') {
    insert_format.length = InsertConversion::Length::Short;
    ++i;
  }
  // Exactly one character, the conversion, must be left. "-8ls" gives flag '-', width 8, Long
  // length and conversion 's', while "8sx" fails.
  if (i + 1 != text.size()) return Error{ERROR_INVALID_PARAMETER};
  char16_t conversion = text[i];
  if (std::u16string_view(u"sScCdiuxXopeEfgGaA").find(conversion) == std::u16string_view::npos)
    return Error{ERROR_INVALID_PARAMETER};
  insert_format.conversion = static_cast<char>(conversion);
  return insert_format;
}

// Splits the message into literal text and inserts, resolving the escapes.
Result<std::vector<Token>> Parse(std::u16string_view text, const MessageFormat& format) {
  std::vector<Token> tokens;
  auto literal = [&](std::u16string_view piece) {
    if (tokens.empty() || tokens.back().kind != Token::Kind::Text) tokens.push_back({Token::Kind::Text, {}});
    tokens.back().text += piece;
  };
  // With a width set, or with the mask value, the text's own line breaks become blanks, so only %n
  // and wrapping break lines.
  const bool keep_breaks = format.max_width == 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      // A line break of the text itself, as opposed to %n.
      bool pair = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n';
      if (keep_breaks) literal(pair ? u"\r\n" : std::u16string_view(&text[i], 1));
      else literal(u" ");
      if (pair) ++i;
      continue;
    }
    if (c != u'%') {
      literal(std::u16string_view(&text[i], 1));
      continue;
    }
    if (++i >= text.size()) break;
    c = text[i];
    if (c == u'0') break;  // the message ends here, without a line break
    if (c >= u'1' && c <= u'9') {
      size_t start = i - 1;
      int number = c - u'0';
      // Insert numbers have one or two digits, 1 to 99: "%123" is insert 12 followed by the
      // literal "3".
      if (i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9') number = number * 10 + (text[++i] - u'0');
      InsertConversion insert_format;
      if (i + 1 < text.size() && text[i + 1] == u'!') {
        size_t close = text.find(u'!', i + 2);
        // A missing closing '!', or text between the '!'s longer than 38 characters, fails the
        // whole message.
        if (close == std::u16string_view::npos || close - i > 40) return Error{ERROR_INVALID_PARAMETER};
        // When inserts are ignored, the "!...!" part is only skipped, so a conversion that would
        // not parse does not fail the message.
        if (format.inserts == InsertHandling::Expand) insert_format = CE_TRY(ParseConversion(text.substr(i + 2, close - i - 2)));
        i = close;
      }
      if (format.inserts == InsertHandling::Ignore) {
        literal(text.substr(start, i - start + 1));
      } else {
        Token insert{Token::Kind::Insert, {}};
        insert.number = number;
        insert.insert_format = insert_format;
        tokens.push_back(insert);
      }
      continue;
    }
    switch (c) {
      case u'n': literal(u"\r\n"); break;
      case u'r': literal(u"\r"); break;
      case u't': literal(u"\t"); break;
      case u'b': literal(u" "); break;
      // Any other escaped character stands for itself: "%%" gives "%".
      default: literal(std::u16string_view(&text[i], 1)); break;  // %% %. %! %space ...
    }
  }
  return tokens;
}

union Argument {
  uint64_t integer;
  double real;
  const void* pointer;
};

Result<std::vector<Argument>> FetchArguments(const std::vector<Token>& tokens, const MessageFormat& format,
                                             void* source) {
  int highest = 0;
  std::vector<ArgumentType> types(100, ArgumentType::Pointer);
  std::vector<bool> typed(100, false);
  for (const Token& token : tokens) {
    if (token.kind != Token::Kind::Insert) continue;
    highest = std::max(highest, token.number);
    // Only the first insert of a number sets its type. Later inserts of that number render the
    // same fetched value with their own conversion.
    if (!typed[token.number]) {
      types[token.number] = TypeOf(token.insert_format);
      typed[token.number] = true;
    }
  }
  std::vector<Argument> arguments(static_cast<size_t>(highest) + 1);
  // Without inserts no source is read, so null arguments are accepted; index 0 is never used.
  if (highest == 0) return arguments;
  if (!source) return Error{ERROR_INVALID_PARAMETER};
  // Every number up to the highest is fetched in order, even those no insert uses, since a va_list
  // is read in sequence. For example, "%1 %3" reads three arguments, the second as a pointer.
  for (int n = 1; n <= highest; ++n) {
    Argument& argument = arguments[static_cast<size_t>(n)];
    if (format.form == ArgumentForm::Array) {
      DWORD_PTR value = static_cast<const DWORD_PTR*>(source)[n - 1];
      switch (types[n]) {
        case ArgumentType::Double: return Error{ERROR_INVALID_PARAMETER};  // not in arrays
        // An array entry is DWORD_PTR wide; a 32-bit insert keeps only its low 32 bits.
        case ArgumentType::Int32: argument.integer = static_cast<uint32_t>(value); break;
        case ArgumentType::Int64: argument.integer = value; break;
        case ArgumentType::Pointer: argument.pointer = reinterpret_cast<const void*>(value); break;
      }
    } else {
      va_list& list = *static_cast<va_list*>(source);
      switch (types[n]) {
        case ArgumentType::Double: argument.real = va_arg(list, double); break;
        case ArgumentType::Int32: argument.integer = va_arg(list, uint32_t); break;
        case ArgumentType::Int64: argument.integer = va_arg(list, uint64_t); break;
        case ArgumentType::Pointer: argument.pointer = va_arg(list, const void*); break;
      }
    }
  }
  return arguments;
}

// Pads with blanks up to the width: after the text when the '-' flag is given, before it
// otherwise. No other flag is looked at.
std::u16string Pad(std::u16string text, const InsertConversion& insert_format) {
  if (insert_format.width > 0 && text.size() < static_cast<size_t>(insert_format.width)) {
    std::u16string fill(static_cast<size_t>(insert_format.width) - text.size(), u' ');
    text = insert_format.flags.find('-') != std::string::npos ? text + fill : fill + text;
  }
  return text;
}

std::u16string RenderInsert(const InsertConversion& insert_format, const Argument& argument) {
  // s and c default to wide text, S and C to narrow. "h" forces narrow and "l" or "w" force wide,
  // so "%1!hs!" reads a char string.
  const bool wide_default = insert_format.conversion == 's' || insert_format.conversion == 'c';
  const bool wide = insert_format.length == InsertConversion::Length::Long ||
                    (wide_default && insert_format.length != InsertConversion::Length::Short);
  switch (insert_format.conversion) {
    case 's':
    case 'S': {
      std::u16string text;
      // A null string argument prints "(null)" rather than being read.
      if (!argument.pointer) {
        text = u"(null)";
      } else if (wide) {
        auto* chars = static_cast<const char16_t*>(argument.pointer);
        text.assign(chars, std::min(BoundedLength(chars, kMaxInsertText), kMaxInsertText));
      } else {
        auto* chars = static_cast<const char*>(argument.pointer);
        text = ToUtf16(std::string_view(chars, strnlen(chars, kMaxInsertText)));
      }
      // Precision cuts the string before padding: "%1!5.2s!" with "abc" gives three blanks and
      // "ab".
      if (insert_format.precision >= 0 && text.size() > static_cast<size_t>(insert_format.precision)) text.resize(insert_format.precision);
      return Pad(text, insert_format);
    }
    case 'c':
    case 'C': {
      char16_t c = wide ? static_cast<char16_t>(argument.integer) : static_cast<unsigned char>(argument.integer);
      return Pad(std::u16string(1, c), insert_format);
    }
    default:
      break;
  }
  // Numbers go through the printf engine, always with a 64-bit argument.
  std::u16string printf_format = u"%" + ToUtf16(insert_format.flags);
  if (insert_format.width >= 0) printf_format += ToUtf16(std::to_string(insert_format.width));
  if (insert_format.precision >= 0) printf_format += u"." + ToUtf16(std::to_string(insert_format.precision));
  switch (insert_format.conversion) {
    case 'd':
    case 'i': {
      // The stored bits are sign-extended according to the insert's length: 0xFFFFFFFF prints -1
      // by default but 4294967295 with "ll".
      long long value = insert_format.length == InsertConversion::Length::LongLong ? static_cast<long long>(argument.integer)
                        : insert_format.length == InsertConversion::Length::Short  ? static_cast<int16_t>(argument.integer)
                                                                    : static_cast<int32_t>(argument.integer);
      return FormatWide((printf_format + u"lld").c_str(), value);
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
      unsigned long long value = insert_format.length == InsertConversion::Length::LongLong ? argument.integer
                                 : insert_format.length == InsertConversion::Length::Short  ? static_cast<uint16_t>(argument.integer)
                                                                             : static_cast<uint32_t>(argument.integer);
      return FormatWide((printf_format + u"ll" + char16_t(insert_format.conversion)).c_str(), value);
    }
    case 'p':
      // Pointers always print as 16 upper-case hex digits; only the width and the '-' flag apply.
      return Pad(FormatWide(u"%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(argument.pointer))),
                 insert_format);
    default:  // floating point
      return FormatWide((printf_format + char16_t(insert_format.conversion)).c_str(), argument.real);
  }
}

// Wraps each line at blanks so that none is longer than `width` where a blank allows.
std::u16string Wrap(const std::u16string& text, unsigned width) {
  std::u16string out;
  size_t line_start = 0;
  while (line_start <= text.size()) {
    size_t line_end = text.find(u"\r\n", line_start);
    std::u16string_view line(text.data() + line_start,
                             (line_end == std::u16string::npos ? text.size() : line_end) - line_start);
    while (line.size() > width) {
      // The cut goes at the last blank at or before the width; with no blank, or one only at the
      // start, the line is cut hard at the width. For example, width 5 turns "hello world" into
      // "hello", then "world" once the leading blank is dropped.
      size_t cut = line.rfind(u' ', width);
      if (cut == std::u16string_view::npos || cut == 0) cut = width;
      out += line.substr(0, cut);
      out += u"\r\n";
      line.remove_prefix(cut);
      while (!line.empty() && line.front() == u' ') line.remove_prefix(1);
    }
    out += line;
    if (line_end == std::u16string::npos) break;
    out += u"\r\n";
    line_start = line_end + 2;
  }
  return out;
}

}  // namespace

Result<std::u16string> FormatMessageText(std::u16string_view text, const MessageFormat& format,
                                         void* arguments) {
  std::vector<Token> tokens = CE_TRY(Parse(text, format));
  std::vector<Argument> values = CE_TRY(FetchArguments(tokens, format, arguments));
  std::u16string out;
  for (const Token& token : tokens) {
    // values has an entry for every insert number, since FetchArguments sizes it to the highest
    // plus one.
    out += token.kind == Token::Kind::Text ? token.text : RenderInsert(token.insert_format, values[token.number]);
    if (out.size() > kMaxOutput) return Error{ERROR_NOT_ENOUGH_MEMORY};
  }
  // The mask value only removes the text's own breaks, which Parse already did; it does not wrap.
  if (format.max_width != 0 && format.max_width != FORMAT_MESSAGE_MAX_WIDTH_MASK) out = Wrap(out, format.max_width);
  return out;
}

}  // namespace ce

using namespace ce;

extern "C" DWORD FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                                LPWSTR lpBuffer, DWORD nSize, va_list* Arguments) {
  std::u16string text;
  if (dwFlags & FORMAT_MESSAGE_FROM_STRING) {
    if (!lpSource) return Fail<DWORD>(ERROR_INVALID_PARAMETER, 0);
    auto* source = static_cast<const char16_t*>(lpSource);
    // A string longer than kMaxOutput is refused rather than cut.
    size_t length = BoundedLength(source, kMaxOutput);
    if (length > kMaxOutput) return Fail<DWORD>(ERROR_INVALID_PARAMETER, 0);
    text.assign(source, length);
  } else if (dwFlags & (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_FROM_HMODULE)) {
    WORD primary = PRIMARYLANGID(dwLanguageId);
    // Only a language of 0, neutral or English is served.
    if (dwLanguageId != 0 && primary != LANG_NEUTRAL && primary != LANG_ENGLISH)
      return Fail<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND, 0);
    // Modules keep no message tables here: only the system's answers.
    if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM)) return Fail<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND, 0);
    std::optional<std::u16string> found = SystemMessageText(dwMessageId);
    if (!found) return Fail<DWORD>(ERROR_MR_MID_NOT_FOUND, 0);
    text = std::move(*found);
  } else {
    return Fail<DWORD>(ERROR_INVALID_PARAMETER, 0);
  }

  MessageFormat format;
  format.inserts = (dwFlags & FORMAT_MESSAGE_IGNORE_INSERTS) ? InsertHandling::Ignore : InsertHandling::Expand;
  format.form = (dwFlags & FORMAT_MESSAGE_ARGUMENT_ARRAY) ? ArgumentForm::Array : ArgumentForm::VaList;
  format.max_width = dwFlags & FORMAT_MESSAGE_MAX_WIDTH_MASK;
  Result<std::u16string> message = FormatMessageText(text, format, Arguments);
  if (!message) return Fail<DWORD>(message.error().code, 0);

  const size_t length = message->size();
  if (!lpBuffer) return Fail<DWORD>(ERROR_INVALID_PARAMETER, 0);
  if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // With ALLOCATE_BUFFER, lpBuffer holds an LPWSTR* that receives a new LocalAlloc block. The
    // block has at least nSize characters and always room for the terminator, so nSize 0 and a
    // 10-character message give 11.
    size_t room = std::max<size_t>(length + 1, nSize);
    HLOCAL block = LocalAlloc(LMEM_FIXED, static_cast<UINT>(room * sizeof(WCHAR)));
    if (!block) return Fail<DWORD>(ERROR_NOT_ENOUGH_MEMORY, 0);
    std::memcpy(block, message->c_str(), (length + 1) * sizeof(WCHAR));
    *reinterpret_cast<LPWSTR*>(lpBuffer) = static_cast<LPWSTR>(block);
    return static_cast<DWORD>(length);
  }
  // nSize counts characters including the terminator, so a 10-character message needs at least 11.
  if (length + 1 > nSize) return Fail<DWORD>(ERROR_INSUFFICIENT_BUFFER, 0);
  std::memcpy(lpBuffer, message->c_str(), (length + 1) * sizeof(WCHAR));
  return static_cast<DWORD>(length);
}
