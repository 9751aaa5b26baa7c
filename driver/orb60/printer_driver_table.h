// The ORB-60 driver's table for the graphics system (see ce/printer_driver.h). The driver
// module orb60.so (registered as "orb60.dll") exports it as CeGetPrinterDriver.
#pragma once

#include "ce/printer_driver.h"

namespace orb60::driver {

const CePrinterDriver* PrinterDriverTable();

}  // namespace orb60::driver
