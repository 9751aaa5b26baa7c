/*
 * Builds and reads the shortcut text "count#target"; ShortcutCommandLine composes the target that
 * FormatShortcut writes and ParseShortcut gives back.
 */
#include "aygshell/shortcut_format.h"

namespace ce::aygshell {
namespace {

constexpr size_t kMaxCountDigits = 5;

}  // namespace

std::u16string ShortcutCommandLine(std::u16string_view program, std::u16string_view arguments) {
  std::u16string line;
  // Example: the program \Program Files\a.exe with arguments -x gives "\Program Files\a.exe" -x; a
  // name already in quotes is left as it is.
  if (program.find(u' ') != std::u16string_view::npos &&
      !(program.size() >= 2 && program.front() == u'"' && program.back() == u'"')) {
    line = u"\"";
    line += program;
    line += u"\"";
  } else {
    line = program;
  }
  if (!arguments.empty()) {
    line += u" ";
    line += arguments;
  }
  return line;
}

Result<std::u16string> FormatShortcut(std::u16string_view target) {
  if (target.empty() || target.size() > kMaxShortcutTarget ||
      target.find(u'\0') != std::u16string_view::npos)
    return Error{ERROR_INVALID_PARAMETER};
  // The target is at most 1024 characters, so the count has at most four ASCII digits, each
  // widened to one char16_t.
  std::string count = std::to_string(target.size());
  std::u16string text(count.begin(), count.end());
  text += u"#";
  text += target;
  return text;
}

Result<std::u16string> ParseShortcut(std::u16string_view text) {
  size_t digits = 0;
  size_t count = 0;
  while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9') {
    // A sixth digit fails here, which keeps count below 100000 and free of overflow.
    if (digits == kMaxCountDigits) return Error{ERROR_INVALID_DATA};
    count = count * 10 + static_cast<size_t>(text[digits] - u'0');
    ++digits;
  }
  if (digits == 0 || digits >= text.size() || text[digits] != u'#') return Error{ERROR_INVALID_DATA};
  std::u16string_view rest = text.substr(digits + 1);
  if (count == 0 || count > kMaxShortcutTarget || count > rest.size()) return Error{ERROR_INVALID_DATA};
  // Example: "3#abcXYZ" gives "abc", "03#abc" also parses, and "0#" fails.
  std::u16string_view target = rest.substr(0, count);
  if (target.find(u'\0') != std::u16string_view::npos) return Error{ERROR_INVALID_DATA};
  return std::u16string(target);
}

}  // namespace ce::aygshell
