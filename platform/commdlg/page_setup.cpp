// PageSetupDlgW: checks the caller's record, runs the dialog (or takes the default printer)
// and hands back the device-mode and device-names blocks.
#include <algorithm>

#include "ce/commdlg.h"
#include "ce/system.h"
#include "commdlg/device_blocks.h"
#include "commdlg/extended_error.h"
#include "commdlg/page_setup_dialog.h"
#include "commdlg/printers.h"

namespace ce::commdlg {
namespace {

// Accepts either the full record size or the handheld's shorter size.
bool KnownSize(DWORD size) { return size == sizeof(PAGESETUPDLGW) || size == PAGESETUPDLGW_HANDHELD_SIZE; }

// The order of the checks decides which error code a record with several faults reports.
Status CheckRecord(const PAGESETUPDLGW& record) {
  if (!KnownSize(record.lStructSize)) return Error{CDERR_STRUCTSIZE};
  DWORD flags = record.Flags;
  if ((flags & PSD_ENABLEPAGESETUPHOOK) && !record.lpfnPageSetupHook) return Error{CDERR_NOHOOK};
  if ((flags & PSD_ENABLEPAGEPAINTHOOK) && !record.lpfnPagePaintHook) return Error{CDERR_NOHOOK};
  // The dialogs of this device take no templates of the caller's.
  if (flags & (PSD_ENABLEPAGESETUPTEMPLATE | PSD_ENABLEPAGESETUPTEMPLATEHANDLE)) return Error{CDERR_NOTEMPLATE};
  // Returning the default writes new blocks, so the caller must not pass existing ones.
  if ((flags & PSD_RETURNDEFAULT) && (record.hDevMode || record.hDevNames)) return Error{PDERR_RETDEFFAILURE};
  return Ok();
}

// Inches are used only when the inches flag is set without the millimetres flag. Both flags or
// neither give millimetres.
MarginUnits UnitsOf(DWORD flags) {
  return (flags & PSD_INTHOUSANDTHSOFINCHES) && !(flags & PSD_INHUNDREDTHSOFMILLIMETERS)
             ? MarginUnits::ThousandthsOfInches
             : MarginUnits::HundredthsOfMillimetres;
}

// Clamps each side to 0 through kMaxMargin, so a negative margin becomes 0.
RECT Sane(const RECT& rect) {
  auto fit = [](LONG v) { return std::clamp<LONG>(v, 0, kMaxMargin); };
  return RECT{fit(rect.left), fit(rect.top), fit(rect.right), fit(rect.bottom)};
}

// Both new blocks are made before the caller's old ones are given back, so that a failure
// leaves the record as it was.
Status HandBlocks(PAGESETUPDLGW& record, const PageSetupChoices& choices, DefaultMark mark) {
  const Printer& printer = choices.printers[choices.printer];
  // On failure CE_TRY returns at once; nothing needs freeing because no block has been made yet.
  HGLOBAL devmode = CE_TRY(MakeDevModeBlock(printer, choices.orientation));
  auto devnames = MakeDevNamesBlock(printer, mark);
  if (!devnames) {
    // Frees only the new device-mode block, so the record keeps its old handles.
    LocalFree(devmode);
    return devnames.error();
  }
  if (record.hDevMode) LocalFree(record.hDevMode);
  if (record.hDevNames) LocalFree(record.hDevNames);
  record.hDevMode = devmode;
  record.hDevNames = *devnames;
  return Ok();
}

// TRUE when confirmed (or the default taken), FALSE when cancelled.
Result<BOOL> RunPageSetup(PAGESETUPDLGW* record) {
  if (!record) return Error{CDERR_INITIALIZATION};
  CE_TRY_STATUS(CheckRecord(*record));
  DWORD flags = record->Flags;

  PageSetupChoices choices;
  choices.printers = InstalledPrinters();
  // The error code depends on whether the caller asked only for the default printer.
  if (choices.printers.empty()) return Error{(flags & PSD_RETURNDEFAULT) ? DWORD{PDERR_NODEFAULTPRN} : DWORD{PDERR_NODEVICES}};
  // Kept so the confirmed choice can later be marked as the default or not.
  size_t default_printer = *DefaultPrinterIndex(choices.printers);
  choices.printer = default_printer;
  choices.units = UnitsOf(flags);
  DWORD units_flag =
      choices.units == MarginUnits::ThousandthsOfInches ? PSD_INTHOUSANDTHSOFINCHES : PSD_INHUNDREDTHSOFMILLIMETERS;

  // This path skips both the caller's blocks and the dialog, and reports the paper size in the
  // chosen units.
  if (flags & PSD_RETURNDEFAULT) {
    CE_TRY_STATUS(HandBlocks(*record, choices, DefaultMark::Default));
    record->ptPaperSize = PaperSize(choices.units, choices.orientation);
    return TRUE;
  }

  BlockWishes wishes = CE_TRY(ReadCallerBlocks(record->hDevMode, record->hDevNames));
  if (wishes.device) {
    auto found = std::find_if(choices.printers.begin(), choices.printers.end(),
                              [&](const Printer& p) { return p.name == *wishes.device; });
    // A device named in the caller's blocks that is not installed fails the call rather than
    // falling back to the default.
    if (found == choices.printers.end()) return Error{PDERR_PRINTERNOTFOUND};
    choices.printer = static_cast<size_t>(found - choices.printers.begin());
  }
  if (wishes.orientation) choices.orientation = *wishes.orientation;
  if (flags & PSD_MINMARGINS) choices.min_margins = Sane(record->rtMinMargin);
  if (flags & PSD_MARGINS) choices.margins = Sane(record->rtMargin);
  // Raises each margin to its minimum. A left margin of 500 with a minimum of 800 becomes 800.
  choices.margins = RECT{std::max(choices.margins.left, choices.min_margins.left),
                         std::max(choices.margins.top, choices.min_margins.top),
                         std::max(choices.margins.right, choices.min_margins.right),
                         std::max(choices.margins.bottom, choices.min_margins.bottom)};
  choices.paper = PaperSize(choices.units, choices.orientation);
  choices.selection = (flags & PSD_SELECTION) != 0;

  PageSetupDialog dialog(*record, choices);
  int result = dialog.Run(record->hwndOwner, PageSetupDialog::Template(choices.units));
  if (result == -1) return Error{CDERR_DIALOGFAILURE};
  if (result != IDOK) return FALSE;

  CE_TRY_STATUS(HandBlocks(*record, choices,
                           choices.printer == default_printer ? DefaultMark::Default : DefaultMark::NotDefault));
  // Clears the selection and unit flags, keeps the other flags, and sets the flag for the units
  // rtMargin is written in.
  DWORD out = (record->Flags & ~(PSD_SELECTION | PSD_INTHOUSANDTHSOFINCHES | PSD_INHUNDREDTHSOFMILLIMETERS)) | units_flag;
  if (choices.selection) out |= PSD_SELECTION;
  record->Flags = out;
  record->rtMargin = choices.margins;
  record->ptPaperSize = choices.paper;
  return TRUE;
}

}  // namespace
}  // namespace ce::commdlg

extern "C" BOOL PageSetupDlgW(LPPAGESETUPDLGW lppsd) {
  // A cancel returns FALSE inside a successful result, so its extended error is 0; only real
  // failures set a code.
  auto result = ce::commdlg::RunPageSetup(lppsd);
  ce::commdlg::SetExtendedError(result ? 0 : result.code());
  return result ? *result : FALSE;
}
