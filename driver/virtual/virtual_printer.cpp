#include "driver/virtual/virtual_printer.h"

#include <algorithm>
#include <fstream>
#include <regex>

#include "driver/virtual/fonts.h"
#include "driver/virtual/interpreter.h"
#include "driver/virtual/png_file.h"

namespace orb60 {

ce::Result<std::unique_ptr<VirtualPrinter>> VirtualPrinter::ForCurrentDevice() {
  std::unique_ptr<FileStateStore> store = CE_TRY(FileStateStore::ForCurrentDevice());
  return std::make_unique<VirtualPrinter>(std::move(store));
}

std::unique_ptr<VirtualPrinter> VirtualPrinter::Detached(PrinterState state) {
  return std::make_unique<VirtualPrinter>(std::make_unique<MemoryStateStore>(std::move(state)));
}

VirtualPrinter::VirtualPrinter(std::unique_ptr<StateStore> store)
    : store_(std::move(store)), fonts_(std::make_unique<FontSet>()) {
  StartJob();
}

VirtualPrinter::~VirtualPrinter() = default;

void VirtualPrinter::StartJob() {
  interpreter_.reset();
  paper_ = std::make_unique<Paper>();
  interpreter_ = std::make_unique<Interpreter>(*store_, *fonts_, *paper_);
  raw_.clear();
  finished_ = false;
}

ce::Status VirtualPrinter::Feed(std::span<const uint8_t> bytes) {
  if (store_->Load().paper == PaperState::kOut) return ce::Error{ERROR_OUT_OF_PAPER};
  if (finished_) StartJob();
  raw_.insert(raw_.end(), bytes.begin(), bytes.end());
  interpreter_->Feed(bytes);
  return ce::Ok();
}

ce::Result<std::optional<PrintedJob>> VirtualPrinter::FinishJob() {
  if (finished_) return std::optional<PrintedJob>();
  interpreter_->Finish();
  finished_ = true;
  std::optional<std::filesystem::path> folder = store_->Folder();
  if (raw_.empty() || !folder) {
    return std::optional<PrintedJob>();
  }
  int number = 0;
  CE_TRY_STATUS(store_->Update([&](PrinterState& state) { number = state.next_job++; }));
  char name[32];
  snprintf(name, sizeof name, "job-%04d", number);
  PrintedJob job{number, *folder / (std::string(name) + ".png"), *folder / (std::string(name) + ".bin")};
  {
    std::ofstream out(job.raw, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(raw_.data()), std::streamsize(raw_.size()));
    if (!out) return ce::Error{ERROR_DISK_FULL};
  }
  CE_TRY_STATUS(WritePaperPng(*paper_, job.png));
  return std::optional<PrintedJob>(job);
}

std::vector<PrintedJob> ListJobs(const std::filesystem::path& folder) {
  std::vector<PrintedJob> jobs;
  std::error_code ec;
  static const std::regex pattern("job-([0-9]{4,9})\\.png");
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::smatch match;
    std::string name = entry.path().filename().string();
    if (!std::regex_match(name, match, pattern)) continue;
    PrintedJob job{std::stoi(match[1]), entry.path(), entry.path()};
    job.raw.replace_extension(".bin");
    jobs.push_back(job);
  }
  std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  return jobs;
}

}  // namespace orb60
