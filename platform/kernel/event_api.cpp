/*
 * Provides the handheld's event calls on top of EventObject, storing each event in the process's
 * handle table. CreateEventW makes an unnamed event when the name is null or empty. Otherwise it
 * opens or makes the named event on the current device and reports through the last error whether
 * the event already existed. OpenEventW only opens an existing named event. SetEvent, ResetEvent
 * and PulseEvent all go through EventModify, which looks up the handle and dispatches on the
 * function code.
 */
#include "ce/sync.h"
#include "kernel/event.h"
#include "kernel/system_strings.h"

using namespace ce;

namespace {

// A zero handle from the table means the event could not be stored, so the caller gets a null
// handle and ERROR_NOT_ENOUGH_MEMORY.
HANDLE Insert(std::shared_ptr<EventObject> event) {
  uintptr_t handle = HandleTable::Instance().Insert(HandleKind::Event, std::move(event));
  return handle ? ToHandle<HANDLE>(handle) : Fail<HANDLE>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
}

// A name as the caller gave it; too long a name is refused before anything is read past it.
Result<std::u16string_view> NameOf(LPCWSTR name) {
  size_t length = BoundedLength(name, MAX_PATH);
  if (length > MAX_PATH) return Error{ERROR_FILENAME_EXCED_RANGE};
  return std::u16string_view(name, length);
}

}  // namespace

extern "C" HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState,
                               LPCWSTR lpName) {
  const EventReset reset = bManualReset ? EventReset::Manual : EventReset::Auto;
  const EventInitialState initial =
      bInitialState ? EventInitialState::Signalled : EventInitialState::NotSignalled;
  // A null name is taken as an empty one, so both make an unnamed event.
  Result<std::u16string_view> name = lpName ? NameOf(lpName) : Result<std::u16string_view>(std::u16string_view());
  if (!name) return Fail<HANDLE>(name.error().code, nullptr);
  if (name->empty()) {
    Result<std::shared_ptr<EventObject>> event = EventObject::CreateUnnamed(reset, initial);
    if (!event) return Fail<HANDLE>(event.error().code, nullptr);
    HANDLE handle = Insert(*event);
    // The last error is cleared on success so that a caller checking it does not see a stale
    // ERROR_ALREADY_EXISTS from an earlier call.
    if (handle) SetLastError(ERROR_SUCCESS);
    return handle;
  }
  Result<EventObject::Named> named =
      EventObject::OpenNamed(*name, reset, initial, EventObject::IfMissing::Create);
  if (!named) return Fail<HANDLE>(named.error().code, nullptr);
  HANDLE handle = Insert(named->event);
  // Opened means some holder already had the event, so the requested type and state were not
  // applied.
  if (handle)
    SetLastError(named->disposition == EventObject::Disposition::Opened ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

extern "C" HANDLE OpenEventW(DWORD, BOOL, LPCWSTR lpName) {
  if (!lpName) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  Result<std::u16string_view> name = NameOf(lpName);
  if (!name) return Fail<HANDLE>(name.error().code, nullptr);
  if (name->empty()) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  // The type and state given here do nothing, because with IfMissing::Fail OpenNamed never makes
  // an event; a missing name ends in ERROR_FILE_NOT_FOUND.
  Result<EventObject::Named> named = EventObject::OpenNamed(
      *name, EventReset::Manual, EventInitialState::NotSignalled, EventObject::IfMissing::Fail);
  if (!named) return Fail<HANDLE>(named.error().code, nullptr);
  return Insert(named->event);
}

extern "C" BOOL EventModify(HANDLE hEvent, DWORD dwFunc) {
  auto event = HandleTable::Instance().Lookup<EventObject>(hEvent, HandleKind::Event);
  if (!event) return Fail(ERROR_INVALID_HANDLE);
  // Starting with this error means any dwFunc other than the three codes below fails with
  // ERROR_INVALID_PARAMETER.
  Status done = Error{ERROR_INVALID_PARAMETER};
  switch (dwFunc) {
    case EVENT_SET:
      done = event->Set();
      break;
    case EVENT_RESET:
      done = event->Reset();
      break;
    case EVENT_PULSE:
      done = event->Pulse();
      break;
    default:
      break;
  }
  return done ? TRUE : Fail(done.error());
}

extern "C" BOOL SetEvent(HANDLE hEvent) { return EventModify(hEvent, EVENT_SET); }
extern "C" BOOL ResetEvent(HANDLE hEvent) { return EventModify(hEvent, EVENT_RESET); }
extern "C" BOOL PulseEvent(HANDLE hEvent) { return EventModify(hEvent, EVENT_PULSE); }
