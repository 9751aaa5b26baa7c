// orb60.so: the driver module CreateDCW loads for "orb60.dll". All of the driver lives in
// libce_orb60, so that a program and the module share one copy of it.
#include "driver/orb60/printer_driver_table.h"

extern "C" __attribute__((visibility("default"))) const CePrinterDriver* CeGetPrinterDriver(void) {
  return orb60::driver::PrinterDriverTable();
}
