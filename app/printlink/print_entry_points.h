// The seven document calls of the printer driver, reached through one table that every
// printing path calls: either all seven platform procedures looked up by name in
// "coredll.dll", or all seven escape forms, never a mix.
#pragma once

#include "ce/gdi.h"
#include "ce/modules.h"

namespace vostrel {

struct PrintEntryPoints {
  using StartDocProc = int (*)(HDC, const DOCINFOW*);
  using DocumentProc = int (*)(HDC);
  using SetAbortProcProc = int (*)(HDC, ABORTPROC);
  using TransparentImageProc = BOOL (*)(HDC, LONG, LONG, LONG, LONG, HANDLE, LONG, LONG, LONG, LONG, COLORREF);

  StartDocProc StartDocW = nullptr;
  DocumentProc EndDoc = nullptr;
  DocumentProc StartPage = nullptr;
  DocumentProc EndPage = nullptr;
  DocumentProc AbortDoc = nullptr;
  SetAbortProcProc SetAbortProc = nullptr;
  TransparentImageProc TransparentImage = nullptr;

  bool Complete() const;
};

// The program's table, as start-up filled it and OpenPrinterDC completed it.
PrintEntryPoints& GetPrintEntryPoints();

// Start-up: looks each call up by name in "coredll.dll" (its handle as the program took it); a
// missing one leaves its slot empty.
void LoadPrintEntryPoints(HMODULE coredll);
void LoadPrintEntryPoints();
// When any slot is empty, replaces all seven by the escape forms (the first step of every
// printer open).
void UseEscapeFormsWhenIncomplete();
// The escape forms (escapes 10, 11, 1, 1, 2, 9 and 3 of the driver).
PrintEntryPoints EscapeEntryPoints();
bool UsesEscapeForms(const PrintEntryPoints& table);

}  // namespace vostrel
