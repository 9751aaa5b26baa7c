/*
 * Expands printf-style wide format strings into either a fixed WCHAR buffer or a growing
 * std::u16string. Format walks the format string; ReadDirective parses each '%' directive and
 * consumes any '*' arguments; a Put* routine reads the value, and PutPadded writes it with
 * padding. Everything goes through Sink, which refuses writes past its capacity and marks the
 * result truncated. The caller's va_list is copied, so it is left untouched.
 */
#include "kernel/text_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "kernel/codepage_converter.h"

namespace ce {
namespace {

// Where formatted text goes: a fixed buffer or a growing string, both with a limit.
class Sink {
 public:
  // Only one of buffer_ and text_ is set, and capacity counts WCHARs. The Sink never writes a
  // terminating zero itself.
  Sink(WCHAR* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}
  Sink(std::u16string* text, size_t capacity) : text_(text), capacity_(capacity) {}

  // False once the limit is reached: nothing more is written.
  bool Put(WCHAR c) {
    if (length_ >= capacity_) {
      // truncated_ is set only when a write is refused, so text that exactly fills the capacity is
      // not marked: with capacity 3, "abc" is not truncated but "abcd" is.
      truncated_ = true;
      return false;
    }
    if (buffer_) buffer_[length_] = c;
    if (text_) text_->push_back(c);
    ++length_;
    return true;
  }
  bool Put(std::u16string_view text) {
    for (WCHAR c : text)
      if (!Put(c)) return false;
    return true;
  }
  bool Repeat(WCHAR c, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (!Put(c)) return false;
    return true;
  }
  // Once this is true, Format's loop stops taking format characters.
  bool full() const { return truncated_; }
  FormatOutcome outcome() const { return {length_, truncated_}; }

 private:
  WCHAR* buffer_ = nullptr;
  std::u16string* text_ = nullptr;
  size_t capacity_;
  size_t length_ = 0;
  bool truncated_ = false;
};

// va_list cannot be passed around portably by value once used; it travels in this box.
struct Arguments {
  va_list list;
};

enum class Size { kDefault, kChar, kShort, kLong, kLongLong, kPointer, kIntMax, kLongDouble };

struct Directive {
  bool left = false;       // '-'
  bool plus = false;       // '+'
  bool space = false;      // ' '
  bool alternate = false;  // '#'
  bool zero = false;       // '0'
  size_t width = 0;
  bool has_precision = false;
  size_t precision = 0;
  Size size = Size::kDefault;
  bool narrow = false;  // 'h': a narrow character or string
  bool wide = false;    // 'l' or 'w': a wide character or string
  WCHAR type = 0;
};

// Caps widths and precisions so padding and the int casts in PutFloat stay bounded: a width of
// 99999999 becomes 65536.
constexpr size_t kMaxWidth = 65536;

// Clamps at every digit, so long digit runs cannot overflow: "70000" reads as 65536. No digits
// gives 0, and p ends on the first non-digit.
size_t ReadNumber(const WCHAR*& p) {
  size_t value = 0;
  while (*p >= u'0' && *p <= u'9') {
    value = std::min<size_t>(value * 10 + (*p - u'0'), kMaxWidth);
    ++p;
  }
  return value;
}

// Width and precision in place; the caller is at the character after '%'.
Directive ReadDirective(const WCHAR*& p, Arguments& args) {
  Directive directive;
  // Flags may repeat and come in any order.
  for (;; ++p) {
    if (*p == u'-') directive.left = true;
    else if (*p == u'+') directive.plus = true;
    else if (*p == u' ') directive.space = true;
    else if (*p == u'#') directive.alternate = true;
    else if (*p == u'0') directive.zero = true;
    else break;
  }
  if (*p == u'*') {
    ++p;
    int width = va_arg(args.list, int);
    // A negative '*' width means left alignment with its absolute value. INT32_MIN cannot be
    // negated, so it becomes INT32_MAX and is then capped to kMaxWidth.
    if (width < 0) {
      directive.left = true;
      width = width == INT32_MIN ? INT32_MAX : -width;
    }
    directive.width = std::min<size_t>(width, kMaxWidth);
  } else {
    directive.width = ReadNumber(p);
  }
  // A '.' with no digits after it gives precision 0.
  if (*p == u'.') {
    ++p;
    directive.has_precision = true;
    if (*p == u'*') {
      ++p;
      int precision = va_arg(args.list, int);
      // A negative '*' precision counts as no precision at all.
      directive.has_precision = precision >= 0;
      directive.precision = precision >= 0 ? std::min<size_t>(precision, kMaxWidth) : 0;
    } else {
      directive.precision = ReadNumber(p);
    }
  }
  // Length modifiers may stack: "hh" gives kChar, "ll" gives kLongLong, "I64" and "I32" pick exact
  // sizes, and a bare "I" means pointer size.
  for (;;) {
    if (*p == u'h') {
      ++p;
      directive.narrow = true;
      directive.size = directive.size == Size::kShort ? Size::kChar : Size::kShort;
    } else if (*p == u'l') {
      ++p;
      directive.wide = true;
      directive.size = directive.size == Size::kLong ? Size::kLongLong : Size::kLong;
    } else if (*p == u'w') {
      ++p;
      directive.wide = true;
      directive.size = Size::kLong;
    } else if (*p == u'L' || *p == u'q') {
      directive.size = *p == u'q' ? Size::kLongLong : Size::kLongDouble;
      ++p;
    } else if (*p == u'I') {
      // p[2] is read only when p[1] is '6' or '3', so a format ending at 'I' is never read past
      // its terminator.
      if (p[1] == u'6' && p[2] == u'4') {
        directive.size = Size::kLongLong;
        p += 3;
      } else if (p[1] == u'3' && p[2] == u'2') {
        directive.size = Size::kLong;
        p += 3;
      } else {
        directive.size = Size::kPointer;
        ++p;
      }
    } else if (*p == u'z' || *p == u't') {
      directive.size = Size::kPointer;
      ++p;
    } else if (*p == u'j') {
      directive.size = Size::kIntMax;
      ++p;
    } else {
      break;
    }
  }
  // p is left on the type character; Format's own ++p steps over it.
  directive.type = *p;
  return directive;
}

// Text and its padding to the width: zeros only where the caller allows them.
void PutPadded(Sink& sink, const Directive& directive, std::u16string_view prefix, std::u16string_view body,
               bool zero_pad) {
  // For example, width 6 with prefix "-" and body "42" gives a pad of 3: "   -42", "-00042" when
  // zero-padded, or "-42   " when left-aligned.
  size_t length = prefix.size() + body.size();
  size_t pad = directive.width > length ? directive.width - length : 0;
  if (directive.left) {
    // The && chain stops at the first refused write.
    sink.Put(prefix) && sink.Put(body) && sink.Repeat(u' ', pad);
  } else if (zero_pad) {
    sink.Put(prefix) && sink.Repeat(u'0', pad) && sink.Put(body);
  } else {
    sink.Repeat(u' ', pad) && sink.Put(prefix) && sink.Put(body);
  }
}

// char and short arguments arrive promoted to int and are narrowed here. kDefault, kLong and
// kLongDouble all read an int.
int64_t ReadSigned(const Directive& directive, Arguments& args) {
  switch (directive.size) {
    case Size::kChar: return static_cast<signed char>(va_arg(args.list, int));
    case Size::kShort: return static_cast<short>(va_arg(args.list, int));
    case Size::kLongLong: return va_arg(args.list, long long);
    case Size::kPointer: return va_arg(args.list, intptr_t);
    case Size::kIntMax: return va_arg(args.list, intmax_t);
    // l is the handheld's 32-bit long: a LONG or an int is passed, read as 32 bits.
    default: return va_arg(args.list, int);
  }
}

uint64_t ReadUnsigned(const Directive& directive, Arguments& args) {
  switch (directive.size) {
    case Size::kChar: return static_cast<unsigned char>(va_arg(args.list, unsigned));
    case Size::kShort: return static_cast<unsigned short>(va_arg(args.list, unsigned));
    case Size::kLongLong: return va_arg(args.list, unsigned long long);
    case Size::kPointer: return va_arg(args.list, uintptr_t);
    case Size::kIntMax: return va_arg(args.list, uintmax_t);
    default: return va_arg(args.list, unsigned);
  }
}

void PutInteger(Sink& sink, const Directive& directive, Arguments& args) {
  bool is_signed = directive.type == u'd' || directive.type == u'i';
  uint64_t magnitude;
  bool negative = false;
  if (is_signed) {
    int64_t value = ReadSigned(directive, args);
    negative = value < 0;
    // Negating in unsigned arithmetic handles INT64_MIN: its magnitude 9223372036854775808 fits in
    // uint64_t.
    magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  } else {
    magnitude = ReadUnsigned(directive, args);
  }
  unsigned base = 10;
  const char* digit_set = "0123456789abcdef";
  if (directive.type == u'o') base = 8;
  if (directive.type == u'x' || directive.type == u'X') base = 16;
  if (directive.type == u'X') digit_set = "0123456789ABCDEF";

  std::u16string digits;
  // Digits are produced least significant first and then reversed. A value of 0 produces no
  // digits, so the default minimum of 1 supplies "0", while an explicit precision of 0 prints
  // nothing.
  for (uint64_t rest = magnitude; rest; rest /= base) digits += digit_set[rest % base];
  std::reverse(digits.begin(), digits.end());
  size_t minimum = directive.has_precision ? directive.precision : 1;
  if (digits.size() < minimum) digits.insert(0, minimum - digits.size(), u'0');

  std::u16string prefix;
  if (negative) prefix = u"-";
  else if (is_signed && directive.plus) prefix = u"+";
  else if (is_signed && directive.space) prefix = u" ";
  // 0x is added only for nonzero values, so %#x of 0 prints "0".
  if (directive.alternate && magnitude != 0 && base == 16) prefix += directive.type == u'X' ? u"0X" : u"0x";
  // The leading 0 is added only when the digits do not already start with one; %#.0o of 0 prints
  // "0".
  if (directive.alternate && base == 8 && (digits.empty() || digits[0] != u'0')) digits.insert(0, u"0");
  // A precision turns off zero padding, and PutPadded checks '-' first, so '-' also wins over '0'.
  PutPadded(sink, directive, prefix, digits, directive.zero && !directive.has_precision);
}

void PutFloat(Sink& sink, const Directive& directive, Arguments& args) {
  // L is no wider than a double on the handheld, so a double it is.
  double value = va_arg(args.list, double);
  // The longest possible format is '%', five flags, '*', ".*", the type and a zero: 11 chars.
  char format[32];
  char* f = format;
  *f++ = '%';
  if (directive.left) *f++ = '-';
  if (directive.plus) *f++ = '+';
  if (directive.space) *f++ = ' ';
  if (directive.alternate) *f++ = '#';
  if (directive.zero) *f++ = '0';
  *f++ = '*';
  if (directive.has_precision) {
    *f++ = '.';
    *f++ = '*';
  }
  *f++ = static_cast<char>(directive.type);
  *f = 0;
  int width = static_cast<int>(directive.width);
  int precision = static_cast<int>(directive.precision);
  // The first call only measures; the text is then formatted into length + 1 bytes for snprintf's
  // terminator, which resize drops again.
  int length = directive.has_precision ? snprintf(nullptr, 0, format, width, precision, value)
                                  : snprintf(nullptr, 0, format, width, value);
  // A negative length is a formatting error, and 0 leaves nothing to write.
  if (length <= 0) return;
  std::string text(length + 1, '\0');
  if (directive.has_precision)
    snprintf(text.data(), text.size(), format, width, precision, value);
  else
    snprintf(text.data(), text.size(), format, width, value);
  text.resize(length);
  // Each byte is widened as its unsigned value.
  for (char c : text)
    if (!sink.Put(static_cast<WCHAR>(static_cast<unsigned char>(c)))) return;
}

void PutPointer(Sink& sink, const Directive& directive, Arguments& args) {
  auto value = reinterpret_cast<uintptr_t>(va_arg(args.list, void*));
  std::u16string digits;
  // Always 2 * sizeof(void*) uppercase hex digits with leading zeros: 0x1A on a 64-bit host prints
  // "000000000000001A". Only width and '-' affect the result.
  for (size_t i = 0; i < sizeof(void*) * 2; ++i) {
    digits.insert(digits.begin(), static_cast<WCHAR>(u"0123456789ABCDEF"[value & 0xF]));
    value >>= 4;
  }
  PutPadded(sink, directive, u"", digits, false);
}

// Strings and characters: %s %c take WCHAR in these wide functions; h, S and C narrow.
bool IsNarrowText(const Directive& directive) {
  // "%S", "%C" and "%hs" are narrow; "%lS", "%wC" and "%s" are wide.
  if (directive.type == u'S' || directive.type == u'C') return !directive.wide;
  return directive.narrow && !directive.wide;
}

void PutString(Sink& sink, const Directive& directive, Arguments& args) {
  std::u16string converted;
  std::u16string_view text;
  if (IsNarrowText(directive)) {
    const char* narrow = va_arg(args.list, const char*);
    // A null pointer prints "(null)".
    if (!narrow) narrow = "(null)";
    // Only as many bytes as the precision allows are read.
    size_t length = directive.has_precision ? strnlen(narrow, directive.precision) : strlen(narrow);
    converted = AnsiToWide(std::string_view(narrow, length));
    text = converted;
  } else {
    const WCHAR* wide = va_arg(args.list, const WCHAR*);
    if (!wide) wide = u"(null)";
    size_t length = 0;
    size_t limit = directive.has_precision ? directive.precision : SIZE_MAX;
    while (length < limit && wide[length]) ++length;
    text = std::u16string_view(wide, length);
  }
  if (directive.has_precision && text.size() > directive.precision) text = text.substr(0, directive.precision);
  // The handheld's runtime pads text with zeros too when asked to.
  PutPadded(sink, directive, u"", text, directive.zero && !directive.left);
}

void PutCharacter(Sink& sink, const Directive& directive, Arguments& args) {
  // Character arguments arrive promoted to int; a narrow one keeps only its low byte.
  int value = va_arg(args.list, int);
  std::u16string text;
  if (IsNarrowText(directive)) {
    char narrow = static_cast<char>(value);
    text = AnsiToWide(std::string_view(&narrow, 1));
  } else {
    text = static_cast<WCHAR>(value);
  }
  PutPadded(sink, directive, u"", text, directive.zero && !directive.left);
}

void Format(Sink& sink, const WCHAR* format, Arguments& args) {
  // Literal characters are copied as they are; the loop ends at the format's terminator or once
  // the sink has refused a write.
  for (const WCHAR* p = format; *p && !sink.full(); ++p) {
    if (*p != u'%') {
      sink.Put(*p);
      continue;
    }
    ++p;
    Directive directive = ReadDirective(p, args);
    switch (directive.type) {
      // Returning here keeps the loop's ++p from stepping past the terminator.
      case 0:
        return;  // a lone '%' at the end
      case u'd': case u'i': case u'u': case u'o': case u'x': case u'X':
        PutInteger(sink, directive, args);
        break;
      case u'e': case u'E': case u'f': case u'F': case u'g': case u'G': case u'a': case u'A':
        PutFloat(sink, directive, args);
        break;
      case u's': case u'S':
        PutString(sink, directive, args);
        break;
      case u'c': case u'C':
        PutCharacter(sink, directive, args);
        break;
      case u'p':
        PutPointer(sink, directive, args);
        break;
      // The pointer argument is still consumed, so later directives read the right arguments.
      case u'n':
        // Writing through a pointer from a format is how format texts turn into attacks.
        (void)va_arg(args.list, void*);
        break;
      default:
        // '%%' and any unknown type: the character itself.
        sink.Put(directive.type);
        break;
    }
  }
}

}  // namespace

FormatOutcome FormatWideInto(WCHAR* buffer, size_t capacity, const WCHAR* format,
                             va_list arguments) {
  // A null buffer gives capacity 0, so the first write is refused: the outcome reports 0 units
  // written and truncated.
  Sink sink(buffer, buffer ? capacity : 0);
  if (!format) return sink.outcome();
  Arguments args;
  // va_copy leaves the caller's list unconsumed; va_end pairs with it.
  va_copy(args.list, arguments);
  Format(sink, format, args);
  va_end(args.list);
  return sink.outcome();
}

std::u16string FormatWideV(const WCHAR* format, va_list arguments) {
  std::u16string text;
  if (!format) return text;
  // Output stops at kMaxFormattedLength units, and the returned text carries no sign that it was
  // cut.
  Sink sink(&text, kMaxFormattedLength);
  Arguments args;
  va_copy(args.list, arguments);
  Format(sink, format, args);
  va_end(args.list);
  return text;
}

// A variadic front end for FormatWideV that opens and closes its own va_list.
std::u16string FormatWide(const WCHAR* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::u16string text = FormatWideV(format, arguments);
  va_end(arguments);
  return text;
}

}  // namespace ce
