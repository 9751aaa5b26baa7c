// The applet's link to the printer: a DC per operation through the ORB-60 driver, the check
// that the driver is an ORB-60's, the status read and the sending of raw command bytes.
#pragma once

#include "ce/gdi.h"
#include "ce/registry.h"
#include "ce/user.h"

namespace applet {

// The driver's vendor escapes.
inline constexpr int kStatusEscape = 7001;
inline constexpr int kBatteryTemperatureEscape = 7002;
inline constexpr int kInformationEscape = 7003;
inline constexpr int kDisconnectEscape = 7005;

enum class Connect { No, Yes };
enum class Refresh { No, Yes };

// What RefreshPrinterStatus found.
inline constexpr int kNoDc = 0;
inline constexpr int kNotOrb60 = 1;
inline constexpr int kStatusDone = 2;

// A DC on the printer of `key` ("Driver", "Port"), or none; with Connect::No it only shows the
// printer's port in the port list.
HDC ConnectPrinter(HWND dialog, const WCHAR* printer_name, HKEY key, Connect connect);
bool CheckPrinterEscapes(HDC dc, HWND dialog);
// Reads and shows battery, temperature and status; always deletes the DC.
int RefreshPrinterStatus(HDC dc, HWND dialog);
// Sends `length` bytes (0: a zero-terminated string) in one pass-through.
bool SendPrinterCommand(HWND dialog, const WCHAR* printer_name, HKEY key, const BYTE* bytes, int length,
                        Refresh refresh);

// The texts the status fields show for a reading.
void FormatBattery(BYTE battery, WCHAR* text, int capacity);
void FormatTemperature(BYTE temperature, bool fahrenheit, WCHAR* text, int capacity);
UINT StatusTextId(BYTE status);

// Shows text `id` in the dialog's status field, the parameters disabled and "-.-" for the readings.
void ShowUnreachable(HWND dialog, UINT id);

}  // namespace applet
