// Puts a package's files and shortcuts into the device, and takes them away again. What is
// placed is recorded in the InstalledPackage, folders included, so that a removal (or the
// roll-back of a failed placing) removes exactly what was made and no folder that was there
// before.
#pragma once

#include <vector>

#include "hosts/install/cabinet.h"
#include "hosts/install/installed_package.h"
#include "hosts/install/setup_description.h"
#include "kernel/result.h"

namespace ce::install {

// Writes a device file anew with those bytes, making the missing folders of its path.
Status WriteDeviceFile(const std::u16string& path, std::string_view bytes, std::vector<std::u16string>* made_folders);

// Places every file and shortcut of the description (a read-only file of the device is left
// as it is and not recorded); on a failure it removes what it placed
// and gives the failure.
Status PlacePackage(const SetupDescription& setup, const std::vector<CabinetMember>& members,
                    InstalledPackage* placed);

// Removes the recorded shortcuts, files and (when empty) folders; what is already gone is
// no failure.
void RemovePackage(const InstalledPackage& package);

}  // namespace ce::install
