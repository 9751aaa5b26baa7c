/*
 * Loads a printer driver module, checks the function table it exports, opens a port through it and
 * then passes escapes, document, page and band calls to that driver. PrinterSession::Open finds
 * the module through LoadDriver, which tries a path as given or searches the folders from
 * DriverFolders under the names from CandidateNames. It keeps the module alive through a shared
 * DriverModule and gives the driver a host table of callbacks, HostReadBitmap and HostQueryAbort.
 * A stage field (Idle, InDocument, InPage, Closed) decides which document and page calls reach the
 * driver, so it sees StartDoc, StartPage, EndPage and EndDoc in order. Each of those calls clears
 * the last error first, so that Outcome can tell whether the driver gave its own reason for
 * failing.
 */
#include "gdi/printer_session.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gdi/blit.h"
#include "gdi/device_context.h"
#include "kernel/utf.h"

namespace ce::gdi {

namespace fs = std::filesystem;

// A loaded driver module; unloaded when the last DC using it is gone.
class DriverModule {
 public:
  // Takes ownership of a dlopen handle and closes it when the last holder goes, so the session's
  // driver table and port stay backed by loaded code.
  explicit DriverModule(void* handle) : handle_(handle) {}
  ~DriverModule() {
    if (handle_) dlclose(handle_);
  }
  // Null when the module has no such symbol.
  void* Symbol(const char* name) const { return dlsym(handle_, name); }

 private:
  void* handle_;
};

namespace {

// Where driver modules are looked for: the folder of the platform's libraries, the folders of
// CE_DRIVER_PATH, then the loader's own search.
std::vector<fs::path> DriverFolders() {
  std::vector<fs::path> folders;
  // Folders from CE_DRIVER_PATH come first, in list order, then the folder of the module holding
  // this code; LoadDriver tries the loader's own search after these.
  if (const char* path = std::getenv("CE_DRIVER_PATH")) {
    std::string list = path;
    size_t start = 0;
    // The <= lets the entry after the last colon be read, and empty entries are skipped: "a::b:"
    // yields "a" and "b", and the loop ends once start passes the end.
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) folders.emplace_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  Dl_info info{};
  // dladdr on a function of this module reports the shared object file it was loaded from.
  if (dladdr(reinterpret_cast<void*>(&DriverFolders), &info) && info.dli_fname) {
    folders.push_back(fs::path(info.dli_fname).parent_path());
  }
  return folders;
}

// Keeps what follows the last backslash and tries that name first. If it holds no ".so", it also
// tries the name with a trailing ".dll" (any case) removed plus ".so", and the same with "lib" in
// front: "C:\drv\PCL.DLL" gives "PCL.DLL", "PCL.so" and "libPCL.so".
std::vector<std::string> CandidateNames(const std::string& name) {
  std::string base = name;
  size_t slash = base.find_last_of('\\');
  if (slash != std::string::npos) base = base.substr(slash + 1);
  std::vector<std::string> names{base};
  std::string stem = base;
  // The length test means a name that is only ".dll" keeps it.
  if (stem.size() > 4) {
    std::string ext = stem.substr(stem.size() - 4);
    for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == ".dll") stem = stem.substr(0, stem.size() - 4);
  }
  if (stem.find(".so") == std::string::npos) {
    names.push_back(stem + ".so");
    names.push_back("lib" + stem + ".so");
  }
  return names;
}

void* LoadDriver(const std::u16string& driver) {
  std::string name = ToUtf8(driver);
  if (name.empty()) return nullptr;
  // A name with a slash is a path and is opened as given, with no search.
  if (name.find('/') != std::string::npos) return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  auto names = CandidateNames(name);
  for (const fs::path& folder : DriverFolders()) {
    for (const std::string& n : names) {
      std::error_code ec;
      fs::path file = folder / n;
      // The error_code form means an unreadable folder is skipped instead of throwing.
      if (fs::is_regular_file(file, ec)) {
        if (void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
      }
    }
  }
  // Bare names go to the dynamic loader's own search path last.
  for (const std::string& n : names) {
    if (void* h = dlopen(n.c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
  }
  return nullptr;
}

// Driver callback: scales a source rectangle of the bitmap found by these low handle bits into dw
// by dh pixels at out. It returns 0 for a null buffer, a side that is zero, negative or over
// 65535, or an unknown bitmap.
int HostReadBitmap(uint32_t bitmap, int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dw,
                   int32_t dh, uint32_t* out) {
  if (!out || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || sw > 65535 || sh > 65535 || dw > 65535 ||
      dh > 65535) {
    return 0;
  }
  auto object = BitmapByLowBits(bitmap);
  if (!object) return 0;
  SampleRect(object->Pixels(), sx, sy, sw, sh, dw, dh, out);
  return 1;
}

int HostQueryAbort(uintptr_t dc, int error) {
  auto context = LookupDC(reinterpret_cast<HDC>(dc));
  // Answers 1 (go on) when the DC is gone or has no session, so a driver is never stopped for that
  // reason.
  if (!context || !context->Printer()) return 1;
  return context->Printer()->QueryAbort(error) ? 1 : 0;
}

// A document call out of order, or one the driver lacks.
int Refused() {
  SetLastError(ERROR_INVALID_FUNCTION);
  return SP_ERROR;
}

// A failed call keeps the driver's own reason (out of paper, a port that refuses data), so
// the system can report it; a call the driver refused without one is an invalid function.
int Outcome(int result) {
  // Positive driver results pass through unchanged.
  if (result > 0) return result;
  // Relies on each caller clearing the last error just before the driver call.
  if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_FUNCTION);
  return SP_ERROR;
}

}  // namespace

Result<std::shared_ptr<PrinterSession>> PrinterSession::Open(const std::u16string& driver,
                                                             const std::u16string& device,
                                                             const std::u16string& port,
                                                             const void* devmode) {
  void* handle = LoadDriver(driver);
  // Each stage has its own error. If a later step fails, the shared DriverModule is dropped on
  // return and closes the handle.
  if (!handle) return Error{ERROR_MOD_NOT_FOUND};
  auto module = std::make_shared<DriverModule>(handle);
  auto entry = reinterpret_cast<CeGetPrinterDriverProc>(module->Symbol(CE_PRINTER_DRIVER_ENTRY));
  if (!entry) return Error{ERROR_PROC_NOT_FOUND};
  const CePrinterDriver* table = entry();
  // The table must match the expected version and be at least as large as the struct, so every
  // field read exists. open and close must be present because Close calls close unconditionally;
  // every other entry is checked before use.
  if (!table || table->version != CE_PRINTER_DRIVER_VERSION || table->size < sizeof(CePrinterDriver) ||
      !table->open || !table->close) {
    return Error{ERROR_BAD_EXE_FORMAT};
  }
  // Built with new because the constructor is private.
  std::shared_ptr<PrinterSession> session(new PrinterSession);
  session->module_ = std::move(module);
  session->driver_ = table;
  // The host table lives inside the session, so the address given to open stays valid for as long
  // as the port does.
  session->host_.size = sizeof(CePrinterHost);
  session->host_.read_bitmap = &HostReadBitmap;
  session->host_.query_abort = &HostQueryAbort;
  session->port_ = table->open(reinterpret_cast<const uint16_t*>(device.c_str()),
                               reinterpret_cast<const uint16_t*>(port.c_str()), devmode, &session->host_);
  // A port refused by the driver yields ERROR_OPEN_FAILED.
  if (!session->port_) return Error{ERROR_OPEN_FAILED};
  return session;
}

PrinterSession::~PrinterSession() { Close(); }

void PrinterSession::Close() {
  // Runs its work once; later calls, including the destructor's, return early.
  if (stage_ == Stage::Closed || !port_) return;
  // A document still open is aborted before the port is closed, when the driver offers abort_doc.
  if ((stage_ == Stage::InDocument || stage_ == Stage::InPage) && driver_->abort_doc) driver_->abort_doc(port_);
  driver_->close(port_);
  port_ = nullptr;
  stage_ = Stage::Closed;
}

int PrinterSession::Escape(int escape, int in_size, const void* in, int out_size, void* out) {
  // Returns 0 once closed or when the driver has no escape entry, and -1 with
  // ERROR_INVALID_PARAMETER for a negative size.
  if (stage_ == Stage::Closed || !driver_->escape) return 0;
  // A size with no data is a form callers use ("size 1, no data" starts a page, and asks the
  // printer to go off line): the driver, which reads its inputs, decides.
  if (in_size < 0 || out_size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return driver_->escape(port_, escape, in_size, in, out_size, out);
}

int PrinterSession::DeviceCaps(int index) {
  // 0 once closed or when the driver cannot answer.
  if (stage_ == Stage::Closed || !driver_->device_caps) return 0;
  return driver_->device_caps(port_, index);
}

int PrinterSession::StartDoc(const DOCINFOW* info) {
  // Only allowed from Idle: a second StartDoc without EndDoc is refused.
  if (stage_ != Stage::Idle || !driver_->start_doc) return Refused();
  // A record shorter than 20 bytes is refused.
  if (!info || info->cbSize < 20) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  // A missing document name reaches the driver as an empty string; lpszOutput is passed as it is,
  // null included.
  static const char16_t kEmpty[] = u"";
  const char16_t* name = info->lpszDocName ? info->lpszDocName : kEmpty;
  SetLastError(ERROR_SUCCESS);
  int result = driver_->start_doc(port_, reinterpret_cast<const uint16_t*>(name),
                                  reinterpret_cast<const uint16_t*>(info->lpszOutput));
  // The stage advances only when the driver succeeds.
  if (result > 0) stage_ = Stage::InDocument;
  return Outcome(result);
}

int PrinterSession::StartPage() {
  if (stage_ != Stage::InDocument || !driver_->start_page) return Refused();
  SetLastError(ERROR_SUCCESS);
  int result = driver_->start_page(port_);
  if (result > 0) stage_ = Stage::InPage;
  return Outcome(result);
}

int PrinterSession::EndPage() {
  if (stage_ != Stage::InPage || !driver_->end_page) return Refused();
  // The abort procedure is asked before the page goes to the driver. When it says stop, the
  // document is aborted and SP_APPABORT is returned instead of SP_ERROR.
  if (!QueryAbort(0)) {
    AbortDoc();
    SetLastError(ERROR_OPERATION_ABORTED);
    return SP_APPABORT;
  }
  SetLastError(ERROR_SUCCESS);
  int result = driver_->end_page(port_);
  // The stage returns to InDocument whatever the driver answers, so the next StartPage or EndDoc
  // is accepted.
  stage_ = Stage::InDocument;
  return Outcome(result);
}

int PrinterSession::EndDoc() {
  if (stage_ != Stage::InDocument || !driver_->end_doc) return Refused();
  SetLastError(ERROR_SUCCESS);
  int result = driver_->end_doc(port_);
  // Back to Idle even when the driver fails, so a new StartDoc can follow.
  stage_ = Stage::Idle;
  return Outcome(result);
}

int PrinterSession::AbortDoc() {
  if ((stage_ != Stage::InDocument && stage_ != Stage::InPage) || !driver_->abort_doc) return Refused();
  SetLastError(ERROR_SUCCESS);
  int result = driver_->abort_doc(port_);
  stage_ = Stage::Idle;
  return Outcome(result);
}

int PrinterSession::SetAbortProc(ABORTPROC proc) {
  // Allowed in any stage but Closed, before StartDoc included; a null procedure makes QueryAbort
  // always answer go on.
  if (stage_ == Stage::Closed) return Refused();
  abort_proc_ = proc;
  return 1;
}

bool PrinterSession::QueryAbort(int error) {
  if (!abort_proc_) return true;
  // host_.dc is the handle given by SetDC, and error is passed through unchanged.
  return abort_proc_(reinterpret_cast<HDC>(host_.dc), error) != FALSE;
}

bool PrinterSession::DrawBand(int x, int y, int width, int height, const Surface& source, int sx, int sy,
                              int sw, int sh, COLORREF transparent) {
  constexpr int kMaxSide = 65535;
  if (stage_ != Stage::InPage || !driver_->draw_band) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return false;
  }
  // Sides up to 65535 and an area of at most 2^26 pixels keep the 32-bit buffer below 256 MiB.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || sw <= 0 || sh <= 0 ||
      static_cast<size_t>(width) * height > (size_t{1} << 26)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Asked before each band, so a long page can stop between bands; this only fails the band and
  // does not abort the document.
  if (!QueryAbort(0)) {
    SetLastError(ERROR_OPERATION_ABORTED);
    return false;
  }
  // The source rectangle is scaled into exactly width by height pixels, rows packed with no gap.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  SampleRect(source, sx, sy, sw, sh, width, height, pixels.data());
  CePrinterBand band{x, y, width, height, pixels.data(), width, transparent};
  SetLastError(ERROR_SUCCESS);
  // A refused band returns false, leaving the driver's reason, or ERROR_INVALID_FUNCTION, as the
  // last error.
  if (!driver_->draw_band(port_, &band)) return Outcome(0) > 0;
  return true;
}

}  // namespace ce::gdi
