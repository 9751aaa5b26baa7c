// A platform library that is not linked into the tests: opening it registers the built-in
// module "modfixture.dll".
#include "kernel/builtin_modules.h"

namespace {

int Answer() { return 42; }

const bool registered = [] {
  ce::ResourceTable resources;
  resources.AddStrings({{5, u"five"}});
  ce::RegisterBuiltinModule(u"modfixture.dll", {{"Answer", 7, reinterpret_cast<void*>(&Answer)}},
                            std::move(resources));
  return true;
}();

}  // namespace

// For the module that brings this library in.
extern "C" int ModFixtureAnswer() { return Answer(); }
