/*
 * Starts the help viewer on a topic of Vostrel.htm and does not wait for it. HelpCommandLine
 * builds the command line that ShowHelpTopic hands to CreateProcessW.
 */
#include "app/printlink/help_topic.h"

#include "ce/files.h"
#include "ce/process.h"

namespace vostrel {
namespace {

constexpr size_t kMaxTopic = 106;
constexpr size_t kMaxCommandLine = 128;

}  // namespace

std::u16string HelpCommandLine(std::u16string_view topic) {
  std::u16string line = u"file:Vostrel.htm";
  if (!topic.empty()) {
    line += u'#';
    // Example: the 16-character prefix, plus "#", plus a topic cut to 106 characters gives at most
    // 123.
    line += topic.substr(0, kMaxTopic);
  }
  if (line.size() > kMaxCommandLine) line.resize(kMaxCommandLine);
  return line;
}

bool ShowHelpTopic(std::u16string_view topic) {
  std::u16string line = HelpCommandLine(topic);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(u"peghelp.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process))
    return false;
  // Both handles are closed at once because nothing waits on the viewer.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace vostrel
