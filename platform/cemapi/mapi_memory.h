// The blocks the messaging library hands out: property value arrays, row sets and entry
// identifiers. Each block is one allocation, its strings and binary values inside it, so
// that one MAPIFreeBuffer gives it all back.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ce/mapi.h"

namespace ce::mapi {

// A property as the library knows it: a text, a binary value, or an error (the value is
// missing).
struct Property {
  ULONG tag = 0;
  std::variant<std::u16string, std::vector<BYTE>, HRESULT> value;
};

// A zeroed block for MAPIFreeBuffer; null when there is no memory for it.
void* AllocateBuffer(size_t size);

// The values in one block, in order: an error value has the tag's type changed to PT_ERROR.
// Null when there is no memory.
LPSPropValue MakePropertyBlock(std::span<const Property> properties);

// A row set of one row holding those values (FreeProws frees both); null without memory.
LPSRowSet MakeOneRowSet(std::span<const Property> properties);

// An entry identifier: four zero flag bytes, then `payload`.
std::vector<BYTE> MakeEntryId(std::string_view payload);
// The payload of an entry identifier the caller gave; empty when it is not one of ours.
std::string EntryIdPayload(ULONG size, const ENTRYID* entry_id);

}  // namespace ce::mapi
