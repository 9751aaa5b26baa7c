// The commands of the orb60 tool, each taking its own arguments (after the command name) and
// returning the process's exit code.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "driver/virtual/virtual_printer.h"

namespace orb60::tool {

using Args = std::vector<std::string>;

bool WantsHelp(const Args& args);
// Prints a command's help: on stdout with exit code 0 when asked, else on stderr with 2.
int Usage(const char* text, bool asked);
// An option whose value cannot be used: which option, which value and why, in one line.
int BadValue(const char* command, const std::string& option, const std::string& value, const std::string& why);

int Render(const Args& args);
int Status(const Args& args);
int SwipeCard(const Args& args);
int Jobs(const Args& args);
int Reset(const Args& args);
int Serve(const Args& args);
int Print(const Args& args);

// The mark beside a job that a network connection cut off.
std::filesystem::path PartialMark(const PrintedJob& job);

}  // namespace orb60::tool
