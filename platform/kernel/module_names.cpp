/*
 * Turns module names as the handheld writes them into comparison keys and host paths. ModuleKey
 * folds case one UTF-16 unit at a time and applies the extension rule. ModuleRelativePath splits a
 * path on backslashes, refuses parts no handheld name can hold and converts each part to UTF-8
 * with HostNameOf, while NameFromHost converts in the other direction. ModuleLibraryFolders lists
 * host folders taken from the environment and from where this code was loaded.
 */
#include "kernel/module_names.h"

#include <dlfcn.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdlib>


namespace ce {
namespace {

// ASCII is lowered by arithmetic, other units go through ICU's default folding. Surrogates, and
// folds that would need two units, are left unchanged, so a key keeps the same length as the name
// it came from.
char16_t Fold(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (U16_IS_SURROGATE(c)) return c;
  UChar32 folded = u_foldCase(c, U_FOLD_CASE_DEFAULT);
  return folded <= 0xFFFF ? static_cast<char16_t>(folded) : c;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Characters that no handheld file name holds.
bool IsForbiddenInName(char16_t c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' ||
         c == u'?' || c == u'*' || c == u'/';
}

}  // namespace

std::u16string_view ModuleFileName(std::u16string_view name) {
  size_t slash = name.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? name : name.substr(slash + 1);
}

bool IsModulePath(std::u16string_view name) {
  return std::any_of(name.begin(), name.end(), IsSeparator);
}

// "\Windows\Foo." gives "foo" with no extension, and "Lib" gives "lib.dll". An empty name, or one
// ending in a separator, gives an empty key and gets no ".dll".
std::u16string ModuleKey(std::u16string_view name) {
  std::u16string key;
  for (char16_t c : ModuleFileName(name)) key.push_back(Fold(c));
  // A trailing dot says "no extension": nothing is added, and the dot is not part of the name.
  if (!key.empty() && key.back() == u'.') {
    key.pop_back();
    return key;
  }
  if (!key.empty() && key.find(u'.') == std::u16string::npos) key += u".dll";
  return key;
}

Result<std::u16string> ReadModuleName(const char16_t* text, size_t limit) {
  if (!text) return Error{ERROR_INVALID_PARAMETER};
  std::u16string value;
  // The limit is checked only when a unit at index limit exists, so exactly limit units pass. With
  // a limit of 260, a name of 260 units is read and one of 261 fails.
  for (size_t i = 0; text[i] != 0; ++i) {
    if (i >= limit) return Error{ERROR_FILENAME_EXCED_RANGE};
    value.push_back(text[i]);
  }
  return value;
}

std::string HostNameOf(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
      c = U16_GET_SUPPLEMENTARY(c, text[i + 1]);
      ++i;
    } else if (U16_IS_SURROGATE(c)) {
      c = 0xFFFD;  // a lone half of a pair has no UTF-8 form
    }
    // Hand-written UTF-8. For U+00E9, 0xC0|(0xE9>>6) gives 0xC3 and 0x80|(0xE9&0x3F) gives 0xA9.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u16string NameFromHost(std::string_view text) {
  // UTF-16 never needs more units than UTF-8 has bytes, so text.size() units always fit. Malformed
  // bytes become U+FFFD, and an ICU failure gives an empty name.
  std::u16string out(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<size_t>(length));
  return out;
}

Result<fs::path> ModuleRelativePath(std::u16string_view handheld_path) {
  if (handheld_path.empty() || handheld_path.size() > kMaxModuleName)
    return Error{ERROR_BAD_PATHNAME};
  fs::path relative;
  size_t start = 0;
  // The condition start <= size makes the loop also see the part after the last backslash.
  // "\Windows\.\x.dll" gives Windows/x.dll. A colon is forbidden, which rules out drive letters,
  // and a path made only of separators ends empty and fails.
  while (start <= handheld_path.size()) {
    size_t end = handheld_path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = handheld_path.size();
    std::u16string_view part = handheld_path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == u".") continue;  // "\\x" and "\.\x" name the same file
    if (part == u".." || std::any_of(part.begin(), part.end(), IsForbiddenInName))
      return Error{ERROR_BAD_PATHNAME};
    relative /= HostNameOf(part);
  }
  if (relative.empty()) return Error{ERROR_BAD_PATHNAME};
  return relative;
}

std::vector<fs::path> ModuleLibraryFolders() {
  std::vector<fs::path> folders;
  // CE_LIB_DIR entries come first, in the order given; empty entries, as in "a::b", are skipped.
  if (const char* env = std::getenv("CE_LIB_DIR"); env && *env) {
    std::string_view list(env);
    while (!list.empty()) {
      size_t colon = list.find(':');
      std::string_view one = list.substr(0, colon);
      if (!one.empty()) folders.emplace_back(one);
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  Dl_info info{};
  // Next comes the canonical folder of the object that holds this function; if that folder cannot
  // be resolved, only the environment entries are returned.
  if (dladdr(reinterpret_cast<const void*>(&ModuleLibraryFolders), &info) && info.dli_fname) {
    std::error_code ec;
    fs::path self = fs::canonical(info.dli_fname, ec);
    if (!ec) folders.push_back(self.parent_path());
  }
  return folders;
}

}  // namespace ce
