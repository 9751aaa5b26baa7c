// What the applet's tests share: a device of their own with the ORB-60 installed on the virtual
// printer, the real "ORB-60.cpl" loaded from the device's \Windows as the control panel loads
// it, and ways to look at what reached the printer and the registry.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "automation/automation.h"
#include "automation/script.h"
#include "ce/aygshell.h"
#include "ce/cpl.h"
#include "ce/modules.h"
#include "ce/registry.h"
#include "ce/user.h"
#include "driver/orb60/install/orb60_install.h"
#include "driver/virtual/virtual_printer.h"
#include "testing/test_device.h"
#include "user/window.h"

namespace applet::testing {

using ce::automation::Script;
using Bytes = std::vector<uint8_t>;

inline constexpr char16_t kMainCaption[] = u"Printer ORB-60";
inline constexpr char16_t kAboutCaption[] = u"About ORB-60";
// The dialogs themselves, not the navigation bar that shows their titles. A dialog is enabled
// again only when the operation in it has ended: waiting for it waits for that too.
inline const ce::automation::WindowMatch kMainDialog{kMainCaption, u"#32770"};
inline const ce::automation::WindowMatch kAboutDialog{kAboutCaption, u"#32770"};

// Runs Vostrel on the device of `root` as a program of its own, with a script (and one for the
// program it starts); its exit code.
inline int RunVostrel(const std::filesystem::path& root, const std::filesystem::path& script,
                      const std::filesystem::path& next_script = {}) {
  const char* bin = std::getenv("CE_BIN_DIR");
  std::string command = "CE_ROOT='" + root.string() + "' CE_DISPLAY=none CE_SCRIPT='" + script.string() + "'";
  if (!next_script.empty()) command += " CE_SCRIPT_NEXT='" + next_script.string() + "'";
  command += " '" + (std::filesystem::path(bin ? bin : "") / "Vostrel").string() + "' >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AppletTest : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(orb60::install::InstallPrinter().ok());
    ce::user::ResetProcessState();
    module_ = LoadLibraryW(u"\\Windows\\ORB-60.cpl");
    ASSERT_NE(module_, nullptr) << "error " << GetLastError() << ": is CE_BIN_DIR set?";
    entry_ = reinterpret_cast<APPLET_PROC>(GetProcAddressW(module_, u"CPlApplet"));
    ASSERT_NE(entry_, nullptr);
    WNDCLASSW panel{};
    panel.lpfnWndProc = DefWindowProcW;
    panel.lpszClassName = u"TestPanel";
    RegisterClassW(&panel);
    panel_ = CreateWindowExW(0, u"TestPanel", u"Settings", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                             nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
    ce::user::ResetProcessState();
  }

  LONG Call(UINT message, LPARAM first = 0, LPARAM second = 0) { return entry_(panel_, message, first, second); }

  // Opens the applet as the control panel does; the script acts inside its dialog and must
  // close it.
  void RunApplet(Script& script) {
    script.Start();
    EXPECT_EQ(Call(CPL_INIT), 1);
    EXPECT_EQ(Call(CPL_DBLCLK, 0, 101), 1);
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
  }

  // Used inside script steps too.
 public:
  static void ChangePrinter(const std::function<void(orb60::PrinterState&)>& change) {
    auto printer = orb60::VirtualPrinter::ForCurrentDevice();
    ASSERT_TRUE(printer.ok());
    ASSERT_TRUE((*printer)->store().Update(change).ok());
  }
  static orb60::PrinterState PrinterNow() {
    auto printer = orb60::VirtualPrinter::ForCurrentDevice();
    return printer.ok() ? (*printer)->store().Load() : orb60::PrinterState();
  }
  // The bytes of every printed job, oldest first.
  std::vector<Bytes> JobBytes() const {
    std::vector<Bytes> jobs;
    for (const orb60::PrintedJob& job : orb60::ListJobs(device_.Root() / ".orb60")) {
      std::ifstream in(job.raw, std::ios::binary);
      jobs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return jobs;
  }

  static std::optional<DWORD> StoredNumber(const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, 0, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD value = 0, type = 0, size = sizeof value;
    LONG read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
    return value;
  }
  static void StoreNumber(const char16_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  static std::u16string StoredText(const char16_t* path, const char16_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, &key) != ERROR_SUCCESS) return u"(no key)";
    WCHAR text[260] = {};
    DWORD type = 0, size = sizeof text - sizeof(WCHAR);
    LONG read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_SZ ? std::u16string(text) : u"(none)";
  }
  static void StoreText(const char16_t* path, const char16_t* name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
    RegCloseKey(key);
  }

  // The main dialog's menu-bar popup of a bar button, and a command's menu state there.
  static HMENU Popup(UINT button) {
    HWND bar = FindWindowW(MENUBAR_CLASSW, nullptr);
    return bar ? reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, button)) : nullptr;
  }
  static UINT MenuState(HMENU menu, UINT item, UINT by = MF_BYCOMMAND) { return GetMenuState(menu, item, by); }

  static HWND Dialog() { return ce::automation::FindWindowMatching(kMainDialog); }
  static std::u16string TextOf(int id) {
    auto text = ce::automation::ReadText(id);
    return text.ok() ? *text : u"(missing)";
  }


 protected:
  HMODULE module_ = nullptr;
  APPLET_PROC entry_ = nullptr;
  HWND panel_ = nullptr;
};

}  // namespace applet::testing
