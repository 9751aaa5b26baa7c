// A module's resources as a table in C++: entries of (type, name, language) -> bytes, and
// string tables kept in the handheld's string-block layout, so that LoadStringW can hand out
// a pointer to a string's own text.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "ce/resources.h"

namespace ce {

// A resource type or name: an identifier below 0x10000, or a name compared without regard to
// case. A name written "#123" is the identifier 123, as the handheld reads it.
class ResourceId {
 public:
  ResourceId(int number) : number_(static_cast<WORD>(number)) {}
  // An argument of the API: MAKEINTRESOURCE(n), "#n" or a name. A name longer than the
  // handheld allows, or one that is not terminated in time, matches nothing.
  ResourceId(const char16_t* api_value);
  static ResourceId Named(std::u16string_view name);

  bool IsNumber() const { return !named_; }
  WORD number() const { return number_; }
  // The name upper-cased, as the comparison sees it; empty for identifiers.
  const std::u16string& name() const { return name_; }
  bool valid() const { return valid_; }

  friend bool operator==(const ResourceId& a, const ResourceId& b) {
    return a.valid_ && b.valid_ && a.named_ == b.named_ && a.number_ == b.number_ &&
           a.name_ == b.name_;
  }
  friend bool operator<(const ResourceId& a, const ResourceId& b) {
    return std::tie(a.named_, a.number_, a.name_) < std::tie(b.named_, b.number_, b.name_);
  }

 private:
  ResourceId() = default;
  bool named_ = false;
  bool valid_ = true;
  WORD number_ = 0;
  std::u16string name_;
};

// Longest resource name accepted, in characters.
constexpr size_t kMaxResourceName = 256;

constexpr WORD kLanguageNeutral = 0;

struct ResourceEntry {
  ResourceId type;
  ResourceId name;
  WORD language;
  std::vector<BYTE> bytes;
};

// One string of a string table.
struct StringResource {
  UINT id;
  std::u16string_view text;
};

class ResourceTable {
 public:
  ResourceTable() = default;

  // Adds an entry, replacing one of the same type, name and language.
  ResourceTable& Add(ResourceId type, ResourceId name, std::span<const BYTE> bytes,
                     WORD language = kLanguageNeutral);
  ResourceTable& Add(ResourceId type, ResourceId name, std::vector<BYTE> bytes,
                     WORD language = kLanguageNeutral);
  // Adds strings to the string table: string n lives in RT_STRING block n / 16 + 1.
  ResourceTable& AddStrings(std::initializer_list<StringResource> strings,
                            WORD language = kLanguageNeutral);
  ResourceTable& AddStrings(std::span<const StringResource> strings,
                            WORD language = kLanguageNeutral);

  // The entry of that type and name: in the language asked for when one is, else the
  // neutral one, else the first there is.
  const ResourceEntry* Find(const ResourceId& type, const ResourceId& name,
                            std::optional<WORD> language = std::nullopt) const;

  const std::vector<ResourceEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  void RebuildStringBlock(WORD language, UINT block);

  std::vector<ResourceEntry> entries_;
  std::map<std::pair<WORD, UINT>, std::u16string> strings_;  // (language, id) -> text
};

// A string of a string-table block: its text, without the terminating zero the block may
// keep after it. Empty when the block has no such string or is malformed.
std::optional<std::u16string_view> StringInBlock(std::span<const BYTE> block, UINT index);

}  // namespace ce
