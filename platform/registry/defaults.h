// The registry a new device starts with, imported by a first-start task.
#pragma once

#include "kernel/device.h"

namespace ce::registry {

// The text of defaults.reg, compiled into the library.
extern const char kDefaultsRegText[];

Status ImportDefaults(const Device& device);

}  // namespace ce::registry
