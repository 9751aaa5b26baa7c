/*
 * Adapts the graphics system's C function table to DriverSession. Open creates a session and wraps
 * it in a heap-allocated CePrinterPort handle, the other entries forward to that session, and
 * Close deletes the handle together with its session.
 */
#include "driver/orb60/printer_driver_table.h"

#include <string_view>

#include "driver/orb60/driver_session.h"

// The handle's body: because it owns the session, the session lives from Open to Close.
struct CePrinterPort {
  std::unique_ptr<orb60::driver::DriverSession> session;
};

namespace orb60::driver {
namespace {

// A null string reads as empty, so a missing device or port name reaches the session as empty
// text.
std::u16string_view Text(const uint16_t* text) {
  return text ? std::u16string_view(reinterpret_cast<const char16_t*>(text)) : std::u16string_view();
}

CePrinterPort* Open(const uint16_t* device, const uint16_t* port, const void* devmode, const CePrinterHost* host) {
  auto session = DriverSession::Open(Text(device), Text(port), devmode, host);
  if (!session) {
    // Failure is reported in the C manner: the code goes to SetLastError and the handle is null.
    SetLastError(session.error().code);
    return nullptr;
  }
  return new CePrinterPort{std::move(session.value())};
}

void Close(CePrinterPort* port) { delete port; }

int Escape(CePrinterPort* port, int escape, int in_size, const void* in, int out_size, void* out) {
  return port->session->Escape(escape, in_size, in, out_size, out);
}

int DeviceCaps(CePrinterPort* port, int index) { return port->session->DeviceCaps(index); }

int StartDoc(CePrinterPort* port, const uint16_t* name, const uint16_t* output) {
  return port->session->StartDoc(reinterpret_cast<const char16_t*>(name), reinterpret_cast<const char16_t*>(output));
}

int StartPage(CePrinterPort* port) { return port->session->StartPage(); }
int EndPage(CePrinterPort* port) { return port->session->EndPage(); }
int EndDoc(CePrinterPort* port) { return port->session->EndDoc(); }
int AbortDoc(CePrinterPort* port) { return port->session->AbortDoc(); }
// A null band returns 0 without reaching the session.
int DrawBand(CePrinterPort* port, const CePrinterBand* band) { return band ? port->session->DrawBand(*band) : 0; }

const CePrinterDriver kTable = {
    CE_PRINTER_DRIVER_VERSION, sizeof(CePrinterDriver), &Open, &Close, &Escape, &DeviceCaps, &StartDoc,
    &StartPage, &EndPage, &EndDoc, &AbortDoc, &DrawBand,
};

}  // namespace

const CePrinterDriver* PrinterDriverTable() { return &kTable; }

}  // namespace orb60::driver
