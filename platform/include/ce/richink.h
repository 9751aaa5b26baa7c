// The rich-ink document control: window class "INKX", made available by InitInkX
// ("InkX.dll") and InitRichInkDLL ("richink.dll"). It shows a document (plain text, UTF-16
// text, RTF) with its formatting, laid out at its own width with a vertical scroll bar when it
// is longer than the window, reads it in through EM_STREAMIN whatever the flags, and writes its
// text out through EM_STREAMOUT (SF_TEXT | SF_UNICODE: UTF-16; SF_TEXT alone: the system's
// code page).
#pragma once

#include "ce/types.h"

#define INKX_CLASSW u"INKX"

#define EM_STREAMIN 0x0449
#define EM_STREAMOUT 0x044A
#define SF_TEXT 0x0001
#define SF_RTF 0x0002
#define SF_UNICODE 0x0010

// The control's inner document window, the one that shows and scrolls the document.
#define IM_GETDOCUMENTWINDOW 0x0614

typedef DWORD(CALLBACK* EDITSTREAMCALLBACK)(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);

typedef struct tagEDITSTREAM {
  DWORD_PTR dwCookie;
  DWORD dwError;
  EDITSTREAMCALLBACK pfnCallback;
} EDITSTREAM;

#ifdef __cplusplus
extern "C" {
#endif

BOOL InitInkX(void);
BOOL InitRichInkDLL(void);

#ifdef __cplusplus
}
#endif
