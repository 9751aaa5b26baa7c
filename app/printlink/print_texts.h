// The string-table ids of the print application that the printer link shows, and where its
// texts are found.
#pragma once

#include <string>

#include "ce/types.h"

namespace vostrel {

inline constexpr UINT IDS_CONNECTING = 111;      // "Connecting…"
inline constexpr UINT IDS_DISCONNECTING = 112;   // "Disconnecting…"
inline constexpr UINT IDS_CHECKING = 113;        // "Checking…"
inline constexpr UINT IDS_SENDING = 114;         // "Sending…"
inline constexpr UINT IDS_PRINTING_PAGE = 115;   // "Printing page %d from %d…"
inline constexpr UINT IDS_CANCELING = 116;       // "Canceling…"
inline constexpr UINT IDS_PREPARING = 117;       // "Preparing…"
inline constexpr UINT IDS_NOT_AN_IMAGE = 118;    // "Not a valid image!"
inline constexpr UINT IDS_NO_PRINTER = 119;      // "Can not connect to a valid printer!"
inline constexpr UINT IDS_SENDING_BYTES = 120;   // "Sending %d from %d bytes…"
inline constexpr UINT IDS_WAITING_END = 121;     // "Waiting end of print…"
inline constexpr UINT IDS_PRINT_ERROR = 122;     // "Error while printing!"
inline constexpr UINT IDS_FLUSHING = 123;        // "Flushing print…"
inline constexpr UINT IDS_SEND_ERROR = 124;      // "Error while sending data to the printer!"
inline constexpr UINT IDS_NOTHING_TO_PRINT = 125;  // "Nothing to print!"
inline constexpr UINT IDS_COLLECTING_INFO = 126;   // "Collecting info…"
inline constexpr UINT IDS_READING = 127;           // "Reading…"
inline constexpr UINT IDS_NO_MEMORY = 133;         // "Not enought memory for hold printing data!..."

inline constexpr UINT IDD_PRINT_PROGRESS = 134;  // the progress dialog "Printing…"
inline constexpr int IDC_PROGRESS_STATUS = 1077;

// The module whose resources hold these: the application's, else the program's.
HINSTANCE PrintTextsModule();
// The text of a string id, empty when there is none.
std::u16string LoadPrintText(UINT id);
// The application's message box for a failure: the text of `id`, the application's name as
// caption, exclamation icon, on top of all windows (0x40030).
int ShowPrintMessage(HWND owner, UINT id);

}  // namespace vostrel
