/*
 * Parses the caller's filter string into description and pattern pairs, and matches file names
 * against those patterns with '*' and '?'. ParseFilter reads zero-terminated texts with ReadText
 * and splits each pattern list with SplitPatterns. MatchesAny, SameName and NameLess all compare
 * through Folded, so matching, equality and sort order share one case rule.
 */
#include "commdlg/file_filter.h"

#include <algorithm>

namespace ce::commdlg {
namespace {

constexpr size_t kMaxPairs = 64;
constexpr size_t kMaxText = 1024;

// Folds A–Z, and the range 0xC0–0xDE apart from 0xD7, to lower case by adding 0x20. Every other
// character is returned unchanged.
char16_t Folded(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  return c;
}

// One zero-terminated text starting at `at`; false when it is longer than the limit.
bool ReadText(LPCWSTR& at, std::u16string& text) {
  text.clear();
  // The loop runs for n from 0 to kMaxText inclusive, so a text of exactly 1024 characters is
  // accepted. A 1025th non-zero character returns false, with `at` already moved past it.
  for (size_t n = 0; n <= kMaxText; ++n, ++at) {
    if (*at == 0) {
      ++at;
      return true;
    }
    text.push_back(*at);
  }
  return false;
}

// Greedy match that backtracks only to the last '*'. Tracing "notes.txt" against "*.TXT": the star
// records resume=0, '.' fails against 'n', 'o', 't', 'e' and 's' in turn, then matches at index 5,
// and "TXT" matches "txt" through Folded.
bool Match(std::u16string_view name, std::u16string_view pattern) {
  // Iterative matching with one back-track point for the last '*'.
  size_t n = 0, p = 0, star = std::u16string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || Folded(pattern[p]) == Folded(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (star != std::u16string_view::npos) {
      p = star + 1;
      // Each mismatch after a star lets the star swallow one more name character and restarts the
      // pattern just after it.
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // An empty name matches only an empty pattern or one made only of stars.
  return p == pattern.size();
}

}  // namespace

std::vector<FilterPair> ParseFilter(LPCWSTR filter) {
  std::vector<FilterPair> pairs;
  if (filter) {
    LPCWSTR at = filter;
    std::u16string description, patterns;
    // An empty text where a description would start is the second terminating zero, so parsing
    // ends there.
    while (*at && pairs.size() < kMaxPairs) {
      if (!ReadText(at, description) || !ReadText(at, patterns)) break;
      auto split = SplitPatterns(patterns);
      // A pair whose patterns are all blank ends the list, and the pairs read before it are kept.
      if (split.empty()) break;
      pairs.push_back({description, std::move(split)});
    }
  }
  if (pairs.empty()) pairs.push_back({u"All files (*.*)", {u"*.*"}});
  return pairs;
}

std::vector<std::u16string> SplitPatterns(std::u16string_view patterns) {
  std::vector<std::u16string> split;
  while (!patterns.empty()) {
    size_t end = std::min(patterns.find(u';'), patterns.size());
    std::u16string_view one = patterns.substr(0, end);
    while (!one.empty() && one.front() == u' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == u' ') one.remove_suffix(1);
    if (!one.empty()) split.emplace_back(one);
    // Drops the piece and its ';'. Without a ';' the rest of the text is dropped, so "*.txt;
    // ;*.log" gives two patterns.
    patterns.remove_prefix(std::min(end + 1, patterns.size()));
  }
  return split;
}

bool MatchesPattern(std::u16string_view name, std::u16string_view pattern) {
  // Match alone would require a dot for "*.*", so without this shortcut "README" would not show
  // under "*.*".
  if (pattern == u"*.*" || pattern == u"*") return true;
  return Match(name, pattern);
}

bool MatchesAny(std::u16string_view name, const std::vector<std::u16string>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::u16string& p) { return MatchesPattern(name, p); });
}

bool HasWildcards(std::u16string_view text) { return text.find_first_of(u"*?") != std::u16string_view::npos; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Folded(x) == Folded(y); });
}

// Case-folded ordering, so "apple" sorts before "Banana".
bool NameLess(std::u16string_view a, std::u16string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return Folded(x) < Folded(y); });
}

}  // namespace ce::commdlg
