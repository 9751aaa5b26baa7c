// The sample files a new device finds in \My Documents, one of each kind the pickers list:
// a text file, HTML pages, a picture, an RTF and a Pocket Word document. Put there by a
// first-start task; an existing file of the same name is left alone.
#pragma once

#include "kernel/device.h"
#include "kernel/result.h"

namespace vostrel {

inline constexpr int kSampleFilesFirstStartOrder = 30;  // after the printer's installation

ce::Status PutSampleFiles(const ce::Device& device);

// What a device made by the application needs at its first start: the registry defaults, the
// ORB-60 installed, the sample files and \Windows\Vostrel.exe. Called at the program's start,
// before it first uses the device.
void RegisterFirstStartTasks();

}  // namespace vostrel
