// The device-mode and device-names blocks the page-setup dialog hands to its caller, and what
// a caller's own blocks ask for. Blocks are fixed LocalAlloc memory: the handle is the address.
#pragma once

#include <optional>
#include <string>

#include "ce/commdlg.h"
#include "commdlg/printers.h"
#include "kernel/result.h"

namespace ce::commdlg {

enum class Orientation : short { Portrait = DMORIENT_PORTRAIT, Landscape = DMORIENT_LANDSCAPE };
enum class DefaultMark { NotDefault, Default };

Result<HGLOBAL> MakeDevModeBlock(const Printer& printer, Orientation orientation);
Result<HGLOBAL> MakeDevNamesBlock(const Printer& printer, DefaultMark mark);

// What the caller's blocks (either may be null) ask for. A handle that is no live block
// fails with CDERR_MEMLOCKFAILURE; damaged contents are ignored field by field.
struct BlockWishes {
  std::optional<std::u16string> device;
  std::optional<Orientation> orientation;
};
Result<BlockWishes> ReadCallerBlocks(HGLOBAL devmode, HGLOBAL devnames);

}  // namespace ce::commdlg
