// One opened port of the ORB-60 driver: what a printer DC holds from CreateDCW to DeleteDC.
// It answers the escapes (the vendor's, pass-through, and the escape forms of the document
// calls), the document calls and the device capabilities, turns each page's bands into dots
// and sends them as raster images. Every failure returns the call's failure value with the
// last error set; nothing is dropped silently.
#pragma once

#include <memory>
#include <string>

#include "ce/gdi.h"
#include "ce/printer_driver.h"
#include "driver/orb60/dither.h"
#include "driver/orb60/page_raster.h"
#include "driver/orb60/port.h"
#include "kernel/result.h"

namespace orb60::driver {

class DriverSession {
 public:
  static ce::Result<std::unique_ptr<DriverSession>> Open(std::u16string_view device, std::u16string_view port,
                                                         const void* devmode, const CePrinterHost* host);
  // The job ends with the DC: what is buffered goes out.
  ~DriverSession();

  int Escape(int escape, int in_size, const void* in, int out_size, void* out);
  int DeviceCaps(int index) const;

  int StartDoc(const char16_t* name, const char16_t* output);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  int DrawBand(const CePrinterBand& band);

  int PageLength() const { return page_length_; }
  DitherMethod Dither() const { return dither_; }

 private:
  enum class Stage { kIdle, kDocument, kPage };
  DriverSession(std::unique_ptr<Port> port, int page_length, DitherMethod dither, const CePrinterHost* host)
      : port_(std::move(port)), page_length_(page_length), dither_(dither), host_(host), page_(page_length) {}

  // Where the bytes of the moment go: the document's own output when StartDoc named one.
  Port& Sink() { return document_output_ ? *document_output_ : *port_; }
  bool GoOn();
  ce::Status SendPage();

  int QueryEscapeSupport(int in_size, const void* in);
  int PassThrough(int in_size, const void* in);
  int ReadCard(int in_size, const void* in, int seconds);
  int Status(int out_size, void* out);
  int BatteryAndTemperature(int out_size, void* out);
  int Information(int out_size, void* out);
  int StartDocEscape(int in_size, const void* in);
  int NextBandEscape(int in_size, const void* in);

  std::unique_ptr<Port> port_;
  std::unique_ptr<Port> document_output_;
  int page_length_;
  DitherMethod dither_;
  const CePrinterHost* host_;
  Stage stage_ = Stage::kIdle;
  PageRaster page_;
  ABORTPROC abort_proc_ = nullptr;  // set by the SETABORTPROC escape
};

}  // namespace orb60::driver
