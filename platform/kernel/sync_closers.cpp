// Closing handles of events, processes and threads: the handle goes, and the object with
// its descriptors when it was the last handle (a process or thread object never ends the
// process it names). CloseHandle reaches these through the kernel's table of closers.
#include "kernel/handle_table.h"

#if __has_include("kernel/handle_close.h")
#include "kernel/handle_close.h"

namespace ce {
namespace {

struct SyncClosers {
  SyncClosers() {
    for (HandleKind kind : {HandleKind::Event, HandleKind::Process, HandleKind::Thread})
      RegisterCloser(kind, [kind](uintptr_t handle) { return HandleTable::Instance().Remove(handle, kind); });
  }
};
const SyncClosers sync_closers;

}  // namespace
}  // namespace ce
#endif
