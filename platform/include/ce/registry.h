// The handheld's registry: a tree of keys under four predefined roots, each key holding named,
// typed values. Every process of the device shares it. Results are error codes (LONG), never
// the last error. Keys and value names compare without regard to case and keep the case they
// were made with; the empty name (or NULL) is a key's default value.
#pragma once

#include "ce/types.h"
#include "ce/errors.h"

typedef DWORD REGSAM;
typedef REGSAM* PREGSAM;

// The predefined roots. Sign-extended on 64-bit, as the handheld's 32-bit values are.
#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)(LONG_PTR)(LONG)0x80000000)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)(LONG_PTR)(LONG)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)(LONG_PTR)(LONG)0x80000002)
#define HKEY_USERS ((HKEY)(ULONG_PTR)(LONG_PTR)(LONG)0x80000003)

// Value types.
#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_LITTLE_ENDIAN 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_RESOURCE_LIST 8
#define REG_QWORD 11

// RegCreateKeyExW's disposition.
#define REG_CREATED_NEW_KEY 1L
#define REG_OPENED_EXISTING_KEY 2L

// Options of RegCreateKeyExW. Every key is kept; the option is accepted and ignored.
#define REG_OPTION_RESERVED 0L
#define REG_OPTION_NON_VOLATILE 0L
#define REG_OPTION_VOLATILE 1L

// Access rights. The handheld does not enforce them; they are accepted and ignored.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_EXECUTE 0x20019
#define KEY_ALL_ACCESS 0xF003F

// Limits: names in characters without the terminating zero, data in bytes.
#define CE_REG_MAX_NAME_CHARS 255
#define CE_REG_MAX_VALUE_BYTES (1024 * 1024)

extern "C" {

// Opens lpSubKey (a path with '\' between key names; NULL or "" opens hKey again).
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                   PHKEY phkResult);

// Opens lpSubKey, making it and any missing key on the way. lpdwDisposition (optional) says
// whether the last key was made or already there. lpClass and lpSecurityAttributes are ignored.
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                     DWORD dwOptions, REGSAM samDesired,
                     LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                     LPDWORD lpdwDisposition);

// Reads a value. lpData NULL: only *lpcbData (the size in bytes) and *lpType are given. A
// buffer too small gives ERROR_MORE_DATA with *lpcbData set to the size needed.
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                      LPBYTE lpData, LPDWORD lpcbData);

// Writes a value. Strings are stored as given: cbData counts their terminating zero(s).
// A REG_DWORD value takes exactly 4 bytes.
LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                    const BYTE* lpData, DWORD cbData);

// The dwIndex-th subkey, in the order the subkeys were made. *lpcName is the buffer's size in
// characters on entry, the name's length without its zero on success, and the size needed
// (with the zero) with ERROR_MORE_DATA. ERROR_NO_MORE_ITEMS after the last.
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName,
                   LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcClass,
                   PFILETIME lpftLastWriteTime);

// The dwIndex-th value, in the order the values were made; names counted as RegEnumKeyExW
// counts them, data as RegQueryValueExW does.
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcValueName,
                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// Counts and largest sizes of a key's subkeys and values (names in characters without the
// zero, data in bytes). Keys have no class; the class is always empty.
LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcClass, LPDWORD lpReserved,
                      LPDWORD lpcSubKeys, LPDWORD lpcMaxSubKeyLen, LPDWORD lpcMaxClassLen,
                      LPDWORD lpcValues, LPDWORD lpcMaxValueNameLen, LPDWORD lpcMaxValueLen,
                      LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime);

// Deletes lpSubKey with all its subkeys and values. Handles still open on a deleted key
// then give ERROR_KEY_DELETED.
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
LONG RegCloseKey(HKEY hKey);
// Every change is already stored when its call returns; this also folds the database's log
// into the database file.
LONG RegFlushKey(HKEY hKey);

}  // extern "C"

#define RegOpenKeyEx RegOpenKeyExW
#define RegCreateKeyEx RegCreateKeyExW
#define RegQueryValueEx RegQueryValueExW
#define RegSetValueEx RegSetValueExW
#define RegEnumKeyEx RegEnumKeyExW
#define RegEnumValue RegEnumValueW
#define RegQueryInfoKey RegQueryInfoKeyW
#define RegDeleteKey RegDeleteKeyW
#define RegDeleteValue RegDeleteValueW
