/*
 * Builds resource tables and reads string blocks. ResourceId normalises API arguments: integer
 * resources stay numbers, "#n" becomes the number n, and other names are stored upper-cased so
 * that equality ignores case. ResourceTable keeps entries in insertion order. AddStrings records
 * each string by language and id, then rewrites every touched block of 16 strings as an RT_STRING
 * entry, which StringInBlock later walks to find one string's text.
 */
#include "kernel/resource_table.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>

namespace ce {
namespace {

constexpr UINT kStringsPerBlock = 16;

// ASCII is upper-cased directly and other units through ICU; surrogates, and letters whose upper
// case lies outside the BMP, stay as they are, so a name keeps its length.
char16_t Upper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (U16_IS_SURROGATE(c)) return c;
  UChar32 upper = u_toupper(c);
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

// "#123" as an identifier; anything else is a name.
std::optional<WORD> NumberFromName(std::u16string_view name) {
  // Only five digits pass the length check, and values above 0xFFFF are refused: "#123" gives 123,
  // while "#70000" and "#12a" stay names.
  if (name.size() < 2 || name.size() > 6 || name[0] != u'#') return std::nullopt;
  uint32_t value = 0;
  for (char16_t c : name.substr(1)) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<WORD>(value);
}

// Low byte first, then high byte.
void PutWord(std::vector<BYTE>& out, WORD value) {
  out.push_back(static_cast<BYTE>(value & 0xFF));
  out.push_back(static_cast<BYTE>(value >> 8));
}

}  // namespace

ResourceId::ResourceId(const char16_t* api_value) {
  if (IS_INTRESOURCE(api_value)) {
    number_ = static_cast<WORD>(reinterpret_cast<uintptr_t>(api_value));
    return;
  }
  // At most kMaxResourceName + 1 characters are counted, so the scan of an unterminated or
  // overlong name stops there and the result is an invalid name, which equals nothing.
  size_t length = 0;
  while (api_value[length] != 0) {
    if (++length > kMaxResourceName) {
      valid_ = false;  // a name no module can hold
      named_ = true;
      return;
    }
  }
  *this = Named(std::u16string_view(api_value, length));
}

ResourceId ResourceId::Named(std::u16string_view name) {
  ResourceId id;
  if (std::optional<WORD> number = NumberFromName(name)) {
    id.number_ = *number;
    return id;
  }
  id.named_ = true;
  // An empty or overlong name is kept as an invalid named id, so it matches no entry.
  if (name.empty() || name.size() > kMaxResourceName) {
    id.valid_ = false;
    return id;
  }
  id.name_.reserve(name.size());
  for (char16_t c : name) id.name_.push_back(Upper(c));
  return id;
}

ResourceTable& ResourceTable::Add(ResourceId type, ResourceId name, std::span<const BYTE> bytes,
                                  WORD language) {
  return Add(std::move(type), std::move(name), std::vector<BYTE>(bytes.begin(), bytes.end()),
             language);
}

ResourceTable& ResourceTable::Add(ResourceId type, ResourceId name, std::vector<BYTE> bytes,
                                  WORD language) {
  // A later Add with the same type, name and language replaces the bytes in place and keeps the
  // entry's position.
  for (ResourceEntry& entry : entries_) {
    if (entry.type == type && entry.name == name && entry.language == language) {
      entry.bytes = std::move(bytes);
      return *this;
    }
  }
  entries_.push_back({std::move(type), std::move(name), language, std::move(bytes)});
  return *this;
}

ResourceTable& ResourceTable::AddStrings(std::initializer_list<StringResource> strings,
                                         WORD language) {
  return AddStrings(std::span<const StringResource>(strings.begin(), strings.size()), language);
}

ResourceTable& ResourceTable::AddStrings(std::span<const StringResource> strings,
                                         WORD language) {
  // Each block that got a string is rebuilt once, after sorting and removing duplicates: ids 3, 5
  // and 17 rebuild blocks 0 and 1.
  std::vector<UINT> blocks;
  for (const StringResource& string : strings) {
    if (string.id > 0xFFFF) continue;  // string identifiers are 16-bit on the handheld
    strings_[{language, string.id}] = std::u16string(string.text);
    blocks.push_back(string.id / kStringsPerBlock);
  }
  std::sort(blocks.begin(), blocks.end());
  blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
  for (UINT block : blocks) RebuildStringBlock(language, block);
  return *this;
}

// Each string is written with a terminating zero that its length counts, so the text a
// pointer into the block gives can be shown as it is; LoadStringW does not count the zero.
void ResourceTable::RebuildStringBlock(WORD language, UINT block) {
  std::vector<BYTE> bytes;
  for (UINT index = 0; index < kStringsPerBlock; ++index) {
    // Texts are read back from strings_, so strings that earlier calls put in the same block are
    // kept.
    auto found = strings_.find({language, block * kStringsPerBlock + index});
    if (found == strings_.end()) {
      // A missing string is just a zero length word.
      PutWord(bytes, 0);
      continue;
    }
    // Longer texts are cut to what a length word holds, keeping room for the zero.
    size_t length = std::min<size_t>(found->second.size(), 0xFFFE);
    // A three-unit text is written as the word 4, its three units and a zero.
    PutWord(bytes, static_cast<WORD>(length + 1));
    for (size_t i = 0; i < length; ++i) PutWord(bytes, found->second[i]);
    PutWord(bytes, 0);
  }
  // Block n is stored under name n + 1 and replaces that block's earlier entry for this language.
  Add(RT_STRING, static_cast<int>(block + 1), std::move(bytes), language);
}

const ResourceEntry* ResourceTable::Find(const ResourceId& type, const ResourceId& name,
                                         std::optional<WORD> language) const {
  const ResourceEntry* neutral = nullptr;
  const ResourceEntry* first = nullptr;
  for (const ResourceEntry& entry : entries_) {
    if (!(entry.type == type) || !(entry.name == name)) continue;
    // An exact language match wins at once; otherwise the first neutral entry, then the first
    // entry of any language.
    if (language && entry.language == *language) return &entry;
    if (!neutral && entry.language == kLanguageNeutral) neutral = &entry;
    if (!first) first = &entry;
  }
  return neutral ? neutral : first;
}

std::optional<std::u16string_view> StringInBlock(std::span<const BYTE> block, UINT index) {
  // A misaligned block is refused, since the text is handed out in place as char16_t.
  if (index >= kStringsPerBlock || reinterpret_cast<uintptr_t>(block.data()) % 2 != 0)
    return std::nullopt;
  size_t offset = 0;
  for (UINT i = 0;; ++i) {
    if (offset + 2 > block.size()) return std::nullopt;
    WORD length = static_cast<WORD>(block[offset] | (block[offset + 1] << 8));
    offset += 2;
    // A length that runs past the remaining bytes makes the block malformed.
    if (static_cast<size_t>(length) * 2 > block.size() - offset) return std::nullopt;
    if (i == index) {
      if (length == 0) return std::nullopt;
      std::u16string_view text(reinterpret_cast<const char16_t*>(block.data() + offset), length);
      // Drops the zero that RebuildStringBlock counts in the length, so a stored length of 4
      // yields three characters.
      if (text.back() == 0) text.remove_suffix(1);
      return text;
    }
    offset += static_cast<size_t>(length) * 2;
  }
}

}  // namespace ce
