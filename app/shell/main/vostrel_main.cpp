// Vostrel: the print application of the handheld.
#include "app/res/vostrel_resources.h"
#include "app/shell/sample_files.h"
#include "app/shell/static_init.h"
#include "app/shell/vostrel_app.h"
#include "ce/process.h"
#include "kernel/device.h"
#include "kernel/resource_registry.h"

int main(int argc, char** argv) {
  vostrel::RegisterFirstStartTasks();
  ce::Device::Current();
  ce::RegisterProgramResources(vostrel::res::MakeVostrelResources());
  vostrel::RunStaticInitialisation();
  vostrel::VostrelApp app;
  // The application's run result becomes the exit code. It is given the executable's own module
  // handle and the command line as the process layer parses it.
  return app.Run(GetModuleHandleW(nullptr), ce::ProcessCommandLine(argc, argv));
}
