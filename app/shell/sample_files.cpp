/*
 * Writes the embedded sample files into the device's My Documents folder. It registers this step,
 * the sample messages and the program itself as first-start work, after the printer's own
 * first-start tasks.
 */
#include "app/shell/sample_files.h"

#include <fstream>

#include "app/shell/sample_messages.h"
#include "kernel/embedded_files.h"
#include "kernel/program_links.h"
#include "driver/orb60/install/orb60_install.h"

namespace vostrel {
namespace {

// Symbols.fnt is the sample font of the printer applet's font editor.
constexpr const char* kSamples[] = {"Welcome.txt", "Receipt.htm",  "Menu.htm",   "Logo.png",
                                    "Letter.rtf",  "Shopping.psw", "Symbols.fnt"};

}  // namespace

ce::Status PutSampleFiles(const ce::Device& device) {
  ce::fs::path folder = device.Root() / "My Documents";
  std::error_code ec;
  ce::fs::create_directories(folder, ec);
  // Without the folder nothing can be written, so the task fails before writing any file.
  if (ec) return ce::Error{ERROR_PATH_NOT_FOUND};
  for (const char* name : kSamples) {
    ce::fs::path file = folder / name;
    // An error while checking makes exists return false, so the file is written.
    if (ce::fs::exists(file, ec)) continue;
    std::span<const BYTE> bytes = ce::FindEmbeddedFile(name);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The first failed write ends the task, and files written before it stay in place.
    if (!out) return ce::Error{ERROR_WRITE_FAULT};
  }
  return ce::Ok();
}

void RegisterFirstStartTasks() {
  orb60::install::RegisterFirstStartTasks();
  // The two order numbers decide where these tasks run among the other first-start tasks.
  ce::RegisterFirstStartTask({"sample files", kSampleFilesFirstStartOrder, PutSampleFiles});
  ce::RegisterFirstStartTask({"sample messages", kSampleMessagesFirstStartOrder, PutSampleMessages});
  ce::RegisterDeviceProgram(u"Vostrel.exe", "Vostrel");
}

}  // namespace vostrel
