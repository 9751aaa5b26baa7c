/*
 * Fills the program's table of seven document calls. The entries come either from procedures
 * looked up by name in coredll.dll or from functions that send the same requests to the driver as
 * ExtEscape codes. Start-up loads the table by name. Each printer open then calls
 * UseEscapeFormsWhenIncomplete, which swaps in the whole escape set when any lookup failed, so
 * callers never get a mix. UsesEscapeForms tells which set is in use by comparing the function
 * pointers.
 */
#include "app/printlink/print_entry_points.h"

#include <cstdint>
#include <cstring>

#include "ce/modules.h"

namespace vostrel {
namespace {

constexpr int kNewFrame = 1;  // StartPage with input size 1, EndPage with size 0
constexpr int kAbortDoc = 2;
constexpr int kNextBand = 3;
constexpr int kSetAbortProc = 9;
constexpr int kStartDoc = 10;
constexpr int kEndDoc = 11;

int EscStartDoc(HDC dc, const DOCINFOW* info) {
  // The record in this host's layout; the driver reads its fields, not its raw bytes.
  return ExtEscape(dc, kStartDoc, static_cast<int>(sizeof(DOCINFOW)), reinterpret_cast<LPCSTR>(info), 0, nullptr);
}
int EscEndDoc(HDC dc) { return ExtEscape(dc, kEndDoc, 0, nullptr, 0, nullptr); }
int EscStartPage(HDC dc) { return ExtEscape(dc, kNewFrame, 1, nullptr, 0, nullptr); }
int EscEndPage(HDC dc) { return ExtEscape(dc, kNewFrame, 0, nullptr, 0, nullptr); }
int EscAbortDoc(HDC dc) { return ExtEscape(dc, kAbortDoc, 0, nullptr, 0, nullptr); }
// The procedure's address itself is passed as the 4-byte input buffer.
int EscSetAbortProc(HDC dc, ABORTPROC proc) {
  return ExtEscape(dc, kSetAbortProc, 4, reinterpret_cast<LPCSTR>(proc), 0, nullptr);
}
BOOL EscTransparentImage(HDC dc, LONG x, LONG y, LONG width, LONG height, HANDLE source, LONG source_x,
                         LONG source_y, LONG source_width, LONG source_height, COLORREF transparent) {
  // Ten 32-bit words; the bitmap travels as the low 32 bits of its handle.
  uint32_t words[10] = {uint32_t(x),        uint32_t(y),           uint32_t(width),
                        uint32_t(height),   uint32_t(reinterpret_cast<uintptr_t>(source)),
                        uint32_t(source_x), uint32_t(source_y),    uint32_t(source_width),
                        uint32_t(source_height), uint32_t(transparent)};
  // Any positive escape result counts as success, turned into a BOOL to match TransparentImage's
  // signature.
  return ExtEscape(dc, kNextBand, static_cast<int>(sizeof words), reinterpret_cast<LPCSTR>(words), 0, nullptr) > 0;
}

template <class Proc>
Proc Lookup(HMODULE module, const char16_t* name) {
  // A null module leaves the slot empty without calling GetProcAddressW.
  if (!module) return nullptr;
  return reinterpret_cast<Proc>(GetProcAddressW(module, name));
}

}  // namespace

bool PrintEntryPoints::Complete() const {
  // True only when all seven slots are filled.
  return StartDocW && EndDoc && StartPage && EndPage && AbortDoc && SetAbortProc && TransparentImage;
}

PrintEntryPoints& GetPrintEntryPoints() {
  // One table for the whole program, built on first use with every slot null.
  static PrintEntryPoints table;
  return table;
}

// GetModuleHandleW returns null when coredll.dll is not loaded, and then every slot stays empty.
void LoadPrintEntryPoints() { LoadPrintEntryPoints(GetModuleHandleW(u"coredll.dll")); }

void LoadPrintEntryPoints(HMODULE coredll) {
  PrintEntryPoints& table = GetPrintEntryPoints();
  table.StartDocW = Lookup<PrintEntryPoints::StartDocProc>(coredll, u"StartDocW");
  table.EndDoc = Lookup<PrintEntryPoints::DocumentProc>(coredll, u"EndDoc");
  table.StartPage = Lookup<PrintEntryPoints::DocumentProc>(coredll, u"StartPage");
  table.EndPage = Lookup<PrintEntryPoints::DocumentProc>(coredll, u"EndPage");
  table.AbortDoc = Lookup<PrintEntryPoints::DocumentProc>(coredll, u"AbortDoc");
  table.SetAbortProc = Lookup<PrintEntryPoints::SetAbortProcProc>(coredll, u"SetAbortProc");
  table.TransparentImage = Lookup<PrintEntryPoints::TransparentImageProc>(coredll, u"TransparentImage");
}

PrintEntryPoints EscapeEntryPoints() {
  PrintEntryPoints table;
  table.StartDocW = EscStartDoc;
  table.EndDoc = EscEndDoc;
  table.StartPage = EscStartPage;
  table.EndPage = EscEndPage;
  table.AbortDoc = EscAbortDoc;
  table.SetAbortProc = EscSetAbortProc;
  table.TransparentImage = EscTransparentImage;
  return table;
}

bool UsesEscapeForms(const PrintEntryPoints& table) {
  PrintEntryPoints escapes = EscapeEntryPoints();
  // Every slot is compared, so a table holding only some of the escape forms does not count as
  // using them.
  return table.StartDocW == escapes.StartDocW && table.EndDoc == escapes.EndDoc &&
         table.StartPage == escapes.StartPage && table.EndPage == escapes.EndPage &&
         table.AbortDoc == escapes.AbortDoc && table.SetAbortProc == escapes.SetAbortProc &&
         table.TransparentImage == escapes.TransparentImage;
}

void UseEscapeFormsWhenIncomplete() {
  PrintEntryPoints& table = GetPrintEntryPoints();
  // Replaces the whole table, including the slots that the lookup did fill.
  if (!table.Complete()) table = EscapeEntryPoints();
}

}  // namespace vostrel
