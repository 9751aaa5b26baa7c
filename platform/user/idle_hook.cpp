// The idle hook, and loading the automation for a program started with a script.
#include "user/idle_hook.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace ce {
namespace {

std::shared_ptr<IdleHook>& TheHook() {
  static auto* hook = new std::shared_ptr<IdleHook>;
  return *hook;
}

// The automation library lives beside this one; loading it runs the script named by
// CE_SCRIPT (it installs its own hook). The name is fixed: nothing of the environment picks
// which code is loaded.
void LoadAutomationForScript() {
  const char* script = std::getenv("CE_SCRIPT");
  if (!script || !*script) return;
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&LoadAutomationForScript), &info) || !info.dli_fname) return;
  std::filesystem::path library = std::filesystem::path(info.dli_fname).parent_path() / "libce_automation.so";
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
  auto start = handle ? reinterpret_cast<void (*)()>(dlsym(handle, "ce_automation_start_script")) : nullptr;
  if (!start) {
    const char* why = dlerror();
    std::fprintf(stderr, "CE_SCRIPT: cannot load the automation (%s)\n", why ? why : library.c_str());
    std::exit(2);
  }
  start();
}

}  // namespace

void SetIdleHook(IdleHook hook) {
  TheHook() = hook ? std::make_shared<IdleHook>(std::move(hook)) : nullptr;
}

namespace user {

DWORD RunIdleHook() {
  static bool script_looked_for = false;
  if (!script_looked_for) {
    script_looked_for = true;
    LoadAutomationForScript();
  }
  // A copy: the hook may replace or remove itself while it runs.
  std::shared_ptr<IdleHook> hook = TheHook();
  if (!hook || !*hook) return INFINITE;
  return (*hook)();
}

}  // namespace user
}  // namespace ce
