// The printer session of the print application: every printing path gets its printer DC from
// OpenPrinterDC, which lets the user confirm the printer in the page-setup dialog (or takes
// the default printer without it), creates the DC through the driver and accepts it only
// when the driver answers as an ORB-60. The printer's information record is read once, by the
// first open that succeeds, and kept for the whole run. The printer's stored settings are
// read from the registry.
#pragma once

#include <array>

#include "app/printlink/printer_info.h"
#include "ce/gdi.h"
#include "ce/sync.h"
#include "ce/user.h"

namespace vostrel {

// Page-setup flags that callers add.
inline constexpr DWORD kPageSetupNoMargins = 0x10;           // margins disabled
inline constexpr DWORD kPageSetupNoPaperOrientation = 0x300;  // paper and orientation disabled
inline constexpr DWORD kPageSetupReturnDefault = 0x400;     // the default printer, no dialog
inline constexpr DWORD kPageSetupNoPrintRange = 0x10000000;  // print range disabled
// Always added: minimum margins, margins given in hundredths of a millimetre, hook enabled.
inline constexpr DWORD kPageSetupBaseFlags = 0x200B;
// In and out: the selection is offered / the user chose to print it.
inline constexpr DWORD kPageSetupSelection = 0x20000000;

inline constexpr int kEscapeQuerySupport = 8;
inline constexpr int kEscapePassThrough = 19;
inline constexpr int kEscapeReadCard = 7000;  // its support marks an ORB-60 DC

// The printer's stored settings: registry value names under HKEY_LOCAL_MACHINE\Printers\<name>.
inline constexpr std::array<const char16_t*, 19> PrinterSettingNames = {
    u"Density Level", u"Auto Off Time", u"No LF Button",  u"Enable Header",    u"Auto Off",
    u"Brightness",    u"Slash Zero",    u"CR like LF",    u"Small Default",    u"JIS Default",
    u"Suppress LB",   u"Auto Feed",     u"Max Speed",     u"IrDA Protocol",    u"Smart Page Size",
    u"Select CMD",    u"IrDA Speed",    u"Blackmark status", u"Additional settings"};
inline constexpr int kSettingJisDefault = 9;
inline constexpr int kSettingAutoFeed = 11;

// Opens the printer for one operation; the caller deletes the DC when it ends. Null when no
// ORB-60 DC was made: `cancelled` (when given) is then 1 if the user closed the page-setup
// dialog without confirming, so the caller stays silent, and 0 when the caller should say
// "Can not connect to a valid printer!". `selection` in: nonzero offers the selection; out:
// whether the user chose it. `portrait` is written only when a DC was made. `margins` (left,
// top, right, bottom in hundredths of a millimetre) go into the dialog and come back from it.
// The owner is the window that the busy indicator disables meanwhile.
HDC OpenPrinterDC(HWND owner, HWND command_bar, BYTE* cancelled, BYTE* selection, BYTE* portrait, DWORD flags,
                  RECT* margins);

// The page-setup dialog's hook: keeps the dialog's Done button from the busy indicator, puts the
// input panel and its button away and brings the dialog to the front.
UINT_PTR CALLBACK PageSetupHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The printer's information record: the cached one once a read succeeded (whatever the DC),
// else read through `dc`; null without a DC and cache, or when the read fails.
const PrinterInfo* GetPrinterInfo(HDC dc);

// Whether the driver of `dc` answers escape 8 that it supports `escape`.
bool EscapeSupported(HDC dc, int escape);

// The stored setting PrinterSettingNames[index] of the printer named under
// HKEY_LOCAL_MACHINE\ControlPanel\QAVO ORB-60 Printer; 0 when anything is missing.
DWORD ReadPrinterSetting(int index);

namespace testing {
// Forgets the cached information record, as a new run of the program would.
void ForgetPrinterInfo();
}  // namespace testing

}  // namespace vostrel
