/*
 * Exercises the registry API on a test device: opening and creating keys, storing and querying
 * values, case-insensitive names, enumeration order and buffer sizing, deletion while handles are
 * open, and the two-step printer-setting read. Keys are held through ScopedKey, which closes them
 * at scope end, and values go through the SetDword, SetString, SetBytes and GetValue helpers from
 * the test-support header. Several tests put a table of calls through one loop and stream each
 * case's description into the failure message, so a failure names its case. Tests that expect a
 * fresh creation, such as REG_CREATED_NEW_KEY on the first create, rely on the DeviceTest setup
 * giving them a tree without those keys.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ce/registry.h"
#include "kernel/handle_table.h"
#include "registry/tests/registry_test_support.h"
#include "testing/test_device.h"

namespace ce::registry {
namespace {

using namespace ce::registry::testing;
using namespace std::literals;
using ::ce::testing::DeviceTest;

// Adds nothing to DeviceTest. It only gives the tests their suite name and the shared device
// setup.
class RegistryApi : public DeviceTest {};

// Builds a name of exactly count characters. The tests use it at the name-length boundary: 255
// characters is accepted and 256 is refused.
std::u16string Repeated(char16_t c, size_t count) { return std::u16string(count, c); }

// ---- opening and creating ------------------------------------------------------------------

TEST_F(RegistryApi, CreateMakesIntermediateKeysAndReportsDisposition) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // A single call creates all four levels below HKEY_CURRENT_USER. The disposition describes the
  // deepest key only.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel\\Main", 0, nullptr, 0,
                            0, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  // The same path a second time opens the key the first call made, so the disposition changes to
  // REG_OPENED_EXISTING_KEY.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel\\Main", 0, nullptr, 0,
                            0, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

  ScopedKey middle;
  // Opening the middle level proves that the first create also made the intermediate keys, not
  // just the last one.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Merilon", 0, KEY_READ, middle.out()),
            ERROR_SUCCESS);
  // A trailing separator names the same key.
  ScopedKey trailing;
  // The path is resolved relative to the middle handle, not to the root.
  EXPECT_EQ(RegOpenKeyExW(middle, u"Vostrel\\", 0, 0, trailing.out()), ERROR_SUCCESS);
}

TEST_F(RegistryApi, OpeningWithoutSubkeyGivesANewHandleToTheSameKey) {
  ScopedKey key(HKEY_LOCAL_MACHINE, u"Printers");
  // Both a null pointer and an empty string are tried as the subkey, and each must reopen the key
  // itself.
  for (const WCHAR* empty : {static_cast<const WCHAR*>(nullptr), u""}) {
    HKEY again = nullptr;
    ASSERT_EQ(RegOpenKeyExW(key, empty, 0, 0, &again), ERROR_SUCCESS);
    EXPECT_NE(again, key.get());
    EXPECT_EQ(SetDword(again, u"Through", 1), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
  }
  // Read through the original handle after every extra handle was closed, so closing one handle
  // leaves the key and its other handles intact.
  EXPECT_EQ(GetValue(key, u"Through").data, DwordBytes(1));
}

TEST_F(RegistryApi, FailuresOfOpenCreateAndDelete) {
  ScopedKey printers(HKEY_LOCAL_MACHINE, u"Printers");
  // Starts as a non-null marker, so the test can see whether a failing call clears the output.
  HKEY out = reinterpret_cast<HKEY>(0x1234);
  const std::u16string longest = Repeated(u'k', 255), too_long = Repeated(u'k', 256);
  struct Case {
    const char* what;
    std::function<LONG()> call;
    LONG expected;
  };
  // Each lambda captures by reference. Every call therefore sees the current printers handle, the
  // name strings and out.
  const Case cases[] = {
      {"open a missing key", [&] { return RegOpenKeyExW(printers, u"ORB-60", 0, 0, &out); }, ERROR_FILE_NOT_FOUND},
      {"open below a missing key", [&] { return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"No\\Such", 0, 0, &out); }, ERROR_FILE_NOT_FOUND},
      {"open without a result pointer", [&] { return RegOpenKeyExW(printers, u"", 0, 0, nullptr); }, ERROR_INVALID_PARAMETER},
      {"open a path with a leading separator", [&] { return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"\\Printers", 0, 0, &out); }, ERROR_BAD_PATHNAME},
      {"open a path with an empty name", [&] { return RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\\\Ports", 0, 0, &out); }, ERROR_BAD_PATHNAME},
      {"create without a subkey", [&] { return RegCreateKeyExW(printers, nullptr, 0, nullptr, 0, 0, nullptr, &out, nullptr); }, ERROR_INVALID_PARAMETER},
      {"create without a result pointer", [&] { return RegCreateKeyExW(printers, u"X", 0, nullptr, 0, 0, nullptr, nullptr, nullptr); }, ERROR_INVALID_PARAMETER},
      {"create a name of 256 characters", [&] { return RegCreateKeyExW(printers, too_long.c_str(), 0, nullptr, 0, 0, nullptr, &out, nullptr); }, ERROR_INVALID_PARAMETER},
      {"create a name with a control character", [&] { return RegCreateKeyExW(printers, u"a\nb", 0, nullptr, 0, 0, nullptr, &out, nullptr); }, ERROR_INVALID_PARAMETER},
      {"create a name with an unpaired surrogate", [&] { return RegCreateKeyExW(printers, u"a\xD800" u"b", 0, nullptr, 0, 0, nullptr, &out, nullptr); }, ERROR_INVALID_PARAMETER},
      {"delete without a subkey", [&] { return RegDeleteKeyW(printers, nullptr); }, ERROR_INVALID_PARAMETER},
      {"delete an empty subkey", [&] { return RegDeleteKeyW(printers, u""); }, ERROR_INVALID_PARAMETER},
      {"delete a missing key", [&] { return RegDeleteKeyW(printers, u"ORB-60"); }, ERROR_FILE_NOT_FOUND},
      {"close a null handle", [&] { return RegCloseKey(nullptr); }, ERROR_INVALID_HANDLE},
      {"use a made-up handle", [&] { return RegOpenKeyExW(reinterpret_cast<HKEY>(0x1230), u"", 0, 0, &out); }, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // Reset before each case, so a value written by one case cannot carry over into the next.
    out = reinterpret_cast<HKEY>(0x1234);
    EXPECT_EQ(c.call(), c.expected) << c.what;
  }
  // A failed open leaves no handle behind.
  EXPECT_EQ(RegOpenKeyExW(printers, u"ORB-60", 0, 0, &out), ERROR_FILE_NOT_FOUND);
  // A failed open writes nullptr into the output rather than leaving the marker in place.
  EXPECT_EQ(out, nullptr);
  // The longest name is fine.
  ScopedKey longest_key(printers, longest.c_str());
  // Pairs with the 256-character case above: 255 characters is still a valid key name.
  EXPECT_NE(longest_key.get(), nullptr);
}

TEST_F(RegistryApi, StaleAndForeignHandlesAreRefused) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Printers", 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // After the first close, the same handle value is no longer registered, so a second close is
  // refused.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SetDword(key, u"X", 1), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetValue(key, u"X").result, ERROR_INVALID_HANDLE);

  // A kernel object with no behaviour, so the handle table holds an entry that is not a registry
  // key.
  struct Foreign : KernelObject {};
  // The entry is registered under HandleKind::Event. Registry calls must refuse it because its
  // kind does not match.
  uintptr_t event = HandleTable::Instance().Insert(HandleKind::Event, std::make_shared<Foreign>());
  HKEY wrong = reinterpret_cast<HKEY>(event);
  EXPECT_EQ(SetDword(wrong, u"X", 1), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(wrong), ERROR_INVALID_HANDLE);
  // Remove still finds the entry under its own kind, which shows the refused registry calls left
  // it in the table.
  EXPECT_TRUE(HandleTable::Instance().Remove(event, HandleKind::Event));
}

TEST_F(RegistryApi, PredefinedRootsNeedNoClosing) {
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
    EXPECT_EQ(SetDword(root, u"Probe", 7), ERROR_SUCCESS);
    // Closing a predefined root succeeds without invalidating it: the next line still reads
    // through the same value.
    EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS);
    EXPECT_EQ(GetValue(root, u"Probe").data, DwordBytes(7));
    EXPECT_EQ(RegFlushKey(root), ERROR_SUCCESS);
  }
  // Each root is a tree of its own.
  ScopedKey user(HKEY_CURRENT_USER, u"OnlyHere");
  HKEY out = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"OnlyHere", 0, 0, &out), ERROR_FILE_NOT_FOUND);
  // ".." is not a step to the parent. It is looked up as an ordinary child name, so a path cannot
  // reach another root.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"..\\HKEY_CURRENT_USER"), ERROR_FILE_NOT_FOUND);
}

// ---- values --------------------------------------------------------------------------------

TEST_F(RegistryApi, EveryTypeComesBackByteForByte) {
  ScopedKey key(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel\\Picture");
  struct Case {
    const WCHAR* name;
    DWORD type;
    std::vector<BYTE> data;
  };
  // Covers each standard type plus an unknown type number, which is stored and returned as given.
  // Empty data and an empty value name are included.
  const Case cases[] = {
      {u"Text", REG_SZ, TextBytes(u"ORB-60")},
      {u"Path", REG_EXPAND_SZ, TextBytes(u"%windir%\\ctlpnl.exe")},
      {u"Bind", REG_MULTI_SZ, TextBytes(u"Irsir1\0Second"sv, 2)},
      {u"HAlign", REG_DWORD, DwordBytes(0x12345678)},
      {u"Block", REG_BINARY, {0x00, 0xFF, 0x10, 0x00}},
      {u"Nothing", REG_NONE, {}},
      {u"Big endian", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 9}},
      {u"Unheard of type", 0x4000, {1, 2, 3}},
      {u"", REG_SZ, TextBytes(u"the default value")},
  };
  // All values are written before any is read, so a write that disturbed an earlier value would
  // show in the checks below.
  for (const Case& c : cases) ASSERT_EQ(SetBytes(key, c.name, c.type, c.data), ERROR_SUCCESS) << c.type;
  for (const Case& c : cases) {
    StoredValue value = GetValue(key, c.name);
    EXPECT_EQ(value.result, ERROR_SUCCESS);
    EXPECT_EQ(value.type, c.type);
    EXPECT_EQ(value.data, c.data) << c.type;
  }
  // NULL and "" both name the default value.
  EXPECT_EQ(GetValue(key, nullptr).data, TextBytes(u"the default value"));
  // A value of 1 MB is taken; a larger one is refused.
  std::vector<BYTE> largest(CE_REG_MAX_VALUE_BYTES, 0xAB);
  EXPECT_EQ(SetBytes(key, u"Largest", REG_BINARY, largest), ERROR_SUCCESS);
  EXPECT_EQ(GetValue(key, u"Largest").data, largest);
  // One byte past CE_REG_MAX_VALUE_BYTES, written under the same name. It is refused, and the
  // check on the previous line has already read the accepted size back.
  largest.push_back(0);
  EXPECT_EQ(SetBytes(key, u"Largest", REG_BINARY, largest), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryApi, MultiStringKeepsItsLayout) {
  ScopedKey linkage(HKEY_LOCAL_MACHINE, u"Comm\\IrDA\\Linkage");
  // Strings one after another, each with its zero, and one more zero to end the list.
  const std::vector<BYTE> bind = {'I', 0, 'r', 0, 's', 0, 'i', 0, 'r', 0, '1', 0, 0, 0,
                                  'B', 0, 0,   0, 0,   0};
  ASSERT_EQ(SetBytes(linkage, u"Bind", REG_MULTI_SZ, bind), ERROR_SUCCESS);

  // As the installer reads it: a 128-byte buffer, the first string names the driver.
  WCHAR buffer[64] = {};
  // The buffer offers 128 bytes, and the query must shrink size to the 20 bytes actually stored.
  DWORD type = 0, size = sizeof buffer;
  ASSERT_EQ(RegQueryValueExW(linkage, u"Bind", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
  EXPECT_EQ(size, bind.size());
  EXPECT_EQ(std::u16string(buffer), u"Irsir1");
  // Skips the 7 characters of "Irsir1" and its zero to reach the second string.
  EXPECT_EQ(std::u16string(buffer + 7), u"B");
  // Index 7 holds 'B', index 8 holds its zero, and index 9 holds the zero that ends the list.
  EXPECT_EQ(buffer[9], 0);
}

TEST_F(RegistryApi, QuerySizesAndBufferTooSmall) {
  ScopedKey key(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer");
  ASSERT_EQ(SetString(key, nullptr, u"ORB-60"), ERROR_SUCCESS);  // 14 bytes with the zero
  ASSERT_EQ(SetBytes(key, u"Empty", REG_BINARY, {}), ERROR_SUCCESS);

  struct Case {
    const char* what;
    bool with_buffer;
    DWORD offered;
    LONG expected;
    DWORD size_after;
  };
  // Without a buffer the query succeeds and reports the 14 bytes whatever size was offered. A
  // buffer below 14 bytes gets ERROR_MORE_DATA, also with 14.
  const Case cases[] = {
      {"no buffer gives the size", false, 0, ERROR_SUCCESS, 14},
      {"no buffer, whatever is offered", false, 3, ERROR_SUCCESS, 14},
      {"buffer one byte short", true, 13, ERROR_MORE_DATA, 14},
      {"empty buffer", true, 0, ERROR_MORE_DATA, 14},
      {"exact buffer", true, 14, ERROR_SUCCESS, 14},
      {"larger buffer", true, 256, ERROR_SUCCESS, 14},
  };
  for (const Case& c : cases) {
    BYTE buffer[256];
    // Filled with 0xCC so that any byte written beyond the value's 14 bytes can be detected.
    std::fill(std::begin(buffer), std::end(buffer), 0xCC);
    DWORD type = 0, size = c.offered;
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, c.with_buffer ? buffer : nullptr, &size),
              c.expected)
        << c.what;
    EXPECT_EQ(size, c.size_after) << c.what;
    // The type is reported even when the data did not fit.
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << c.what;
    if (c.expected == ERROR_SUCCESS && c.with_buffer) {
      EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(buffer)), u"ORB-60");
      EXPECT_EQ(buffer[14], 0xCC) << "wrote past the value";
    }
  }
  // Starts at a non-zero size, so the zero reported for the empty value is visibly written by the
  // call.
  DWORD size = 99;
  EXPECT_EQ(RegQueryValueExW(key, u"Empty", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  // Only the existence asked.
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
}

TEST_F(RegistryApi, FailuresOfValueCalls) {
  ScopedKey key(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60");
  ASSERT_EQ(SetDword(key, u"Auto Feed", 34), ERROR_SUCCESS);
  const std::u16string too_long = Repeated(u'v', 256), longest = Repeated(u'v', 255);
  // reserved is passed by address; a non-null reserved pointer alone makes the query fail.
  DWORD reserved = 0, size = 4, number = 0;
  const BYTE four[4] = {};
  struct Case {
    const char* what;
    std::function<LONG()> call;
    LONG expected;
  };
  // The cases run in order and the last ones depend on the earlier ones. "set no bytes" creates
  // None, which "delete a value" removes and "delete it again" misses. Reordering them changes the
  // expected results.
  const Case cases[] = {
      {"query a missing value", [&] { return GetValue(key, u"Density Level").result; }, ERROR_FILE_NOT_FOUND},
      {"query a missing default value", [&] { return GetValue(key, nullptr).result; }, ERROR_FILE_NOT_FOUND},
      {"query with the reserved pointer", [&] { return RegQueryValueExW(key, u"Auto Feed", &reserved, nullptr, nullptr, &size); }, ERROR_INVALID_PARAMETER},
      {"query data without its size", [&] { return RegQueryValueExW(key, u"Auto Feed", nullptr, nullptr, reinterpret_cast<BYTE*>(&number), nullptr); }, ERROR_INVALID_PARAMETER},
      {"query a name of 256 characters", [&] { return GetValue(key, too_long.c_str()).result; }, ERROR_INVALID_PARAMETER},
      {"set a dword of two bytes", [&] { return RegSetValueExW(key, u"Auto Feed", 0, REG_DWORD, four, 2); }, ERROR_INVALID_PARAMETER},
      {"set bytes from nowhere", [&] { return RegSetValueExW(key, u"X", 0, REG_BINARY, nullptr, 4); }, ERROR_INVALID_PARAMETER},
      {"set more than 1 MB", [&] { return RegSetValueExW(key, u"X", 0, REG_BINARY, four, CE_REG_MAX_VALUE_BYTES + 1); }, ERROR_INVALID_PARAMETER},
      {"set a name of 256 characters", [&] { return SetDword(key, too_long.c_str(), 1); }, ERROR_INVALID_PARAMETER},
      {"set a name with a control character", [&] { return SetDword(key, u"a\tb", 1); }, ERROR_INVALID_PARAMETER},
      {"set a name of 255 characters", [&] { return SetDword(key, longest.c_str(), 1); }, ERROR_SUCCESS},
      {"set no bytes", [&] { return RegSetValueExW(key, u"None", 0, REG_NONE, nullptr, 0); }, ERROR_SUCCESS},
      {"delete a missing value", [&] { return RegDeleteValueW(key, u"Brightness"); }, ERROR_FILE_NOT_FOUND},
      {"delete a value", [&] { return RegDeleteValueW(key, u"None"); }, ERROR_SUCCESS},
      {"delete it again", [&] { return RegDeleteValueW(key, u"None"); }, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
  // Nothing of the refused calls was stored.
  EXPECT_EQ(GetValue(key, u"Auto Feed").data, DwordBytes(34));
  // The refused writes to X, one with null data and one oversized, created no value.
  EXPECT_EQ(GetValue(key, u"X").result, ERROR_FILE_NOT_FOUND);
}

// ---- case ----------------------------------------------------------------------------------

TEST_F(RegistryApi, NamesIgnoreCaseButKeepTheirFirstSpelling) {
  ScopedKey made(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel\\Text Format");
  ASSERT_EQ(SetDword(made, u"Code Page", 1252), ERROR_SUCCESS);

  ScopedKey other_case;
  // Every path component is spelled in a different case, and the open still finds the key.
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\merilon\\VOSTREL\\text format", 0, 0,
                          other_case.out()),
            ERROR_SUCCESS);
  EXPECT_EQ(GetValue(other_case, u"CODE PAGE").data, DwordBytes(1252));
  // The lower-case name replaces the existing value rather than adding a second one, as the read
  // under the original spelling on the next line shows.
  ASSERT_EQ(SetDword(other_case, u"code page", 437), ERROR_SUCCESS);
  EXPECT_EQ(GetValue(made, u"Code Page").data, DwordBytes(437));

  DWORD disposition = 0;
  HKEY again = nullptr;
  // A create whose path differs only in case opens the existing key instead of making a sibling.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"software\\MERILON", 0, nullptr, 0, 0, nullptr,
                            &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  // The close result is not checked here.
  RegCloseKey(again);

  // Enumeration shows the names as first written.
  ScopedKey software;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, 0, software.out()), ERROR_SUCCESS);
  WCHAR name[64];
  DWORD chars = 64;
  // Index 0 under Software reports "Merilon" as first created, not the spelling used by the later
  // create.
  ASSERT_EQ(RegEnumKeyExW(software, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Merilon");
  chars = 64;
  DWORD type = 0;
  // The value was rewritten as "code page" but keeps the name it was first written with.
  ASSERT_EQ(RegEnumValueW(made, 0, name, &chars, nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Code Page");

  // Beyond ASCII too.
  ScopedKey accented(HKEY_CURRENT_USER, u"\u00C4pfel \u0428");
  ScopedKey lower;
  // Case folding applies beyond ASCII: the upper-case letters in the created name match lower-case
  // ones here, and the reverse.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"\u00E4PFEL \u0448", 0, 0, lower.out()), ERROR_SUCCESS);
}

// ---- enumeration ---------------------------------------------------------------------------

TEST_F(RegistryApi, SubkeysEnumerateInTheOrderMadeThenEnd) {
  ScopedKey printers(HKEY_LOCAL_MACHINE, u"Printers");
  const std::u16string names[] = {u"Ports", u"ORB-60", u"Settings", u"Another printer"};
  // Each ScopedKey is closed at the end of its loop body; the keys themselves remain.
  for (const std::u16string& name : names) ScopedKey made(printers, name.c_str());

  // Indices follow the order in which the keys were created, not alphabetical order.
  for (DWORD i = 0; i < 4; ++i) {
    WCHAR name[129];
    DWORD chars = 129;
    FILETIME written{};
    ASSERT_EQ(RegEnumKeyExW(printers, i, name, &chars, nullptr, nullptr, nullptr, &written), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), names[i]);
    // chars comes back as the name length without the terminating zero.
    EXPECT_EQ(chars, names[i].size());
    // A last-write time is filled in, seen through its non-zero high part.
    EXPECT_NE(written.dwHighDateTime, 0u);
  }
  WCHAR name[129];
  DWORD chars = 129;
  // Index 4 equals the subkey count, which ends the enumeration.
  EXPECT_EQ(RegEnumKeyExW(printers, 4, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  // Too small: the size to offer, the zero counted; an exact fit needs room for the zero.
  chars = 15;  // "Another printer" is 15 characters
  // 15 characters leaves no room for the zero, so the call reports 16, the size to offer.
  EXPECT_EQ(RegEnumKeyExW(printers, 3, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(chars, 16u);
  chars = 16;
  EXPECT_EQ(RegEnumKeyExW(printers, 3, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // On success chars is the name's length, 15, without the zero.
  EXPECT_EQ(chars, 15u);
  // Both the name buffer and its size pointer are required.
  EXPECT_EQ(RegEnumKeyExW(printers, 0, nullptr, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegEnumKeyExW(printers, 0, name, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryApi, ValuesEnumerateInTheOrderMadeWithTheirData) {
  ScopedKey ports(HKEY_LOCAL_MACHINE, u"Printers\\Ports");
  ASSERT_EQ(SetString(ports, u"Port1", u"VIRTUAL:"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(ports, u"Port2", u"COM1: 9600"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(ports, u"Count", 2), ERROR_SUCCESS);
  ASSERT_EQ(SetString(ports, u"Port3", u""), ERROR_SUCCESS);
  // Rewriting a value keeps its place.
  ASSERT_EQ(SetString(ports, u"Port1", u"VIRTUAL:"), ERROR_SUCCESS);

  // As the applet lists them: names up to 260 characters, data up to 256 bytes, strings only.
  std::vector<std::u16string> listed, names;
  for (DWORD index = 0;; ++index) {
    WCHAR name[261];
    BYTE data[256];
    DWORD chars = 261, size = sizeof data, type = 0;
    LONG result = RegEnumValueW(ports, index, name, &chars, nullptr, &type, data, &size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    EXPECT_EQ(chars, std::u16string(name).size());
    names.push_back(name);
    // The size > 2 test drops Port3, whose data is only its 2-byte zero. The type test drops
    // Count.
    if (type == REG_SZ && size > 2) listed.push_back(reinterpret_cast<const char16_t*>(data));
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Port1", u"Port2", u"Count", u"Port3"}));
  EXPECT_EQ(listed, (std::vector<std::u16string>{u"VIRTUAL:", u"COM1: 9600"}));

  // Data too small: ERROR_MORE_DATA with the size needed; no data buffer: the size.
  WCHAR name[16];
  BYTE data[4];
  DWORD chars = 16, size = sizeof data, type = 0;
  EXPECT_EQ(RegEnumValueW(ports, 1, name, &chars, nullptr, &type, data, &size), ERROR_MORE_DATA);
  // "COM1: 9600" is 10 characters plus a zero, which makes 11 WCHARs or 22 bytes.
  EXPECT_EQ(size, 22u);
  chars = 16;
  size = 0;
  // Without a data buffer the call succeeds and reports the data size and type.
  EXPECT_EQ(RegEnumValueW(ports, 1, name, &chars, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 22u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Name too small.
  chars = 5;
  // "Port2" is 5 characters, so a count of 5 leaves no room for the zero and the call asks for 6.
  EXPECT_EQ(RegEnumValueW(ports, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(chars, 6u);
  chars = 16;
  EXPECT_EQ(RegEnumValueW(ports, 4, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryApi, QueryInfoKeyCountsAndMeasures) {
  ScopedKey key(HKEY_LOCAL_MACHINE, u"Printers");
  ScopedKey a(key, u"ORB-60");
  ScopedKey b(key, u"A longer printer");
  ASSERT_EQ(SetString(key, u"DefaultPrinter", u"ORB-60"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"N", 1), ERROR_SUCCESS);
  DWORD subkeys = 0, max_subkey = 0, values = 0, max_name = 0, max_data = 0, class_chars = 5;
  // Filled in advance so the test can see that the call writes an empty class name.
  WCHAR class_name[5] = u"xxxx";
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKeyW(key, class_name, &class_chars, nullptr, &subkeys, &max_subkey, nullptr,
                             &values, &max_name, &max_data, nullptr, &written),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 2u);
  // "A longer printer" has 16 characters; the maximum subkey name length is counted without the
  // zero.
  EXPECT_EQ(max_subkey, 16u);
  EXPECT_EQ(values, 2u);
  // "DefaultPrinter" has 14 characters.
  EXPECT_EQ(max_name, 14u);
  // "ORB-60" plus its zero is 7 WCHARs, or 14 bytes, which exceeds the 4-byte DWORD.
  EXPECT_EQ(max_data, 14u);
  // The key has no class, so the length is 0 and the buffer holds an empty string.
  EXPECT_EQ(class_chars, 0u);
  EXPECT_EQ(class_name[0], 0);
  EXPECT_NE(written.dwHighDateTime, 0u);
}

// ---- deleting ------------------------------------------------------------------------------

TEST_F(RegistryApi, DeleteKeyTakesEverythingBelowAndOpenHandlesSeeItDeleted) {
  ScopedKey vostrel(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel");
  ScopedKey main(vostrel, u"Main");
  ScopedKey deep(main, u"Deeper\\Still");
  ASSERT_EQ(SetDword(main, u"Minimize", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetString(deep, u"Name", u"x"), ERROR_SUCCESS);

  // Deleting from the root removes Vostrel together with everything below it, even while handles
  // to those keys are open.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel"), ERROR_SUCCESS);

  HKEY out = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel", 0, 0, &out), ERROR_FILE_NOT_FOUND);
  // Only the named key and its descendants go; the parent remains.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Merilon", 0, 0, &out), ERROR_SUCCESS);
  RegCloseKey(out);

  // Every operation on a handle of a deleted key, at any depth, says so.
  for (HKEY gone : {vostrel.get(), main.get(), deep.get()}) {
    WCHAR name[32];
    DWORD chars = 32, size = 4, number = 0, disposition = 0;
    FILETIME written{};
    EXPECT_EQ(GetValue(gone, u"Minimize").result, ERROR_KEY_DELETED);
    EXPECT_EQ(SetDword(gone, u"Minimize", 1), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteValueW(gone, u"Minimize"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKeyExW(gone, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumValueW(gone, 0, name, &chars, nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryInfoKeyW(gone, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, &written),
              ERROR_KEY_DELETED);
    // Even reopening the deleted key itself through an empty subkey is refused.
    EXPECT_EQ(RegOpenKeyExW(gone, u"", 0, 0, &out), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyExW(gone, u"New", 0, nullptr, 0, 0, nullptr, &out, &disposition), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteKeyW(gone, u"Deeper"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegFlushKey(gone), ERROR_KEY_DELETED);
  }

  // A key made again at the same place is a new key: the old handles stay deleted.
  ScopedKey remade(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel\\Main");
  EXPECT_EQ(SetDword(remade, u"Minimize", 2), ERROR_SUCCESS);
  // The old handle stays tied to the deleted key and does not attach to the new key at the same
  // path.
  EXPECT_EQ(GetValue(main, u"Minimize").result, ERROR_KEY_DELETED);
  EXPECT_EQ(GetValue(remade, u"Minimize").data, DwordBytes(2));
}

TEST_F(RegistryApi, RootsCannotBeDeletedThroughTheirOwnHandles) {
  ScopedKey key(HKEY_LOCAL_MACHINE, u"Printers");
  // An empty subkey would name the root itself, and that is refused.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_INVALID_PARAMETER);
  ScopedKey root;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, 0, root.out()), ERROR_SUCCESS);
  // A lone separator through an opened root handle is refused as well.
  EXPECT_EQ(RegDeleteKeyW(root, u"\\"), ERROR_INVALID_PARAMETER);
  // The tree under the root is untouched by the refused deletes.
  EXPECT_EQ(SetDword(key, u"Still", 1), ERROR_SUCCESS);
}

// ---- the uses the system makes ---------------------------------------------------------------

TEST_F(RegistryApi, PrinterSettingIsReadThroughTheControlPanelKey) {
  // As ReadPrinterSetting does: the printer's name from the control-panel key's default value,
  // then a 4-byte read of the setting under "Printers\" + that name.
  auto read_setting = [](const WCHAR* setting) -> DWORD {
    // The lambda returns 0 for every failure, so a missing key, a missing value and a stored 0 all
    // look the same.
    HKEY panel = nullptr, printer = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer", 0, 0, &panel) != ERROR_SUCCESS)
      return 0;
    WCHAR name[128] = {};
    // 256 is the byte size of name, which holds 128 WCHARs.
    DWORD type = 0, size = 256;
    LONG read = RegQueryValueExW(panel, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(name), &size);
    // Closed before the second open, so at most one handle is held at a time.
    RegCloseKey(panel);
    // An empty default value counts as a failure, just like a missing one or one of another type.
    if (read != ERROR_SUCCESS || type != REG_SZ || name[0] == 0) return 0;
    std::u16string path = u"Printers\\" + std::u16string(name);
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, 0, &printer) != ERROR_SUCCESS) return 0;
    DWORD value = 0;
    // Reset because the first query overwrote size with the length of the name.
    size = 4;
    read = RegQueryValueExW(printer, setting, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(printer);
    // The type check is why the string "1" stored under "JIS Default" reads as 0.
    return read == ERROR_SUCCESS && type == REG_DWORD ? value : 0;
  };
  // Runs before any key exists, so the first open fails.
  EXPECT_EQ(read_setting(u"Auto Feed"), 0u) << "without the control-panel key";

  ScopedKey panel(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer");
  ASSERT_EQ(SetString(panel, nullptr, u"ORB-60"), ERROR_SUCCESS);
  ScopedKey printer(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60");
  ASSERT_EQ(SetDword(printer, u"Auto Feed", 34), ERROR_SUCCESS);
  ASSERT_EQ(SetString(printer, u"JIS Default", u"1"), ERROR_SUCCESS);
  EXPECT_EQ(read_setting(u"Auto Feed"), 34u);
  EXPECT_EQ(read_setting(u"JIS Default"), 0u) << "a value of the wrong type reads as 0";
}

TEST_F(RegistryApi, UninstallRemovesTheKeysWhileTheAppletHoldsItsKeyOpen) {
  ScopedKey panel(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer");
  ASSERT_EQ(SetString(panel, nullptr, u"ORB-60"), ERROR_SUCCESS);
  {
    // These handles close when the block ends, so the deletes below run while only the panel
    // handle is open.
    ScopedKey printer(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60");
    ASSERT_EQ(SetString(printer, u"Port", u"VIRTUAL:"), ERROR_SUCCESS);
    ScopedKey profile(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel\\Barcode");
    ASSERT_EQ(SetDword(profile, u"Type", 3), ERROR_SUCCESS);
  }
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel"), ERROR_SUCCESS);

  // The applet's open key fails cleanly and closes normally.
  EXPECT_EQ(SetString(panel, nullptr, u"ORB-60"), ERROR_KEY_DELETED);
  HKEY out = nullptr;
  // Deleting Printers\ORB-60 left its parent Printers in place.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers", 0, 0, &out), ERROR_SUCCESS);
  RegCloseKey(out);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, 0, &out), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryApi, ChangesReachEveryHandleAtOnce) {
  ScopedKey writer(HKEY_LOCAL_MACHINE, u"Printers");
  ScopedKey reader;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers", 0, 0, reader.out()), ERROR_SUCCESS);
  ASSERT_EQ(SetString(writer, u"DefaultPrinter", u"ORB-60"), ERROR_SUCCESS);
  // A second handle sees the write at once, before any flush.
  EXPECT_EQ(GetValue(reader, u"DefaultPrinter").data, TextBytes(u"ORB-60"));
  // The flush comes only after the read, so the read above did not depend on it.
  EXPECT_EQ(RegFlushKey(writer), ERROR_SUCCESS);
}

}  // namespace
}  // namespace ce::registry
