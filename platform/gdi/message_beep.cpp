// MessageBeep: every beep is recorded for tests; a running display makes it audible.
#include <mutex>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"

namespace ce {
namespace {
std::mutex beep_mutex;
std::vector<UINT>& Beeps() {
  static auto* beeps = new std::vector<UINT>;
  return *beeps;
}
// Both stores are never destroyed, and beep_mutex guards them.
std::function<void(UINT)>& Sink() {
  static auto* sink = new std::function<void(UINT)>;
  return *sink;
}
}  // namespace

std::vector<UINT> RecordedBeeps() {
  std::lock_guard lock(beep_mutex);
  return Beeps();
}

void ClearRecordedBeeps() {
  std::lock_guard lock(beep_mutex);
  Beeps().clear();
}

void SetBeepSink(std::function<void(UINT)> sink) {
  std::lock_guard lock(beep_mutex);
  Sink() = std::move(sink);
}

}  // namespace ce

// The beep is recorded and the sink copied under the lock, and the sink is called after release,
// so a sink that beeps or replaces itself cannot deadlock.
extern "C" BOOL MessageBeep(UINT uType) {
  std::function<void(UINT)> sink;
  {
    std::lock_guard lock(ce::beep_mutex);
    ce::Beeps().push_back(uType);
    sink = ce::Sink();
  }
  if (sink) sink(uType);
  return TRUE;
}
