// The handheld's programs in \Windows are links to our built binaries. A module or host that
// provides a program registers it by its handheld name; the device's first start links every
// registered program whose binary exists into \Windows (read-only links).
//
// The binaries are looked for in CE_BIN_DIR, else in the folder bin/ beside the lib/ folder
// that holds libce_kernel.so (the build's layout).
#pragma once

#include <string>
#include <string_view>

#include "kernel/device.h"
#include "kernel/result.h"

namespace ce {

// `handheld_name` as in \Windows ("ctlpnl.exe"); `binary` the file name in the bin folder.
// Registering a name again replaces its binary.
void RegisterDeviceProgram(std::u16string_view handheld_name, std::string_view binary);

fs::path ProgramBinFolder();

// Links the registered programs whose binaries exist into the device's \Windows folder (the
// first start does this; a device tool may call it to refresh an older device).
Status LinkDevicePrograms(Device& device);

// The host file of a program named as CreateProcessW takes it: a plain name is looked for in
// \Windows, then in the root (".exe" is added to a name without an extension); a name with a
// backslash is a path in the current device, mapped as every handheld path is (see
// path_map.h: any letter case, no way out of the device). ERROR_FILE_NOT_FOUND when there is
// none, ERROR_PATH_NOT_FOUND for a path through missing folders, the mapping's errors else.
Result<fs::path> FindDeviceProgram(std::u16string_view name);

}  // namespace ce
