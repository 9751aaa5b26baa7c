// The ORB-60's command interpreter: takes the bytes of a job in pieces of any size, keeps an
// incomplete command until the rest arrives, and turns every command into text, images,
// feeds or changes of the printer's state. Unknown commands are skipped by their usual
// length; nothing the host sends can make it fail.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "driver/virtual/fonts.h"
#include "driver/virtual/paper.h"
#include "driver/virtual/state_store.h"
#include "driver/virtual/text_layout.h"

namespace orb60 {

class Interpreter {
 public:
  Interpreter(StateStore& store, FontSet& fonts, Paper& paper);

  void Feed(std::span<const uint8_t> bytes);
  // The job ends: the line buffer is printed, an incomplete command is dropped.
  void Finish();

  // What the job changed in the printer's lasting state (settings, logo, user-defined
  // characters, beeps), laid over the state as it is now: the job's commands change its own
  // copy, and the store is written once, when the job ends.
  bool StateChanged() const { return state_changed_; }
  void ApplyStateChanges(PrinterState& now) const;

  const TextLayout& layout() const { return layout_; }

 private:
  // How many bytes the command at the start of rest takes; 0 when it is not complete yet.
  size_t Step(std::span<const uint8_t> rest);
  // Steps through every complete command; returns the bytes they took.
  size_t StepAll(std::span<const uint8_t> bytes);
  size_t StepEsc(std::span<const uint8_t> rest);
  size_t StepGs(std::span<const uint8_t> rest);
  size_t StepFs(std::span<const uint8_t> rest);
  size_t StepText(std::span<const uint8_t> rest);
  // Runs a complete stream made by the printer itself (the test pages).
  void RunInternal(std::span<const uint8_t> bytes);

  size_t DefineUserChars(std::span<const uint8_t> rest);
  size_t DownloadLogo(std::span<const uint8_t> rest);
  size_t PrintBarcodeCommand(std::span<const uint8_t> rest);
  size_t PrintRasterCommand(std::span<const uint8_t> rest);
  size_t SetTabStops(std::span<const uint8_t> rest);
  void PrintTestPage(bool extended);
  void FindBlackMark();
  void ResetPrinter();
  void UpdateState(const std::function<void(PrinterState&)>& change);
  // Past the paper's end nothing more can be printed: commands are only parsed.
  bool PaperEnded() const { return paper_.Position() >= kMaxPaperRows; }

  FontSet& fonts_;
  Paper& paper_;
  TextLayout layout_;
  PrinterState started_with_;
  PrinterState state_;
  bool state_changed_ = false;
  std::vector<uint8_t> pending_;
  bool powered_off_ = false;
  bool peripheral_enabled_ = true;
  bool line_ended_by_cr_ = false;
  bool internal_ = false;
  // Read from the state when the job starts: a job runs with the printer it began with.
  bool kanji_capable_ = false;
  bool cr_like_lf_ = false;
  int code_page_ = 1252;
};

}  // namespace orb60
