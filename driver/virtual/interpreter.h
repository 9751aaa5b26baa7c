// The ORB-60's command interpreter: takes the bytes of a job in pieces of any size, keeps an
// incomplete command until the rest arrives, and turns every command into text, images,
// feeds or changes of the printer's state. Unknown commands are skipped by their usual
// length; nothing the host sends can make it fail.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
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
  // Whether the bytes so far end inside a command (the rest of it has not come yet).
  bool InsideCommand() const { return !pending_.empty() || skipping_ > 0; }

  // What the printer answered to status and identity requests (DLE EOT, GS r, GS I, ESC v,
  // ESC u) since the last call: a bidirectional port sends it back to the host.
  std::vector<uint8_t> TakeReplies() { return std::exchange(replies_, {}); }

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
  size_t PrintBitImageCommand(std::span<const uint8_t> rest);
  // GS ( L and GS 8 L: the graphics of the print buffer are kept and printed; every other
  // function is skipped by its length.
  size_t GraphicsCommand(std::span<const uint8_t> rest, size_t header, int count_bytes);
  // A command the ORB-60 does not have, of the given length: taken without buffering it, so
  // that a long one passes through in pieces.
  size_t Skip(std::span<const uint8_t> rest, size_t length);
  size_t SkipPrefixed(std::span<const uint8_t> rest, size_t header, int count_bytes);
  // Answers wait for the host up to the size of a printer's send buffer; beyond it (a host
  // that asks and never reads) they are dropped.
  static constexpr size_t kMaxReplyBytes = 4096;
  void Reply(std::initializer_list<uint8_t> bytes) {
    if (replies_.size() + bytes.size() <= kMaxReplyBytes) replies_.insert(replies_.end(), bytes);
  }
  void ReplyText(std::string_view text);
  // DLE EOT n: printer, off-line, error and paper status.
  void AnswerStatus(int n);
  // GS r 1 and ESC v: the paper sensors.
  void AnswerPaperSensor();
  void AnswerIdentity(int n);
  // The left edge of an image as wide as width under the line's justification.
  int JustifiedLeft(int width) const;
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
  size_t skipping_ = 0;  // bytes of a skipped command still to come
  std::vector<uint8_t> replies_;
  // The graphics of the print buffer (GS ( L function 112), waiting for their print command.
  struct Graphics {
    int width_bytes = 0, height = 0, scale_x = 1, scale_y = 1;
    std::vector<uint8_t> rows;
  };
  Graphics graphics_;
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
