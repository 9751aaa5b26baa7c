// SystemParametersInfoW: the kernel answers the platform's own requests (platform type, OEM
// information); other modules add theirs (the window system: work area, ...) here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ce/system.h"
#include "kernel/result.h"

namespace ce {

using SystemParameterHandler = std::function<Status(UINT ui_param, PVOID pv_param, UINT win_ini)>;
void RegisterSystemParameter(UINT action, SystemParameterHandler handler);

// A device setting (see ce/system.h) as text, or `fallback`.
std::u16string DeviceTextSetting(const char* name, std::u16string_view fallback);
// A device setting as a number, or `fallback` when missing or not a number.
DWORD DeviceNumberSetting(const char* name, DWORD fallback);

}  // namespace ce
