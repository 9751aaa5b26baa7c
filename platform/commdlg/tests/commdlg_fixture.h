// Every common-dialog test starts from an empty process with a device of its own holding two
// printers: the ORB-60 (the default) and a spare one.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "automation/automation.h"
#include "ce/commdlg_ids.h"
#include "automation/script.h"
#include "aygshell/shell_state.h"
#include "ce/commdlg.h"
#include "ce/registry.h"
#include "ce/system.h"
#include "testing/test_device.h"
#include "user/message_box_hook.h"
#include "user/window.h"

namespace ce::commdlg::testing {

namespace ids = common_dialog_ids;
using automation::Script;

class CommonDialogTest : public ::testing::Test {
 protected:
  // Resetting first clears whatever an earlier test left; the printers and default name are then
  // written as registry entries, which the dialogs read afresh.
  void SetUp() override {
    Reset();
    AddPrinter(u"ORB-60", u"orb60.dll", u"VIRTUAL:");
    AddPrinter(u"Spare", u"spare.dll", u"COM1: 9600");
    SetText(u"Printers", u"DefaultPrinter", u"ORB-60");
  }
  void TearDown() override { Reset(); }

  static void Reset() {
    user::ResetProcessState();
    aygshell::ResetShellState();
    user::ForgetMessageBoxAnswers();
  }

  // Creates the key if it does not exist and stores the text with its terminating zero, (size + 1)
  // * 2 bytes: "Spare" takes 12 bytes.
  static void SetText(const std::u16string& key_path, const char16_t* name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_path.c_str(), 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
  }

  static void AddPrinter(const std::u16string& name, const std::u16string& driver, const std::u16string& port) {
    SetText(u"Printers\\" + name, u"Driver", driver);
    SetText(u"Printers\\" + name, u"Port", port);
  }

  // Runs the script in the loops of `run` and checks that every step ran.
  template <class F>
  static auto RunScripted(Script& script, F run) {
    // The script starts before `run` so that its steps run inside the dialog's own message loop;
    // once the call returns, Finished tells whether every step was reached.
    script.Start();
    auto result = run();
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
    return result;
  }

  ce::testing::TestDevice device_;
};

// The names a device-names block gives, read with the offsets counted in characters (as
// documented) or in bytes.
enum class OffsetCount { Characters, Bytes };
struct DeviceNames {
  std::u16string driver, device, port;
  WORD default_mark = 0;
};
// Copies the header out of the block, then reads UTF-16 units from each offset until a zero or the
// end of the block as LocalSize reports it.
inline DeviceNames ReadDeviceNames(HGLOBAL block, OffsetCount count) {
  DeviceNames names;
  if (!block) return names;
  const auto* bytes = static_cast<const BYTE*>(block);
  UINT size = LocalSize(block);
  DEVNAMES header;
  std::memcpy(&header, bytes, sizeof header);
  auto text = [&](WORD offset) {
    // Counted in characters, an offset of 4 points at byte 8, just past the 8-byte header.
    size_t at = count == OffsetCount::Characters ? size_t{offset} * 2 : offset;
    std::u16string s;
    // Both bytes of a unit must lie inside the block before it is read.
    for (; at + 1 < size; at += 2) {
      char16_t c;
      std::memcpy(&c, bytes + at, 2);
      if (!c) break;
      s.push_back(c);
    }
    return s;
  };
  names.driver = text(header.wDriverOffset);
  names.device = text(header.wDeviceOffset);
  names.port = text(header.wOutputOffset);
  names.default_mark = header.wDefault;
  return names;
}

inline const DEVMODEW* DevModeOf(HGLOBAL block) { return static_cast<const DEVMODEW*>(block); }

inline void FreeBlocks(PAGESETUPDLGW& record) {
  if (record.hDevMode) LocalFree(record.hDevMode);
  if (record.hDevNames) LocalFree(record.hDevNames);
  // Nulling the handles lets the record be reused or freed again without freeing a block twice.
  record.hDevMode = record.hDevNames = nullptr;
}

}  // namespace ce::commdlg::testing
