#include "kernel/module_loader.h"

#include <dlfcn.h>
#include <link.h>

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/device.h"
#include "kernel/module_names.h"
#include "kernel/path_map.h"

namespace ce {
namespace {

// Loads and unloads one at a time. Recursive, because a library's entry point may load
// others; never held by the module registry's lock, which static initializers take.
std::recursive_mutex& LoaderMutex() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}

struct FoundFile {
  fs::path host;
  std::u16string handheld_path;
};

// The device of this process, when there is one; never makes one.
const Device* CurrentDevice() {
  if (Device::IsOpen()) return &Device::Current();
  const char* root = std::getenv("CE_ROOT");
  std::error_code ec;
  if (root && *root && fs::is_directory(root, ec)) return &Device::Current();
  return nullptr;
}

// A library file named by a handheld path, resolved exactly as the file functions resolve it:
// links may not lead out of the device (nor out of the folder a device link leads to), and
// the device's own files are not there to load.
Result<FoundFile> FindModuleAt(const std::u16string& path) {
  Result<MappedPath> mapped = ResolveHandheldPath(path, PathAccess::Read);
  std::error_code ec;
  if (!mapped || !mapped->exists || !fs::is_regular_file(mapped->host, ec))
    return Error{ERROR_MOD_NOT_FOUND};
  // Reported as found: the folders as they were asked for, the last name as the file is called.
  std::u16string handheld;
  size_t start = 0;
  for (size_t end = path.find(u'\\'); end != std::u16string::npos; end = path.find(u'\\', start)) {
    std::u16string_view part = std::u16string_view(path).substr(start, end - start);
    if (!part.empty() && part != u".") handheld += u"\\" + std::u16string(part);
    start = end + 1;
  }
  handheld += u"\\" + NameFromHost(mapped->name);
  return FoundFile{std::move(mapped->host), std::move(handheld)};
}

// Where a handheld path or a bare file name leads. Bare names are looked for in the device's
// \Windows folder, then in our library folders (reported as if they were in \Windows).
Result<FoundFile> FindModuleFile(const std::u16string& name) {
  const Device* device = CurrentDevice();
  if (IsModulePath(name)) {
    if (!device || name.find(u'/') != std::u16string::npos || !ModuleRelativePath(name))
      return Error{ERROR_MOD_NOT_FOUND};
    return FindModuleAt(name);
  }

  std::u16string file = name;
  if (!file.empty() && file.back() == u'.') file.pop_back();  // "x." names x with no extension
  else if (file.find(u'.') == std::u16string::npos) file += u".dll";
  if (file.empty() || !ModuleRelativePath(file)) return Error{ERROR_MOD_NOT_FOUND};

  if (device) {
    if (Result<FoundFile> found = FindModuleAt(u"\\Windows\\" + file)) return found;
  }
  std::string host_name = HostNameOf(file);
  for (const fs::path& folder : ModuleLibraryFolders()) {
    std::error_code ec;
    fs::path host = folder / host_name;
    if (fs::is_regular_file(host, ec)) return FoundFile{host, u"\\Windows\\" + file};
  }
  return Error{ERROR_MOD_NOT_FOUND};
}

// "\Windows\x.dll", in any case: where the handheld keeps its own libraries.
bool NamesWindowsFolder(const std::u16string& name) {
  Result<fs::path> relative = ModuleRelativePath(name);
  if (!relative) return false;
  std::string folder = relative->parent_path().string();
  for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folder == "windows";
}

const void* LibraryBase(void* library) {
  link_map* map = nullptr;
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
  return LoadedObjectBase(map->l_ld);
}

// The library's own "DllMain", never one of a library it depends on.
PDLL_ENTRY_POINT EntryPoint(void* library, const void* base) {
  void* entry = dlsym(library, "DllMain");
  if (!entry || LoadedObjectBase(entry) != base) return nullptr;
  return reinterpret_cast<PDLL_ENTRY_POINT>(entry);
}

// A built-in module of a platform library that this program does not link: "cemapi.dll"
// comes from libce_cemapi.so, whose static initializers register it when it is opened.
void OpenProvidingLibrary(const std::u16string& key) {
  constexpr std::u16string_view kSuffix = u".dll";
  if (key.size() <= kSuffix.size() || key.size() > 64 || !key.ends_with(kSuffix)) return;
  std::string stem;
  for (char16_t c : std::u16string_view(key).substr(0, key.size() - kSuffix.size())) {
    bool plain = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    if (!plain) return;
    stem.push_back(static_cast<char>(c));
  }
  for (const fs::path& folder : ModuleLibraryFolders()) {
    std::error_code ec;
    fs::path library = folder / ("libce_" + stem + ".so");
    if (!fs::is_regular_file(library, ec)) continue;
    // Kept open for the life of the process, like the modules it provides.
    if (dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL)) return;
  }
}

// The platform's own libraries (libce_*) that a module brought in stay for the life of the
// process, as a device's system libraries do: their state and the windows and classes they
// made outlive the module, and would otherwise be left pointing into code no longer there.
void KeepPlatformLibraries() {
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* names) {
        std::string_view path = info->dlpi_name ? info->dlpi_name : "";
        std::string_view file = path.substr(path.rfind('/') + 1);
        if (file.starts_with("libce_")) static_cast<std::vector<std::string>*>(names)->emplace_back(path);
        return 0;
      },
      &loaded);
  // Only marks what is loaded already; the reference this takes is never given back.
  for (const std::string& path : loaded) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

Result<HMODULE> OpenSharedObject(const std::u16string& key, const FoundFile& found) {
  ModuleRegistry& registry = ModuleRegistry::Instance();
  void* library = dlopen(found.host.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return Error{ERROR_BAD_EXE_FORMAT};
  // The same file reached under another name or path is the module already loaded.
  if (HMODULE loaded = registry.AddReferenceByLibrary(library)) {
    dlclose(library);
    return loaded;
  }
  KeepPlatformLibraries();
  const void* base = LibraryBase(library);
  HMODULE module = registry.AddSharedObject(key, found.handheld_path, library, base);
  if (!module) {
    dlclose(library);
    return Error{ERROR_NOT_ENOUGH_MEMORY};
  }
  if (PDLL_ENTRY_POINT entry = EntryPoint(library, base);
      entry && !entry(reinterpret_cast<HANDLE>(module), DLL_PROCESS_ATTACH, nullptr)) {
    registry.Forget(module);
    dlclose(library);
    return Error{ERROR_DLL_INIT_FAILED};
  }
  return module;
}

}  // namespace

Result<HMODULE> LoadModule(const std::u16string& name) {
  if (name.empty()) return Error{ERROR_MOD_NOT_FOUND};
  std::lock_guard lock(LoaderMutex());
  ModuleRegistry& registry = ModuleRegistry::Instance();
  std::u16string key = ModuleKey(name);
  if (key.empty() || registry.IsHidden(key)) return Error{ERROR_MOD_NOT_FOUND};

  // Built-in modules answer to their bare name and to \Windows\name.
  bool bare = !IsModulePath(name);
  if (bare || NamesWindowsFolder(name)) {
    if (!registry.IsBuiltin(key)) OpenProvidingLibrary(key);
    if (registry.IsBuiltin(key)) return registry.AddReference(key);
  }
  // A shared object already loaded answers to its bare name without a search.
  if (bare) {
    if (Result<HMODULE> loaded = registry.AddReference(key)) return loaded;
  }
  FoundFile found = CE_TRY(FindModuleFile(name));
  return OpenSharedObject(key, found);
}

Status FreeModule(HMODULE module) {
  std::lock_guard lock(LoaderMutex());
  ModuleRegistry& registry = ModuleRegistry::Instance();
  std::shared_ptr<ModuleRecord> record = registry.Lookup(module);
  if (!module || !record) return Error{ERROR_INVALID_HANDLE};
  // The library hears of its end while its handle still works.
  if (record->kind == ModuleKind::SharedObject && record->references == 1) {
    if (PDLL_ENTRY_POINT entry = EntryPoint(record->library, record->base))
      entry(reinterpret_cast<HANDLE>(module), DLL_PROCESS_DETACH, nullptr);
  }
  void* unload = nullptr;
  CE_TRY_STATUS(registry.Release(module, &unload));
  if (unload) dlclose(unload);
  return Ok();
}

Result<void*> FindExport(HMODULE module, const ExportName& wanted) {
  ModuleRegistry& registry = ModuleRegistry::Instance();
  std::shared_ptr<ModuleRecord> record = registry.Lookup(module);
  if (!record) return Error{ERROR_INVALID_HANDLE};
  if (record->kind != ModuleKind::SharedObject) return registry.FindBuiltinExport(module, wanted);

  // A shared object exports by name only; ordinals belong to the handheld's own libraries.
  if (wanted.name.empty() || registry.IsExportHidden(record->key, wanted.name))
    return Error{ERROR_PROC_NOT_FOUND};
  std::lock_guard lock(LoaderMutex());  // the library stays open while it is searched
  if (!registry.Lookup(module)) return Error{ERROR_INVALID_HANDLE};
  void* address = dlsym(record->library, wanted.name.c_str());
  // dlsym also finds what the libraries it depends on define; those are not its exports.
  if (!address || LoadedObjectBase(address) != record->base) return Error{ERROR_PROC_NOT_FOUND};
  return address;
}

}  // namespace ce
