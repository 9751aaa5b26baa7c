// A printer DC's link to its driver: the loaded driver module, the opened port and where the
// document stands, so that calls reach the driver only in a sensible order.
#pragma once

#include <memory>
#include <string>

#include "ce/gdi_printer.h"
#include "ce/printer_driver.h"
#include "kernel/result.h"

namespace ce::gdi {

class Surface;

class DriverModule;

class PrinterSession {
 public:
  static Result<std::shared_ptr<PrinterSession>> Open(const std::u16string& driver,
                                                      const std::u16string& device,
                                                      const std::u16string& port,
                                                      const void* devmode);
  ~PrinterSession();

  // The DC handle the application holds, for the abort procedure.
  void SetDC(HDC dc) { host_.dc = reinterpret_cast<uintptr_t>(dc); }

  int Escape(int escape, int in_size, const void* in, int out_size, void* out);
  int DeviceCaps(int index);
  int StartDoc(const DOCINFOW* info);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  int SetAbortProc(ABORTPROC proc);
  // One band: the rectangle of `source` scaled to the destination size.
  bool DrawBand(int x, int y, int width, int height, const Surface& source, int sx, int sy,
                int sw, int sh, COLORREF transparent);
  void Close();

  // Calls the application's abort procedure; true: go on.
  bool QueryAbort(int error);

 private:
  enum class Stage { Idle, InDocument, InPage, Closed };
  PrinterSession() = default;

  std::shared_ptr<DriverModule> module_;
  const CePrinterDriver* driver_ = nullptr;
  CePrinterPort* port_ = nullptr;
  CePrinterHost host_{};
  Stage stage_ = Stage::Idle;
  ABORTPROC abort_proc_ = nullptr;
};

}  // namespace ce::gdi
