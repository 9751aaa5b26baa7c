/* The test printer driver: a printer of 384 x 1000 dots at 203 dpi, one bit a pixel, that
 * records every call it receives. Tests reach the record through dlsym on the module. */
#ifndef CE_RECORDING_DRIVER_H
#define CE_RECORDING_DRIVER_H

#include <stdint.h>

#define RECORDED_BYTES 64

typedef struct RecordedCall {
  char call[16];          /* "open", "escape", "caps", "start_doc", ..., "band", "close" */
  int escape;             /* escape number, or caps index */
  int in_size;
  int out_size;
  unsigned char in[RECORDED_BYTES]; /* the first input bytes as received */
  int in_was_null;
  uintptr_t in_pointer;   /* the input pointer itself (escape 9 passes a procedure) */
  char text[64];          /* names as UTF-8 (ASCII here): port, document */
  int x, y, width, height;/* bands */
  int dark;               /* bands: pixels darker than mid-gray */
  int transparent_left_out; /* bands: pixels equal to the transparent colour */
  int abort_answer;       /* bands read by escape 3: what query_abort answered */
} RecordedCall;

typedef const RecordedCall* (*RecordedCallsProc)(int* count);
typedef void (*ResetRecordProc)(void);

#endif
