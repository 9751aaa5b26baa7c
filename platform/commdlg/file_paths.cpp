/*
 * Builds and checks absolute handheld paths, and lists folders for the file dialogs. NormalisePath
 * is the single place that splits on backslashes, resolves "." and "..", and enforces the
 * character and length limits. ResolvePath, FolderChain and IsInside build on that form and
 * compare it without case through SameName. ListFolder enumerates with FindFirstFileW, filters
 * files through MatchesAny and sorts with NameLess.
 */
#include "commdlg/file_paths.h"

#include <algorithm>

#include "ce/files.h"
#include "commdlg/file_filter.h"

namespace ce::commdlg {
namespace {

// Enumeration stops at this count, so a larger folder shows only the first 2048 entries the system
// returns.
constexpr size_t kMaxEntries = 2048;

// Refuses control characters and the listed characters. A backslash never reaches here because it
// is the separator.
bool ValidNameCharacter(char16_t c) {
  return c >= 0x20 && std::u16string_view(u"<>:\"|*?/").find(c) == std::u16string_view::npos;
}

}  // namespace

std::optional<std::u16string> NormalisePath(std::u16string_view path) {
  // Checked before splitting, so an over-long input is refused even when ".." parts would shorten
  // it.
  if (path.size() >= MAX_PATH) return std::nullopt;
  std::vector<std::u16string_view> parts;
  // Leading and doubled backslashes give empty parts that are skipped, so "a\b" and "\\a\\b" both
  // become "\a\b".
  while (!path.empty()) {
    size_t end = std::min(path.find(u'\\'), path.size());
    std::u16string_view part = path.substr(0, end);
    path.remove_prefix(std::min(end + 1, path.size()));
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      // A ".." at the root is simply dropped. For example, "\My Documents\..\..\Temp\.\x" becomes
      // "\Temp\x".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    if (!std::all_of(part.begin(), part.end(), ValidNameCharacter)) return std::nullopt;
    // Trailing dots and blanks are not part of a handheld name.
    if (part.find_last_not_of(u". ") == std::u16string_view::npos) return std::nullopt;
    parts.push_back(part);
  }
  std::u16string normal;
  for (auto part : parts) {
    normal.push_back(u'\\');
    normal.insert(normal.end(), part.begin(), part.end());
  }
  if (normal.empty()) normal = u"\\";
  // Checked again because adding a leading backslash can lengthen the text: a 259-character
  // relative input becomes 260 characters.
  if (normal.size() >= MAX_PATH) return std::nullopt;
  return normal;
}

std::optional<std::u16string> ResolvePath(std::u16string_view folder, std::u16string_view name) {
  // Any other name is joined with a separator. For the root this gives "\\name", which normalises
  // to "\name".
  if (!name.empty() && name.front() == u'\\') return NormalisePath(name);
  std::u16string joined(folder);
  joined.append(u"\\").append(name);
  return NormalisePath(joined);
}

std::u16string FolderOf(std::u16string_view path) {
  size_t slash = path.rfind(u'\\');
  // A name with no separator, or one straight under the root, has the root as its folder.
  if (slash == std::u16string_view::npos || slash == 0) return u"\\";
  return std::u16string(path.substr(0, slash));
}

std::u16string NameOf(std::u16string_view path) {
  size_t slash = path.rfind(u'\\');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::u16string_view ExtensionOf(std::u16string_view name) {
  size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  return name.substr(dot + 1);
}

bool IsInside(std::u16string_view path, std::u16string_view folder) {
  if (folder == u"\\") return true;
  if (path.size() < folder.size() || !SameName(path.substr(0, folder.size()), folder)) return false;
  // The prefix must end at a separator, so "\My Documents2" is not inside "\My Documents".
  return path.size() == folder.size() || path[folder.size()] == u'\\';
}

std::vector<std::u16string> FolderChain(std::u16string_view top, std::u16string_view folder) {
  std::u16string start = IsInside(folder, top) ? std::u16string(top) : std::u16string(u"\\");
  std::vector<std::u16string> chain{start};
  // `rest` is the part of `folder` below `start`. Because the prefix matched without case, the
  // first item keeps top's spelling while later items keep folder's.
  std::u16string_view rest = folder.substr(std::min(start == u"\\" ? size_t{0} : start.size(), folder.size()));
  std::u16string current = start == u"\\" ? std::u16string() : start;
  while (!rest.empty()) {
    if (rest.front() == u'\\') rest.remove_prefix(1);
    size_t end = std::min(rest.find(u'\\'), rest.size());
    // A doubled separator ends the chain early. With folder "\My Documents\Receipts" and that top,
    // the chain is "\My Documents" then "\My Documents\Receipts".
    if (end == 0) break;
    current.append(u"\\").append(rest.substr(0, end));
    chain.push_back(current);
    rest.remove_prefix(end);
  }
  return chain;
}

bool IsFolder(const std::u16string& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // A missing path yields INVALID_FILE_ATTRIBUTES, so both IsFolder and IsFile return false for
  // it.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::u16string& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<FolderEntry> ListFolder(const std::u16string& folder, const std::vector<std::u16string>& patterns) {
  std::vector<FolderEntry> entries;
  // Avoids the doubled separator "\\*" for the root.
  std::u16string search = folder == u"\\" ? std::u16string(u"\\*") : folder + u"\\*";
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(search.c_str(), &found);
  // A folder that cannot be searched gives an empty list.
  if (find == INVALID_HANDLE_VALUE) return entries;
  do {
    // Forces termination inside the fixed buffer before the name is copied.
    found.cFileName[MAX_PATH - 1] = 0;
    std::u16string name(found.cFileName);
    // In a do-while, continue jumps to the loop condition, so skipped entries still advance the
    // search.
    if (name.empty() || name == u"." || name == u"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) continue;
    bool is_folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Folders are listed whatever the patterns are, so the user can always navigate.
    if (!is_folder && !MatchesAny(name, patterns)) continue;
    entries.push_back({std::move(name), is_folder});
  } while (entries.size() < kMaxEntries && FindNextFileW(find, &found));
  FindClose(find);
  // The sort runs after the cap is applied, so the kept entries are the first ones found, not the
  // first ones by name. Folders sort before files.
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    if (a.folder != b.folder) return a.folder;
    return NameLess(a.name, b.name);
  });
  return entries;
}

}  // namespace ce::commdlg
