// Where the printer's state lives. On a device it is one file in the device's hidden folder
// ".orb60", shared by every process of the device under a file lock and replaced atomically;
// a detached printer (the orb60 tool's render, tests, fuzzing) keeps it in memory.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "driver/virtual/printer_state.h"
#include "kernel/result.h"

namespace orb60 {

namespace fs = std::filesystem;

class StateStore {
 public:
  virtual ~StateStore() = default;
  // The current state (cached, read again only when another process changed it).
  virtual const PrinterState& Load() = 0;
  // Changes the state as one step that no other process interleaves with.
  virtual ce::Status Update(const std::function<void(PrinterState&)>& change) = 0;
  // The folder that receives the printed jobs, none for a detached printer.
  virtual std::optional<fs::path> Folder() const = 0;
};

class MemoryStateStore final : public StateStore {
 public:
  explicit MemoryStateStore(PrinterState state = {}) : state_(std::move(state)) {}
  const PrinterState& Load() override { return state_; }
  ce::Status Update(const std::function<void(PrinterState&)>& change) override {
    change(state_);
    return ce::Ok();
  }
  std::optional<fs::path> Folder() const override { return std::nullopt; }

 private:
  PrinterState state_;
};

class FileStateStore final : public StateStore {
 public:
  // The store of the device of this process: <device root>/.orb60.
  static ce::Result<std::unique_ptr<FileStateStore>> ForCurrentDevice();
  static ce::Result<std::unique_ptr<FileStateStore>> InFolder(const fs::path& folder);

  const PrinterState& Load() override;
  ce::Status Update(const std::function<void(PrinterState&)>& change) override;
  std::optional<fs::path> Folder() const override { return folder_; }

 private:
  explicit FileStateStore(fs::path folder) : folder_(std::move(folder)) {}
  void ReadIfChanged();

  fs::path folder_;
  PrinterState state_;
  // Identity of the state file last read, so that an unchanged file is not parsed again.
  struct Stamp {
    ino_t inode = 0;
    off_t size = -1;
    long long modified_ns = 0;
    bool operator==(const Stamp&) const = default;
  };
  std::optional<Stamp> read_stamp_;
};

}  // namespace orb60
