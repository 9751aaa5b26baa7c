// The platform's built-in modules ("coredll.dll", "aygshell.dll", ...): each platform library
// declares what it exports under the handheld's module names, so that GetModuleHandleW,
// LoadLibraryW and GetProcAddressW find it as on the handheld. Registration may run from
// static initializers, before main() and in any order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ce/modules.h"
#include "kernel/resource_table.h"

namespace ce {

struct ExportEntry {
  const char* name;  // null: reachable by ordinal only
  WORD ordinal;      // 0: reachable by name only
  void* address;
};

// Declares a built-in module with its exports and resources; adds to what an earlier call
// or AddBuiltinExports gave it (an export of the same name or ordinal is replaced).
void RegisterBuiltinModule(std::u16string_view name, std::vector<ExportEntry> exports,
                           ResourceTable resources = {});
// Adds exports to a built-in module, making the module when it is first mentioned.
void AddBuiltinExports(std::u16string_view module, std::vector<ExportEntry> exports);

// The handheld path GetModuleFileNameW(NULL) reports for the program itself. By default
// "\Windows\" and the program's file name, with ".exe" when it has no extension.
void SetProgramFileName(std::u16string_view handheld_path);

// Test switches: a hidden module cannot be loaded or found by name (ERROR_MOD_NOT_FOUND), a
// hidden export cannot be looked up (ERROR_PROC_NOT_FOUND), as if it were missing. Both work
// for built-in modules and shared objects; handles already given keep working.
void HideModule(std::u16string_view module, bool hidden);
void HideExport(std::u16string_view module, std::string_view export_name, bool hidden);

// Hides a module for the life of the object, then puts back what was before.
class HiddenModule {
 public:
  explicit HiddenModule(std::u16string_view module);
  ~HiddenModule();
  HiddenModule(const HiddenModule&) = delete;
  HiddenModule& operator=(const HiddenModule&) = delete;

 private:
  std::u16string module_;
  bool was_hidden_;
};

class HiddenExport {
 public:
  HiddenExport(std::u16string_view module, std::string_view export_name);
  ~HiddenExport();
  HiddenExport(const HiddenExport&) = delete;
  HiddenExport& operator=(const HiddenExport&) = delete;

 private:
  std::u16string module_;
  std::string export_name_;
  bool was_hidden_;
};

}  // namespace ce
