/*
 * A fake printer driver that answers the host through a table of entry points and writes one
 * RecordedCall per call into a static array of 256 slots. Tests fetch that array with
 * RecordedCalls and empty it with ResetRecord; both are exported by name, as is
 * CeGetPrinterDriver, which hands the host the entry table. Open allocates a port that keeps the
 * host pointer, and escape 3 uses it to call back into the host for the abort answer and for
 * bitmap pixels. The record is static, so it carries over from one DC to the next until
 * ResetRecord runs.
 */
#include "recording_driver.h"

#include <stdlib.h>
#include <string.h>

#include "ce/printer_driver.h"

#define MAX_CALLS 256

static RecordedCall calls[MAX_CALLS];
static int call_count;

struct CePrinterPort {
  const CePrinterHost* host;
};

__attribute__((visibility("default"))) const RecordedCall* RecordedCalls(int* count) {
  *count = call_count;
  return calls;
}

__attribute__((visibility("default"))) void ResetRecord(void) { call_count = 0; }

static RecordedCall* Record(const char* name) {
  /* Once all 256 slots are used, every further call overwrites the last slot, so the count stays
     at 256 and the latest call is still the final entry. */
  RecordedCall* c = &calls[call_count < MAX_CALLS ? call_count++ : MAX_CALLS - 1];
  /* Each slot is zeroed as it is taken, so fields a call does not set read as 0 and ResetRecord
     need not clear the array. */
  memset(c, 0, sizeof *c);
  strncpy(c->call, name, sizeof c->call - 1);
  return c;
}

static void CopyText(char* out, size_t size, const uint16_t* text) {
  size_t i = 0;
  /* Copies at most size - 1 units and always ends with a 0; units of 128 and above become '?', and
     a null text gives an empty string. */
  for (; text && text[i] && i + 1 < size; ++i) out[i] = (char)(text[i] < 128 ? text[i] : '?');
  out[i] = 0;
}

static CePrinterPort* Open(const uint16_t* device, const uint16_t* port, const void* devmode,
                           const CePrinterHost* host) {
  RecordedCall* c = Record("open");
  CopyText(c->text, sizeof c->text, port);
  /* A port named exactly "FAIL:" makes Open return NULL, the case the tests use to make CreateDCW
     fail. */
  if (strcmp(c->text, "FAIL:") == 0) return NULL;
  CePrinterPort* p = calloc(1, sizeof *p);
  p->host = host;
  return p;
}

static void Close(CePrinterPort* port) {
  Record("close");
  free(port);
}

static int Escape(CePrinterPort* port, int escape, int in_size, const void* in, int out_size, void* out) {
  RecordedCall* c = Record("escape");
  c->escape = escape;
  c->in_size = in_size;
  c->out_size = out_size;
  c->in_was_null = in == NULL;
  c->in_pointer = (uintptr_t)in;
  /* Escape 9 is skipped because its input is a procedure, kept only as in_pointer; other inputs
     keep at most their first 64 bytes. */
  if (in && escape != 9) memcpy(c->in, in, in_size < RECORDED_BYTES ? (size_t)in_size : RECORDED_BYTES);
  switch (escape) {
    case 8: {
      int asked = 0;
      if (in_size >= 4 && in) memcpy(&asked, in, 4);
      /* Escape 8 answers whether the 4-byte escape number in its input is one this driver handles:
         7000, 7003, 19 or 3. */
      return asked == 7000 || asked == 7003 || asked == 19 || asked == 3 ? 1 : 0;
    }
    /* Escape 19 reports its whole input as taken. */
    case 19: return in_size > 0 ? in_size : 0;
    case 7003:
      /* Escape 7003 needs a 32-byte output, which it fills with a fixed name padded with zeros. */
      if (out_size < 32 || !out) return -1;
      memset(out, 0, 32);
      memcpy(out, "TEST PRINTER", 12);
      return 32;
    case 3: {
      /* The escape form of TransparentImage: ten 32-bit words after the DC. */
      int32_t w[10];
      if (in_size != 40 || !in) return -1;
      memcpy(w, in, 40);
      c->x = w[0], c->y = w[1], c->width = w[2], c->height = w[3];
      /* The abort answer is asked before the sizes are checked, so it is recorded even for a
         rejected band. */
      c->abort_answer = port->host->query_abort(port->host->dc, 0);
      /* The 4096 limit bounds the pixel buffer at 4096 x 4096 x 4 bytes, 64 MiB. */
      if (w[2] <= 0 || w[3] <= 0 || w[2] > 4096 || w[3] > 4096) return -1;
      uint32_t* pixels = malloc(sizeof(uint32_t) * (size_t)w[2] * (size_t)w[3]);
      /* Word 4 is the bitmap handle in 32 bits; words 5 to 8 and the width and height are passed
         to the host as given, and word 9 is not read here. */
      int ok = port->host->read_bitmap((uint32_t)w[4], w[5], w[6], w[7], w[8], w[2], w[3], pixels);
      for (int i = 0; ok && i < w[2] * w[3]; ++i) {
        uint32_t p = pixels[i];
        /* A pixel is dark when its three channel bytes sum below 384, a mean under 128: black sums
           to 0, while RGB(128, 128, 128) sums to exactly 384 and is not dark. */
        if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 384) c->dark++;
      }
      free(pixels);
      return ok ? 1 : -1;
    }
    default: return 0;
  }
}

static int Caps(CePrinterPort* port, int index) {
  RecordedCall* c = Record("caps");
  /* The caps index is kept in the escape field. */
  c->escape = index;
  switch (index) {
    case 8: return 384;    /* HORZRES */
    case 10: return 1000;  /* VERTRES */
    case 12: return 1;     /* BITSPIXEL */
    case 14: return 1;     /* PLANES */
    case 88:
    case 90: return 203;   /* LOGPIXELSX, LOGPIXELSY */
    case 110: return 384;  /* PHYSICALWIDTH */
    case 111: return 1000; /* PHYSICALHEIGHT */
    default: return 0;
  }
}

static int StartDoc(CePrinterPort* port, const uint16_t* name, const uint16_t* output) {
  RecordedCall* c = Record("start_doc");
  CopyText(c->text, sizeof c->text, name);
  /* Records whether the host gave no output file name. */
  c->in_was_null = output == NULL;
  return 1;
}

static int StartPage(CePrinterPort* port) { Record("start_page"); return 1; }
static int EndPage(CePrinterPort* port) { Record("end_page"); return 1; }
static int EndDoc(CePrinterPort* port) { Record("end_doc"); return 1; }
static int AbortDoc(CePrinterPort* port) { Record("abort_doc"); return 1; }

static int DrawBand(CePrinterPort* port, const CePrinterBand* band) {
  RecordedCall* c = Record("band");
  c->x = band->x, c->y = band->y, c->width = band->width, c->height = band->height;
  for (int y = 0; y < band->height; ++y) {
    for (int x = 0; x < band->width; ++x) {
      /* stride counts 32-bit pixels, not bytes. */
      uint32_t p = band->pixels[y * band->stride + x];
      /* Pixels equal to the transparent colour are counted apart and never tested for darkness. */
      if (p == band->transparent) {
        c->transparent_left_out++;
        continue;
      }
      if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 384) c->dark++;
    }
  }
  return 1;
}

/* Positional initialiser: the entry points must stay in the order of CePrinterDriver's fields. */
static const CePrinterDriver driver = {
    CE_PRINTER_DRIVER_VERSION, sizeof(CePrinterDriver), Open, Close, Escape, Caps,
    StartDoc, StartPage, EndPage, EndDoc, AbortDoc, DrawBand,
};

__attribute__((visibility("default"))) const CePrinterDriver* CeGetPrinterDriver(void) { return &driver; }
