/*
 * Parses a package's setup description and checks it. ParseSetupDescription splits the text with
 * SplitIniLines and makes two passes. The first pass takes the [Setup] values, so the install
 * directory is known. The second reads [Files] and [Shortcuts], expands %InstallDir% and checks
 * each path with IsPlainHandheldPath. Any bad line refuses the whole description. SetupLibraryPath
 * finds where the named setup-library member is installed.
 */
#include "hosts/install/setup_description.h"

#include <optional>

#include "hosts/install/cabinet.h"
#include "hosts/install/ini_text.h"
#include "kernel/utf.h"

namespace ce::install {
namespace {

constexpr std::u16string_view kInstallDirToken = u"%InstallDir%";

std::u16string ExpandInstallDir(std::u16string text, const std::u16string& install_dir) {
  // The next search starts after the inserted directory, so a directory that itself holds the
  // token is not expanded again. "%InstallDir%\a.exe" with "\Apps\X" gives "\Apps\X\a.exe".
  for (size_t at = text.find(kInstallDirToken); at != std::u16string::npos;
       at = text.find(kInstallDirToken, at + install_dir.size())) {
    text.replace(at, kInstallDirToken.size(), install_dir);
  }
  return text;
}

}  // namespace

bool IsPlainHandheldPath(std::u16string_view path) {
  // The longest accepted path is 259 characters. A lone "\" fails the size check.
  if (path.size() < 2 || path.front() != u'\\' || path.size() > 259) return false;
  size_t start = 1;
  // Using <= lets a trailing backslash produce one last, empty part, which is refused. "\a\" fails
  // and "\a" passes.
  while (start <= path.size()) {
    size_t end = path.find(u'\\', start);
    if (end == std::u16string_view::npos) end = path.size();
    std::u16string_view part = path.substr(start, end - start);
    if (part.empty() || part == u"." || part == u"..") return false;
    for (char16_t c : part) {
      if (c < 0x20 || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
          c == u'|')
        return false;
    }
    start = end + 1;
  }
  return true;
}

std::u16string SetupDescription::SetupLibraryPath() const {
  for (const PackageFile& file : files) {
    // Members match without regard to letter case, and the first matching file wins.
    if (SameIniWord(file.member, setup_library)) return file.path;
  }
  return {};
}

Result<SetupDescription> ParseSetupDescription(std::string_view text) {
  if (text.size() > kMostDescriptionBytes) return Error{ERROR_INVALID_DATA};
  std::optional<std::vector<IniLine>> lines = SplitIniLines(text);
  if (!lines) return Error{ERROR_INVALID_DATA};
  SetupDescription setup;
  for (const IniLine& line : *lines) {
    // A repeated key keeps its last value; other keys under [Setup] are ignored.
    if (!SameIniWord(line.section, "Setup")) continue;
    std::optional<std::u16string> value = ToUtf16Strict(line.value);
    if (!value) return Error{ERROR_INVALID_DATA};
    if (SameIniWord(line.key, "Name")) setup.name = *value;
    else if (SameIniWord(line.key, "Provider")) setup.provider = *value;
    else if (SameIniWord(line.key, "InstallDir")) setup.install_dir = *value;
    else if (SameIniWord(line.key, "SetupLibrary")) setup.setup_library = line.value;
  }
  // The name becomes part of a registry key name, so slashes and backslashes are refused.
  if (setup.name.empty() || setup.name.find_first_of(u"\\/") != std::u16string::npos ||
      !IsPlainHandheldPath(setup.install_dir))
    return Error{ERROR_INVALID_DATA};
  for (const IniLine& line : *lines) {
    const bool is_file = SameIniWord(line.section, "Files");
    if (!is_file && !SameIniWord(line.section, "Shortcuts")) continue;
    std::optional<std::u16string> key = ToUtf16Strict(line.key);
    std::optional<std::u16string> value = ToUtf16Strict(line.value);
    if (!key || !value) return Error{ERROR_INVALID_DATA};
    if (is_file) {
      std::u16string path = ExpandInstallDir(*value, setup.install_dir);
      if (!IsPlainMemberName(line.key) || !IsPlainHandheldPath(path)) return Error{ERROR_INVALID_DATA};
      setup.files.push_back({line.key, path});
    } else {
      std::u16string path = ExpandInstallDir(*key, setup.install_dir);
      std::u16string target = ExpandInstallDir(*value, setup.install_dir);
      if (!IsPlainHandheldPath(path) || target.empty()) return Error{ERROR_INVALID_DATA};
      setup.shortcuts.push_back({path, target});
    }
  }
  // A setup library must name a member listed under [Files].
  if (!setup.setup_library.empty() && setup.SetupLibraryPath().empty()) return Error{ERROR_INVALID_DATA};
  return setup;
}

}  // namespace ce::install
