// The HTML view control (window class "DISPLAYCLASS"): shows a page given to it as source
// text, asks its parent for the page's pictures and reports taps on links, or, told to
// navigate, fetches the page and its pictures itself through the internet library.
#pragma once

#include "ce/user.h"
#include "ce/commctrl.h"

#define DISPLAYCLASS u"DISPLAYCLASS"

// Messages to the control.
#define DTM_ADDTEXT (WM_USER + 101)           // lParam: the page's bytes (UTF-8), zero-terminated
#define DTM_ADDTEXTW (WM_USER + 102)          // lParam: UTF-16 text; wParam 1: plain text
#define DTM_SETIMAGE (WM_USER + 103)          // lParam: INLINEIMAGEINFO*
#define DTM_ENDOFSOURCE (WM_USER + 104)       // the source is complete: lay it out
#define DTM_ANCHOR (WM_USER + 105)            // lParam: 8-bit target "#name": scroll there
#define DTM_ANCHORW (WM_USER + 106)           // lParam: UTF-16 target
#define DTM_ENABLESHRINK (WM_USER + 107)
#define DTM_SCROLLINTOVIEW (WM_USER + 108)
#define DTM_IMAGEFAIL (WM_USER + 109)         // lParam: the picture's cookie
#define DTM_ENABLECONTEXTMENU (WM_USER + 110)
#define DTM_SELECTALL (WM_USER + 111)
#define DTM_ISSELECTION (WM_USER + 112)
#define DTM_CLEAR (WM_USER + 113)             // forget the page
#define DTM_ENABLECLEARTYPE (WM_USER + 114)
#define DTM_ENABLESCRIPTING (WM_USER + 115)
#define DTM_ZOOMLEVEL (WM_USER + 116)
#define DTM_DOCUMENTDISPATCH (WM_USER + 119)  // wParam: DWORD* 0; lParam: IStream** of the page's text
#define DTM_NAVIGATE (WM_USER + 120)          // lParam: the address (UTF-16); the control fetches it

// Notifications (WM_NOTIFY to the parent, an NM_HTMLVIEW record).
#define NM_HOTSPOT (WM_USER + 101)            // a link was tapped: target, data (form fields)
#define NM_INLINE_IMAGE (WM_USER + 102)       // a picture is needed: target, cookie
#define NM_INLINE_SOUND (WM_USER + 103)
#define NM_TITLE (WM_USER + 104)
#define NM_META (WM_USER + 105)
#define NM_BASE (WM_USER + 106)               // the page's <base href>: target
#define NM_CONTEXTMENU (WM_USER + 107)
#define NM_INLINE_XML (WM_USER + 108)
#define NM_BEFORENAVIGATE (WM_USER + 109)     // the control starts fetching
#define NM_DOCUMENTCOMPLETE (WM_USER + 110)
#define NM_NAVIGATECOMPLETE (WM_USER + 111)   // the control is done fetching

// The commands of the view (the control's first child): select everything, copy the
// selection to the clipboard as text.
#define ID_HTMLVIEW_SELECTALL 22202
#define ID_HTMLVIEW_COPY 5022

typedef struct tagNM_HTMLVIEW {
  NMHDR hdr;
  LPCSTR szTarget;
  LPCSTR szData;
  DWORD dwCookie;
} NM_HTMLVIEW;

typedef struct tagINLINEIMAGEINFO {
  DWORD dwCookie;
  int iOrigHeight;
  int iOrigWidth;
  HBITMAP hbm;
  BOOL bOwnBitmap;  // the control deletes the bitmap when it no longer needs it
} INLINEIMAGEINFO;

extern "C" {
// Registers the control's window classes for the program.
BOOL InitHTMLControl(HINSTANCE hinst);
}
