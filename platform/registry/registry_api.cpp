// The registry's Win32-style functions: each checks its arguments, runs one transaction on the
// store and turns the outcome into the handheld's error code, here and nowhere else.
#include <cstring>

#include "ce/registry.h"
#include "registry/registry_key.h"
#include "registry/registry_names.h"

namespace ce::registry {
namespace {

using Access = RegistryStore::Access;

// Longest key path a caller may pass in one call, in characters.
constexpr size_t kMaxPathChars = 32767;

// The LONG returned to callers is the numeric code the status carries; every exported function
// below passes its result through here.
LONG Code(const Status& status) { return static_cast<LONG>(status.code()); }

// A null name reads as an empty view, which names the key's default value; a name with no zero
// within CE_REG_MAX_NAME_CHARS characters fails with ERROR_INVALID_PARAMETER.
Result<std::u16string_view> ValueName(LPCWSTR name) {
  return BoundedString(reinterpret_cast<const char16_t*>(name), CE_REG_MAX_NAME_CHARS);
}

// A null or empty path gives no names, which every caller here treats as the key the handle itself
// names.
Result<std::vector<std::u16string>> SubkeyNames(LPCWSTR path) {
  std::u16string_view text =
      CE_TRY(BoundedString(reinterpret_cast<const char16_t*>(path), kMaxPathChars));
  return SplitKeyPath(text);
}

// Names go out counted in characters: on success without the zero, when the buffer is too
// small as the size the caller must offer (with the zero).
Status CopyName(std::u16string_view name, LPWSTR buffer, LPDWORD chars) {
  // Callers check that chars is not null, and buffer must hold *chars characters. Example: name
  // "Ports" with *chars = 5 leaves the buffer untouched and sets *chars to 6; with *chars = 6 it
  // copies five characters plus the zero and sets *chars to 5.
  if (*chars <= name.size()) {
    *chars = static_cast<DWORD>(name.size() + 1);
    return Error{ERROR_MORE_DATA};
  }
  std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
  buffer[name.size()] = 0;
  *chars = static_cast<DWORD>(name.size());
  return Ok();
}

// Data goes out counted in bytes; without a buffer only the size is given.
Status CopyData(const std::vector<uint8_t>& data, LPBYTE buffer, LPDWORD bytes) {
  // With no size pointer there is nowhere to report a size or bound a copy, so nothing is done.
  if (!bytes) return Ok();
  DWORD offered = *bytes;
  *bytes = static_cast<DWORD>(data.size());
  if (!buffer) return Ok();
  if (offered < data.size()) return Error{ERROR_MORE_DATA};
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  return Ok();
}

Status OpenKey(HKEY key, LPCWSTR sub_key, PHKEY result) {
  if (!result) return Error{ERROR_INVALID_PARAMETER};
  *result = nullptr;
  ResolvedKey base = CE_TRY(ResolveKey(key));
  std::vector<std::u16string> names = CE_TRY(SubkeyNames(sub_key));
  // An empty path opens a second handle on the same key; a missing name anywhere along the path
  // fails with ERROR_FILE_NOT_FOUND from the session.
  KeyId id = CE_TRY(base.store->Transact(
      Access::Read, [&](RegistrySession& session) { return session.OpenPath(base.id, names); }));
  *result = CE_TRY(NewKeyHandle(base.store, id));
  return Ok();
}

Status CreateKey(HKEY key, LPCWSTR sub_key, PHKEY result, LPDWORD disposition) {
  // Unlike OpenKey, a null sub_key is refused here.
  if (!result || !sub_key) return Error{ERROR_INVALID_PARAMETER};
  *result = nullptr;
  ResolvedKey base = CE_TRY(ResolveKey(key));
  std::vector<std::u16string> names = CE_TRY(SubkeyNames(sub_key));
  bool created = false;
  // Every missing name is created inside this one write transaction; created tells only whether
  // the returned key was inserted.
  KeyId id = CE_TRY(base.store->Transact(Access::Write, [&](RegistrySession& session) {
    return session.CreatePath(base.id, names, &created);
  }));
  *result = CE_TRY(NewKeyHandle(base.store, id));
  // Set only after a handle was made, so on any failure the caller's disposition keeps its old
  // value.
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return Ok();
}

Status QueryValue(HKEY key, LPCWSTR value_name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                  LPDWORD data_bytes) {
  // The reserved pointer must be null, and a data buffer needs a size to bound the copy.
  if (reserved || (data && !data_bytes)) return Error{ERROR_INVALID_PARAMETER};
  ResolvedKey resolved = CE_TRY(ResolveKey(key));
  std::u16string_view name = CE_TRY(ValueName(value_name));
  ValueRecord value = CE_TRY(resolved.store->Transact(
      Access::Read, [&](RegistrySession& session) { return session.Value(resolved.id, name); }));
  // The type is reported even when the data then does not fit.
  if (type) *type = value.type;
  return CopyData(value.data, data, data_bytes);
}

Status SetValue(HKEY key, LPCWSTR value_name, DWORD type, const BYTE* data, DWORD data_bytes) {
  // A null pointer with zero bytes is allowed and stores an empty value.
  if (!data && data_bytes != 0) return Error{ERROR_INVALID_PARAMETER};
  // The session checks the size again; refusing here stops before any transaction starts.
  if (data_bytes > CE_REG_MAX_VALUE_BYTES) return Error{ERROR_INVALID_PARAMETER};
  ResolvedKey resolved = CE_TRY(ResolveKey(key));
  std::u16string_view name = CE_TRY(ValueName(value_name));
  std::span<const uint8_t> bytes(data, data ? data_bytes : 0);
  return resolved.store->Transact(Access::Write, [&](RegistrySession& session) {
    return session.SetValue(resolved.id, name, type, bytes);
  });
}

Status EnumKey(HKEY key, DWORD index, LPWSTR name, LPDWORD name_chars, LPWSTR class_name,
               LPDWORD class_chars, PFILETIME written) {
  if (!name || !name_chars) return Error{ERROR_INVALID_PARAMETER};
  ResolvedKey resolved = CE_TRY(ResolveKey(key));
  // Index counts subkeys oldest first; past the last one the session reports ERROR_NO_MORE_ITEMS.
  SubkeyRecord subkey = CE_TRY(resolved.store->Transact(
      Access::Read, [&](RegistrySession& session) { return session.SubkeyAt(resolved.id, index); }));
  CE_TRY_STATUS(CopyName(subkey.name, name, name_chars));
  // Keys carry no class here, so an offered class buffer gets an empty string and its length is
  // reported as 0.
  if (class_name && class_chars && *class_chars > 0) class_name[0] = 0;
  if (class_chars) *class_chars = 0;
  if (written) *written = subkey.written;
  return Ok();
}

Status EnumValue(HKEY key, DWORD index, LPWSTR name, LPDWORD name_chars, LPDWORD reserved,
                 LPDWORD type, LPBYTE data, LPDWORD data_bytes) {
  if (!name || !name_chars || reserved || (data && !data_bytes))
    return Error{ERROR_INVALID_PARAMETER};
  ResolvedKey resolved = CE_TRY(ResolveKey(key));
  ValueRecord value = CE_TRY(resolved.store->Transact(
      Access::Read, [&](RegistrySession& session) { return session.ValueAt(resolved.id, index); }));
  // Both copies run even when the name does not fit, so the caller learns both sizes in one call;
  // a name error wins over a data error.
  Status named = CopyName(value.name, name, name_chars);
  if (type) *type = value.type;
  Status copied = CopyData(value.data, data, data_bytes);
  return named.ok() ? copied : named;
}

Status QueryInfoKey(HKEY key, LPWSTR class_name, LPDWORD class_chars, LPDWORD reserved,
                    LPDWORD subkeys, LPDWORD max_subkey_chars, LPDWORD max_class_chars,
                    LPDWORD values, LPDWORD max_value_name_chars, LPDWORD max_value_bytes,
                    LPDWORD security_bytes, PFILETIME written) {
  if (reserved || (class_name && !class_chars)) return Error{ERROR_INVALID_PARAMETER};
  ResolvedKey resolved = CE_TRY(ResolveKey(key));
  KeyInfo info = CE_TRY(resolved.store->Transact(
      Access::Read, [&](RegistrySession& session) { return session.Info(resolved.id); }));
  // Class and security descriptor are not kept, so their sizes are always reported as 0.
  if (class_name && *class_chars > 0) class_name[0] = 0;
  if (class_chars) *class_chars = 0;
  if (subkeys) *subkeys = info.subkeys;
  if (max_subkey_chars) *max_subkey_chars = info.max_subkey_name;
  if (max_class_chars) *max_class_chars = 0;
  if (values) *values = info.values;
  if (max_value_name_chars) *max_value_name_chars = info.max_value_name;
  if (max_value_bytes) *max_value_bytes = info.max_value_data;
  if (security_bytes) *security_bytes = 0;
  if (written) *written = info.written;
  return Ok();
}

Status DeleteKey(HKEY key, LPCWSTR sub_key) {
  if (!sub_key) return Error{ERROR_INVALID_PARAMETER};
  ResolvedKey base = CE_TRY(ResolveKey(key));
  std::vector<std::u16string> names = CE_TRY(SubkeyNames(sub_key));
  // Deleting the key a handle names needs a name: an empty path never deletes hKey itself.
  if (names.empty()) return Error{ERROR_INVALID_PARAMETER};
  // Opening and deleting share one write transaction, so no other writer can change the path
  // between the two; DeleteTree also removes every subkey and value below the key.
  return base.store->Transact(Access::Write, [&](RegistrySession& session) -> Status {
    KeyId doomed = CE_TRY(session.OpenPath(base.id, names));
    return session.DeleteTree(doomed);
  });
}

Status DeleteValue(HKEY key, LPCWSTR value_name) {
  // A null value name means the default value, as ValueName reads it.
  ResolvedKey resolved = CE_TRY(ResolveKey(key));
  std::u16string_view name = CE_TRY(ValueName(value_name));
  return resolved.store->Transact(Access::Write, [&](RegistrySession& session) {
    return session.DeleteValue(resolved.id, name);
  });
}

Status CloseKey(HKEY key) {
  // Predefined roots never enter the handle table, so closing one succeeds and changes nothing.
  if (RootOfHandle(key)) return Ok();
  // A handle of another kind, or one already closed, gives ERROR_INVALID_HANDLE.
  if (!HandleTable::Instance().Remove(key, HandleKind::RegistryKey))
    return Error{ERROR_INVALID_HANDLE};
  return Ok();
}

Status FlushKey(HKEY key) {
  ResolvedKey resolved = CE_TRY(ResolveKey(key));
  // The read confirms the key still exists, so a handle to a deleted key gets ERROR_KEY_DELETED
  // instead of a checkpoint.
  CE_TRY_STATUS(resolved.store->Transact(
      Access::Read, [&](RegistrySession& session) { return session.CheckKey(resolved.id); }));
  // Writes are already committed; the checkpoint copies the write-ahead log into the database file
  // itself.
  return resolved.store->Checkpoint();
}

}  // namespace
}  // namespace ce::registry

using namespace ce::registry;

extern "C" {

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   PHKEY phkResult) {
  // ulOptions and samDesired are not looked at; no access rights are recorded with the handle.
  return Code(OpenKey(hKey, lpSubKey, phkResult));
}

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                     DWORD dwOptions, REGSAM samDesired,
                     LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                     LPDWORD lpdwDisposition) {
  // Reserved, lpClass, dwOptions, samDesired and lpSecurityAttributes are ignored.
  return Code(CreateKey(hKey, lpSubKey, phkResult, lpdwDisposition));
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData) {
  // lpReserved is passed on so that a non-null value is refused.
  return Code(QueryValue(hKey, lpValueName, lpReserved, lpType, lpData, lpcbData));
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData) {
  // Reserved is not checked, unlike lpReserved in the query functions.
  return Code(SetValue(hKey, lpValueName, dwType, lpData, cbData));
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName,
                   LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcClass,
                   PFILETIME lpftLastWriteTime) {
  // lpReserved is not passed on and is ignored.
  return Code(EnumKey(hKey, dwIndex, lpName, lpcName, lpClass, lpcClass, lpftLastWriteTime));
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcValueName,
                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  return Code(EnumValue(hKey, dwIndex, lpValueName, lpcValueName, lpReserved, lpType, lpData,
                        lpcbData));
}

LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcClass, LPDWORD lpReserved,
                      LPDWORD lpcSubKeys, LPDWORD lpcMaxSubKeyLen, LPDWORD lpcMaxClassLen,
                      LPDWORD lpcValues, LPDWORD lpcMaxValueNameLen, LPDWORD lpcMaxValueLen,
                      LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
  return Code(QueryInfoKey(hKey, lpClass, lpcClass, lpReserved, lpcSubKeys, lpcMaxSubKeyLen,
                           lpcMaxClassLen, lpcValues, lpcMaxValueNameLen, lpcMaxValueLen,
                           lpcbSecurityDescriptor, lpftLastWriteTime));
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) { return Code(DeleteKey(hKey, lpSubKey)); }

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  return Code(DeleteValue(hKey, lpValueName));
}

LONG RegCloseKey(HKEY hKey) { return Code(CloseKey(hKey)); }

LONG RegFlushKey(HKEY hKey) { return Code(FlushKey(hKey)); }

}  // extern "C"
