/*
 * Restarts a device's programs. RestartDevice lists the device's recorded processes without the
 * caller and passes them to the current closer, which by default signals them and waits on pidfds;
 * then it runs the Startup folder. RunStartupFolder finds Windows\StartUp on the host without
 * regard to case. It starts each entry through CreateProcessW, either by its device path or, for a
 * shortcut, by the command line read from the file. The closer sits in one process-wide slot
 * behind a mutex and may be replaced at any time.
 */
#include "kernel/restart.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <mutex>

#include "ce/files.h"
#include "ce/process.h"
#include "kernel/process_object.h"
#include "kernel/system_strings.h"

namespace ce {
namespace {

constexpr size_t kMaxShortcutBytes = 4096;

struct Closer {
  std::mutex mutex;
  RestartCloser closer;
};

// Allocated once and never destroyed.
Closer& CurrentCloser() {
  static Closer* closer = new Closer;
  return *closer;
}

// Monotonic time, so a change of the wall clock neither stretches nor cuts a grace period.
uint64_t RealMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1'000'000;
}

// Waits until every pidfd polls readable (its process ended) or the time is up.
void WaitForEnds(std::vector<pollfd>& pidfds, unsigned milliseconds) {
  // Each pass polls every pidfd with a zero timeout to find those still running, then sleeps on
  // those for at most 100 ms or the time left. With 3000 ms it returns once all have ended, or
  // after about 3000 ms.
  const uint64_t give_up = RealMilliseconds() + milliseconds;
  for (;;) {
    std::vector<pollfd> running;
    for (const pollfd& fd : pidfds) {
      pollfd probe{fd.fd, POLLIN, 0};
      if (poll(&probe, 1, 0) == 0) running.push_back(probe);
    }
    uint64_t now = RealMilliseconds();
    if (running.empty() || now >= give_up) return;
    poll(running.data(), running.size(), static_cast<int>(std::min<uint64_t>(give_up - now, 100)));
  }
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string ReadShortcut(const fs::path& file) {
  // A symbolic link is not followed, and at most 4096 bytes come from a single read that is
  // retried only on EINTR; a failed open or read gives empty text.
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  std::string bytes(kMaxShortcutBytes, '\0');
  ssize_t got;
  do {
    got = read(fd, bytes.data(), bytes.size());
  } while (got < 0 && errno == EINTR);
  close(fd);
  bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return bytes;
}

// The text of a shortcut file: UTF-16 when it looks like it, else UTF-8, else 8-bit.
std::u16string DecodeShortcut(std::string_view bytes) {
  // A zero second byte marks UTF-16 little-endian; an odd last byte is dropped.
  if (bytes.size() >= 2 && bytes[1] == '\0') {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
  }
  std::u16string utf8 = ToUtf16(bytes);
  // A U+FFFD in the converted text is taken as invalid UTF-8, and the bytes are then read one
  // character per byte.
  if (utf8.find(u'\uFFFD') == std::u16string::npos) return utf8;
  std::u16string latin;
  for (char c : bytes) latin += static_cast<char16_t>(static_cast<unsigned char>(c));
  return latin;
}

void Start(const std::u16string& application, const std::u16string& command_line) {
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(application.empty() ? nullptr : application.c_str(),
                      command_line.empty() ? nullptr : command_line.c_str(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, nullptr, &started))
    return;  // an entry that does not start is skipped, as the handheld does
  // Only the start matters: both handles are closed at once and the process is not waited for.
  CloseHandle(started.hProcess);
  CloseHandle(started.hThread);
}

}  // namespace

RestartCloser SetRestartCloser(RestartCloser closer) {
  Closer& current = CurrentCloser();
  std::lock_guard lock(current.mutex);
  // The old closer goes back to the caller. Passing an empty one leaves the slot empty, and
  // RestartDevice then uses TerminateDevicePrograms.
  std::swap(current.closer, closer);
  return closer;
}

void TerminateDevicePrograms(const std::vector<DeviceProcess>& programs, unsigned grace_ms) {
  std::vector<pollfd> pidfds;
  for (const DeviceProcess& program : programs) {
    // A pidfd keeps naming the process it was opened for, so checking the start time after opening
    // it ties the signals to that process.
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, program.pid, 0));
    if (pidfd < 0) continue;
    // The identifier may have passed to another process since it was recorded.
    if (ProcessStartTime(program.pid) != program.start_time) {
      close(pidfd);
      continue;
    }
    syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0);
    pidfds.push_back({pidfd, POLLIN, 0});
  }
  // SIGTERM first; after the grace period, SIGKILL to all of them and up to one more second for
  // them to end.
  WaitForEnds(pidfds, grace_ms);
  for (const pollfd& fd : pidfds) syscall(SYS_pidfd_send_signal, fd.fd, SIGKILL, nullptr, 0);
  WaitForEnds(pidfds, 1000);
  for (const pollfd& fd : pidfds) close(fd.fd);
  ReapEndedChildren();
}

std::u16string ShortcutTarget(std::string_view file_text) {
  std::u16string text = DecodeShortcut(file_text);
  size_t i = 0;
  while (i < text.size() && i < 10 && text[i] >= u'0' && text[i] <= u'9') ++i;
  // The count is at most ten digits and must be followed by '#'. In 22#"\Windows\ctlpnl.exe"
  // ORB-60.cpl the target is everything after '#', and the count is not compared with the target's
  // length.
  if (i == 0 || i >= text.size() || text[i] != u'#') return {};
  std::u16string target = text.substr(i + 1);
  // The target ends at the first CR, LF or zero, and trailing blanks and tabs are cut.
  size_t end = target.find_first_of(std::u16string_view(u"\r\n\0", 3));
  if (end != std::u16string::npos) target.resize(end);
  while (!target.empty() && (target.back() == u' ' || target.back() == u'\t')) target.pop_back();
  return target;
}

Status RunStartupFolder(const Device& device) {
  // The folder as the object store spells it, whatever the letter case on the host.
  fs::path folder;
  std::error_code ec;
  // A listing error only ends that listing and stays in ec; when several spellings match, the last
  // one found is used.
  for (const auto& windows : fs::directory_iterator(device.Root(), ec)) {
    if (!SameLetters(windows.path().filename().string(), "Windows") || !windows.is_directory(ec)) continue;
    for (const auto& startup : fs::directory_iterator(windows.path(), ec))
      if (SameLetters(startup.path().filename().string(), "StartUp") && startup.is_directory(ec))
        folder = startup.path();
  }
  if (folder.empty()) return Ok();

  std::vector<fs::path> entries;
  // Entries start in the order of their host paths.
  for (const auto& entry : fs::directory_iterator(folder, ec)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());
  const std::string windows = folder.parent_path().filename().string();
  const std::string startup = folder.filename().string();
  for (const fs::path& entry : entries) {
    std::string name = entry.filename().string();
    // Host files whose names start with a dot are skipped.
    if (name.empty() || name[0] == '.') continue;
    const bool shortcut = name.size() > 4 && SameLetters(name.substr(name.size() - 4), ".lnk");
    // A shortcut must itself be a regular file; one that is a link or a directory is neither read
    // nor started.
    if (shortcut && fs::is_regular_file(fs::symlink_status(entry, ec))) {
      std::u16string target = ShortcutTarget(ReadShortcut(entry));
      if (!target.empty()) Start({}, target);
    } else if (!shortcut) {
      // Other entries start by their device path, spelled as on the host, such as
      // \Windows\StartUp\name.
      Start(ToUtf16("\\" + windows + "\\" + startup + "\\" + name), {});
    }
  }
  // Always succeeds: entries that fail to list or start are skipped.
  return Ok();
}

Status RestartDevice(Device& device) {
  std::vector<DeviceProcess> programs = ListDeviceProcesses(device);
  // The caller is spared: here the restart returns to it, as the host does not go down.
  programs.erase(std::remove_if(programs.begin(), programs.end(),
                                [](const DeviceProcess& program) { return program.pid == getpid(); }),
                 programs.end());
  RestartCloser closer;
  {
    Closer& current = CurrentCloser();
    std::lock_guard lock(current.mutex);
    // The closer is copied and called after unlocking, so it may call SetRestartCloser itself
    // without deadlock.
    closer = current.closer;
  }
  if (closer) closer(programs);
  else TerminateDevicePrograms(programs);
  return RunStartupFolder(device);
}

}  // namespace ce
