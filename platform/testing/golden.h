// Golden pictures: a PNG just written by a test is compared pixel for pixel with the stored
// one. A mismatch writes <name>-FAILED.png beside the golden file so that the two can be
// looked at side by side; CE_UPDATE_GOLDEN=1 stores the new picture instead.
#pragma once

#include <filesystem>
#include <string>

namespace ce::testing {

// Adds a test failure when `written` differs from golden_dir/<name>.png or either is missing.
void ExpectMatchesGolden(const std::filesystem::path& written, const std::filesystem::path& golden_dir,
                         const std::string& name);

}  // namespace ce::testing
