/*
 * Finds a character's entry in the program's conversion table for a code page, which CodePageTable
 * takes from ce::mlang::BestFitTable. FindTableEntry binary-searches the table, so it must be
 * sorted ascending by character.
 */
#include <algorithm>

#include "app/textmode/codepage_tables.h"

namespace vostrel {

std::span<const CodePageTableEntry> CodePageTable(UINT code_page) { return ce::mlang::BestFitTable(code_page); }

const CodePageTableEntry* FindTableEntry(std::span<const CodePageTableEntry> table,
                                         char16_t character) {
  auto found = std::lower_bound(table.begin(), table.end(), character,
                                [](const CodePageTableEntry& entry, char16_t wanted) {
                                  return entry.character < wanted;
                                });
  // lower_bound gives the first entry not below the character, so only an equal one counts as a
  // match.
  if (found == table.end() || found->character != character) return nullptr;
  return &*found;
}

}  // namespace vostrel
