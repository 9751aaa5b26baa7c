// The virtual ORB-60: what the printer driver talks to when its port is "VIRTUAL:".
//
// One VirtualPrinter serves one printer device context: the driver makes it when the DC is
// created, hands it every pass-through byte with Feed, asks it the status escapes, and calls
// FinishJob when the DC is deleted. The printer's lasting state (identity, capabilities,
// battery, paper, logo, user-defined characters, settings, queued card swipes) lives in the
// device's hidden folder ".orb60" and is shared by every process of the device; each job
// leaves its paper as job-NNNN.png and its bytes as job-NNNN.bin in that folder.
//
// Driver escapes and their calls:
//   7000 card read      ReadCard(tracks, seconds, capacity) -> the bytes for the card buffer
//   7001 status         StatusByte()
//   7002 battery/temp.  BatteryAndTemperature()
//   7003 information    InformationRecord()
//   19   pass-through   Feed(bytes)
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "driver/virtual/card_reader.h"
#include "driver/virtual/paper.h"
#include "driver/virtual/printer_state.h"
#include "driver/virtual/state_store.h"
#include "kernel/result.h"

namespace orb60 {

class FontSet;
class Interpreter;

struct PrintedJob {
  int number = 0;
  std::filesystem::path png;
  std::filesystem::path raw;
};

class VirtualPrinter {
 public:
  // The printer of the device of this process.
  static ce::Result<std::unique_ptr<VirtualPrinter>> ForCurrentDevice();
  // A printer of its own, in memory, starting from the given state (tests, the render tool).
  static std::unique_ptr<VirtualPrinter> Detached(PrinterState state = {});

  explicit VirtualPrinter(std::unique_ptr<StateStore> store);
  ~VirtualPrinter();
  VirtualPrinter(const VirtualPrinter&) = delete;
  VirtualPrinter& operator=(const VirtualPrinter&) = delete;

  // Prints the bytes (commands may be split across calls). Out of paper: fails with
  // ERROR_OUT_OF_PAPER and takes none of them.
  ce::Status Feed(std::span<const uint8_t> bytes);

  // Ends the job: prints what waits in the line buffer, writes what the job changed in the
  // printer's state (once: commands change the job's own copy until then) and, for a printer
  // in a device, the job's PNG and raw bytes. A job that received no bytes leaves no files
  // (none). A failure names what failed. The paper stays readable until the next Feed, which
  // starts a new job on fresh paper.
  ce::Result<std::optional<PrintedJob>> FinishJob();

  // What the printer answered to the job's status requests since the last call, for a port
  // that carries answers back to the host.
  std::vector<uint8_t> TakeReplies();
  // Whether the job's bytes so far end inside a command: a job cut off there is incomplete.
  bool InsideCommand() const;

  // The paper of the job so far.
  const Paper& paper() const { return *paper_; }

  std::array<uint8_t, 32> InformationRecord() { return store_->Load().InformationRecord(); }
  uint8_t StatusByte() { return store_->Load().StatusByte(); }
  std::array<uint8_t, 2> BatteryAndTemperature() { return store_->Load().BatteryAndTemperature(); }
  // A printer turned off by its command answers no status until it is reset.
  bool PoweredOff() { return store_->Load().powered_off; }

  ce::Result<std::vector<uint8_t>> ReadCard(uint32_t tracks, uint32_t timeout_seconds,
                                            size_t capacity, CardClock& clock = CardClock::Real()) {
    return orb60::ReadCard(*store_, tracks, timeout_seconds, capacity, clock);
  }

  StateStore& store() { return *store_; }

 private:
  void StartJob();

  std::unique_ptr<StateStore> store_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<Paper> paper_;
  std::unique_ptr<Interpreter> interpreter_;
  bool keeps_raw_;
  std::vector<uint8_t> raw_;
  bool fed_ = false;
  bool finished_ = false;
};

// The jobs printed in a printer folder, oldest first.
std::vector<PrintedJob> ListJobs(const std::filesystem::path& folder);

}  // namespace orb60
