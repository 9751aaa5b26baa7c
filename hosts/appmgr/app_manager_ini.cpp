/*
 * Reads the Application Manager's package description. The text is size-checked and split into
 * lines by the install helpers. The Component value under CEAppManager then names the section that
 * gives an optional Description and a required CabFiles list. Each comma-separated name is trimmed
 * and must be a plain member name. Any failure gives ERROR_INVALID_DATA.
 */
#include "hosts/appmgr/app_manager_ini.h"

#include <optional>

#include "hosts/install/cabinet.h"
#include "hosts/install/ini_text.h"

namespace ce::appmgr {
namespace {

using install::IniLine;
using install::SameIniWord;

// Strips spaces only; tabs stay part of the name.
std::string Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// The first matching line wins, so a repeated key keeps its earliest value.
const IniLine* Find(const std::vector<IniLine>& lines, std::string_view section, std::string_view key) {
  for (const IniLine& line : lines) {
    if (SameIniWord(line.section, section) && SameIniWord(line.key, key)) return &line;
  }
  return nullptr;
}

}  // namespace

Result<AppManagerPackage> ParseAppManagerIni(std::string_view text) {
  // The cap is checked before any splitting work is done.
  if (text.size() > kMostIniBytes) return Error{ERROR_INVALID_DATA};
  std::optional<std::vector<IniLine>> lines = install::SplitIniLines(text);
  if (!lines) return Error{ERROR_INVALID_DATA};
  const IniLine* component = Find(*lines, "CEAppManager", "Component");
  if (!component || component->value.empty()) return Error{ERROR_INVALID_DATA};
  AppManagerPackage package;
  package.component = component->value;
  if (const IniLine* description = Find(*lines, package.component, "Description")) {
    package.description = description->value;
  }
  const IniLine* cab_files = Find(*lines, package.component, "CabFiles");
  if (!cab_files) return Error{ERROR_INVALID_DATA};
  std::string_view list = cab_files->value;
  // "a.cab, b.cab" gives "a.cab" and then "b.cab". With no comma left, substr takes the rest. A
  // trailing comma leaves an empty name that still faces the same check.
  while (true) {
    size_t comma = list.find(',');
    std::string name = Trim(list.substr(0, comma));
    if (!install::IsPlainMemberName(name)) return Error{ERROR_INVALID_DATA};
    package.cab_files.push_back(name);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return package;
}

}  // namespace ce::appmgr
