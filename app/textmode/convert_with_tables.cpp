#include "app/textmode/convert_with_tables.h"

#include "app/textmode/codepage_tables.h"

namespace vostrel {

size_t ConvertWithTables(UINT code_page, const WCHAR* text, BYTE* output, size_t output_size) {
  std::span<const CodePageTableEntry> table = CodePageTable(code_page);
  if (table.empty() || !text || !output) return 0;
  size_t written = 0;
  for (const WCHAR* character = text; *character != 0; ++character) {
    const CodePageTableEntry* entry = FindTableEntry(table, *character);
    bool two_bytes = entry && entry->lead_byte != 0;
    // A double-byte character cut in half would garble the rest of the line on the printer.
    if (written + (two_bytes ? 2 : 1) > output_size) break;
    if (!entry) {
      output[written++] = static_cast<BYTE>(*character & 0xFF);
      continue;
    }
    if (two_bytes) output[written++] = entry->lead_byte;
    output[written++] = entry->byte;
  }
  return written;
}

}  // namespace vostrel
