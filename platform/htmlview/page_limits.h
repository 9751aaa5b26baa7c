// What keeps a hostile page from stalling the view: a cell may span at most a few columns or
// rows (the table grid is made as wide and as tall as the spans ask), and elements nest only
// so deep (layout time doubles with each level of nested tables).
#pragma once

#include <litehtml.h>

#include <string>

namespace ce::htmlview {

inline constexpr int kMaxDepth = 128;
inline constexpr int kMaxTableNesting = 8;

// A colspan or rowspan whose value is not one or two plain digits loses its effect (its
// name is changed in the source), before the page is parsed.
void BoundCellSpans(std::string& source);
// Cuts off what lies deeper than the limits, before the page is laid out.
void CutDeepElements(const litehtml::element::ptr& root);

}  // namespace ce::htmlview
