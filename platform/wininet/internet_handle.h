// The objects behind HINTERNET: a session (agent, proxy, time-outs), a connection to one
// server, and a request. A child keeps its parent alive, so closing a session while its
// requests are open leaves the requests usable until they are closed.
#pragma once

#include <memory>
#include <string>

#include "ce/wininet.h"
#include "kernel/handle_table.h"
#include "wininet/http_transfer.h"

namespace ce::wininet {

struct Session : KernelObject {
  std::u16string agent;
  DWORD access_type = INTERNET_OPEN_TYPE_PRECONFIG;
  std::u16string proxy;
  Timeouts timeouts;
};

struct Connection : KernelObject {
  std::shared_ptr<Session> session;
  std::u16string host;
  INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER;
  std::u16string user;
  std::u16string password;
  DWORD flags = 0;
  Timeouts timeouts;
};

struct Request : KernelObject {
  std::shared_ptr<Session> session;
  std::shared_ptr<Connection> connection;  // none for an address opened directly
  RequestSetup setup;
  HttpTransfer transfer;
};

HINTERNET InsertInternetHandle(std::shared_ptr<KernelObject> object);

template <class T>
std::shared_ptr<T> LookupInternetHandle(HINTERNET handle) {
  return HandleTable::Instance().Lookup<T>(handle, HandleKind::Other);
}

bool CloseInternetHandle(HINTERNET handle);

}  // namespace ce::wininet
