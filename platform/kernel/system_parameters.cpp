/*
 * Dispatches SystemParametersInfoW requests to handlers kept in a process-wide map keyed by action
 * code and guarded by a mutex. RegisterSystemParameter adds handlers, and a later registration for
 * the same action replaces the earlier one. A static object registers the platform-type and
 * OEM-info handlers during static initialization. Each of those copies a device text setting, or
 * its fallback, into the caller's buffer. The entry point copies the handler out under the lock
 * and calls it after the lock is released, and a failed Status is turned into FALSE through Fail
 * with its error.
 */
#include "kernel/system_parameters.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "kernel/device.h"
#include "kernel/system_strings.h"

namespace ce {
namespace {

struct Handlers {
  std::mutex mutex;
  std::map<UINT, SystemParameterHandler> by_action;
};

Handlers& Registered() {
  // The table is built on first use, so registrations from other files' static initializers work
  // whatever their order. It is never deleted, so it stays usable during static destruction.
  static Handlers* handlers = new Handlers;
  return *handlers;
}

// Copies a text with its terminating zero into a buffer of `size_in_bytes`.
Status CopyText(const std::u16string& text, UINT size_in_bytes, PVOID buffer) {
  if (!buffer) return Error{ERROR_INVALID_PARAMETER};
  // The zero counts too: u"PocketPC" needs (8 + 1) * sizeof(WCHAR) bytes, which is 18 with
  // two-byte WCHARs. A 16-byte buffer fails here and nothing is written.
  if ((text.size() + 1) * sizeof(WCHAR) > size_in_bytes) return Error{ERROR_INSUFFICIENT_BUFFER};
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return Ok();
}

struct PlatformRequests {
  PlatformRequests() {
    RegisterSystemParameter(SPI_GETPLATFORMTYPE, [](UINT size, PVOID buffer, UINT) {
      return CopyText(DeviceTextSetting("PlatformType", u"PocketPC"), size, buffer);
    });
    RegisterSystemParameter(SPI_GETOEMINFO, [](UINT size, PVOID buffer, UINT) {
      return CopyText(DeviceTextSetting("OemInfo", u"Emulated Handheld"), size, buffer);
    });
  }
};
// Constructing this object at static initialization is what registers both platform handlers.
const PlatformRequests platform_requests;

}  // namespace

void RegisterSystemParameter(UINT action, SystemParameterHandler handler) {
  Handlers& handlers = Registered();
  std::lock_guard lock(handlers.mutex);
  handlers.by_action[action] = std::move(handler);
}

std::u16string DeviceTextSetting(const char* name, std::u16string_view fallback) {
  // The sentinel tells "unset" apart from "set to empty", so an empty stored setting yields empty
  // text rather than the fallback.
  const std::string unset = "\x01";  // no setting's text holds it
  std::string value = Device::Current().Setting(name, unset);
  return value == unset ? std::u16string(fallback) : ToUtf16(value);
}

DWORD DeviceNumberSetting(const char* name, DWORD fallback) {
  std::string value = Device::Current().Setting(name);
  // Only 1 to 10 decimal digits pass, so "", "-1" and "12a" fall back at once, and strtoull cannot
  // overflow on ten digits.
  if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos)
    return fallback;
  unsigned long long number = std::strtoull(value.c_str(), nullptr, 10);
  // "4294967296" passes the digit test but exceeds 32 bits, so it returns the fallback.
  return number > 0xFFFFFFFFull ? fallback : static_cast<DWORD>(number);
}

}  // namespace ce

using namespace ce;

extern "C" BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni) {
  SystemParameterHandler handler;
  {
    Handlers& handlers = Registered();
    std::lock_guard lock(handlers.mutex);
    auto found = handlers.by_action.find(uiAction);
    if (found == handlers.by_action.end()) return Fail(ERROR_INVALID_PARAMETER);
    handler = found->second;
  }
  // The call runs outside the lock, so a handler that registers or queries another action does not
  // block on this non-recursive mutex.
  Status done = handler(uiParam, pvParam, fWinIni);
  return done ? TRUE : Fail(done.error());
}
