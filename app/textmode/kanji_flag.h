// Whether the printer prints Kanji: learnt once from its information record and kept for
// the run, with whether it has been learnt at all.
#pragma once

#include <array>
#include <span>

#include "ce/types.h"

namespace vostrel {

// The printer information record of driver escape 7003.
inline constexpr size_t kPrinterInfoSize = 32;
using PrinterInfoRecord = std::array<BYTE, kPrinterInfoSize>;

// Capability byte 27, bit 4: Kanji symbols.
inline constexpr size_t kKanjiCapabilityByte = 27;
inline constexpr BYTE kKanjiCapabilityBit = 1 << 4;

struct KanjiFlag {
  bool kanji = false;  // counts only when known
  bool known = false;

  bool HasKanji() const { return known && kanji; }
  // Learns the flag from a record and marks it known.
  void Learn(const PrinterInfoRecord& record) {
    kanji = (record[kKanjiCapabilityByte] & kKanjiCapabilityBit) != 0;
    known = true;
  }
};

// The program's flag, shared by the text setup and the text formatting dialog.
KanjiFlag& ProgramKanjiFlag();

}  // namespace vostrel
