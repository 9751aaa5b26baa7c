// The handheld's module functions over the module registry and loader.
#include <algorithm>
#include <cstring>

#include "ce/modules.h"
#include "ce/resources.h"
#include "kernel/builtin_modules.h"
#include "kernel/desktop.h"
#include "kernel/module_loader.h"
#include "kernel/module_names.h"
#include "kernel/module_registry.h"
#include "kernel/path_names.h"

namespace {

using ce::Fail;

// Export names are ASCII on the handheld; anything longer than this is no export.
constexpr size_t kMaxExportName = 256;

// A desktop program's own file is its host file: it finds its folder from it. Nothing when
// the device is not a desktop or the module is another one.
ce::Result<std::u16string> DesktopProgramFile(HMODULE module) {
  if (!ce::IsDesktop()) return ce::Error{ERROR_MOD_NOT_FOUND};
  if (module && module != ce::ModuleRegistry::Instance().ProgramHandle()) return ce::Error{ERROR_MOD_NOT_FOUND};
  std::error_code ec;
  ce::fs::path self = ce::fs::read_symlink("/proc/self/exe", ec);
  if (ec) return ce::Error{ERROR_MOD_NOT_FOUND};
  std::optional<std::u16string> name = ce::ToHandheldName(self.string());
  if (!name) return ce::Error{ERROR_MOD_NOT_FOUND};
  return *name;
}

}  // namespace

extern "C" HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  ce::ModuleRegistry& registry = ce::ModuleRegistry::Instance();
  if (!lpModuleName) return registry.ProgramHandle();
  ce::Result<std::u16string> name = ce::ReadModuleName(lpModuleName);
  if (!name || name->empty()) return Fail<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
  ce::Result<HMODULE> module = registry.FindByKey(ce::ModuleKey(*name));
  if (!module) return Fail<HMODULE>(module.code(), nullptr);
  return *module;
}

extern "C" HMODULE LoadLibraryW(LPCWSTR lpLibFileName) {
  ce::Result<std::u16string> name = ce::ReadModuleName(lpLibFileName);
  if (!name) return Fail<HMODULE>(name.code() == ERROR_INVALID_PARAMETER ? ERROR_INVALID_PARAMETER
                                                                       : ERROR_MOD_NOT_FOUND,
                                  nullptr);
  ce::Result<HMODULE> module = ce::LoadModule(*name);
  if (!module) return Fail<HMODULE>(module.code(), nullptr);
  return *module;
}

extern "C" BOOL FreeLibrary(HMODULE hLibModule) {
  ce::Status freed = ce::FreeModule(hLibModule);
  if (!freed) return Fail(freed.error());
  return TRUE;
}

extern "C" FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName) {
  ce::ExportName wanted;
  if (IS_INTRESOURCE(lpProcName)) {
    wanted.ordinal = static_cast<WORD>(reinterpret_cast<uintptr_t>(lpProcName));
    if (wanted.ordinal == 0) return Fail<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr);
  } else {
    for (size_t i = 0; lpProcName[i] != 0; ++i) {
      if (i >= kMaxExportName || lpProcName[i] >= 0x80) return Fail<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr);
      wanted.name.push_back(static_cast<char>(lpProcName[i]));
    }
    if (wanted.name.empty()) return Fail<FARPROC>(ERROR_PROC_NOT_FOUND, nullptr);
  }
  ce::Result<void*> address = ce::FindExport(hModule, wanted);
  if (!address) return Fail<FARPROC>(address.code(), nullptr);
  return reinterpret_cast<FARPROC>(*address);
}

// Copies the handheld path of the module; a buffer too small gets the start of it,
// terminated, and the result is nSize with ERROR_INSUFFICIENT_BUFFER.
extern "C" DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  ce::Result<std::u16string> name = DesktopProgramFile(hModule);
  if (!name) name = ce::ModuleRegistry::Instance().FileName(hModule);
  if (!name) return Fail<DWORD>(name.code(), 0);
  if (!lpFilename || nSize == 0) return Fail<DWORD>(ERROR_INSUFFICIENT_BUFFER, 0);
  const std::u16string& path = *name;
  size_t copied = std::min<size_t>(path.size(), nSize - 1);
  std::copy_n(path.data(), copied, lpFilename);
  lpFilename[copied] = 0;
  if (copied < path.size()) return Fail<DWORD>(ERROR_INSUFFICIENT_BUFFER, nSize);
  return static_cast<DWORD>(copied);
}

// Threads get no notifications here, so there is nothing to turn off.
extern "C" BOOL DisableThreadLibraryCalls(HMODULE hLibModule) {
  if (!hLibModule || !ce::ModuleRegistry::Instance().Lookup(hLibModule))
    return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

namespace {

// The kernel's own functions, reachable through "coredll.dll" as on the handheld.
const bool kCoreExports = [] {
  ce::AddBuiltinExports(u"coredll.dll",
                        {
                            {"GetLastError", 0, reinterpret_cast<void*>(&GetLastError)},
                            {"SetLastError", 0, reinterpret_cast<void*>(&SetLastError)},
                            {"GetModuleHandleW", 0, reinterpret_cast<void*>(&GetModuleHandleW)},
                            {"LoadLibraryW", 0, reinterpret_cast<void*>(&LoadLibraryW)},
                            {"FreeLibrary", 0, reinterpret_cast<void*>(&FreeLibrary)},
                            {"GetProcAddressW", 0, reinterpret_cast<void*>(&GetProcAddressW)},
                            {"GetModuleFileNameW", 0, reinterpret_cast<void*>(&GetModuleFileNameW)},
                            {"DisableThreadLibraryCalls", 0,
                             reinterpret_cast<void*>(&DisableThreadLibraryCalls)},
                            {"FindResourceW", 0, reinterpret_cast<void*>(&FindResourceW)},
                            {"LoadResource", 0, reinterpret_cast<void*>(&LoadResource)},
                            {"LockResource", 0, reinterpret_cast<void*>(&LockResource)},
                            {"SizeofResource", 0, reinterpret_cast<void*>(&SizeofResource)},
                            {"FreeResource", 0, reinterpret_cast<void*>(&FreeResource)},
                            {"LoadStringW", 0, reinterpret_cast<void*>(&LoadStringW)},
                        });
  return true;
}();

// The application framework ("mfcce300.dll"): its classes are linked into the programs that
// use them, so the module exports nothing, but it is there to be loaded, as installers check.
const bool kFrameworkModule = [] {
  ce::RegisterBuiltinModule(u"mfcce300.dll", {});
  return true;
}();

}  // namespace
