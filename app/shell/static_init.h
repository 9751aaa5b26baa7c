// What the program prepares before its application object initialises: the messaging
// library's entry points, the document entry points of the core library, and the two
// registered window messages, in that order.
#pragma once

#include "ce/modules.h"

namespace vostrel {

// The printer link looks its document entry points up in "coredll.dll" through this; until
// it is connected, the step does nothing.
using DocumentEntryPointLookup = void (*)(HMODULE coredll);
void SetDocumentEntryPointLookup(DocumentEntryPointLookup lookup);

void RunStaticInitialisation();

}  // namespace vostrel
