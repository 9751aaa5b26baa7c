// Pocket Word documents (.psw, and the later .pwd form) read into a rich-ink document. The
// content decides, not the extension; damaged input gives what could be read.
//
// The file, little-endian throughout:
//   header (12 bytes): "{\pwi", form (1: .psw, text in 8-bit characters of the header's code
//     page; 2: .pwd, UTF-16 text), kind (0: document, 1: ink note), a reserved byte, the code
//     page (u16) and a reserved u16;
//   records to the end of the file, each a type (u16), a length (u32) and that many bytes:
//     1 font table: a count (u16), then per font the length of its name in characters (u8)
//       and the name (UTF-16); runs name their font by its place in the table;
//     2 paragraph: alignment (u8: left, centre, right, justify), flags (u8, 1: bullet), left
//       and first-line indents in twips (s32 each), a run count (u16), then per run its font
//       (u16, 0xFFFF: the default face), size in half points (u16), style (u8: 1 bold,
//       2 italic, 4 underline, 8 strike-out), colour (COLORREF, u32), the length of its text
//       in characters (u16) and the text; a line break inside a paragraph is CR LF;
//     3 ink strokes (an ink note's drawing; skipped), any other type skipped by its length.
#pragma once

#include <span>

#include "ce/types.h"
#include "richink/document.h"

namespace ce::richink {

inline constexpr char kPocketWordSignature[] = "{\\pwi";
inline constexpr size_t kPocketWordKindOffset = 6;
inline constexpr BYTE kInkNoteKind = 1;

// The signature, whatever the kind: an ink note is read by the same reader.
bool HasPocketWordSignature(std::span<const BYTE> bytes);
// The signature and not an ink note's kind.
bool LooksLikePocketWord(std::span<const BYTE> bytes);
// Paragraphs and runs of any file with the signature; ink strokes and unknown records skipped.
Document ReadPocketWord(std::span<const BYTE> bytes);

}  // namespace ce::richink
