// A script named by CE_SCRIPT starts at the first idle point of a loop, and takes CE_SCRIPT
// out of the environment then. A program that must not act before its script runs (it opens
// a message box the script answers, or starts a program that would inherit CE_SCRIPT) keeps
// its loop going until this says the script has started.
#pragma once

#include <optional>
#include <string>

namespace ce::install {

class ScriptStart {
 public:
  ScriptStart();  // before the program's first loop
  // True without a script, or once the script has taken its variable.
  bool Happened() const;

 private:
  std::optional<std::string> script_;
};

}  // namespace ce::install
