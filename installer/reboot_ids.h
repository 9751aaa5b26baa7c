// The setup library's string table and resource numbers.
#pragma once

namespace reboot {

constexpr unsigned kFinishInstallString = 1;
constexpr unsigned kFinishUninstallString = 2;
constexpr unsigned kCaptionString = 3;
constexpr unsigned kWrongPlatformString = 4;
constexpr unsigned kMissingLibraryString = 5;
constexpr unsigned kNoSocketsString = 6;
constexpr unsigned kRestartQuestionString = 7;
constexpr unsigned kCloseProgramsInstallString = 8;
constexpr unsigned kCloseProgramsUninstallString = 9;

// The restart program, carried as raw data.
constexpr unsigned kRestartProgramResource = 8751;

}  // namespace reboot
