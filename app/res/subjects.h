// One function per subject of the resources; MakeVostrelResources calls them all.
#pragma once

#include "kernel/resource_table.h"

namespace vostrel::res {

// The main dialog, its menu, menu bar, icon and the strings of every dialog's menu bar.
void AddMainDialogResources(ce::ResourceTable& table);

}  // namespace vostrel::res
