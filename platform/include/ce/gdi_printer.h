// Printer device contexts: made through a printer driver (see ce/printer_driver.h), which
// answers escapes, document calls and device capabilities.
#pragma once

#include "ce/gdi_types.h"

typedef BOOL(CALLBACK* ABORTPROC)(HDC hdc, int iError);

extern "C" {

// Loads the driver module named lpszDriver and opens the port lpszOutput through it.
HDC CreateDCW(LPCWSTR lpszDriver, LPCWSTR lpszDevice, LPCWSTR lpszOutput, const void* lpInitData);
int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData);
int StartDocW(HDC hdc, const DOCINFOW* lpdi);
int EndDoc(HDC hdc);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC proc);

}  // extern "C"
