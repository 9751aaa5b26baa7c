// orb60: the virtual ORB-60 printer from the command line.
#include <cstdio>
#include <cstring>

#include "tools/orb60/commands.h"

namespace {

// The summary of every command; each command's own options are in its own --help text.
const char kUsage[] =
    "usage: orb60 COMMAND [OPTIONS]\n"
    "The virtual ORB-60 printer of the device (CE_ROOT, else the default device).\n"
    "\n"
    "commands:\n"
    "  render FILE [-o PNG]   print a command stream on a fresh printer into a PNG\n"
    "  status [SETTINGS]      show the printer's state, or change it\n"
    "  swipe --track1 T ...   queue a card swipe for the card reader\n"
    "  jobs                   list the printed jobs\n"
    "  reset                  put the printer back to its factory state\n"
    "  serve [--listen A:P]   the printer on the network (default 127.0.0.1:9100)\n"
    "  print FILE [--port P]  print a picture or text file as the print application does\n"
    "\n"
    "orb60 COMMAND --help shows a command's options.\n";

}  // namespace

int main(int argc, char** argv) {
  // With no command the usage is an error, sent to standard error with exit code 2. An explicit
  // --help or -h asks for it, so it goes to standard output with 0.
  if (argc < 2 || !strcmp(argv[1], "--help") || !strcmp(argv[1], "-h")) {
    fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  // Args holds only the words after the command name, so each command reads its own options from
  // index 0.
  orb60::tool::Args args(argv + 2, argv + argc);
  std::string command = argv[1];
  if (command == "render") return orb60::tool::Render(args);
  if (command == "status") return orb60::tool::Status(args);
  if (command == "swipe") return orb60::tool::SwipeCard(args);
  if (command == "jobs") return orb60::tool::Jobs(args);
  if (command == "reset") return orb60::tool::Reset(args);
  if (command == "serve") return orb60::tool::Serve(args);
  if (command == "print") return orb60::tool::Print(args);
  // Any other word is a usage error: the unknown name and the usage go to standard error with the
  // same exit code 2 as a missing command.
  fprintf(stderr, "orb60: unknown command '%s'\n%s", command.c_str(), kUsage);
  return 2;
}
