// What the program prepares before its application object initialises: the messaging
// library's entry points, the document entry points of the core library, and the two
// registered window messages, in that order.
#pragma once

#include "ce/modules.h"

namespace vostrel {

void RunStaticInitialisation();

}  // namespace vostrel
