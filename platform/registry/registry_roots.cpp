/*
 * Maps the four predefined roots between their handles, database ids and names through one table,
 * and turns key paths to and from text. SplitKeyPath checks each name as a key name; ParseKeyPath
 * picks the root from the text before the first '\' and hands the rest to SplitKeyPath.
 */
#include "registry/registry_roots.h"

#include "registry/registry_names.h"

namespace ce::registry {
namespace {

struct RootEntry {
  RootKey root;
  std::u16string_view name;
  std::u16string_view short_name;
  HKEY handle;
};

const RootEntry kRoots[] = {
    {RootKey::ClassesRoot, u"HKEY_CLASSES_ROOT", u"HKCR", HKEY_CLASSES_ROOT},
    {RootKey::CurrentUser, u"HKEY_CURRENT_USER", u"HKCU", HKEY_CURRENT_USER},
    {RootKey::LocalMachine, u"HKEY_LOCAL_MACHINE", u"HKLM", HKEY_LOCAL_MACHINE},
    {RootKey::Users, u"HKEY_USERS", u"HKU", HKEY_USERS},
};

bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded, which is all root names hold.
    char16_t x = a[i] >= u'a' && a[i] <= u'z' ? a[i] - 32 : a[i];
    char16_t y = b[i] >= u'a' && b[i] <= u'z' ? b[i] - 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<RootKey> RootOfHandle(HKEY key) {
  // Callers that carried the handle through a 32-bit DWORD hand it back without the sign.
  uintptr_t value = reinterpret_cast<uintptr_t>(key);
  for (const RootEntry& entry : kRoots) {
    uintptr_t predefined = reinterpret_cast<uintptr_t>(entry.handle);
    if (value == predefined || value == (predefined & 0xFFFFFFFFu)) return entry.root;
  }
  return std::nullopt;
}

HKEY HandleOfRoot(RootKey root) {
  for (const RootEntry& entry : kRoots)
    if (entry.root == root) return entry.handle;
  return nullptr;
}

std::u16string_view RootName(RootKey root) {
  for (const RootEntry& entry : kRoots)
    if (entry.root == root) return entry.name;
  return u"";
}

Result<std::vector<std::u16string>> SplitKeyPath(std::u16string_view path) {
  std::vector<std::u16string> names;
  // Only one trailing '\' is dropped: "Printers\Ports\" gives two names, but a path ending in two
  // separators still ends in an empty name and fails.
  if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  if (path.empty()) return names;
  size_t start = 0;
  while (true) {
    size_t end = path.find(u'\\', start);
    // With no separator left, the rest of the path is the last name.
    std::u16string_view name = path.substr(start, end == std::u16string_view::npos ? end : end - start);
    // "\Printers" starts with an empty name, and two separators in a row hold one between them.
    if (name.empty()) return Error{ERROR_BAD_PATHNAME};
    // Checked before adding, so the 513th name fails.
    if (names.size() >= kMaxKeyDepth) return Error{ERROR_INVALID_PARAMETER};
    CE_TRY_STATUS(ValidateName(name, NameKind::Key));
    names.emplace_back(name);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return names;
}

Result<KeyPath> ParseKeyPath(std::u16string_view text, RootSpelling spelling) {
  size_t separator = text.find(u'\\');
  // With no '\' the whole text is the root name and rest stays empty.
  std::u16string_view root_name = text.substr(0, separator);
  std::u16string_view rest =
      separator == std::u16string_view::npos ? std::u16string_view() : text.substr(separator + 1);
  for (const RootEntry& entry : kRoots) {
    bool matches = SameIgnoringAsciiCase(root_name, entry.name) ||
                   (spelling == RootSpelling::FullOrShort &&
                    SameIgnoringAsciiCase(root_name, entry.short_name));
    if (!matches) continue;
    // "HKEY_LOCAL_MACHINE" alone names the root, but "HKEY_LOCAL_MACHINE\" with nothing after it
    // is refused.
    if (separator != std::u16string_view::npos && rest.empty()) return Error{ERROR_BAD_PATHNAME};
    std::vector<std::u16string> names = CE_TRY(SplitKeyPath(rest));
    return KeyPath{entry.root, std::move(names)};
  }
  return Error{ERROR_BAD_PATHNAME};
}

std::u16string KeyPathText(const KeyPath& path) {
  // The full root spelling is always written, so a path parsed from "HKU\..." reads back as
  // "HKEY_USERS\...".
  std::u16string text(RootName(path.root));
  for (const std::u16string& name : path.names) {
    text += u'\\';
    text += name;
  }
  return text;
}

}  // namespace ce::registry
