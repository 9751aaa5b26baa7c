// A printer driver that is no ORB-60: it opens any port and answers no escape at all, so a DC
// made through it is refused by the printer open.
#include <cstdint>

#include "ce/printer_driver.h"

namespace {

struct Port {
  int unused = 0;
};

CePrinterPort* Open(const uint16_t*, const uint16_t*, const void*, const CePrinterHost*) {
  return reinterpret_cast<CePrinterPort*>(new Port);
}
void Close(CePrinterPort* port) { delete reinterpret_cast<Port*>(port); }
int Escape(CePrinterPort*, int, int, const void*, int, void*) { return 0; }
int DeviceCaps(CePrinterPort*, int) { return 0; }
int StartDoc(CePrinterPort*, const uint16_t*, const uint16_t*) { return 1; }
int Succeed(CePrinterPort*) { return 1; }
int DrawBand(CePrinterPort*, const CePrinterBand*) { return 1; }

const CePrinterDriver kDriver = {CE_PRINTER_DRIVER_VERSION, sizeof(CePrinterDriver), Open, Close, Escape,
                                 DeviceCaps, StartDoc, Succeed, Succeed, Succeed, Succeed, DrawBand};

}  // namespace

extern "C" __attribute__((visibility("default"))) const CePrinterDriver* CeGetPrinterDriver() { return &kDriver; }
