/*
 * Handles each exchange with the printer as one short connection. The registry key gives the
 * driver and port, the port list is moved to that port, a DC is created and the driver is checked
 * for three vendor escapes. RefreshPrinterStatus reads status, battery, temperature and the
 * information record through those escapes, writes them to the main dialog and deletes the DC.
 * SendPrinterCommand connects and sends the bytes through PASSTHROUGH, then either refreshes the
 * status or waits briefly and disconnects. Slow steps run under the wait cursor and a busy
 * indicator on the main dialog, and failures beep.
 */
#include "applet/printer_link.h"

#include <cstring>

#include "applet/applet_ids.h"
#include "applet/applet_shared.h"
#include "applet/applet_state.h"
#include "applet/printer_settings.h"
#include "ce/resources.h"
#include "ce/text.h"
#include "kit/busy.h"

namespace applet {
namespace {

constexpr int kValueBytes = 512;
constexpr int kStatusChars = 128;
constexpr DWORD kLinkDropWait = 101;

// Every busy stretch of the applet: the main dialog's title, the asking dialog disabled, the
// main menu bar as command bar.
void BeginAppletBusy(kit::BusyIndicator& busy, HWND dialog, UINT text_id) {
  AppletState& state = State();
  kit::BeginBusy(busy, state.instance, state.main_dialog, dialog, text_id, state.main_menu_bar,
                 kit::InputPanelButton::Leave);
}

bool Supports(HDC dc, int escape) {
  // QUERYESCSUPPORT takes the escape number as a 32-bit integer; a positive result means the
  // driver implements it.
  int32_t asked = escape;
  return ExtEscape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), 0, nullptr) > 0;
}

bool ReadString(HKEY key, const WCHAR* name, WCHAR* text) {
  // The buffer is zeroed and the size leaves room for one WCHAR, so the string ends in a
  // terminator even when the value fills the size given; an empty string counts as missing.
  DWORD type = 0, size = kValueBytes - sizeof(WCHAR);
  std::memset(text, 0, kValueBytes);
  return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
         type == REG_SZ && text[0] != 0;
}

void SetMainText(int id, const WCHAR* text) {
  // Does nothing while there is no main dialog.
  if (HWND main = State().main_dialog) SetDlgItemTextW(main, id, text);
}

void ShowStringIn(HWND dialog, int control, UINT id) {
  WCHAR text[kStatusChars] = {};
  LoadAppletString(id, text, kStatusChars);
  SetDlgItemTextW(dialog, control, text);
}

}  // namespace

void FormatBattery(BYTE battery, WCHAR* text, int capacity) {
  WCHAR format[32] = {};
  LoadAppletString(kVoltsString, format, 32);
  // Shows the reading minus 32, in tenths: a byte of 106 gives 7.4 through the loaded format.
  swprintf(text, capacity, format, (battery - 32) * 0.1);
}

void FormatTemperature(BYTE temperature, bool fahrenheit, WCHAR* text, int capacity) {
  WCHAR format[32] = {};
  LoadAppletString(fahrenheit ? kFahrenheitString : kCelsiusString, format, 32);
  // Same offset: a byte of 57 gives 25; the unit only chooses which format text is loaded.
  swprintf(text, capacity, format, static_cast<int>(temperature) - 32);
}

UINT StatusTextId(BYTE status) {
  // Tested in this order, so with several bits set out of paper wins over overheat, and overheat
  // over battery low; with none of them the printer is on line.
  if (status & 0x04) return kOutOfPaperString;
  if (status & 0x08) return kOverheatString;
  if (status & 0x40) return kBatteryLowString;
  return kOnLineString;
}

void ShowUnreachable(HWND dialog, UINT id) {
  ShowStringIn(dialog, kStatusText, id);
  EnablePrinterControls(dialog, false);
  WCHAR none[8] = {};
  LoadStringW(State().instance, kNoValueString, none, 8);
  SetDlgItemTextW(dialog, kBatteryText, none);
  SetDlgItemTextW(dialog, kTemperatureText, none);
}

HDC ConnectPrinter(HWND dialog, const WCHAR* printer_name, HKEY key, Connect connect) {
  // A missing key or an empty name gives no DC without touching the port list.
  if (!key || !printer_name || !*printer_name) return nullptr;
  WCHAR driver[kValueBytes / 2];
  WCHAR port[kValueBytes / 2];
  if (!ReadString(key, u"Driver", driver) || !ReadString(key, u"Port", port)) return nullptr;
  // The port list is moved even for Connect::No; a port that is not in the list also gives no DC.
  if (!SelectPortEntry(dialog, kPortList, port) || connect == Connect::No) return nullptr;
  BeginWaitCursor();
  kit::BusyIndicator busy;
  BeginAppletBusy(busy, dialog, kConnectingString);
  HDC dc = CreateDCW(driver, printer_name, port, nullptr);
  kit::EndBusy(busy);
  EndWaitCursor();
  return dc;
}

bool CheckPrinterEscapes(HDC dc, HWND dialog) {
  kit::BusyIndicator busy;
  BeginAppletBusy(busy, dialog, kInspectingString);
  // All three must be supported; the && stops at the first that is not.
  bool all = Supports(dc, kStatusEscape) && Supports(dc, kBatteryTemperatureEscape) && Supports(dc, kInformationEscape);
  kit::EndBusy(busy);
  return all;
}

// On every path that has a DC, the DC is deleted before returning.
int RefreshPrinterStatus(HDC dc, HWND dialog) {
  if (!dc) return kNoDc;
  BeginWaitCursor();
  kit::BusyIndicator busy;
  BeginAppletBusy(busy, dialog, kCheckingString);
  // A driver without the escapes counts as not an ORB-60; the status texts are left as they were.
  if (!CheckPrinterEscapes(dc, dialog)) {
    kit::SetBusyText(busy, kDisconnectingString);
    DeleteDC(dc);
    kit::EndBusy(busy);
    EndWaitCursor();
    return kNotOrb60;
  }
  kit::SetBusyText(busy, kRefreshingString);
  AppletState& state = State();
  BYTE status = 0;
  BYTE readings[2] = {};
  std::array<uint8_t, kInfoRecordBytes> info{};
  // Each escape must return exactly its byte count; the && stops at the first short read, and the
  // info record reaches the shared state only when all three succeed.
  bool read = ExtEscape(dc, kStatusEscape, 0, nullptr, 1, reinterpret_cast<LPSTR>(&status)) == 1 &&
              ExtEscape(dc, kBatteryTemperatureEscape, 0, nullptr, 2, reinterpret_cast<LPSTR>(readings)) == 2 &&
              ExtEscape(dc, kInformationEscape, 0, nullptr, kInfoRecordBytes, reinterpret_cast<LPSTR>(info.data())) ==
                  kInfoRecordBytes;
  UINT text_id = kOffLineString;
  if (read) {
    state.info = info;
    WCHAR text[kStatusChars] = {};
    FormatBattery(readings[0], text, kStatusChars);
    SetMainText(kBatteryText, text);
    FormatTemperature(readings[1], HasCapability(state.info, kFahrenheitCapability), text, kStatusChars);
    SetMainText(kTemperatureText, text);
    text_id = StatusTextId(status);
  } else if (Supports(dc, kDisconnectEscape)) {
    ExtEscape(dc, kDisconnectEscape, 1, nullptr, 0, nullptr);
  }
  kit::SetBusyText(busy, kDisconnectingString);
  DeleteDC(dc);
  WCHAR text[kStatusChars] = {};
  LoadAppletString(text_id, text, kStatusChars);
  SetMainText(kStatusText, text);
  kit::EndBusy(busy);
  EndWaitCursor();
  // Returned also when the reads failed; the caller sees the off-line text rather than a different
  // result.
  return kStatusDone;
}

bool SendPrinterCommand(HWND dialog, const WCHAR* printer_name, HKEY key, const BYTE* bytes, int length,
                        Refresh refresh) {
  BeginWaitCursor();
  HDC dc = ConnectPrinter(dialog, printer_name, key, Connect::Yes);
  UINT failure = 0;
  if (!dc) {
    failure = kNotConnectedString;
  } else if (!CheckPrinterEscapes(dc, dialog)) {
    DeleteDC(dc);
    failure = kNotOrb60String;
  }
  if (failure) {
    // Either failure shows its reason, disables the parameter controls and returns before any
    // bytes go out.
    ShowUnreachable(dialog, failure);
    MessageBeep(MB_ICONEXCLAMATION);
    EndWaitCursor();
    return false;
  }
  kit::BusyIndicator busy;
  BeginAppletBusy(busy, dialog, kSendingString);
  // A length of 0 sends the bytes up to their terminating zero.
  if (length == 0) length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(bytes)));
  const bool sent =
      Supports(dc, PASSTHROUGH) && ExtEscape(dc, PASSTHROUGH, length, reinterpret_cast<LPCSTR>(bytes), 0, nullptr) > 0;
  bool success = false;
  if (sent && refresh == Refresh::Yes) {
    // The refresh deletes the DC itself; success then means its reads ran through to kStatusDone.
    success = RefreshPrinterStatus(dc, dialog) == kStatusDone;
  } else {
    kit::SetBusyText(busy, kDisconnectingString);
    if (sent) {
      // After a send without a refresh, waits kLinkDropWait while handling messages, then asks the
      // driver to drop the link; only when that escape reports success does the status turn to off
      // line.
      kit::WaitWithMessages(kLinkDropWait, nullptr, 0);
      if (Supports(dc, kDisconnectEscape) && ExtEscape(dc, kDisconnectEscape, 1, nullptr, 0, nullptr) != 0) {
        WCHAR text[kStatusChars] = {};
        LoadAppletString(kOffLineString, text, kStatusChars);
        SetMainText(kStatusText, text);
      }
    }
    DeleteDC(dc);
    success = sent;
  }
  if (!success) MessageBeep(MB_ICONEXCLAMATION);
  kit::EndBusy(busy);
  EndWaitCursor();
  return success;
}

}  // namespace applet
