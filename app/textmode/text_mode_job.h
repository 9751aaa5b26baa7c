// The text-mode job: the text (or the part of it the user selected) goes to the printer as
// bytes of the translation code page, behind the command block of the chosen text formatting,
// in pieces of 64 bytes with a progress line each, and the paper is then fed by the printer's
// stored "Auto Feed" amount. It runs in the confirm handler of the text print dialog, while
// STOP, the job's named event and a quit message can still cancel it.
#pragma once

#include <cstddef>
#include <string_view>

#include "app/textmode/text_format_settings.h"
#include "ce/gdi.h"
#include "ce/sync.h"
#include "ce/user.h"

namespace vostrel {

// The bytes of the text that go in one pass-through escape, each with a progress line.
inline constexpr size_t kTextPieceBytes = 64;

// The page-setup margins (hundredths of a millimetre at the printer's 203 dots per inch) for
// the stored left position and print width in dots: left and right, top and bottom 0.
RECT TextModeMargins(const TextFormatSettings& settings);

// The part of `text` between the edit box's selection ends (in either order, cut to the text);
// empty when nothing is selected.
std::u16string_view SelectedRange(HWND edit, std::u16string_view text);

// The whole job: the margins from the profile's "Text Format", the printer opened through the
// page-setup dialog (offering the selection of `edit` when it has one), then PrintTextRange
// with the selection or the whole text. `owner` is the dialog that is busy meanwhile and
// `command_bar` its menu bar. True when the text was printed; every failure has been shown.
bool RunTextModeJob(HWND owner, HWND command_bar, HWND edit, std::u16string_view text);

// The job once the printer is open: takes the DC over and prints `range` on it. An empty range
// prints nothing: "Nothing to print!". True when printed.
bool PrintTextRange(HWND owner, HWND command_bar, HDC dc, std::u16string_view range);

}  // namespace vostrel
