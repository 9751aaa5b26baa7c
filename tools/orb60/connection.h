// One network job of orb60 serve: a connection read to its end into the printer, its answers
// to status requests sent back on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/virtual/virtual_printer.h"

namespace orb60::tool {

enum class JobEnd {
  Closed,   // the client closed its side: the job is whole unless it stopped inside a command
  Broken,   // the connection failed
  Idle,     // nothing came for the idle time-out
  Stopped,  // the printer was stopped (Ctrl-C)
};

struct ConnectionResult {
  JobEnd end = JobEnd::Closed;
  size_t received = 0;
  bool refused = false;  // the printer refused the job (out of paper); the rest was dropped
};

// Reads `client` until it ends, the printer is stopped (`stop_fd` readable) or nothing has
// come for `idle_ms` milliseconds (0: wait for ever). Time is the kernel's clock, so that the
// test clock can pass the idle time at once.
ConnectionResult RunConnection(int client, int stop_fd, VirtualPrinter& printer, uint32_t idle_ms);

// Why a job that did not end whole is partial, as the tool says it and keeps it in the mark.
const char* PartialReason(JobEnd end);

}  // namespace orb60::tool
