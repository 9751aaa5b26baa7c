// How modules are named and found: the key that compares module names as the handheld does,
// and the way a requested name becomes a host file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/result.h"

namespace ce {

namespace fs = std::filesystem;

// Longest module name or path accepted, in characters.
constexpr size_t kMaxModuleName = 260;

// The comparison key of a module name: its last path component, case-folded, with ".dll"
// added when it has no extension ("CoreDll" and "\Windows\coredll.DLL" give "coredll.dll").
std::u16string ModuleKey(std::u16string_view name);

// The last component of a handheld path ("\Windows\ORB-60.cpl" gives "ORB-60.cpl").
std::u16string_view ModuleFileName(std::u16string_view name);

// Whether the name has a folder part ("\Windows\x.dll", "sub\x.dll") rather than being bare.
bool IsModulePath(std::u16string_view name);

// Reads a zero-terminated API string of at most `limit` characters; fails when longer.
Result<std::u16string> ReadModuleName(const char16_t* text, size_t limit = kMaxModuleName);

// A name in the host's spelling (UTF-8) and back.
std::string HostNameOf(std::u16string_view text);
std::u16string NameFromHost(std::string_view text);

// A handheld path below the device root: the components of "\Windows\x.dll" relative to the
// root ("Windows/x.dll"); the file behind it is found by the kernel's path mapping. Refuses "..", drive letters, host paths written with '/', empty
// names and characters no handheld file name has.
Result<fs::path> ModuleRelativePath(std::u16string_view handheld_path);

// Folders searched for shared objects after the device's \Windows: CE_LIB_DIR (a list
// separated by ':') and the folder our own libraries were loaded from.
std::vector<fs::path> ModuleLibraryFolders();

}  // namespace ce
