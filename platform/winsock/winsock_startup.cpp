/*
 * Implements WSAStartup and WSACleanup for the device's winsock.dll, registered at load time.
 * Startup agrees on a version between 1.1 and 2.2, fills the caller's WSADATA and adds one to a
 * shared atomic count of starts. Each cleanup takes one start off that count and fails with
 * WSANOTINITIALISED once the count is zero.
 */
#include <atomic>
#include <cstring>

#include "ce/errors.h"
#include "ce/winsock.h"
#include "kernel/builtin_modules.h"
#include "kernel/device.h"

namespace {

constexpr WORD kLowestVersion = 0x0101;
constexpr WORD kHighestVersion = 0x0202;
constexpr int kSocketError = -1;

std::atomic<int> g_starts{0};

// Versions use the WORD layout where the low byte is the major number, so 0x0102 is version 2.1.
BYTE Major(WORD version) { return static_cast<BYTE>(version & 0xFF); }
BYTE Minor(WORD version) { return static_cast<BYTE>(version >> 8); }

bool SocketsAvailable() {
  if (!ce::Device::IsOpen()) return true;
  return ce::Device::Current().Setting("Sockets") != "unavailable";
}

// The lower of the two versions, compared major first.
WORD Agreed(WORD requested) {
  auto order = [](WORD v) { return Major(v) * 256 + Minor(v); };
  return order(requested) < order(kHighestVersion) ? requested : kHighestVersion;
}

const bool kExports = [] {
  ce::AddBuiltinExports(u"winsock.dll", {
                                            {"WSAStartup", 0, reinterpret_cast<void*>(&WSAStartup)},
                                            {"WSACleanup", 0, reinterpret_cast<void*>(&WSACleanup)},
                                        });
  return true;
}();

}  // namespace

extern "C" int WSAStartup(WORD wVersionRequired, LPWSADATA lpWSAData) {
  if (!lpWSAData) return WSAEFAULT;
  WORD agreed = Agreed(wVersionRequired);
  // The WSADATA is cleared and its versions filled before the checks, so a refused request still
  // reports them. For example, 0x0001 is version 1.0 with order 256, below version 1.1 with order
  // 257, and is refused.
  std::memset(lpWSAData, 0, sizeof *lpWSAData);
  lpWSAData->wVersion = agreed;
  lpWSAData->wHighVersion = kHighestVersion;
  if (Major(wVersionRequired) * 256 + Minor(wVersionRequired) < Major(kLowestVersion) * 256 + Minor(kLowestVersion))
    return WSAVERNOTSUPPORTED;
  if (!SocketsAvailable()) return WSASYSNOTREADY;
  std::strcpy(lpWSAData->szDescription, "Device sockets");
  std::strcpy(lpWSAData->szSystemStatus, "Running");
  lpWSAData->iMaxSockets = 100;
  lpWSAData->iMaxUdpDg = 65467;
  ++g_starts;
  return 0;
}

extern "C" int WSACleanup() {
  int starts = g_starts.load();
  // Decrements only while the count is positive; a failed exchange reloads starts and the loop
  // tries again.
  while (starts > 0 && !g_starts.compare_exchange_weak(starts, starts - 1)) {
  }
  if (starts <= 0) {
    SetLastError(WSANOTINITIALISED);
    return kSocketError;
  }
  return 0;
}

extern "C" int WSAGetLastError() { return static_cast<int>(GetLastError()); }
