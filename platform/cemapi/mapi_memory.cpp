/*
 * Lays out property values together with their string and binary data in single zeroed
 * allocations. MakePropertyBlock sizes the SPropValue array plus each value's data, each rounded
 * up to eight bytes. It then fills the array with pointers into the data area that follows the
 * array. MakeOneRowSet wraps such a block in a one-row set, which FreeProws releases in two frees.
 * Entry identifiers carry their payload behind four zero flag bytes.
 */
#include "cemapi/entry_points.h"
#include "cemapi/mapi_memory.h"

#include <cstdlib>
#include <cstring>

namespace ce::mapi {
namespace {

constexpr size_t kAlign = 8;
// Identifiers longer than this are refused: ours are paths and small numbers.
constexpr ULONG kMaxEntryIdBytes = 4096;

// Rounds up to a multiple of eight: 5 gives 8 and 16 stays 16.
size_t Aligned(size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

size_t DataSize(const Property& property) {
  // Counts one extra char16_t for the terminator: "Hi" needs 6 bytes, rounded to 8.
  if (auto* text = std::get_if<std::u16string>(&property.value)) return Aligned((text->size() + 1) * sizeof(char16_t));
  if (auto* bytes = std::get_if<std::vector<BYTE>>(&property.value)) return Aligned(bytes->size());
  return 0;
}

}  // namespace

// Asks for at least one byte, so an empty request still gets a block to give to MAPIFreeBuffer.
// The zeroing is relied on by MakePropertyBlock and by empty row sets.
void* AllocateBuffer(size_t size) { return std::calloc(1, size == 0 ? 1 : size); }

LPSPropValue MakePropertyBlock(std::span<const Property> properties) {
  size_t size = Aligned(properties.size() * sizeof(SPropValue));
  for (const Property& property : properties) size += DataSize(property);
  auto* block = static_cast<BYTE*>(AllocateBuffer(size));
  if (!block) return nullptr;
  auto* values = reinterpret_cast<LPSPropValue>(block);
  BYTE* data = block + Aligned(properties.size() * sizeof(SPropValue));
  for (size_t i = 0; i < properties.size(); ++i) {
    const Property& property = properties[i];
    SPropValue& value = values[i];
    value.ulPropTag = property.tag;
    if (auto* text = std::get_if<std::u16string>(&property.value)) {
      // No terminator is copied: DataSize reserved one more char16_t and calloc zeroed it, so
      // every string ends in zero.
      std::memcpy(data, text->data(), text->size() * sizeof(char16_t));
      value.Value.lpszW = reinterpret_cast<LPWSTR>(data);
    } else if (auto* bytes = std::get_if<std::vector<BYTE>>(&property.value)) {
      if (!bytes->empty()) std::memcpy(data, bytes->data(), bytes->size());
      value.Value.bin.cb = static_cast<ULONG>(bytes->size());
      value.Value.bin.lpb = data;
    } else {
      value.ulPropTag = CHANGE_PROP_TYPE(property.tag, PT_ERROR);
      value.Value.err = std::get<HRESULT>(property.value);
    }
    // Advances by the same DataSize used when sizing, so each value's data stays inside the block.
    data += DataSize(property);
  }
  return values;
}

LPSRowSet MakeOneRowSet(std::span<const Property> properties) {
  auto* rows = static_cast<LPSRowSet>(AllocateBuffer(sizeof(SRowSet)));
  if (!rows) return nullptr;
  LPSPropValue values = MakePropertyBlock(properties);
  // The row set is freed when the values cannot be made, so a failure leaves nothing allocated.
  if (!values) {
    std::free(rows);
    return nullptr;
  }
  rows->cRows = 1;
  rows->aRow[0].cValues = static_cast<ULONG>(properties.size());
  rows->aRow[0].lpProps = values;
  return rows;
}

std::vector<BYTE> MakeEntryId(std::string_view payload) {
  std::vector<BYTE> id(4, 0);
  id.insert(id.end(), payload.begin(), payload.end());
  return id;
}

std::string EntryIdPayload(ULONG size, const ENTRYID* entry_id) {
  // Four bytes or fewer carry no payload, and any nonzero flag byte means the identifier is not
  // ours; both cases give an empty string. MakeEntryId("F") gives the five bytes 0 0 0 0 'F'.
  if (!entry_id || size <= 4 || size > kMaxEntryIdBytes) return {};
  const auto* bytes = reinterpret_cast<const BYTE*>(entry_id);
  if (bytes[0] || bytes[1] || bytes[2] || bytes[3]) return {};
  return std::string(reinterpret_cast<const char*>(bytes + 4), size - 4);
}

}  // namespace ce::mapi

extern "C" ULONG MAPIFreeBuffer(LPVOID lpBuffer) {
  std::free(lpBuffer);
  return 0;
}

extern "C" void FreeProws(LPSRowSet lpRows) {
  if (!lpRows) return;
  for (ULONG i = 0; i < lpRows->cRows; ++i) MAPIFreeBuffer(lpRows->aRow[i].lpProps);
  MAPIFreeBuffer(lpRows);
}
