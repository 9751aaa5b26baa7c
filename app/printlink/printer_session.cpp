/*
 * Opens a printer DC for each print operation and keeps the printer's information record for the
 * whole run. OpenPrinterDC runs the page-setup dialog, whose hook adjusts that window. It then
 * builds the DC from the returned device-mode and device-names blocks after checking their bounds,
 * and accepts the DC only when the driver supports kEscapeReadCard. Afterwards it frees both
 * blocks and asks GetPrinterInfo to read the record through the DC. GetPrinterInfo keeps the first
 * full read in a process-wide cache, which later calls get back whatever DC they pass.
 * ReadPrinterSetting follows a registry value naming the printer to that printer's own key.
 */
#include "app/printlink/printer_session.h"

#include <cstring>
#include <string>

#include "app/printlink/page_setup_runner.h"
#include "app/printlink/print_entry_points.h"
#include "app/printlink/print_texts.h"
#include "ce/registry.h"
#include "ce/system.h"
#include "kit/busy.h"

namespace vostrel {
namespace {

// The device-mode record's orientation field (after the 32-character device name, the
// versions, the sizes and the field mask).
constexpr size_t kDevmodeOrientationOffset = 76;
constexpr size_t kDevnamesHeaderBytes = 8;  // four 16-bit offsets

// valid becomes true only after a read of exactly PrinterInfo::kSize bytes;
// testing::ForgetPrinterInfo is the only reset.
struct InformationCache {
  PrinterInfo info;
  bool valid = false;
};

InformationCache& Cache() {
  static InformationCache cache;
  return cache;
}

// A name of the device-names block: the block holds four 16-bit offsets, counted in
// characters from its start as the record is defined, each to a zero-terminated name. The
// block comes from outside: a name must start inside it and end before its end.
const WCHAR* NameInBlock(const BYTE* block, size_t size, int which) {
  // which is 0 to 2, so the offset read takes header bytes 0 to 5, inside the eight checked here.
  if (size < kDevnamesHeaderBytes) return nullptr;
  WORD offset = 0;
  std::memcpy(&offset, block + which * sizeof(WORD), sizeof offset);
  size_t at = size_t{offset} * sizeof(WCHAR);
  // Example: an offset of 4 gives byte 8, the first byte after the header. An offset below 4 would
  // point into the header itself and is refused.
  if (at < kDevnamesHeaderBytes || at >= size) return nullptr;
  // The scan starts at an even byte and steps two bytes, testing whole characters, while i + 1 <
  // size keeps the second byte inside the block. A name with no terminator before the end gives
  // null instead of a read past the block.
  for (size_t i = at; i + 1 < size; i += sizeof(WCHAR))
    if (block[i] == 0 && block[i + 1] == 0) return reinterpret_cast<const WCHAR*>(block + at);
  return nullptr;
}

HDC CreateFromBlocks(HGLOBAL devmode, HGLOBAL devnames) {
  const auto* names = static_cast<const BYTE*>(devnames);
  size_t size = LocalSize(devnames);
  const WCHAR* driver = NameInBlock(names, size, 0);
  const WCHAR* device = NameInBlock(names, size, 1);
  const WCHAR* output = NameInBlock(names, size, 2);
  // Any unreadable name fails the whole call with ERROR_INVALID_PARAMETER. The caller handles this
  // like a driver that made no DC.
  if (!driver || !device || !output) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateDCW(driver, device, output, devmode);
}

// Takes bit 0 of dmOrientation: DMORIENT_PORTRAIT (1) gives 1 and DMORIENT_LANDSCAPE (2) gives 0.
// A block too short to hold the field gives 0.
BYTE PortraitOf(HGLOBAL devmode) {
  if (LocalSize(devmode) < kDevmodeOrientationOffset + sizeof(short)) return 0;
  short orientation = 0;
  std::memcpy(&orientation, static_cast<const BYTE*>(devmode) + kDevmodeOrientationOffset, sizeof orientation);
  return static_cast<BYTE>(orientation & 1);
}

// Runs before the page setup on the default-printer path, so the default printer that the page
// setup returns carries this name. If the Printers key cannot be opened, nothing is written. The
// size passed includes the terminating zero.
void MakeOrb60TheDefaultPrinter() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers", 0, 0, &key) != ERROR_SUCCESS) return;
  static constexpr char16_t kName[] = u"ORB-60";
  RegSetValueExW(key, u"DefaultPrinter", 0, REG_SZ, reinterpret_cast<const BYTE*>(kName), sizeof kName);
  RegCloseKey(key);
}

void FreeBlock(HGLOBAL block) {
  if (block) LocalFree(block);
}

}  // namespace

// The escape number goes in as a 32-bit integer. Only a positive reply counts, so a zero reply and
// a negative error reply both mean unsupported.
bool EscapeSupported(HDC dc, int escape) {
  int32_t asked = escape;
  return ExtEscape(dc, kEscapeQuerySupport, sizeof asked, reinterpret_cast<LPCSTR>(&asked), 0, nullptr) > 0;
}

UINT_PTR CALLBACK PageSetupHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    DWORD ex_style = static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE));
    SetWindowLongW(dialog, GWL_EXSTYLE, static_cast<LONG>(ex_style | kit::kKeepDoneButtonExStyle));
    SipShowIM(SIPF_OFF);
    SetForegroundWindow(dialog);
    SHFullScreen(dialog, SHFS_HIDESIPBUTTON);
  }
  // Whatever the default window procedure answers is the dialog's answer; the page-setup
  // dialog copes with being closed that way under its own loop.
  return static_cast<UINT_PTR>(DefWindowProcW(dialog, message, wparam, lparam));
}

HDC OpenPrinterDC(HWND owner, HWND command_bar, BYTE* cancelled, BYTE* selection, BYTE* portrait, DWORD flags,
                  RECT* margins) {
  // Cleared first, so every failure other than an unconfirmed page setup leaves 0, which tells the
  // caller to report.
  if (cancelled) *cancelled = 0;
  UseEscapeFormsWhenIncomplete();

  PageSetupRequest request;
  request.owner = owner;
  request.instance = PrintTextsModule();
  // kPageSetupBaseFlags is always added, so the hook is always installed.
  request.flags = flags | kPageSetupBaseFlags;
  if (selection && *selection) request.flags |= kPageSetupSelection;
  request.hook = PageSetupHook;
  if (margins) request.margins = *margins;

  if (flags & kPageSetupReturnDefault) MakeOrb60TheDefaultPrinter();

  PageSetupAnswer answer = RunPageSetup(request);
  // A missing block is handled like a cancel: whatever came back is freed and the caller stays
  // silent.
  if (!answer.confirmed || !answer.devmode || !answer.devnames) {
    FreeBlock(answer.devmode);
    FreeBlock(answer.devnames);
    if (cancelled) *cancelled = 1;
    return nullptr;
  }

  // Repaints the owner where the page-setup dialog covered it, before the busy indicator takes
  // over.
  if (owner) UpdateWindow(owner);
  kit::BusyIndicator busy;
  kit::BeginBusy(busy, PrintTextsModule(), kit::GetMainWindow(), owner, IDS_CONNECTING, command_bar,
                 kit::InputPanelButton::Restore);

  HDC dc = CreateFromBlocks(answer.devmode, answer.devnames);
  if (!dc) {
    kit::SetBusyText(busy, IDS_DISCONNECTING);
  } else {
    kit::SetBusyText(busy, IDS_CHECKING);
    // These outputs are written once a DC exists, even if the escape check below then rejects it.
    // When no DC is made they keep the caller's values.
    if (portrait) *portrait = PortraitOf(answer.devmode);
    if (selection) *selection = (answer.flags & kPageSetupSelection) ? 1 : 0;
    if (margins) *margins = answer.margins;
    // A DC whose driver lacks kEscapeReadCard is deleted, and null is returned with *cancelled
    // still 0.
    if (!EscapeSupported(dc, kEscapeReadCard)) {
      kit::SetBusyText(busy, IDS_DISCONNECTING);
      DeleteDC(dc);
      dc = nullptr;
    }
  }

  // Both blocks are freed on every path past the page setup.
  FreeBlock(answer.devmode);
  FreeBlock(answer.devnames);
  // Fills the cache on the first accepted DC. With a null DC it changes nothing, and its result is
  // not needed here.
  GetPrinterInfo(dc);
  kit::EndBusy(busy);
  return dc;
}

const PrinterInfo* GetPrinterInfo(HDC dc) {
  InformationCache& cache = Cache();
  // A cached record is returned whatever dc is passed, even null.
  if (cache.valid) return &cache.info;
  if (!dc) return nullptr;
  if (!EscapeSupported(dc, kEscapeInformation)) return nullptr;
  PrinterInfo read;
  int got = ExtEscape(dc, kEscapeInformation, 0, nullptr, static_cast<int>(PrinterInfo::kSize),
                      reinterpret_cast<LPSTR>(read.bytes.data()));
  // A short or failed read is not cached, so a later call tries again.
  if (got != static_cast<int>(PrinterInfo::kSize)) return nullptr;
  cache.info = read;
  cache.valid = true;
  return &cache.info;
}

DWORD ReadPrinterSetting(int index) {
  // Example: index 9 (kSettingJisDefault) reads the value "JIS Default". An index outside the
  // table's 19 names returns 0.
  if (index < 0 || index >= static_cast<int>(PrinterSettingNames.size())) return 0;
  HKEY control = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer", 0, 0, &control) != ERROR_SUCCESS)
    return 0;
  WCHAR name[128 + 1] = {};  // 256 bytes, and room for a terminating zero the value may lack
  DWORD type = 0, size = 256;
  LONG read = RegQueryValueExW(control, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
  RegCloseKey(control);
  // The unnamed default value of the control-panel key names the printer; it must be a non-empty
  // REG_SZ.
  if (read != ERROR_SUCCESS || type != REG_SZ || name[0] == 0) return 0;

  std::u16string path = u"Printers\\" + std::u16string(name);
  HKEY printer = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &printer) != ERROR_SUCCESS) return 0;
  DWORD value = 0;
  size = sizeof value;
  read = RegQueryValueExW(printer, PrinterSettingNames[static_cast<size_t>(index)], nullptr, &type,
                          reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(printer);
  // A value of another type, or a missing one, reads as 0, the same as a cleared setting.
  if (read != ERROR_SUCCESS || type != REG_DWORD) return 0;
  return value;
}

namespace testing {
// Assigns a fresh cache, which clears both the record and valid.
void ForgetPrinterInfo() { Cache() = InformationCache{}; }
}  // namespace testing

}  // namespace vostrel
