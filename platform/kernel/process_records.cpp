/*
 * Keeps each device's process records as small files in its processes folder: one per running
 * process with its start time and program, one per ended process with its start time and exit
 * code. Each file is placed whole by a rename or a link, read with one bounded read, and parsed as
 * a number, a blank and the rest. Every reader compares the stored start time with the process's
 * own, so a reused identifier is not taken for the old process. A process registers once per
 * folder. An exit handler installed at its first registration writes its exit records and removes
 * its running records.
 */
#include "kernel/process_records.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace ce {
namespace {

// A file that fills this buffer is rejected by ParseRecord as possibly cut short.
constexpr size_t kMaxRecordBytes = 512;

// Where this process is recorded. Kept outside the reach of static destructors, because the
// exit handler runs after them.
struct OwnRecords {
  std::mutex mutex;
  // Every folder this process registered in, at most 32, oldest first; RecordOwnExit writes into
  // each.
  std::vector<std::string> folders;
  uint64_t start_time = 0;
};

OwnRecords& Own() {
  static OwnRecords* own = new OwnRecords;
  return *own;
}

std::string ReadSmallFile(const std::string& path) {
  // O_NOFOLLOW makes a symbolic link in a record's place fail to open. A failure or an empty file
  // gives an empty string, which ParseRecord rejects.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  char buffer[kMaxRecordBytes];
  ssize_t got;
  do {
    got = read(fd, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  close(fd);
  return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
}

// Writes the whole file or nothing: a reader never sees half a record.
bool WriteFileAtomically(const std::string& path, const std::string& text, bool replace) {
  // The temporary name carries our pid, so two processes writing the same record do not share a
  // temporary file.
  std::string temporary = path + ".new" + std::to_string(getpid());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  // With replace, rename overwrites an existing file; without it, link fails when the target
  // exists, so the first record written wins. A short write places nothing, and the temporary name
  // is always removed.
  bool placed = written && (replace ? rename(temporary.c_str(), path.c_str()) == 0
                                    : link(temporary.c_str(), path.c_str()) == 0);
  unlink(temporary.c_str());
  return placed;
}

// "<number> <rest>" -> number and rest.
bool ParseRecord(const std::string& text, uint64_t* number, std::string* rest) {
  // Example: "1234 ce-install\n" gives 1234 and "ce-install". The '-' check is needed because
  // strtoull would accept a negative number and wrap it.
  if (text.empty() || text.size() >= kMaxRecordBytes) return false;
  size_t blank = text.find(' ');
  if (blank == std::string::npos || blank == 0) return false;
  errno = 0;
  char* end = nullptr;
  std::string first = text.substr(0, blank);
  unsigned long long value = strtoull(first.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || first[0] == '-') return false;
  *number = value;
  *rest = text.substr(blank + 1);
  while (!rest->empty() && (rest->back() == '\n' || rest->back() == '\r')) rest->pop_back();
  return true;
}

std::string RecordPath(const std::string& folder, pid_t pid, const char* suffix = "") {
  return folder + "/" + std::to_string(pid) + suffix;
}

std::string OwnProgramName() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "?";
  path[length] = '\0';
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

enum class RecordWrite { Replace, KeepExisting };

void WriteProcessRecord(const fs::path& records, pid_t pid, uint64_t start_time, const std::string& program,
                        RecordWrite mode) {
  std::error_code ec;
  fs::create_directories(records, ec);
  std::string folder = records.string();
  uint64_t recorded_start = 0;
  std::string rest;
  // KeepExisting stops when a running record with this very start time exists, so a name the
  // starter wrote stays.
  if (mode == RecordWrite::KeepExisting &&
      ParseRecord(ReadSmallFile(RecordPath(folder, pid)), &recorded_start, &rest) && recorded_start == start_time)
    return;
  // An exit record left by an earlier process with this identifier goes; one of this very
  // process (it may already have ended) stays.
  if (!ParseRecord(ReadSmallFile(RecordPath(folder, pid, ".exit")), &recorded_start, &rest) ||
      recorded_start != start_time)
    unlink(RecordPath(folder, pid, ".exit").c_str());
  else
    return;  // it has ended already: no running record
  std::string name = program;
  // Newlines become blanks so the record stays one line.
  std::replace(name.begin(), name.end(), '\n', ' ');
  WriteFileAtomically(RecordPath(folder, pid), std::to_string(start_time) + " " + name + "\n",
                      /*replace=*/true);
}

void WriteOwnExitRecords(int status, void*) { RecordOwnExit(static_cast<DWORD>(status)); }

// A program started by CreateProcessW records itself before its main() runs.
__attribute__((constructor)) void RegisterStartedProgram() {
  // Only a process started with the records variable set, as SpawnDeviceProgram sets it, registers
  // before main().
  const char* records = getenv(kProcessRecordsVariable);
  if (!records || !*records) return;
  std::string folder = records;
  unsetenv(kProcessRecordsVariable);  // its own children get theirs from CreateProcessW
  RegisterDeviceProcessIn(folder);
}

}  // namespace

uint64_t ProcessStartTime(pid_t pid) {
  std::string stat = ReadSmallFile("/proc/" + std::to_string(pid) + "/stat");
  // The program's name (field 2) may hold blanks and parentheses: count from the last ')'.
  size_t close_paren = stat.rfind(')');
  if (close_paren == std::string::npos) return 0;
  // Example: for "42 (a b) S 1 ..." the cursor starts on the blank after ')'. Each of the 19 steps
  // moves to the blank ending one more field, from field 3 to 21, leaving the cursor before field
  // 22. Missing fields or no digits give 0.
  const char* cursor = stat.c_str() + close_paren + 1;
  // Fields 3 to 21 come before the start time (field 22).
  for (int field = 3; field <= 21; ++field) {
    cursor = strchr(cursor + 1, ' ');
    if (!cursor) return 0;
  }
  char* end = nullptr;
  unsigned long long value = strtoull(cursor + 1, &end, 10);
  return end == cursor + 1 ? 0 : value;
}

fs::path ProcessRecordsFolder(const Device& device) { return device.RuntimeDir() / "processes"; }

void RegisterDeviceProcess(const Device& device) { RegisterDeviceProcessIn(ProcessRecordsFolder(device)); }

void RegisterDeviceProcessIn(const fs::path& records) {
  OwnRecords& own = Own();
  std::lock_guard lock(own.mutex);
  std::string folder = records.string();
  if (std::find(own.folders.begin(), own.folders.end(), folder) != own.folders.end()) return;
  // The first registration reads the start time and installs the exit handler, so the handler is
  // installed only once however many folders follow.
  if (own.folders.empty()) {
    own.start_time = ProcessStartTime(getpid());
    on_exit(WriteOwnExitRecords, nullptr);
  }
  // A process that outlives many devices (a test run) remembers only the latest ones.
  if (own.folders.size() >= 32) own.folders.erase(own.folders.begin());
  own.folders.push_back(folder);
  std::error_code ec;
  fs::create_directories(records, ec);
  // The starter's record names the program as the handheld does; keep it when it came first.
  WriteProcessRecord(records, getpid(), own.start_time, OwnProgramName(), RecordWrite::KeepExisting);
}

void RecordStartedProcess(const fs::path& records, pid_t pid, uint64_t start_time,
                          const std::string& program) {
  WriteProcessRecord(records, pid, start_time, program, RecordWrite::Replace);
}

std::vector<DeviceProcess> ListDeviceProcesses(const Device& device) {
  std::vector<DeviceProcess> processes;
  fs::path records = ProcessRecordsFolder(device);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(records, ec)) {
    std::string name = entry.path().filename().string();
    // Only all-digit names of at most 10 characters are running records; ".exit" files and
    // temporaries are skipped.
    if (name.empty() || name.size() > 10 ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    pid_t pid = static_cast<pid_t>(std::stol(name));
    uint64_t start_time = 0;
    std::string program;
    if (!ParseRecord(ReadSmallFile(entry.path().string()), &start_time, &program)) continue;
    // A start time that no longer matches means the process ended or its identifier was reused, so
    // the record is removed.
    if (pid <= 0 || ProcessStartTime(pid) != start_time) {
      fs::remove(entry.path(), ec);  // ended long ago
      continue;
    }
    processes.push_back({pid, start_time, program});
  }
  std::sort(processes.begin(), processes.end(),
            [](const DeviceProcess& a, const DeviceProcess& b) { return a.pid < b.pid; });
  return processes;
}

void RecordExitIfMissing(const fs::path& records, pid_t pid, uint64_t start_time, DWORD exit_code) {
  std::error_code ec;
  fs::create_directories(records, ec);
  // Without replace, the link fails if an exit record exists, so a record written earlier stays.
  WriteFileAtomically(RecordPath(records.string(), pid, ".exit"),
                      std::to_string(start_time) + " " + std::to_string(exit_code) + "\n",
                      /*replace=*/false);
}

std::optional<DWORD> ReadExitRecord(const fs::path& records, pid_t pid, uint64_t start_time) {
  uint64_t recorded_start = 0;
  std::string rest;
  // Accepts only the record for this start time with at most ten digits after it, and only values
  // up to 0xFFFFFFFF: "4294967295" reads, "4294967296" does not.
  if (!ParseRecord(ReadSmallFile(RecordPath(records.string(), pid, ".exit")), &recorded_start, &rest) ||
      recorded_start != start_time || rest.empty() || rest.size() > 10 ||
      !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  unsigned long long code = strtoull(rest.c_str(), nullptr, 10);
  if (code > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<DWORD>(code);
}

// Replacing lets the process's own code override one a TerminateProcess wrote earlier. The running
// record is removed after the exit record is placed.
void RecordOwnExit(DWORD exit_code) {
  OwnRecords& own = Own();
  std::lock_guard lock(own.mutex);
  const pid_t pid = getpid();
  for (const std::string& folder : own.folders) {
    WriteFileAtomically(RecordPath(folder, pid, ".exit"),
                        std::to_string(own.start_time) + " " + std::to_string(exit_code) + "\n",
                        /*replace=*/true);
    unlink(RecordPath(folder, pid).c_str());
  }
}

}  // namespace ce
