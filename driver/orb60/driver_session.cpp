/*
 * Open parses the port (VIRTUAL: when none is given), opens it, and keeps the devmode's page
 * length and the configured dither method. Escape sends each code to a handler. The document calls
 * move stage_ from kIdle to kDocument to kPage and back. Bands gather in page_ until EndPage
 * dithers them and writes raster commands to Sink(). Vendor queries need the port's
 * VirtualPrinter, except Status, which on a real port uses DLE EOT answers. Failures set the last
 * error and return SP_ERROR, or 0 from DrawBand.
 */
#include "driver/orb60/driver_session.h"

#include <algorithm>
#include <cstring>

#include "driver/orb60/card_clock.h"
#include "driver/orb60/driver_settings.h"
#include "driver/orb60/orb60_escapes.h"
#include "driver/orb60/page_setup.h"
#include "driver/orb60/port_name.h"
#include "driver/virtual/virtual_printer.h"

namespace orb60::driver {
namespace {

// Card waits are clamped to 0 to 3600 seconds, and a card read never returns more than 64 KiB,
// however large the caller's buffer.
constexpr int kMaxCardWaitSeconds = 3600;
constexpr uint32_t kMaxCardBuffer = 65536;
// Fixed bits of every answer to DLE EOT: bits 1 and 4 set, bits 0 and 7 clear.
constexpr uint8_t kAnswerMask = 0x93, kAnswerBits = 0x12;
// Either bit counts: an answer with 0x20 or 0x40 set reports paper out.
constexpr uint8_t kPaperEndBits = 0x60;          // DLE EOT 4: paper end detected
constexpr uint8_t kRecoverableErrorBit = 0x40;   // DLE EOT 3: a head too hot, mostly

// The shared failure path for the int-returning calls: it records code for the caller and returns
// SP_ERROR.
int Refuse(DWORD code) {
  SetLastError(code);
  return SP_ERROR;
}

int Refuse(ce::Error error) { return Refuse(error.code); }

// This list has the same 13 codes as the cases Escape handles, so QUERYESCSUPPORT returns 1
// exactly for escapes that are answered.
bool IsSupportedEscape(int escape) {
  switch (escape) {
    case NEWFRAME:
    case ABORTDOC:
    case NEXTBAND:
    case QUERYESCSUPPORT:
    case SETABORTPROC:
    case STARTDOC:
    case ENDDOC:
    case PASSTHROUGH:
    case ORB60_ESCAPE_READ_CARD:
    case ORB60_ESCAPE_STATUS:
    case ORB60_ESCAPE_BATTERY_TEMPERATURE:
    case ORB60_ESCAPE_INFORMATION:
    case ORB60_ESCAPE_DISCONNECT: return true;
    default: return false;
  }
}

// A port error passes through unchanged. A byte without the fixed bits is refused: 0x12 passes,
// but 0x13 has bit 0 set and fails with ERROR_INVALID_DATA.
ce::Result<uint8_t> CheckedAnswer(ce::Result<uint8_t> answer) {
  uint8_t byte = CE_TRY(std::move(answer));
  if ((byte & kAnswerMask) != kAnswerBits) return ce::Error{ERROR_INVALID_DATA};
  return byte;
}

}  // namespace

ce::Result<std::unique_ptr<DriverSession>> DriverSession::Open(std::u16string_view device, std::u16string_view port,
                                                               const void* devmode, const CePrinterHost* host) {
  // The size check refuses a host record shorter than this build's CePrinterHost before any of its
  // fields are read.
  if (!host || host->size < sizeof(CePrinterHost)) return ce::Error{ERROR_INVALID_PARAMETER};
  PortName name = CE_TRY(ParsePortName(port.empty() ? u"VIRTUAL:" : port));
  std::unique_ptr<Port> opened = CE_TRY(OpenPort(name));
  return std::unique_ptr<DriverSession>(
      new DriverSession(std::move(opened), PageLengthFromDevmode(devmode), ConfiguredDitherMethod(), host));
}

DriverSession::~DriverSession() {
  // A document still open is aborted, so its unsent page is dropped and its own output finished.
  // Then the main port is finished, with any error ignored.
  if (stage_ != Stage::kIdle) AbortDoc();
  (void)port_->Finish();
}

bool DriverSession::GoOn() {
  // A procedure set by SETABORTPROC takes precedence over the host's query_abort. With neither
  // set, printing goes on.
  if (abort_proc_) return abort_proc_(reinterpret_cast<HDC>(host_->dc), 0) != FALSE;
  return !host_->query_abort || host_->query_abort(host_->dc, 0) != 0;
}

// ---- Escapes ----

int DriverSession::Escape(int escape, int in_size, const void* in, int out_size, void* out) {
  // Negative sizes are refused before any handler sees them.
  if (in_size < 0 || out_size < 0) return Refuse(ERROR_INVALID_PARAMETER);
  switch (escape) {
    case QUERYESCSUPPORT: return QueryEscapeSupport(in_size, in);
    case PASSTHROUGH: return PassThrough(in_size, in);
    case ORB60_ESCAPE_READ_CARD: return ReadCard(in_size, in, out_size);
    case ORB60_ESCAPE_STATUS: return Status(out_size, out);
    case ORB60_ESCAPE_BATTERY_TEMPERATURE: return BatteryAndTemperature(out_size, out);
    case ORB60_ESCAPE_INFORMATION: return Information(out_size, out);
    case ORB60_ESCAPE_DISCONNECT:
      port_->Disconnect();
      return 1;
    case STARTDOC: return StartDocEscape(in_size, in);
    // NEWFRAME does two jobs: a nonzero in_size starts a page, and zero ends the current one.
    case NEWFRAME: return in_size > 0 ? StartPage() : EndPage();
    case ENDDOC: return EndDoc();
    case ABORTDOC: return AbortDoc();
    case SETABORTPROC:
      // The in pointer itself is the callback, so nothing is read through it here.
      abort_proc_ = reinterpret_cast<ABORTPROC>(const_cast<void*>(in));
      return 1;
    case NEXTBAND: return NextBandEscape(in_size, in);
    // An unknown escape returns 0 without setting the last error, unlike the refusals, which
    // return SP_ERROR.
    default: return 0;
  }
}

int DriverSession::QueryEscapeSupport(int in_size, const void* in) {
  if (!in || in_size < 4) return Refuse(ERROR_INVALID_PARAMETER);
  int32_t asked;
  // The asked escape number is copied out with memcpy, so the caller's buffer need not be aligned
  // for int32_t.
  std::memcpy(&asked, in, sizeof asked);
  return IsSupportedEscape(asked) ? 1 : 0;
}

int DriverSession::PassThrough(int in_size, const void* in) {
  // An empty pass-through succeeds without writing anything. Otherwise the result is the number of
  // bytes written.
  if (in_size == 0) return 1;
  if (!in) return Refuse(ERROR_INVALID_PARAMETER);
  ce::Status sent = Sink().Write({static_cast<const uint8_t*>(in), size_t(in_size)});
  return sent ? in_size : Refuse(sent.error());
}

// seconds is the escape's out_size, so the caller's output size carries the wait time.
int DriverSession::ReadCard(int in_size, const void* in, int seconds) {
  if (!in || in_size < ORB60_CARD_REQUEST_HANDHELD_SIZE) return Refuse(ERROR_INVALID_PARAMETER);
  // The request is the caller's record; its size field carries the answer back.
  auto* request = static_cast<Orb60CardRequest*>(const_cast<void*>(in));
  if (!request->buffer || request->size == 0) return Refuse(ERROR_INVALID_PARAMETER);
  VirtualPrinter* printer = port_->Vendor();
  if (!printer) return Refuse(ERROR_NOT_SUPPORTED);
  // For example, a 100000-byte buffer is read into at most 65536 bytes, and request->size then
  // holds the number of bytes actually copied.
  uint32_t capacity = std::min(request->size, kMaxCardBuffer);
  auto card = printer->ReadCard(request->tracks, uint32_t(std::clamp(seconds, 0, kMaxCardWaitSeconds)), capacity,
                                CardWaitClock());
  if (!card) return Refuse(card.error());
  // A read that returns no bytes is reported as a timeout.
  if (card->empty()) return Refuse(ERROR_TIMEOUT);
  std::memcpy(request->buffer, card->data(), card->size());
  request->size = uint32_t(card->size());
  return int(card->size());
}

int DriverSession::Status(int out_size, void* out) {
  if (!out || out_size < 1) return Refuse(ERROR_INSUFFICIENT_BUFFER);
  uint8_t status = 0;
  if (VirtualPrinter* printer = port_->Vendor()) {
    if (printer->PoweredOff()) return Refuse(ERROR_READ_FAULT);
    // A powered-off virtual printer is refused with ERROR_READ_FAULT before its status byte is
    // read.
    status = printer->StatusByte();
  } else {
    // On a real port the paper answer is asked for first, then the errors answer, and both must
    // pass CheckedAnswer. For example, 0x72 passes the mask and has 0x60 set, so it reports out of
    // paper.
    auto paper = CheckedAnswer(port_->RealTimeStatus(4));
    if (!paper) return Refuse(paper.error());
    auto errors = CheckedAnswer(port_->RealTimeStatus(3));
    if (!errors) return Refuse(errors.error());
    if (*paper & kPaperEndBits) status |= ORB60_STATUS_OUT_OF_PAPER;
    if (*errors & kRecoverableErrorBit) status |= ORB60_STATUS_HEAD_OVERHEAT;
  }
  *static_cast<uint8_t*>(out) = status;
  return 1;
}

int DriverSession::BatteryAndTemperature(int out_size, void* out) {
  if (!out || out_size < 2) return Refuse(ERROR_INSUFFICIENT_BUFFER);
  VirtualPrinter* printer = port_->Vendor();
  if (!printer) return Refuse(ERROR_NOT_SUPPORTED);
  if (printer->PoweredOff()) return Refuse(ERROR_READ_FAULT);
  auto bytes = printer->BatteryAndTemperature();
  // The fixed return value of 2 matches the out_size check, as 32 does in Information below.
  std::memcpy(out, bytes.data(), bytes.size());
  return 2;
}

int DriverSession::Information(int out_size, void* out) {
  if (!out || out_size < 32) return Refuse(ERROR_INSUFFICIENT_BUFFER);
  VirtualPrinter* printer = port_->Vendor();
  if (!printer) return Refuse(ERROR_NOT_SUPPORTED);
  if (printer->PoweredOff()) return Refuse(ERROR_READ_FAULT);
  auto record = printer->InformationRecord();
  std::memcpy(out, record.data(), record.size());
  return 32;
}

int DriverSession::StartDocEscape(int in_size, const void* in) {
  // The caller's DOCINFO in this host's layout; its size may be given as the handheld's 20.
  if (!in || in_size < 20) return Refuse(ERROR_INVALID_PARAMETER);
  const auto* info = static_cast<const DOCINFOW*>(in);
  if (info->cbSize < 20) return Refuse(ERROR_INVALID_PARAMETER);
  return StartDoc(info->lpszDocName ? info->lpszDocName : u"", info->lpszOutput);
}

int DriverSession::NextBandEscape(int in_size, const void* in) {
  // The input is ten int32 words. Words 2 and 3 are the band's width and height, words 4 to 8 go
  // to read_bitmap as they are, and words 0, 1 and 9 go into the band.
  if (!in || in_size < 40) return Refuse(ERROR_INVALID_PARAMETER);
  int32_t w[10];
  std::memcpy(w, in, sizeof w);
  if (stage_ != Stage::kPage) return Refuse(ERROR_INVALID_FUNCTION);
  // The area is capped at 1 << 26 = 67108864 pixels (256 MiB of 32-bit colours) before anything is
  // allocated, and the abort check also comes before the allocation.
  if (w[2] <= 0 || w[3] <= 0 || int64_t(w[2]) * w[3] > (int64_t{1} << 26)) return Refuse(ERROR_INVALID_PARAMETER);
  if (!GoOn()) return Refuse(ERROR_OPERATION_ABORTED);
  std::vector<uint32_t> pixels(size_t(w[2]) * size_t(w[3]));
  if (!host_->read_bitmap || !host_->read_bitmap(uint32_t(w[4]), w[5], w[6], w[7], w[8], w[2], w[3], pixels.data()))
    return Refuse(ERROR_INVALID_HANDLE);
  // The band's stride is its width, because read_bitmap filled a tightly packed buffer.
  CePrinterBand band{w[0], w[1], w[2], w[3], pixels.data(), w[2], uint32_t(w[9])};
  // DrawBand returns 0 on failure, so the escape form turns that into SP_ERROR.
  return DrawBand(band) ? 1 : SP_ERROR;
}

// ---- Device capabilities ----

int DriverSession::DeviceCaps(int index) const {
  switch (index) {
    case DRIVERVERSION: return 0x0100;
    case TECHNOLOGY: return DT_RASPRINTER;
    // Dots are converted to millimetres with integer division. For example, 400 dots at 200 dpi
    // give 400 * 254 / 2000 = 50 mm.
    case HORZSIZE: return kPrintWidth * 254 / (kDotsPerInch * 10);
    case VERTSIZE: return page_length_ * 254 / (kDotsPerInch * 10);
    case HORZRES:
    case PHYSICALWIDTH: return kPrintWidth;
    case VERTRES:
    case PHYSICALHEIGHT: return page_length_;
    case BITSPIXEL:
    case PLANES: return 1;
    case NUMCOLORS: return 2;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return kDotsPerInch;
    default: return 0;
  }
}

// ---- Document calls ----

int DriverSession::StartDoc(const char16_t* name, const char16_t* output) {
  // A document can only start from idle. A non-empty output opens a separate port used for this
  // document only; if that fails, the session stays idle.
  if (stage_ != Stage::kIdle) return Refuse(ERROR_INVALID_FUNCTION);
  if (output && *output) {
    auto port_name = ParsePortName(output);
    if (!port_name) return Refuse(port_name.error());
    auto opened = OpenPort(*port_name);
    if (!opened) return Refuse(opened.error());
    document_output_ = std::move(opened.value());
  }
  stage_ = Stage::kDocument;
  return 1;
}

int DriverSession::StartPage() {
  if (stage_ != Stage::kDocument) return Refuse(ERROR_INVALID_FUNCTION);
  // Clearing here drops anything drawn since the last page ended.
  page_.Clear();
  stage_ = Stage::kPage;
  return 1;
}

int DriverSession::DrawBand(const CePrinterBand& band) {
  // Drawing outside a page, or a band the page refuses, returns 0 rather than SP_ERROR.
  DWORD refused = stage_ != Stage::kPage ? ERROR_INVALID_FUNCTION : !page_.Draw(band) ? ERROR_INVALID_PARAMETER : 0;
  if (refused) SetLastError(refused);
  return refused ? 0 : 1;
}

ce::Status DriverSession::SendPage() {
  std::vector<uint8_t> dots = page_.Dots(dither_);
  constexpr int kRowBytes = kPrintWidth / 8;
  // Only the rows drawn are sent, not the full page length, and they go in chunks of
  // kMaxRasterRows. With a limit of 256, 600 drawn rows would go as 256, 256 and 88. Abort is
  // checked between chunks, never before the first.
  for (int top = 0; top < page_.DrawnRows(); top += kMaxRasterRows) {
    if (top > 0 && !GoOn()) return ce::Error{ERROR_OPERATION_ABORTED};
    int rows = std::min(kMaxRasterRows, page_.DrawnRows() - top);
    CE_TRY_STATUS(Sink().Write(RasterImageCommand(dots.data() + size_t(top) * kRowBytes, kRowBytes, rows)));
  }
  return ce::Ok();
}

int DriverSession::EndPage() {
  if (stage_ != Stage::kPage) return Refuse(ERROR_INVALID_FUNCTION);
  // The stage goes back to kDocument before sending, so a failed send still leaves the document
  // open for EndDoc or AbortDoc. The page is cleared either way.
  stage_ = Stage::kDocument;
  ce::Status sent = SendPage();
  page_.Clear();
  return sent ? 1 : Refuse(sent.error());
}

int DriverSession::EndDoc() {
  // An open page is ended first. If its send fails, EndDoc fails and the document stays in
  // kDocument.
  if (stage_ == Stage::kPage && EndPage() <= 0) return SP_ERROR;
  if (stage_ != Stage::kDocument) return Refuse(ERROR_INVALID_FUNCTION);
  stage_ = Stage::kIdle;
  if (document_output_) {
    // The document's output is finished and dropped even when Finish fails, so later pages go to
    // the session's port.
    ce::Status finished = document_output_->Finish();
    document_output_.reset();
    if (!finished) return Refuse(finished.error());
  }
  return 1;
}

int DriverSession::AbortDoc() {
  // Aborting discards the page without sending it, and ignores any error from finishing the
  // document's output.
  if (stage_ == Stage::kIdle) return Refuse(ERROR_INVALID_FUNCTION);
  stage_ = Stage::kIdle;
  page_.Clear();
  if (document_output_) (void)document_output_->Finish();
  document_output_.reset();
  return 1;
}

}  // namespace orb60::driver
