// The registry a new device starts with, imported by a first-start task that every program
// using the registry registers at start.
#pragma once

#include "kernel/device.h"

namespace ce::registry {

// The text of defaults.reg, compiled into the library.
extern const char kDefaultsRegText[];

inline constexpr int kDefaultsFirstStartOrder = 10;  // before anything that writes to the registry

Status ImportDefaults(const Device& device);
void RegisterFirstStartTasks();

}  // namespace ce::registry
