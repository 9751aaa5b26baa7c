/*
 * Tests the text form of the registry: export and re-import of awkward names and data, the
 * spellings export writes, every form import accepts, and import refusals. Each refusal must
 * report its line and leave the registry unchanged. The fixture opens the current device's store
 * once, on first use, and passes it to ExportRegText and ImportRegText. Values are written and
 * read back through the Reg* API.
 */
#include "registry/reg_file.h"

#include <gtest/gtest.h>

#include <string>

#include "ce/registry.h"
#include "registry/registry_names.h"
#include "registry/tests/registry_test_support.h"
#include "testing/test_device.h"

namespace ce::registry {
namespace {

using namespace ce::registry::testing;
using namespace std::literals;

class RegFile : public DefaultsDeviceTest {
 protected:
  // Opened lazily on first use and then kept, so every export and import in one test works on the
  // same store.
  RegistryStore& Store() {
    if (!store_) store_ = std::move(RegistryStore::ForCurrentDevice()).value();
    return *store_;
  }
  // Without a key the whole registry is exported. A failed export is reported here and returns an
  // empty string, so comparisons made with the result still run.
  std::string Export(std::optional<KeyPath> key = std::nullopt) {
    Result<std::string> text = ExportRegText(Store(), key);
    EXPECT_TRUE(text.ok()) << "export failed: " << text.code();
    return text.ok() ? *text : std::string();
  }
  Status Import(std::string_view text, RegFileProblem* problem = nullptr) {
    RegFileProblem ignored;
    // When the caller does not want the problem, it is written to a local that is then dropped.
    return ImportRegText(Store(), text, problem ? problem : &ignored);
  }

 private:
  std::shared_ptr<RegistryStore> store_;
};

KeyPath OddKey() { return {RootKey::CurrentUser, {u"Software", u"Odd"}}; }

// A tree with the names and data that are hard to write as text.
void MakeOddTree() {
  ScopedKey odd(HKEY_CURRENT_USER, u"Software\\Odd");
  // A null name sets the key's default value, which export writes as @.
  ASSERT_EQ(SetString(odd, nullptr, u"default \"quoted\""), ERROR_SUCCESS);
  ASSERT_EQ(SetString(odd, u"back\\slash \"and\" quote", u"C:\\Windows\\"), ERROR_SUCCESS);
  // A value literally named "@" must stay distinct from the default value, so export has to quote
  // it.
  ASSERT_EQ(SetString(odd, u"@", u"not the default"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(odd, u"  spaced = name  ", u"  spaced data  "), ERROR_SUCCESS);
  ASSERT_EQ(SetString(odd, u"\u00FCnic\u00F6de \u65E5\u672C \U0001F5A8", u"\u0416\U0001F5A8"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(odd, u"Empty", u""), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(odd, u"Auto Feed", 10), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(odd, u"Bind", REG_MULTI_SZ, TextBytes(u"Irsir1\0Two"sv, 2)), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(odd, u"Expand", REG_EXPAND_SZ, TextBytes(u"%TEMP%\\x")), ERROR_SUCCESS);
  // With no terminating zero, the data is not a plain string, and export falls back to hex(1).
  ASSERT_EQ(SetBytes(odd, u"No zero", REG_SZ, TextBytes(u"abc", 0)), ERROR_SUCCESS);
  // Three bytes cannot be whole UTF-16 units, so this REG_SZ can only survive as hex.
  ASSERT_EQ(SetBytes(odd, u"Odd length", REG_SZ, {'a', 0, 'b'}), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(odd, u"Line break", REG_SZ, TextBytes(u"one\r\ntwo")), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(odd, u"Lone surrogate", REG_SZ, TextBytes(u"\xD800x")), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(odd, u"Nothing", REG_NONE, {}), ERROR_SUCCESS);
  // A type with no name of its own is exported as hex(1234), with the type number written in hex.
  ASSERT_EQ(SetBytes(odd, u"Own type", 0x1234, {9, 8, 7}), ERROR_SUCCESS);
  std::vector<BYTE> logo(300);
  // Byte i is i*7 truncated to eight bits: i=2 gives 0x0e, and i=37 gives 259, which wraps to
  // 0x03. At 300 bytes the value is long enough to force continuation lines.
  for (size_t i = 0; i < logo.size(); ++i) logo[i] = static_cast<BYTE>(i * 7);
  ASSERT_EQ(SetBytes(odd, u"Logo", REG_BINARY, logo), ERROR_SUCCESS);
  // Brackets and a leading dash inside a key name must not be taken for the end of the key line or
  // for a deletion.
  ScopedKey brackets(odd, u"[bra]ckets] and -dash");
  ASSERT_EQ(SetDword(brackets, u"x", 1), ERROR_SUCCESS);
  ScopedKey empty(odd, u"Empty key\\\u00C4rger \U0001F600");
  ScopedKey spaced(odd, u" lead and trail ");
}

TEST_F(RegFile, ExportThenImportGivesTheSameTree) {
  MakeOddTree();
  std::string first = Export(OddKey());
  // The whole Odd tree is deleted, so the import below has to rebuild every key and value from the
  // text alone.
  ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"Software\\Odd"), ERROR_SUCCESS);

  RegFileProblem problem;
  ASSERT_TRUE(Import(first, &problem).ok()) << "line " << problem.line << ": " << problem.message;
  // The round trip must reproduce the export exactly.
  EXPECT_EQ(Export(OddKey()), first);

  // And the values themselves, read through the API.
  ScopedKey odd;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Odd", 0, 0, odd.out()), ERROR_SUCCESS);
  EXPECT_EQ(GetValue(odd, u"back\\slash \"and\" quote").data, TextBytes(u"C:\\Windows\\"));
  EXPECT_EQ(GetValue(odd, nullptr).data, TextBytes(u"default \"quoted\""));
  EXPECT_EQ(GetValue(odd, u"@").data, TextBytes(u"not the default"));
  EXPECT_EQ(GetValue(odd, u"\u00FCnic\u00F6de \u65E5\u672C \U0001F5A8").data, TextBytes(u"\u0416\U0001F5A8"));
  EXPECT_EQ(GetValue(odd, u"Bind").data, TextBytes(u"Irsir1\0Two"sv, 2));
  EXPECT_EQ(GetValue(odd, u"No zero").data, TextBytes(u"abc", 0));
  EXPECT_EQ(GetValue(odd, u"Odd length").data, (std::vector<BYTE>{'a', 0, 'b'}));
  EXPECT_EQ(GetValue(odd, u"Own type").type, 0x1234u);
  ScopedKey deep;
  // The path is opened in a different letter case than it was made, so key lookup must ignore
  // case, including for non-ASCII letters.
  EXPECT_EQ(RegOpenKeyExW(odd, u"Empty key\\\u00E4RGER \U0001F600", 0, 0, deep.out()), ERROR_SUCCESS);
}

TEST_F(RegFile, ExportWritesTheCommonSpellings) {
  MakeOddTree();
  std::string text = Export(OddKey());
  // Each fragment must appear somewhere in the export. 10 is written as dword:0000000a, in eight
  // lower-case digits. Long hex breaks with a backslash and a two-space indent. The fragment
  // 00,07,0e matches the first three bytes of Logo.
  for (const char* expected : {
           "Windows Registry Editor Version 5.00\n",
           "\n[HKEY_CURRENT_USER\\Software\\Odd]\n",
           "@=\"default \\\"quoted\\\"\"\n",
           "\"back\\\\slash \\\"and\\\" quote\"=\"C:\\\\Windows\\\\\"\n",
           "\"@\"=\"not the default\"\n",
           "\"Auto Feed\"=dword:0000000a\n",
           "\"Bind\"=hex(7):49,00,72,00,73,00,69,00,72,00,31,00,00,00,54,00,77,00,6f,00,\\\n  00,00,00,00\n",
           "\"No zero\"=hex(1):61,00,62,00,63,00\n",
           "\"Nothing\"=hex(0):\n",
           "\"Own type\"=hex(1234):09,08,07\n",
           "\"Logo\"=hex:00,07,0e,",
           ",\\\n  ",
           "\n[HKEY_CURRENT_USER\\Software\\Odd\\[bra]ckets] and -dash]\n",
       })
    EXPECT_NE(text.find(expected), std::string::npos) << "missing: " << expected << "\nin:\n" << text;
}

TEST_F(RegFile, ImportReadsEveryForm) {
  // A UTF-16LE file with CRLF line ends, as desktop tools write them, and a UTF-8 one.
  std::string utf8 =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; the printer's keys\r\n"
      "[HKEY_LOCAL_MACHINE\\Printers\\ORB-60]\r\n"
      "\"Driver\"=\"ORB60.dll\"\r\n"
      "\"Port\" = \"VIRTUAL:\"\r\n"
      "@=\"\xC3\x84\"\r\n"
      "\"Auto Feed\"=DWORD:22\r\n"
      "\"Logo\"=hex:01,02,\\\r\n"
      "   03,  04,\\\r\n"
      "  ff\r\n"
      "\"Path\"=hex(2):25,00,41,00,25,00,00,00\r\n"
      "\"Gone\"=\"soon\"\r\n"
      "\"Gone\"=-\r\n"
      "\"Never was\"=-\r\n"
      "[HKEY_LOCAL_MACHINE\\Printers\\Old\\Below]\r\n"
      "[-HKEY_LOCAL_MACHINE\\Printers\\Old]\r\n"
      "[-HKEY_LOCAL_MACHINE\\Printers\\Never was]\r\n";
  // The three-byte UTF-8 byte-order mark is dropped before converting, so the UTF-16 copy carries
  // only the mark added below.
  std::u16string wide = std::move(FromUtf8(utf8.substr(3))).value();
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : wide) {
    // Low byte first, after the FF FE mark, gives UTF-16LE.
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  // Both encodings must yield the same keys. ORB-60 is deleted at the end of each pass, so the
  // second pass starts without it.
  for (const std::string* file : {&utf8, &utf16}) {
    RegFileProblem problem;
    ASSERT_TRUE(Import(*file, &problem).ok()) << "line " << problem.line << ": " << problem.message;
    ScopedKey printer;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, 0, printer.out()), ERROR_SUCCESS);
    EXPECT_EQ(GetValue(printer, u"Driver").data, TextBytes(u"ORB60.dll"));
    EXPECT_EQ(GetValue(printer, u"Port").data, TextBytes(u"VIRTUAL:"));
    EXPECT_EQ(GetValue(printer, nullptr).data, TextBytes(u"\u00C4"));
    EXPECT_EQ(GetValue(printer, u"Auto Feed").data, DwordBytes(0x22));
    EXPECT_EQ(GetValue(printer, u"Logo").data, (std::vector<BYTE>{1, 2, 3, 4, 0xFF}));
    EXPECT_EQ(GetValue(printer, u"Path").type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(GetValue(printer, u"Path").data, TextBytes(u"%A%"));
    // "Gone" is set and then removed by =-. Removing "Never was" and deleting the missing key must
    // both pass silently.
    EXPECT_EQ(GetValue(printer, u"Gone").result, ERROR_FILE_NOT_FOUND);
    HKEY out = nullptr;
    // Old\Below was created first, so deleting Old must take its subkey with it.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\Old", 0, 0, &out), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60"), ERROR_SUCCESS);
  }
}

TEST_F(RegFile, Regedit4TextValuesInHexAreWidened) {
  // In REGEDIT4 text, each byte of hex(7) data becomes one UTF-16 unit, and quoted 8-bit text is
  // read as Latin-1.
  ASSERT_TRUE(Import("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Comm\\IrDA\\Linkage]\n"
                     "\"Bind\"=hex(7):49,72,00,00\n\"Name\"=\"Caf\xE9\"\n")
                  .ok());
  ScopedKey linkage;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Comm\\IrDA\\Linkage", 0, 0, linkage.out()), ERROR_SUCCESS);
  EXPECT_EQ(GetValue(linkage, u"Bind").data, TextBytes(u"Ir\0", 2));
  EXPECT_EQ(GetValue(linkage, u"Name").data, TextBytes(u"Caf\u00E9")) << "8-bit text read as Latin-1";
}

TEST_F(RegFile, HostileFilesAreRefusedAtTheirLineAndChangeNothing) {
  ScopedKey kept(HKEY_LOCAL_MACHINE, u"Printers\\Kept");
  ASSERT_EQ(SetString(kept, u"Port", u"VIRTUAL:"), ERROR_SUCCESS);
  // Snapshot of the whole registry; every refused import below must leave an identical export.
  const std::string before = Export();

  const std::string header = "Windows Registry Editor Version 5.00\n";
  const std::string key = "[HKEY_LOCAL_MACHINE\\Printers\\New]\n";
  const std::string changes =  // valid lines, applied only if the whole file is good
      header + key + "\"Port\"=\"COM1: 9600\"\n[-HKEY_LOCAL_MACHINE\\Printers\\Kept]\n" + key;  // lines 1-5
  // 520 nested levels, beyond what import accepts.
  std::string deep = "[HKEY_LOCAL_MACHINE";
  for (int i = 0; i < 520; ++i) deep += "\\d";
  std::string huge = "\"Big\"=hex:00";
  // "00" plus one ",00" per pass gives CE_REG_MAX_VALUE_BYTES + 1 bytes, one over the limit.
  for (size_t i = 0; i < CE_REG_MAX_VALUE_BYTES; ++i) huge += ",00";

  struct Case {
    const char* what;
    std::string text;
    size_t line;
  };
  const Case cases[] = {
      {"empty file", "", 0},
      {"blank file", "\n  \n", 0},
      {"no header", "[HKEY_LOCAL_MACHINE\\X]\n", 1},
      {"wrong header", "\nWindows Registry Editor Version 4.00\n", 2},
      {"value before any key", header + "\"Port\"=\"x\"\n", 2},
      {"value after a deleted key", changes + "[-HKEY_LOCAL_MACHINE\\Printers\\New]\n\"A\"=\"b\"\n", 7},
      {"unknown escape", changes + "\"A\"=\"line\\n\"\n", 6},
      {"unterminated string", changes + "\"A\"=\"open\n", 6},
      {"unterminated name", changes + "\"A=\"x\"\n", 6},
      {"text after a string", changes + "\"A\"=\"x\" y\n", 6},
      {"no equals sign", changes + "\"A\" \"x\"\n", 6},
      {"unknown data", changes + "\"A\"=qword:1\n", 6},
      {"dword of nine digits", changes + "\"A\"=dword:123456789\n", 6},
      {"dword not hex", changes + "\"A\"=dword:12g4\n", 6},
      {"empty dword", changes + "\"A\"=dword:\n", 6},
      {"byte of three digits", changes + "\"A\"=hex:01,123\n", 6},
      {"byte not hex", changes + "\"A\"=hex:01,zz\n", 6},
      {"empty byte", changes + "\"A\"=hex:01,,02\n", 6},
      {"hex without colon", changes + "\"A\"=hex 01\n", 6},
      {"bad hex type", changes + "\"A\"=hex(q):01\n", 6},
      {"unclosed hex type", changes + "\"A\"=hex(7:01\n", 6},
      {"continued past the end", changes + "\"A\"=hex:01,\\\n", 6},
      {"dword type of three bytes", changes + "\"A\"=hex(4):01,02,03\n", 6},
      {"value over 1 MB", changes + huge + "\n", 6},
      {"key line without bracket", changes + "[HKEY_LOCAL_MACHINE\\X\n", 6},
      {"text after the bracket", changes + "[HKEY_LOCAL_MACHINE\\X] y\n", 6},
      {"unknown root", changes + "[HKEY_NOWHERE\\X]\n", 6},
      {"short root name", changes + "[HKLM\\X]\n", 6},
      {"empty key name", changes + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 6},
      {"key name too long", changes + "[HKEY_LOCAL_MACHINE\\" + std::string(256, 'k') + "]\n", 6},
      {"value name too long", changes + "\"" + std::string(256, 'v') + "\"=\"x\"\n", 6},
      {"control character in a name", changes + "\"a\tb\"=\"x\"\n", 6},
      {"deleting a root", changes + "[-HKEY_LOCAL_MACHINE]\n", 6},
      {"a stray line", changes + "Port=VIRTUAL:\n", 6},
      {"not UTF-8", changes + "\"A\"=\"\xC3\x28\"\n", 6},
      {"keys nested too deep", changes + deep + "]\n", 6},
      {"odd UTF-16", "\xFF\xFE" "W\0i\0n", 0},
      {"big-endian UTF-16", "\xFE\xFF\0W", 0},
  };
  for (const Case& c : cases) {
    RegFileProblem problem;
    Status imported = Import(c.text, &problem);
    EXPECT_FALSE(imported.ok()) << c.what;
    EXPECT_EQ(problem.line, c.line) << c.what << ": " << problem.message;
    EXPECT_FALSE(problem.message.empty()) << c.what;
    // An unchanged export shows that the valid lines before the fault, including the deletion of
    // Kept, were not applied.
    EXPECT_EQ(Export(), before) << c.what << " changed the registry";
  }
  // The same lines without the fault do apply.
  ASSERT_TRUE(Import(changes).ok());
  EXPECT_NE(Export(), before);
}

TEST_F(RegFile, ExportOfAMissingKeyFails) {
  Result<std::string> text = ExportRegText(Store(), KeyPath{RootKey::LocalMachine, {u"No", u"Such"}});
  // A key that does not exist fails the export instead of giving an empty text.
  EXPECT_EQ(text.code(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegFile, ANewDeviceHoldsTheDefaults) {
  ScopedKey ident;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Ident", 0, 0, ident.out()), ERROR_SUCCESS);
  EXPECT_EQ(GetValue(ident, u"Name").type, static_cast<DWORD>(REG_SZ));
  for (const WCHAR* key : {u"Printers", u"ControlPanel", u"Software"}) {
    HKEY out = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, 0, &out), ERROR_SUCCESS);
    RegCloseKey(out);
  }
  // The infrared linkage names its driver as the first string of a multi-string.
  ScopedKey linkage;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Comm\\IrDA\\Linkage", 0, 0, linkage.out()), ERROR_SUCCESS);
  StoredValue bind = GetValue(linkage, u"Bind");
  EXPECT_EQ(bind.type, static_cast<DWORD>(REG_MULTI_SZ));
  // The construction stops at the first zero unit, so `driver` is the first string of the
  // multi-string.
  std::u16string driver(reinterpret_cast<const char16_t*>(bind.data.data()));
  ScopedKey parms;
  // The first string names a key under Comm, and that key must have a Parms subkey.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (u"Comm\\" + driver + u"\\Parms").c_str(), 0, 0, parms.out()),
            ERROR_SUCCESS);
}

}  // namespace
}  // namespace ce::registry
