// The type filter of the open and save dialogs: the caller's pairs of description and
// patterns ("Text files", "*.txt;*.log"), and the matching of names against patterns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace ce::commdlg {

struct FilterPair {
  std::u16string description;
  std::vector<std::u16string> patterns;
};

// Reads pairs up to the two terminating zeros, at most 64 pairs of at most 1024 characters
// each; a pair cut short by the limits ends the list. No pairs: one that shows every file.
std::vector<FilterPair> ParseFilter(LPCWSTR filter);

// Splits "*.txt;*.log" into its patterns (blanks around each are dropped).
std::vector<std::u16string> SplitPatterns(std::u16string_view patterns);

// Wildcards '*' and '?', letters compared without case; "*.*" and "*" match every name.
bool MatchesPattern(std::u16string_view name, std::u16string_view pattern);
bool MatchesAny(std::u16string_view name, const std::vector<std::u16string>& patterns);

bool HasWildcards(std::u16string_view text);

// Compares names as the handheld's file system does: without case.
bool SameName(std::u16string_view a, std::u16string_view b);
bool NameLess(std::u16string_view a, std::u16string_view b);

}  // namespace ce::commdlg
