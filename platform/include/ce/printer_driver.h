/* The interface between the graphics system and a printer driver.
 *
 * A printer driver is a shared object. CreateDCW(driver, device, port, devmode) loads it by the
 * name the caller gives (a path, or a file name looked up beside the programs), finds the one
 * exported entry point CeGetPrinterDriver and keeps the table it returns for the life of the
 * DC. Every printer DC owns one opened port; the driver keeps whatever it needs in its own
 * port object, which the graphics system hands back in every call.
 *
 * All calls come from the thread that uses the DC, one at a time per port. Text arguments are
 * UTF-16 and zero-terminated. Results follow the handheld's conventions for the call that
 * leads to them: above 0 is success unless an entry says otherwise.
 */
#ifndef CE_PRINTER_DRIVER_H
#define CE_PRINTER_DRIVER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CE_PRINTER_DRIVER_VERSION 1
#define CE_PRINTER_DRIVER_ENTRY "CeGetPrinterDriver"

/* The driver's own state for one opened port; the graphics system never looks inside. */
typedef struct CePrinterPort CePrinterPort;

/* One raster band to put on the current page. The pixels are already scaled to the band's
 * size: width x height values of 0x00BBGGRR (red in the low byte, as COLORREF), the rows
 * top-down, `stride` values from the start of one row to the next. Pixels equal to
 * `transparent` are to be left unprinted; 0xFFFFFFFF means that none are. The memory belongs
 * to the graphics system and is valid only during the call. */
typedef struct CePrinterBand {
  int32_t x;      /* left edge on the page, in dots */
  int32_t y;      /* top edge on the page, in dots, counted from the top of the page */
  int32_t width;  /* in dots, > 0 */
  int32_t height; /* in dots, > 0 */
  const uint32_t* pixels;
  int32_t stride;
  uint32_t transparent;
} CePrinterBand;

/* Services of the graphics system that a driver may call back. */
typedef struct CePrinterHost {
  uint32_t size; /* sizeof(CePrinterHost) */
  /* The DC's handle as the application sees it, for calling an abort procedure with it
   * (the value is filled in as soon as open has returned). */
  uintptr_t dc;
  /* Reads a rectangle of a bitmap named by the low 32 bits of its handle (as the escape form
   * of TransparentImage carries it: NEXTBAND, escape 3, ten 32-bit words) scaled to
   * dst_width x dst_height, into `out` (dst_width x dst_height values, rows top-down, the same
   * pixel format as CePrinterBand). Returns 1 on success, 0 when no such bitmap lives or a size
   * is not positive or above 65535. */
  int (*read_bitmap)(uint32_t bitmap, int32_t src_x, int32_t src_y, int32_t src_width,
                     int32_t src_height, int32_t dst_width, int32_t dst_height, uint32_t* out);
  /* Calls the abort procedure the application set (SetAbortProc) with the DC and `error`, and
   * returns its answer: nonzero to go on, 0 to stop. Without an abort procedure: 1. A driver
   * sending long data may call it between pieces. */
  int (*query_abort)(uintptr_t dc, int error);
} CePrinterHost;

typedef struct CePrinterDriver {
  uint32_t version; /* CE_PRINTER_DRIVER_VERSION */
  uint32_t size;    /* sizeof(CePrinterDriver) */

  /* Opens the port named by CreateDCW's third argument (`port`, e.g. "VIRTUAL:", "COM1:",
   * "NET:host:9100", a file) for the printer `device` (CreateDCW's second argument; either may
   * be an empty string, never NULL). `devmode` is CreateDCW's fourth argument, passed through
   * untouched (may be NULL). `host` stays valid until close. Returns the port object, or NULL
   * when the port cannot be opened: CreateDCW then fails and makes no DC. */
  CePrinterPort* (*open)(const uint16_t* device, const uint16_t* port, const void* devmode,
                         const CePrinterHost* host);

  /* Closes the port (DeleteDC). An unfinished document is abandoned first: the graphics system
   * calls abort_doc before close when a document was started and not ended. */
  void (*close)(CePrinterPort* port);

  /* ExtEscape, exactly as the application called it: escape number, input size and bytes
   * (`in` may be NULL with any size: "size 1, no data" is a form callers use, so a driver
   * checks `in` before reading it; for SETABORTPROC, escape 9, `in` is the procedure's address
   * itself), output size and buffer (`out` may be NULL). No escape is answered by the graphics
   * system itself: QUERYESCSUPPORT (8), PASSTHROUGH (19), the escape forms of the document
   * calls (1, 2, 3, 9, 10, 11) and every vendor escape reach the driver. Result: > 0 done,
   * 0 not supported, < 0 failed. */
  int (*escape)(CePrinterPort* port, int escape, int in_size, const void* in, int out_size,
                void* out);

  /* GetDeviceCaps for the printer: the handheld's index (HORZRES 8, VERTRES 10, BITSPIXEL 12,
   * PLANES 14, LOGPIXELSX 88, LOGPIXELSY 90, PHYSICALWIDTH 110, PHYSICALHEIGHT 111, ...).
   * The answer is returned to the application unchanged; 0 for an index the driver does not
   * know. */
  int (*device_caps)(CePrinterPort* port, int index);

  /* StartDocW: the document's name (never NULL, may be empty) and the output file the
   * application named in the DOCINFO record (NULL when none). Result > 0: started. */
  int (*start_doc)(CePrinterPort* port, const uint16_t* doc_name, const uint16_t* output);

  /* StartPage, EndPage, EndDoc, AbortDoc. Each result > 0 is success and is returned to the
   * application; a result <= 0 is returned as the failure value SP_ERROR (-1). The graphics
   * system keeps the order: start_page only inside a document, end_page only after
   * start_page, end_doc and abort_doc only inside a document. */
  int (*start_page)(CePrinterPort* port);
  int (*end_page)(CePrinterPort* port);
  int (*end_doc)(CePrinterPort* port);
  int (*abort_doc)(CePrinterPort* port);

  /* TransparentImage on the printer DC, inside a page: one band, already scaled. Result
   * nonzero: drawn. The graphics system calls the application's abort procedure before each
   * band and fails the call without reaching the driver when it answers 0. */
  int (*draw_band)(CePrinterPort* port, const CePrinterBand* band);
} CePrinterDriver;

/* The one export of a driver module. */
typedef const CePrinterDriver* (*CeGetPrinterDriverProc)(void);

#ifdef __cplusplus
}
#endif

#endif /* CE_PRINTER_DRIVER_H */
