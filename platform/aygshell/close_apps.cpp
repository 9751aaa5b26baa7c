#include "ce/aygshell.h"

// The handheld closes programs, least recently used first, until enough memory is free.
// This device takes its memory from the host and never runs short, so no program has to
// close for memory; the answer is that the memory is there.
extern "C" BOOL SHCloseApps(DWORD) { return TRUE; }
