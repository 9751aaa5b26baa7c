// The commands of the orb60 tool, each taking its own arguments (after the command name) and
// returning the process's exit code.
#pragma once

#include <string>
#include <vector>

namespace orb60::tool {

using Args = std::vector<std::string>;

int Render(const Args& args);
int Status(const Args& args);
int SwipeCard(const Args& args);
int Jobs(const Args& args);
int Reset(const Args& args);

}  // namespace orb60::tool
