// The program's command line, as the handheld gives it: the arguments without the program's
// name. CreateProcessW passes it whole in argv[1]; several arguments (a start by hand from a
// shell) are joined with blanks, an argument with blanks quoted.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "ce/process.h"
#include "kernel/system_strings.h"

namespace ce {

std::u16string ProcessCommandLine(int argc, const char* const* argv) {
  if (argc <= 1 || !argv) return {};
  if (argc == 2) return ToUtf16(argv[1] ? argv[1] : "");
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i] ? argv[i] : "";
    if (i > 1) joined += ' ';
    if (argument.find_first_of(" \t") != std::string_view::npos) {
      joined += '"';
      joined += argument;
      joined += '"';
    } else {
      joined += argument;
    }
  }
  return ToUtf16(joined);
}

std::u16string ProcessCommandLine() {
  int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    arguments.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ProcessCommandLine(static_cast<int>(argv.size()), argv.data());
}

}  // namespace ce
