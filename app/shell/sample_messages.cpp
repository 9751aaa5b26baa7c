/*
 * Creates a mail store with new, cur and tmp folders and writes the embedded sample messages into
 * new. If the store folder is already there, the task does nothing.
 */
#include "app/shell/sample_messages.h"

#include <fstream>

#include "kernel/embedded_files.h"

namespace vostrel {
namespace {

constexpr const char* kSamples[] = {"mail-welcome.eml", "mail-receipt.eml", "mail-meeting.eml"};

}  // namespace

ce::Status PutSampleMessages(const ce::Device& device) {
  const ce::fs::path store = device.Root() / "Messaging" / "Mail";
  std::error_code ec;
  if (ce::fs::exists(store, ec)) return ce::Ok();
  // A failure to create any of the three folders ends the task before any message is written.
  for (const char* part : {"new", "cur", "tmp"}) {
    ce::fs::create_directories(store / part, ec);
    if (ec) return ce::Error{ERROR_PATH_NOT_FOUND};
  }
  // Maildir names: unique per message, and in this order when sorted.
  int number = 1;
  for (const char* name : kSamples) {
    std::span<const BYTE> bytes = ce::FindEmbeddedFile(name);
    // The running number goes 1, 2, 3 for the samples, in kSamples order, after the shared prefix.
    std::ofstream out(store / "new" / ("1765000000." + std::to_string(number++) + ".vostrel"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return ce::Error{ERROR_WRITE_FAULT};
  }
  return ce::Ok();
}

}  // namespace vostrel
