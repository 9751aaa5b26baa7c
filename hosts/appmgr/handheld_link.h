// The desktop's side of the connected handheld: where the desktop and the handheld live on
// this computer, putting a package's cabinet into the handheld's \Temp, and starting the
// handheld's installer there (a process of the handheld: CE_ROOT is the handheld's root).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/result.h"

namespace ce::appmgr {

namespace fs = std::filesystem;

// A host path as a desktop program may write it, with "\" or "/", quotes around it.
fs::path HostPathOfArgument(std::u16string argument);

// Reads a host file of at most `most_bytes`: ERROR_FILE_NOT_FOUND, ERROR_BAD_LENGTH.
Result<std::string> ReadHostFile(const fs::path& file, size_t most_bytes);

// Writes the bytes as <handheld>\Temp\<name> and gives that handheld path.
Result<std::u16string> CopyIntoHandheld(const fs::path& handheld_root, const std::string& name,
                                        const std::string& bytes);

// Starts the handheld's installer (ce-install of the build's programs) with that argument.
Result<pid_t> StartHandheldInstaller(const fs::path& handheld_root, const std::vector<std::string>& arguments);

}  // namespace ce::appmgr
