#include "kernel/handle_close.h"

#include <map>
#include <mutex>

#include "ce/files.h"
#include "kernel/result.h"

namespace ce {
namespace {

struct CloserRegistry {
  std::mutex mutex;
  std::map<HandleKind, HandleCloser> closers;
};

CloserRegistry& Registry() {
  static CloserRegistry* registry = new CloserRegistry;  // closers run until the very end
  return *registry;
}

// Kernel objects whose table entry is all there is to close; other kinds (windows, GDI
// objects, registry keys, modules...) have their own release functions and are refused here.
bool IsKernelKind(HandleKind kind) {
  switch (kind) {
    case HandleKind::File:
    case HandleKind::FindFile:
    case HandleKind::FileMapping:
    case HandleKind::Event:
    case HandleKind::Process:
    case HandleKind::Thread:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool RegisterCloser(HandleKind kind, HandleCloser closer) {
  CloserRegistry& registry = Registry();
  std::lock_guard lock(registry.mutex);
  registry.closers[kind] = std::move(closer);
  return true;
}

}  // namespace ce

extern "C" BOOL CloseHandle(HANDLE hObject) {
  using namespace ce;
  uintptr_t value = reinterpret_cast<uintptr_t>(hObject);
  HandleKind kind;
  if (!HandleTable::Instance().KindOf(value, &kind)) return Fail(ERROR_INVALID_HANDLE);
  HandleCloser closer;
  {
    CloserRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    auto found = registry.closers.find(kind);
    if (found != registry.closers.end()) closer = found->second;
  }
  bool closed;
  if (closer)
    closed = closer(value);
  else
    closed = IsKernelKind(kind) && HandleTable::Instance().Remove(value, kind);
  return closed ? TRUE : Fail(ERROR_INVALID_HANDLE);
}
