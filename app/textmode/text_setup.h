// The command block that puts the printer into the chosen text formatting before a text is
// sent in its text mode (one pass-through escape).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/textmode/kanji_flag.h"
#include "app/textmode/text_format_settings.h"
#include "ce/types.h"
#include "framework/profile.h"

namespace vostrel {

// The block is never longer (Kanji printer, font "Japanese", full tab list); the job keeps a
// buffer of kTextSetupBufferSize bytes for it.
inline constexpr size_t kLongestTextSetup = 79;
inline constexpr size_t kTextSetupBufferSize = 128;

// What the encoder needs of the printer link.
struct TextSetupPrinter {
  // GetPrinterInfo with the job's DC: the 32-byte record, or none when the printer gave none.
  // Asked only while the Kanji flag is not known; leave it empty when there is no DC.
  std::function<std::optional<PrinterInfo>()> get_printer_info;
};

// The block for `settings`. While `kanji` is not known it is learnt from the printer (see
// TextSetupPrinter); until then it counts as no Kanji.
std::vector<BYTE> EncodeTextSetup(const TextFormatSettings& settings, KanjiFlag& kanji,
                                  const TextSetupPrinter& printer);
// The same for the settings of the profile's "Text Format" section.
std::vector<BYTE> EncodeTextSetup(const ce::fw::Profile& profile, KanjiFlag& kanji,
                                  const TextSetupPrinter& printer);

}  // namespace vostrel
