/*
 * Matches names against a wildcard pattern without regard to case. The constructor folds the
 * pattern once and notes whether it ends in ".*" or matches everything. Matches folds each name
 * and tries the whole pattern, then, for names holding no dot, retries without the final ".*".
 */
#include "kernel/find_pattern.h"

#include "kernel/path_names.h"

namespace ce {
namespace {

// Greedy matching with a single back-tracking point: linear in practice, and never worse than
// the product of the two lengths, whatever the pattern holds.
bool WildcardMatch(const std::u32string& pattern, const std::u32string& name) {
  size_t p = 0, n = 0;
  size_t star = std::u32string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == U'*') {
      // Remember the star and where the name stood, so that a later mismatch can retry with the
      // star swallowing one more character.
      star = p++;
      resume = n;
    } else if (star != std::u32string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

}  // namespace

FindPattern::FindPattern(std::u16string_view pattern) : pattern_(FoldCase(pattern)) {
  if (pattern_.size() >= 2 && pattern_.compare(pattern_.size() - 2, 2, U".*") == 0) {
    has_any_extension_ = true;
    without_any_extension_ = pattern_.substr(0, pattern_.size() - 2);
  }
  matches_every_name_ = pattern_ == U"*" || pattern_ == U"*.*";
}

bool FindPattern::Matches(std::u16string_view name) const {
  if (matches_every_name_) return true;
  std::u32string folded = FoldCase(name);
  if (WildcardMatch(pattern_, folded)) return true;
  return has_any_extension_ && folded.find(U'.') == std::u32string::npos &&
         WildcardMatch(without_any_extension_, folded);
}

}  // namespace ce
