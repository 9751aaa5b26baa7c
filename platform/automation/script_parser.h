// Script files: UTF-8 text, one action per line, '#' starts a comment, blank lines are
// skipped. The format is described in docs/automation.md. A script is outside input: every
// line is checked and a bad one is reported with its number, nothing of it runs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "automation/script.h"

namespace ce::automation {

struct ScriptError {
  int line = 0;  // 0: the file as a whole
  std::string message;
};

inline constexpr size_t kMaxScriptBytes = 1 << 20;
inline constexpr size_t kMaxScriptLineBytes = 4096;

// Adds the steps of a script's text to `script`; relative screenshot paths are taken from
// `folder`. Gives the errors of every bad line; the script is to be run only without any.
std::vector<ScriptError> ParseScript(std::string_view text, const std::filesystem::path& folder, Script& script);
// Reads a script file and parses it, its relative paths taken from its own folder.
std::vector<ScriptError> LoadScriptFile(const std::filesystem::path& file, Script& script);

}  // namespace ce::automation
