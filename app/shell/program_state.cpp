/*
 * Storage for the program-wide values, each zero or null until start-up.
 */
#include "app/shell/program_state.h"

namespace vostrel {

UINT g_taskbar_created_message = 0;
UINT g_printer_leave_now_message = 0;
MessagingEntryPoints g_messaging;

}  // namespace vostrel
