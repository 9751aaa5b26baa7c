// The handheld's name patterns: "*" stands for any run of characters, "?" for one, letters
// match without regard to case, and a pattern ending in ".*" also takes names without an
// extension, so that "*.*" matches every name.
#pragma once

#include <string>
#include <string_view>

namespace ce {

class FindPattern {
 public:
  explicit FindPattern(std::u16string_view pattern);
  bool Matches(std::u16string_view name) const;

 private:
  std::u32string pattern_;
  std::u32string without_any_extension_;  // the pattern less its final ".*", if it has one
  bool has_any_extension_ = false;
  bool matches_every_name_ = false;  // "*" or "*.*"
};

}  // namespace ce
