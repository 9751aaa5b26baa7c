/* What applications pass to the ORB-60 driver's own escapes (ExtEscape on its printer DC).
 *
 *   7000  read a card: input the card request below, the output size the seconds to wait for
 *         a swipe, no output buffer; result the number of bytes written (> 0), < 0 when no
 *         card came in time or the printer has no reader
 *   7001  status: 1 byte out (ORB60_STATUS_*); result 1
 *   7002  battery in 0.1 V and head temperature, each plus 32: 2 bytes out; result 2
 *   7003  the 32-byte printer information record; result 32
 *   7005  drop the link to the printer (input size 1, no data); result 1
 *
 * On ports other than the virtual ORB-60, 7001 asks the printer's real-time status and fails
 * when the printer does not answer; 7000, 7002 and 7003 fail. Escape 8 answers alike on every
 * port, so a DC of this driver is always known as an ORB-60.
 */
#ifndef ORB60_ESCAPES_H
#define ORB60_ESCAPES_H

#include <stdint.h>

#define ORB60_ESCAPE_READ_CARD 7000
#define ORB60_ESCAPE_STATUS 7001
#define ORB60_ESCAPE_BATTERY_TEMPERATURE 7002
#define ORB60_ESCAPE_INFORMATION 7003
#define ORB60_ESCAPE_DISCONNECT 7005

#define ORB60_STATUS_OUT_OF_PAPER 0x04
#define ORB60_STATUS_HEAD_OVERHEAT 0x08
#define ORB60_STATUS_BATTERY_LOW 0x40

/* The card request. On the handheld it is 12 bytes, the buffer's address in the first four;
 * here the address is a host pointer, so the record keeps its natural layout (16 bytes on a
 * 64-bit host) and the input size may be given as 12 or as sizeof the record. Each track
 * read is written behind its marker byte 0xF1, 0xF2 or 0xF3. */
typedef struct Orb60CardRequest {
  uint8_t* buffer;
  uint32_t size;   /* in: the buffer's size; out: the number of bytes written */
  uint32_t tracks; /* bit 0 track 1, bit 1 track 2, bit 2 track 3 */
} Orb60CardRequest;

#define ORB60_CARD_REQUEST_HANDHELD_SIZE 12

#endif /* ORB60_ESCAPES_H */
