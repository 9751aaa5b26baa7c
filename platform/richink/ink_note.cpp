#include "richink/ink_note.h"

#include "richink/pocket_word.h"

namespace ce::richink {

bool LooksLikeInkNote(std::span<const BYTE> bytes) {
  return HasPocketWordSignature(bytes) && bytes.size() > kPocketWordKindOffset && bytes[kPocketWordKindOffset] == kInkNoteKind;
}

Document ReadInkNote(std::span<const BYTE> bytes) {
  // The typed text is the note's paragraph records; its stroke records are skipped.
  return ReadPocketWord(bytes);
}

}  // namespace ce::richink
