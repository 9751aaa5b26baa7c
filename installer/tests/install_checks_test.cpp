/*
 * Drives Install_Init through the device's settings. Each case sets the OS major version, the
 * platform type and whether sockets start, and may hide a module or a coredll export. It then
 * queues the answers and compares every box shown (text, style, caption and owner) and the result.
 * Two more tests check the table's own texts and that the "PrinterLeaveNow" broadcast reaches a
 * running window.
 */
#include <string>
#include <vector>

#include "ce/modules.h"
#include "installer/reboot_ids.h"
#include "installer/setup_state.h"
#include "kernel/builtin_modules.h"
#include "setup_fixture.h"

namespace reboot::testing {
namespace {

struct ExpectedBox {
  UINT string_id;
  UINT type;
};

struct InitCase {
  const char* name;
  const char* os_major;
  const char* platform_type;
  const char* sockets;
  const char16_t* hidden_module;  // or null
  const char* hidden_core_export;  // or null
  // One answer per box, in the order shown; every case here shows exactly as many boxes as it has
  // answers.
  std::vector<int> answers;
  std::vector<ExpectedBox> boxes;
  codeINSTALL_INIT result;
};

TEST_F(SetupTest, InstallInitRefusesWhatCannotRunThePackage) {
  // A refusal ends at its first box: a wrong version or platform shows only the OK box, and No to
  // a warning skips the closing question.
  const InitCase cases[] = {
      {"Windows CE 3 on a Pocket PC", "3", "PocketPC", "", nullptr, nullptr, {IDYES},
       {{kCloseProgramsInstallString, kYesNoInformation}}, codeINSTALL_INIT_CONTINUE},
      {"Palm PC2 is accepted", "3", "Palm PC2", "", nullptr, nullptr, {IDYES},
       {{kCloseProgramsInstallString, kYesNoInformation}}, codeINSTALL_INIT_CONTINUE},
      {"Windows CE 4 is refused even as a Pocket PC", "4", "PocketPC", "", nullptr, nullptr, {IDOK},
       {{kWrongPlatformString, kOkExclamation}}, codeINSTALL_INIT_CANCEL},
      {"another platform type", "3", "Jupiter", "", nullptr, nullptr, {IDOK},
       {{kWrongPlatformString, kOkExclamation}}, codeINSTALL_INIT_CANCEL},
      {"no sockets, Yes goes on", "3", "PocketPC", "unavailable", nullptr, nullptr, {IDYES, IDYES},
       {{kNoSocketsString, kYesNoExclamation}, {kCloseProgramsInstallString, kYesNoInformation}},
       codeINSTALL_INIT_CONTINUE},
      {"no sockets, No cancels", "3", "PocketPC", "unavailable", nullptr, nullptr, {IDNO},
       {{kNoSocketsString, kYesNoExclamation}}, codeINSTALL_INIT_CANCEL},
      {"no mfcce300.dll, Yes goes on", "3", "PocketPC", "", u"mfcce300.dll", nullptr, {IDYES, IDYES},
       {{kMissingLibraryString, kYesNoExclamation}, {kCloseProgramsInstallString, kYesNoInformation}},
       codeINSTALL_INIT_CONTINUE},
      {"no image decompressor, No cancels", "3", "PocketPC", "", u"imgdecmp.dll", nullptr, {IDNO},
       {{kMissingLibraryString, kYesNoExclamation}}, codeINSTALL_INIT_CANCEL},
      {"no TransparentImage in coredll", "3", "PocketPC", "", nullptr, "TransparentImage", {IDNO},
       {{kMissingLibraryString, kYesNoExclamation}}, codeINSTALL_INIT_CANCEL},
      {"running programs not closed: No cancels", "3", "PocketPC", "", nullptr, nullptr, {IDNO},
       {{kCloseProgramsInstallString, kYesNoInformation}}, codeINSTALL_INIT_CANCEL},
  };
  ce::Device& device = ce::Device::Current();
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes are collected per case, so the list is emptied before each one.
    boxes_.clear();
    ASSERT_TRUE(device.SetSetting("OsMajor", c.os_major).ok());
    ASSERT_TRUE(device.SetSetting("PlatformType", c.platform_type).ok());
    // An empty setting lets sockets start, as the first case's single box shows; "unavailable"
    // makes the check fail.
    ASSERT_TRUE(device.SetSetting("Sockets", c.sockets).ok());
    if (c.hidden_module) ce::HideModule(c.hidden_module, true);
    if (c.hidden_core_export) ce::HideExport(u"coredll.dll", c.hidden_core_export, true);
    for (int answer : c.answers) Answer({answer});

    EXPECT_EQ(install_init_(installer_, TRUE, FALSE, u"\\Program Files"), c.result);

    // The module or export is shown again before the assertions, so an ASSERT that stops the test
    // leaves nothing hidden for what runs after.
    if (c.hidden_module) ce::HideModule(c.hidden_module, false);
    if (c.hidden_core_export) ce::HideExport(u"coredll.dll", c.hidden_core_export, false);
    ASSERT_EQ(boxes_.size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(boxes_[i].text, String(c.boxes[i].string_id)) << "box " << i;
      EXPECT_EQ(boxes_[i].type, c.boxes[i].type) << "box " << i;
      // Every box carries the caption string and has the installer's window as owner.
      EXPECT_EQ(boxes_[i].caption, u"Vostrel installer");
      EXPECT_EQ(boxes_[i].owner, installer_);
    }
  }
}

TEST_F(SetupTest, TheRefusalsShowTheInstallersOwnTexts) {
  ASSERT_TRUE(ce::Device::Current().SetSetting("OsMajor", "4").ok());
  Answer({IDOK});
  install_init_(installer_, TRUE, FALSE, u"\\Program Files");
  // boxes_ is not cleared between the two calls, so the second call's box sits at index 1.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text,
            u"Vostrel and printer driver requires WindowsCE ver 3.0 running on PocketPC or PocketPC 20002!");

  // With OS major 3 the platform check passes and the missing framework triggers the warning; No
  // to it ends the call after that box.
  ce::HiddenModule no_framework(u"mfcce300.dll");
  ASSERT_TRUE(ce::Device::Current().SetSetting("OsMajor", "3").ok());
  Answer({IDNO});
  install_init_(installer_, TRUE, FALSE, u"\\Program Files");
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].text,
            u"Missing some important system libarary!\nDo You want to continue with installation (some or all "
            u"parts can not run correctly)?");
}

// A running copy of the package's programs hears "PrinterLeaveNow" before the last question.
UINT g_leave_now = 0;
int g_heard = 0;
LRESULT CALLBACK ProgramProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Zero is never a registered message number, so an unset g_leave_now counts nothing.
  if (message == g_leave_now && message != 0) ++g_heard;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

TEST_F(SetupTest, InstallInitTellsRunningProgramsToLeave) {
  // Registering the same name yields the number DllMain registered, so the window hears the
  // broadcast.
  g_leave_now = RegisterWindowMessageW(u"PrinterLeaveNow");
  g_heard = 0;
  WNDCLASSW program{};
  program.lpfnWndProc = ProgramProc;
  program.lpszClassName = u"RUNNING PROGRAM";
  ASSERT_NE(RegisterClassW(&program), 0);
  HWND running = CreateWindowExW(0, u"RUNNING PROGRAM", u"Vostrel", WS_VISIBLE, 0, 0, 240, 320, nullptr,
                                 nullptr, nullptr, nullptr);
  // Even with No to the closing question the broadcast is heard, because it is sent before that
  // question.
  Answer({IDNO});
  install_init_(installer_, TRUE, FALSE, u"\\Program Files");
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(g_heard, 1);
  DestroyWindow(running);
}

}  // namespace
}  // namespace reboot::testing
