// A second process for the kernel's tests. It joins the device of CE_ROOT and does what its
// command line (the handheld's: no program name) says:
//   exit <code>            returns the code from main
//   exitprocess <code>     ends through ExitProcess
//   echo <text>            writes its whole command line to \echo.txt, exits with 7
//   set <event>            sets the named manual-reset event, exits with 0
//   wait <event> <code>    waits for the named manual-reset event, exits with the code
//   spawn <command line>   starts testprog.exe with the rest, writes the new process's id to
//                          \spawned.txt and exits with 0 without waiting for it
//   sleep                  sleeps (at most 30 s), exits with 99
//   mark <file>            writes "started" to \<file>, exits with 0
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ce/process.h"
#include "ce/sync.h"
#include "ce/system.h"
#include "kernel/device.h"
#include "kernel/system_strings.h"

namespace {

std::u16string Rest(const std::u16string& line, size_t from) {
  return from < line.size() ? line.substr(from) : std::u16string();
}

void WriteFile(const std::string& name, const std::string& text) {
  std::ofstream(ce::Device::Current().Root() / name) << text;
}

}  // namespace

int main() {
  const std::u16string line = ce::ProcessCommandLine();
  const size_t blank = line.find(u' ');
  const std::u16string verb = line.substr(0, blank);
  const std::u16string argument = blank == std::u16string::npos ? std::u16string() : Rest(line, blank + 1);

  if (verb == u"exit") return static_cast<int>(std::strtoul(ce::ToUtf8(argument).c_str(), nullptr, 0));
  if (verb == u"exitprocess") ExitProcess(static_cast<UINT>(std::strtoul(ce::ToUtf8(argument).c_str(), nullptr, 0)));
  if (verb == u"echo") {
    WriteFile("echo.txt", ce::ToUtf8(line));
    return 7;
  }
  if (verb == u"set") {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, argument.c_str());
    return event && SetEvent(event) ? 0 : 1;
  }
  if (verb == u"wait") {
    size_t space = argument.rfind(u' ');
    std::u16string name = argument.substr(0, space);
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (!event || WaitForSingleObject(event, INFINITE) != WAIT_OBJECT_0) return 1;
    return static_cast<int>(std::strtoul(ce::ToUtf8(Rest(argument, space + 1)).c_str(), nullptr, 0));
  }
  if (verb == u"spawn") {
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(u"testprog.exe", argument.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        nullptr, &started))
      return 1;
    WriteFile("spawned.txt", std::to_string(started.dwProcessId));
    return 0;
  }
  if (verb == u"sleep") {
    for (int i = 0; i < 300; ++i) usleep(100'000);
    return 99;
  }
  if (verb == u"mark") {
    WriteFile(ce::ToUtf8(argument), "started");
    return 0;
  }
  return 2;
}
