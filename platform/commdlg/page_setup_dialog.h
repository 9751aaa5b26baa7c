// The page-setup dialog: printer, orientation, margins and, when the caller offers it, the
// choice between the whole range and the selection.
#pragma once

#include <vector>

#include "ce/commdlg.h"
#include "commdlg/common_dialog.h"
#include "commdlg/device_blocks.h"
#include "commdlg/margin_text.h"
#include "commdlg/printers.h"

namespace ce::commdlg {

// What the dialog opens with and, once confirmed, what the user chose.
struct PageSetupChoices {
  std::vector<Printer> printers;
  size_t printer = 0;
  Orientation orientation = Orientation::Portrait;
  MarginUnits units = MarginUnits::HundredthsOfMillimetres;
  RECT margins{};
  RECT min_margins{};
  POINT paper{};  // portrait width and length, in the units
  bool selection = false;
};

// The page for margins: the ORB-60's 384-dot roll at 203 dots per inch and its default
// receipt length, in the given units.
POINT PaperSize(MarginUnits units, Orientation orientation);

class PageSetupDialog : public CommonDialog {
 public:
  // `record` is the caller's (the hook gets it with WM_INITDIALOG); `flags` are its flags.
  PageSetupDialog(PAGESETUPDLGW& record, PageSetupChoices& choices);

  static std::vector<BYTE> Template(MarginUnits units);

 protected:
  BOOL OnInitDialog(HWND dialog) override;
  BOOL OnMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void Confirm(HWND dialog);
  bool ReadMargins(HWND dialog, RECT& margins);

  DWORD flags_;
  PageSetupChoices& choices_;
};

}  // namespace ce::commdlg
