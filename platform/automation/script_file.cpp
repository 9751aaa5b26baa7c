// A program started with CE_SCRIPT runs that script: the window system loads this library at
// the program's first idle point and calls ce_automation_start_script. The program's exit
// code then says how the script went: a bad script or a failed step ends it with a non-zero
// code and the failing line on stderr; a program that ends before every line ran ends with
// a non-zero code too.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "automation/script_parser.h"

namespace ce::automation {
namespace {

// Time the watchdog grants beyond a step's time-out before it ends a program whose loop
// no longer comes back to idle.
constexpr int64_t kWatchdogGraceMs = 2000;

Script* scripted = nullptr;
}  // namespace
}  // namespace ce::automation

using namespace ce::automation;

extern "C" __attribute__((visibility("default"))) void ce_automation_start_script() {
  const char* variable = std::getenv("CE_SCRIPT");
  if (!variable || !*variable || scripted) return;
  std::filesystem::path file(variable);
  // Programs this one starts do not run the script again; CE_SCRIPT_NEXT is theirs (the
  // control panel that "Printer Settings" starts, say).
  unsetenv("CE_SCRIPT");
  if (const char* next = std::getenv("CE_SCRIPT_NEXT"); next && *next) {
    setenv("CE_SCRIPT", next, 1);
    unsetenv("CE_SCRIPT_NEXT");
  }
  static std::string name = file.filename().string();
  auto* script = new Script;  // lives until the program ends
  script->SetSource(name);
  std::vector<ScriptError> errors = LoadScriptFile(file, *script);
  if (!errors.empty()) {
    for (const ScriptError& error : errors) {
      if (error.line)
        std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), error.line, error.message.c_str());
      else
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.message.c_str());
    }
    std::fflush(stderr);
    delete script;
    std::exit(2);
  }
  scripted = script;
  std::atexit([] {
    if (!scripted || scripted->Finished() || scripted->Failed()) return;
    std::fprintf(stderr, "%s:%d: the program ended before this line ran\n", name.c_str(), scripted->CurrentLine());
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(1);
  });
  // A program whose loop stops coming back to idle cannot fail the step itself.
  std::thread([] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      int64_t deadline = scripted->Deadline();
      if (deadline && RealTimeMs() > deadline + kWatchdogGraceMs) {
        std::fprintf(stderr, "%s:%d: timed out: the program stopped taking its messages\n", name.c_str(),
                     scripted->WaitingLine());
        std::fflush(stderr);
        _exit(1);
      }
    }
  }).detach();
  script->Start(OnFailure::ExitProgram);
}
