/*
 * Holds two guards against costly pages. A text pass over the source, before parsing, disables
 * oversized cell spans; a pass over the parsed tree drops whatever nests too deep.
 */
#include "htmlview/page_limits.h"

#include <cctype>

namespace ce::htmlview {
namespace {

// Compares case-insensitively against a lowercase name, so "COLSPAN" matches.
bool NameAt(const std::string& source, size_t at, const char* name) {
  for (size_t i = 0; name[i]; ++i) {
    if (at + i >= source.size() || std::tolower(static_cast<unsigned char>(source[at + i])) != name[i]) return false;
  }
  return true;
}

// Whether the attribute value after `at` (just past the name) is a small plain number.
bool SmallPlainNumber(const std::string& source, size_t at) {
  auto space = [&](size_t i) { return i < source.size() && std::isspace(static_cast<unsigned char>(source[i])); };
  while (space(at)) ++at;
  if (at >= source.size() || source[at] != '=') return true;  // no value: no span
  ++at;
  while (space(at)) ++at;
  if (at < source.size() && (source[at] == '"' || source[at] == '\'')) ++at;
  size_t digits = 0;
  while (at + digits < source.size() && std::isdigit(static_cast<unsigned char>(source[at + digits]))) ++digits;
  // Example: colspan="5" and rowspan=12 pass. colspan="100" has three digits and "5x" ends in a
  // letter, so both are refused, as is a value that continues with "&".
  if (digits == 0 || digits > 2) return false;
  char next = at + digits < source.size() ? source[at + digits] : ' ';
  return next != '&' && !std::isalnum(static_cast<unsigned char>(next));
}

bool IsTable(const litehtml::element::ptr& element) {
  litehtml::style_display display = element->get_display();
  return display == litehtml::display_table || display == litehtml::display_inline_table;
}

void Cut(const litehtml::element::ptr& element, int depth, int tables) {
  // Walks the children from the last one down, so removing a child does not shift the indices
  // still to visit; a removed child goes with its whole subtree.
  for (size_t i = element->get_children_count(); i-- > 0;) {
    litehtml::element::ptr child = element->get_child(static_cast<int>(i));
    if (!child) continue;
    int child_tables = tables + (IsTable(child) ? 1 : 0);
    if (depth + 1 > kMaxDepth || child_tables > kMaxTableNesting) {
      element->removeChild(child);
      continue;
    }
    Cut(child, depth + 1, child_tables);
  }
}

}  // namespace

void BoundCellSpans(std::string& source) {
  for (size_t at = 0; at + 7 <= source.size(); ++at) {
    if (!NameAt(source, at, "colspan") && !NameAt(source, at, "rowspan")) continue;
    // A refused name loses its last letter, so colspan becomes colspa_, which the parser no longer
    // reads as a span.
    if (!SmallPlainNumber(source, at + 7)) source[at + 6] = '_';
    at += 6;
  }
}

void CutDeepElements(const litehtml::element::ptr& root) {
  if (root) Cut(root, 0, 0);
}

}  // namespace ce::htmlview
