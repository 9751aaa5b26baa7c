// The maintenance commands that act on the paper or on the whole printer: black-mark search,
// reset and the test prints.
#include "driver/virtual/interpreter.h"
#include "driver/virtual/test_page.h"

namespace orb60 {
namespace {

// Labels on black-mark paper: a mark every 60 mm.
constexpr int kLabelPitch = 480;

}  // namespace

void Interpreter::FindBlackMark() {
  layout_.FlushLine();
  if (!state_.black_mark) return;
  int position = paper_.Position();
  paper_.Feed((position / kLabelPitch + 1) * kLabelPitch - position);
}

void Interpreter::ResetPrinter() {
  layout_.ResetMode();
  layout_.SetCodePage(code_page_);
  peripheral_enabled_ = true;
}

void Interpreter::PrintTestPage(bool extended) {
  if (internal_ || PaperEnded()) return;
  layout_.FlushLine();
  TextMode saved = layout_.mode();
  layout_.ResetMode();
  internal_ = true;
  RunInternal(TestPageStream(state_, extended ? TestPage::kExtended : TestPage::kStandard));
  internal_ = false;
  layout_.mode() = saved;
}

}  // namespace orb60
