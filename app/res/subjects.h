// One function per subject of the resources; MakeVostrelResources calls them all.
#pragma once

#include "kernel/resource_table.h"

namespace vostrel::res {

}  // namespace vostrel::res
