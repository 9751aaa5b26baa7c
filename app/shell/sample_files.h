// The sample files a new device finds in \My Documents, one of each kind the pickers list:
// a text file, an HTML page and a picture. Put there by a first-start task; an existing file
// of the same name is left alone.
#pragma once

#include "kernel/device.h"
#include "kernel/result.h"

namespace vostrel {

inline constexpr int kSampleFilesFirstStartOrder = 30;  // after the device's own programs

ce::Status PutSampleFiles(const ce::Device& device);

}  // namespace vostrel
