/*
 * Registers wininet objects in the shared handle table under HandleKind::Other, and closes a
 * handle only when it holds a session, connection or request.
 */
#include "wininet/internet_handle.h"

namespace ce::wininet {

HINTERNET InsertInternetHandle(std::shared_ptr<KernelObject> object) {
  return ToHandle<HINTERNET>(HandleTable::Instance().Insert(HandleKind::Other, std::move(object)));
}

bool CloseInternetHandle(HINTERNET handle) {
  // Any other object kind fails here and stays in the table.
  if (!LookupInternetHandle<Session>(handle) && !LookupInternetHandle<Connection>(handle) &&
      !LookupInternetHandle<Request>(handle)) {
    return false;
  }
  return HandleTable::Instance().Remove(handle, HandleKind::Other);
}

}  // namespace ce::wininet
