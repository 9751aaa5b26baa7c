// Cabinet files made with libgcab for the tests, as the package's build makes them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ce::install::testing {

// A cabinet holding the members (name, bytes) in one uncompressed folder.
std::string MakeCabinet(const std::vector<std::pair<std::string, std::string>>& members);

}  // namespace ce::install::testing
