// The setup library's resources: its string table and the restart program.
#pragma once

#include "kernel/resource_table.h"

namespace reboot::res {

ce::ResourceTable MakeRebootResources();

}  // namespace reboot::res
