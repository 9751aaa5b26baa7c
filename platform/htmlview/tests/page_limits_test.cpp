// The limits that keep hostile pages from stalling the view.
#include <gtest/gtest.h>

#include <string>

#include "htmlview/page_limits.h"

namespace ce::htmlview {
namespace {

// A value that is not a small plain number has the attribute name's last letter replaced by '_',
// so the tag's length is unchanged but the span is no longer read. Values that are entities,
// exponents, or digits mixed with entities count as not plain. Bare names and ordinary words are
// untouched.
TEST(BoundCellSpans, KeepsSmallPlainSpansOnly) {
  struct Case {
    const char* name;
    std::string source, expected;
  } const kCases[] = {
      {"small", "<td colspan=2 rowspan='12'>", "<td colspan=2 rowspan='12'>"},
      {"quoted small", "<td COLSPAN = \"3\">", "<td COLSPAN = \"3\">"},
      {"large", "<td colspan=99999>", "<td colspa_=99999>"},
      {"entity digits", "<td rowspan=&#57;&#57;>", "<td rowspa_=&#57;&#57;>"},
      {"digits then entity", "<td colspan=9&#57;>", "<td colspa_=9&#57;>"},
      {"exponent", "<td colspan='1e9'>", "<td colspa_='1e9'>"},
      {"no value", "<td colspan>", "<td colspan>"},
      {"at the end", "colspan=", "colspa_="},
      {"words that only contain it", "<p>rowspans are fine</p>", "<p>rowspans are fine</p>"},
  };
  // SCOPED_TRACE names the failing case.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string source = c.source;
    BoundCellSpans(source);
    EXPECT_EQ(source, c.expected);
  }
}

}  // namespace
}  // namespace ce::htmlview
