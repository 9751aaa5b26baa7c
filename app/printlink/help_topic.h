// The help viewer: "peghelp.exe" started with "file:Vostrel.htm", followed by "#" and the
// topic when one is given. Nothing waits for the viewer.
#pragma once

#include <string>
#include <string_view>

namespace vostrel {

// The viewer's command line: at most 128 characters, the topic cut to 106.
std::u16string HelpCommandLine(std::u16string_view topic);
// True when the viewer started.
bool ShowHelpTopic(std::u16string_view topic = {});

}  // namespace vostrel
