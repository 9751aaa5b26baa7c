// The file pickers' search over the whole object store: a device of 100,000 files in 1,000
// folders (a tenth of them ".txt", some empty, some in hidden folders), searched the way the
// text picker's drop-down does, against `find` over the same folder tree in the same run.
// Both the time that passed and the processor time each side used are given: on a busy
// machine the first also counts the time a side waited for a processor.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "app/shell/file_pickers.h"
#include "ce/user.h"
#include "kernel/device.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;
constexpr int kRounds = 3;
constexpr const char* kExtensions[] = {".txt", ".TXT", ".htm", ".png", ".doc", ".jpg", ".dat", ".log", ".bin", ".csv"};

void MakeTree(const fs::path& root) {
  for (int f = 0; f < kFolders; ++f) {
    // Folders nest four deep in places, and every fiftieth is hidden.
    fs::path folder = root / "Store" / ("group" + std::to_string(f % 20)) / ("folder" + std::to_string(f));
    if (f % 3 == 0) folder /= "sub/deeper";
    if (f % 50 == 0) folder = root / "Store" / (".hidden" + std::to_string(f));
    fs::create_directories(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) {
      std::ofstream out(folder / ("file" + std::to_string(i) + kExtensions[i % 10]), std::ios::binary);
      if (i % 37 != 0) out << "x";  // some files are empty
    }
  }
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double OwnProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The processor time of the programs this one started and waited for (find, its shell, wc).
double ChildrenProcessorSeconds() {
  rusage used{};
  getrusage(RUSAGE_CHILDREN, &used);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(used.ru_utime) + seconds(used.ru_stime);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/bench_list_matching_files.XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  fs::path base = pattern;
  ce::DeviceOptions options;
  options.root = base / "device";
  options.no_documents = true;
  if (!ce::Device::Open(options).ok()) return 1;
  // The first start's own files are few; the store is the generated tree.
  MakeTree(options.root);

  HWND holder = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | 0x0143 | WS_VSCROLL, 0, 0, 200, 100, holder, nullptr,
                              nullptr, nullptr);
  const vostrel::FilePicker& picker = vostrel::PickerFor(vostrel::FileKind::Text);

  // The new tree is written back first, so that neither side pays for it; then each side runs
  // a few times, in turns, and its best run counts, so that what else the machine does at the
  // moment weighs on both alike.
  sync();
  std::string command = "find '" + options.root.string() +
                        "' -name '.*' -prune -o -type f -iname '*.txt' -size +0 -print | wc -l";
  double search = 1e9, find_time = 1e9, search_processor = 1e9, find_processor = 1e9;
  long entries = -1, found = -1;
  for (int round = 0; round < kRounds; ++round) {
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    double processor = OwnProcessorSeconds();
    Clock::time_point start = Clock::now();
    vostrel::ListMatchingFiles(list, u"", picker.extensions, picker.prefix);
    search = std::min(search, Seconds(Clock::now() - start));
    search_processor = std::min(search_processor, OwnProcessorSeconds() - processor);
    entries = static_cast<long>(SendMessageW(list, CB_GETCOUNT, 0, 0));

    processor = ChildrenProcessorSeconds();
    start = Clock::now();
    found = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      if (std::fscanf(pipe, "%ld", &found) != 1) found = -1;
      pclose(pipe);
    }
    find_time = std::min(find_time, Seconds(Clock::now() - start));
    find_processor = std::min(find_processor, ChildrenProcessorSeconds() - processor);
  }

  std::printf("%d files in %d folders\n", kFolders * kFilesPerFolder, kFolders);
  std::printf("ListMatchingFiles (text picker): %8.3f s, %ld entries (best of %d)\n", search, entries, kRounds);
  std::printf("find over the same tree:         %8.3f s, %ld files (best of %d)\n", find_time, found, kRounds);
  std::printf("ratio: %.1f x\n", find_time > 0 ? search / find_time : 0.0);
  std::printf("processor time: %.3f s against %.3f s, ratio %.2f x\n", search_processor, find_processor,
              find_processor > 0 ? search_processor / find_processor : 0.0);

  DestroyWindow(holder);
  ce::Device::Close();
  std::error_code ec;
  fs::remove_all(base, ec);
  return entries == found ? 0 : 1;
}
