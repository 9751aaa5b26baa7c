/*
 * Writes each combo's items in order, each with a byte count that includes the terminating zero.
 * Every UTF-16 unit is narrowed to its low byte, which is exact only for ASCII items.
 */
#include "rc/dialog_init_data.h"

#include "rc/byte_writer.h"

namespace ce::rc {
namespace {

constexpr WORD kComboAddString = 0x0143;  // CB_ADDSTRING

}  // namespace

std::vector<BYTE> DialogInitDataBytes(const std::vector<ComboItems>& combos) {
  ByteWriter out;
  for (const ComboItems& combo : combos) {
    for (std::u16string_view item : combo.items) {
      out.Word(combo.control);
      out.Word(kComboAddString);
      out.Dword(static_cast<DWORD>(item.size() + 1));
      for (char16_t c : item) out.Byte(static_cast<BYTE>(c));
      out.Byte(0);
    }
  }
  out.Word(0);
  return out.Take();
}

}  // namespace ce::rc
