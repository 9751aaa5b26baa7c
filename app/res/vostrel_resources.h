// The print application's resources as one table: each subject adds its own entries from a
// file of its own, so that a dialog's template, menu and strings are read in one place.
#pragma once

#include "kernel/resource_table.h"

namespace vostrel::res {

ce::ResourceTable MakeVostrelResources();

}  // namespace vostrel::res
