// Printer DCs: CreateDCW, escapes and document calls, each handed to the DC's driver.
#include "ce/gdi.h"
#include "gdi/device_context.h"
#include "gdi/printer_session.h"
#include "gdi/screen.h"

using namespace ce::gdi;

namespace {

// A null pointer becomes an empty string, so comparisons and driver lookups never see null.
std::u16string Text(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

// Shared by the document calls: an unknown handle sets ERROR_INVALID_HANDLE, and a known DC that
// is not a printer or has no session sets ERROR_INVALID_PARAMETER; the callers then return
// SP_ERROR.
std::shared_ptr<PrinterSession> SessionOf(HDC hdc) {
  auto dc = LookupDC(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (dc->Kind() != DcKind::Printer || !dc->Printer()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return dc->Printer();
}

}  // namespace

extern "C" {

HDC CreateDCW(LPCWSTR lpszDriver, LPCWSTR lpszDevice, LPCWSTR lpszOutput, const void* lpInitData) {
  if (!lpszDriver || !*lpszDriver) return ce::Fail<HDC>(ERROR_INVALID_PARAMETER, nullptr);
  // The comparison is exact and case-sensitive; a match returns the screen DC from GetDC instead
  // of a printer DC.
  if (Text(lpszDriver) == u"DISPLAY") return GetDC(nullptr);
  auto session = PrinterSession::Open(Text(lpszDriver), Text(lpszDevice), Text(lpszOutput), lpInitData);
  // The open's own error code (module or entry point not found, bad table, port refused) becomes
  // the last error.
  if (!session) return ce::Fail<HDC>(session.error().code, nullptr);
  auto dc = NewDC(DcKind::Printer);
  dc->SetPrinter(session.value());
  HDC h = AddDC(dc);
  if (!h) return ce::Fail<HDC>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  // The session learns its handle only after AddDC has issued it, so the abort procedure receives
  // the handle the application holds.
  session.value()->SetDC(h);
  return h;
}

// An unknown handle fails with ERROR_INVALID_HANDLE; otherwise the driver's answer is returned
// unchanged.
int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
  auto dc = LookupDC(hdc);
  if (!dc) return ce::Fail<int>(ERROR_INVALID_HANDLE, 0);
  if (dc->Kind() != DcKind::Printer || !dc->Printer()) return 0;  // no escapes on the screen
  return dc->Printer()->Escape(iEscape, cjInput, lpInData, cjOutput, lpOutData);
}

int StartDocW(HDC hdc, const DOCINFOW* lpdi) {
  auto s = SessionOf(hdc);
  return s ? s->StartDoc(lpdi) : SP_ERROR;
}

int EndDoc(HDC hdc) {
  auto s = SessionOf(hdc);
  return s ? s->EndDoc() : SP_ERROR;
}

int StartPage(HDC hdc) {
  auto s = SessionOf(hdc);
  return s ? s->StartPage() : SP_ERROR;
}

int EndPage(HDC hdc) {
  auto s = SessionOf(hdc);
  return s ? s->EndPage() : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  auto s = SessionOf(hdc);
  return s ? s->AbortDoc() : SP_ERROR;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  auto s = SessionOf(hdc);
  return s ? s->SetAbortProc(proc) : SP_ERROR;
}

}  // extern "C"
