#!/usr/bin/env bash
# Makes the picture decompressor's seed inputs with netpbm (Debian package netpbm):
#   fuzz/make_picture_seeds.sh fuzz/corpus/picture_decompressor
# Each seed is two bytes that choose how the picture is handed over (see
# picture_decompressor.cpp) and a small picture of a kind the decompressor reads.
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An 8 x 6 picture of a few colours, and its grey and black-and-white forms.
cat > "$work/colours.ppm" <<'PPM'
P3 8 6 255
255 0 0  255 0 0  0 255 0  0 255 0  0 0 255  0 0 255  255 255 255  0 0 0
255 0 0  255 0 0  0 255 0  0 255 0  0 0 255  0 0 255  255 255 255  0 0 0
255 255 0  255 255 0  0 255 255  0 255 255  255 0 255  255 0 255  128 128 128  64 64 64
255 255 0  255 255 0  0 255 255  0 255 255  255 0 255  255 0 255  128 128 128  64 64 64
0 0 0  32 32 32  64 64 64  96 96 96  128 128 128  160 160 160  192 192 192  255 255 255
0 0 0  32 32 32  64 64 64  96 96 96  128 128 128  160 160 160  192 192 192  255 255 255
PPM
ppmtopgm "$work/colours.ppm" > "$work/grey.pgm"
pgmtopbm -threshold "$work/grey.pgm" > "$work/bw.pbm" 2>/dev/null
printf 'P2 8 6 255\n' > "$work/mask.pgm"
for row in 1 2 3 4 5 6; do echo "0 0 255 255 255 255 0 0" >> "$work/mask.pgm"; done

# seed <name> <first byte: piece size> <second byte: depth and limits> < picture
seed() { { printf "\\x$2\\x$3"; cat; } > "$out/$1"; }

pnmtopng "$work/colours.ppm" 2>/dev/null | seed png-rgb 3f 03
pnmtopng "$work/grey.pgm" 2>/dev/null | seed png-grey 00 00
pnmtopng -interlace "$work/colours.ppm" 2>/dev/null | seed png-interlaced 07 06
pnmtopng -alpha="$work/mask.pgm" "$work/colours.ppm" 2>/dev/null | seed png-alpha 3f 1e
pnmtojpeg "$work/colours.ppm" | seed jpeg 3f 05
pnmtojpeg --progressive "$work/colours.ppm" | seed jpeg-progressive 01 26
pnmtojpeg "$work/grey.pgm" | seed jpeg-grey 3f 41
pamtogif "$work/colours.ppm" 2>/dev/null | seed gif 3f 03
pamtogif -interlace -transparent=rgb:ff/ff/ff "$work/colours.ppm" 2>/dev/null | seed gif-interlaced-transparent 02 01
ppmtobmp -bpp 1 "$work/bw.pbm" 2>/dev/null | seed bmp-1 3f 00
ppmtobmp -bpp 4 "$work/grey.pgm" 2>/dev/null | seed bmp-4 05 02
ppmtobmp -bpp 8 "$work/colours.ppm" 2>/dev/null | seed bmp-8 3f 03
ppmtobmp -bpp 24 "$work/colours.ppm" 2>/dev/null | seed bmp-24 00 36
# Bitmap resources: the same without the 14-byte file header.
ppmtobmp -bpp 24 "$work/colours.ppm" 2>/dev/null | tail -c +15 | seed dib-24 00 86
ppmtobmp -bpp 8 "$work/colours.ppm" 2>/dev/null | tail -c +15 | seed dib-8 00 81
pbmtoxbm "$work/bw.pbm" | seed xbm 3f 00
pbmtoxbm -x10 "$work/bw.pbm" | seed xbm-x10 03 01

# BMP forms netpbm does not write: the handheld's 2-bit picture (4 greys), RLE8, RLE4, and
# 16 bits with 5-6-5 bit fields.
bmp() {
  python3 - "$@" <<'PY'
import struct, sys
kind = sys.argv[1]
width, height = 8, 4
greys = b"".join(bytes([v, v, v, 0]) for v in (0, 85, 170, 255))
if kind == "2bp":
    bits, compression, colours, extra = 2, 0, greys, b""
    pixels = b"".join(bytes([0b00011011, 0b11100100, 0, 0]) for _ in range(height))
elif kind == "rle8":
    bits, compression, colours, extra = 8, 1, greys, b""
    # a run, literal pixels, a move (delta), the end of a line, the end of the picture
    pixels = bytes([4, 1, 0, 4, 0, 1, 2, 3, 0, 0, 3, 2, 0, 2, 0, 1, 1, 0, 0, 0, 8, 3, 0, 1])
elif kind == "rle4":
    bits, compression, colours, extra = 4, 2, greys, b""
    pixels = bytes([4, 0x12, 0, 4, 0x30, 0x21, 0, 0, 8, 0x33, 0, 2, 0, 1, 0, 1])
else:  # 565
    bits, compression, colours = 16, 3, b""
    extra = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    pixels = b"".join(struct.pack("<8H", *[(x * 0x1111) & 0xFFFF for x in range(8)]) for _ in range(height))
offset = 14 + 40 + len(extra) + len(colours)
header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                   len(colours) // 4, 0)
sys.stdout.buffer.write(header + info + extra + colours + pixels)
PY
}
bmp 2bp | seed 2bp 3f 01
bmp rle8 | seed bmp-rle8 3f 03
bmp rle4 | seed bmp-rle4 01 02
bmp 565 | seed bmp-565 3f 04
