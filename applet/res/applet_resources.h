// The applet's resources as one table: the main dialog, the information dialog, menus 109 and
// 111 with their menu-bar records, the icons and the string table.
#pragma once

#include "kernel/resource_table.h"

namespace applet::res {

ce::ResourceTable MakeAppletResources();

}  // namespace applet::res
