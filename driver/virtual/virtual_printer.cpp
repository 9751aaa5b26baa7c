/*
 * Runs one print job at a time over a state store. Feed passes bytes to an Interpreter that draws
 * on a fresh Paper. FinishJob writes the job's state changes in a single store update and, when
 * bytes arrived and the store has a folder, writes the job's PNG and raw byte files. A Feed after
 * FinishJob starts a new job through StartJob, and the destructor still saves the changes of a job
 * left unfinished.
 */
#include "driver/virtual/virtual_printer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <regex>

#include "driver/virtual/fonts.h"
#include "driver/virtual/interpreter.h"
#include "driver/virtual/png_file.h"
#include "kernel/file_support.h"

namespace orb60 {
namespace {

ce::Status WriteRawBytes(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
  // errno is read right after writing and flushing; a later fclose error replaces it only when the
  // write itself succeeded. A zero errno is reported as EIO.
  FILE* out = fopen(file.c_str(), "wb");
  if (!out) return ce::Error{ce::ErrorFromErrno(errno)};
  bool written = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && fflush(out) == 0;
  int error = errno;
  if (fclose(out) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) return ce::Error{ce::ErrorFromErrno(error ? error : EIO)};
  return ce::Ok();
}

}  // namespace

ce::Result<std::unique_ptr<VirtualPrinter>> VirtualPrinter::ForCurrentDevice() {
  std::unique_ptr<FileStateStore> store = CE_TRY(FileStateStore::ForCurrentDevice());
  return std::make_unique<VirtualPrinter>(std::move(store));
}

std::unique_ptr<VirtualPrinter> VirtualPrinter::Detached(PrinterState state) {
  return std::make_unique<VirtualPrinter>(std::make_unique<MemoryStateStore>(std::move(state)));
}

VirtualPrinter::VirtualPrinter(std::unique_ptr<StateStore> store)
    : store_(std::move(store)), fonts_(std::make_unique<FontSet>()), keeps_raw_(store_->Folder().has_value()) {
  StartJob();
}

// A job never finished still keeps what it changed in the printer.
VirtualPrinter::~VirtualPrinter() {
  if (!finished_ && interpreter_->StateChanged())
    (void)store_->Update([&](PrinterState& state) { interpreter_->ApplyStateChanges(state); });
}

void VirtualPrinter::StartJob() {
  // The old interpreter is destroyed before its paper is replaced, because it holds a reference to
  // that paper.
  interpreter_.reset();
  paper_ = std::make_unique<Paper>();
  interpreter_ = std::make_unique<Interpreter>(*store_, *fonts_, *paper_);
  raw_.clear();
  fed_ = false;
  finished_ = false;
}

ce::Status VirtualPrinter::Feed(std::span<const uint8_t> bytes) {
  // Checked before StartJob, so a refused Feed leaves the previous job's paper readable.
  if (store_->Load().paper == PaperState::kOut) return ce::Error{ERROR_OUT_OF_PAPER};
  if (finished_) StartJob();
  // A detached printer leaves no files: its bytes are not kept.
  if (keeps_raw_) raw_.insert(raw_.end(), bytes.begin(), bytes.end());
  fed_ = fed_ || !bytes.empty();
  interpreter_->Feed(bytes);
  return ce::Ok();
}

ce::Result<std::optional<PrintedJob>> VirtualPrinter::FinishJob() {
  // A second call writes nothing and returns no job.
  if (finished_) return std::optional<PrintedJob>();
  interpreter_->Finish();
  finished_ = true;
  std::optional<std::filesystem::path> folder = store_->Folder();
  const bool leaves_files = fed_ && folder;
  // One write of the state for the whole job: what its commands changed, and its number.
  int number = 0;
  if (leaves_files || interpreter_->StateChanged()) {
    CE_TRY_STATUS(store_->Update([&](PrinterState& state) {
      interpreter_->ApplyStateChanges(state);
      // The number comes from the stored counter in the same update as the changes. For example,
      // next_job 7 names job-0007 and leaves 8.
      if (leaves_files) number = state.next_job++;
    }));
  }
  if (!leaves_files) return std::optional<PrintedJob>();
  char name[32];
  snprintf(name, sizeof name, "job-%04d", number);
  PrintedJob job{number, *folder / (std::string(name) + ".png"), *folder / (std::string(name) + ".bin")};
  // A failure here returns after the state has already been written.
  CE_TRY_STATUS(WriteRawBytes(raw_, job.raw));
  CE_TRY_STATUS(WritePaperPng(*paper_, job.png));
  return std::optional<PrintedJob>(job);
}

std::vector<uint8_t> VirtualPrinter::TakeReplies() { return interpreter_->TakeReplies(); }

bool VirtualPrinter::InsideCommand() const { return !finished_ && interpreter_->InsideCommand(); }

std::vector<PrintedJob> ListJobs(const std::filesystem::path& folder) {
  std::vector<PrintedJob> jobs;
  std::error_code ec;
  // Directory errors are absorbed by ec and yield an empty list; at most nine digits keep stoi
  // within int.
  static const std::regex pattern("job-([0-9]{4,9})\\.png");
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::smatch match;
    std::string name = entry.path().filename().string();
    if (!std::regex_match(name, match, pattern)) continue;
    PrintedJob job{std::stoi(match[1]), entry.path(), entry.path()};
    // The raw path is derived from the PNG name; it is not checked to exist.
    job.raw.replace_extension(".bin");
    jobs.push_back(job);
  }
  std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.number < b.number; });
  return jobs;
}

}  // namespace orb60
