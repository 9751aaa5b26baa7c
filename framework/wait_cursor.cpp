/*
 * Keeps one process-wide count of nested begins and an optional hook. The hook is called only when
 * the count moves from 0 to 1 or from 1 to 0, and the current state is derived from the count
 * alone.
 */
#include "framework/wait_cursor.h"

#include <utility>

namespace ce::fw {
namespace {

struct WaitCursorRecord {
  int count = 0;
  WaitCursorHook hook;
};

WaitCursorRecord& Record() {
  static WaitCursorRecord record;
  return record;
}

void Notify(WaitCursorState state) {
  if (Record().hook) Record().hook(state);
}

}  // namespace

void BeginWaitCursor() {
  if (++Record().count == 1) Notify(WaitCursorState::Shown);
}

void EndWaitCursor() {
  // Ignored at zero, so a stray end neither makes the count negative nor reports Hidden a second
  // time.
  if (Record().count == 0) return;
  if (--Record().count == 0) Notify(WaitCursorState::Hidden);
}

int WaitCursorCount() { return Record().count; }

WaitCursorState CurrentWaitCursorState() {
  return Record().count > 0 ? WaitCursorState::Shown : WaitCursorState::Hidden;
}

void SetWaitCursorHook(WaitCursorHook hook) { Record().hook = std::move(hook); }

}  // namespace ce::fw
