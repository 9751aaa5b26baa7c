// Paths of the handheld ("\My Documents\receipt.txt") as the file dialogs build and check
// them, and the listing of a folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"

namespace ce::commdlg {

inline constexpr const char16_t* kDocumentsFolder = u"\\My Documents";

// An absolute path with single separators, "." and ".." resolved (".." stops at the root)
// and no trailing separator ("\" for the root). None for characters a file name cannot hold,
// or a path of MAX_PATH characters or more.
std::optional<std::u16string> NormalisePath(std::u16string_view path);
// `name` taken from `folder` unless it is absolute itself.
std::optional<std::u16string> ResolvePath(std::u16string_view folder, std::u16string_view name);

std::u16string FolderOf(std::u16string_view path);
std::u16string NameOf(std::u16string_view path);
// The extension after the name's last dot, without the dot; empty when none.
std::u16string_view ExtensionOf(std::u16string_view name);
// Whether `path` is `folder` or lies below it.
bool IsInside(std::u16string_view path, std::u16string_view folder);
// The folders from `top` down to `folder` ("\My Documents", "\My Documents\Receipts", ...);
// from the root when `folder` is not below `top`.
std::vector<std::u16string> FolderChain(std::u16string_view top, std::u16string_view folder);

bool IsFolder(const std::u16string& path);
bool IsFile(const std::u16string& path);

struct FolderEntry {
  std::u16string name;
  bool folder = false;
};
// The folder's subfolders, then its files that match the patterns, each sorted by name
// without case; hidden entries are left out; at most 2048 entries.
std::vector<FolderEntry> ListFolder(const std::u16string& folder, const std::vector<std::u16string>& patterns);

}  // namespace ce::commdlg
