// What the printer link's tests share: a device of their own with the ORB-60 installed on the
// virtual printer, the print application's resources, an owner window, every message box
// recorded (and closed), and a page-setup answer given in place of the user.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/printlink/page_setup_runner.h"
#include "app/printlink/print_entry_points.h"
#include "app/printlink/printer_session.h"
#include "app/res/vostrel_resources.h"
#include "automation/script.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/system.h"
#include "driver/orb60/install/orb60_install.h"
#include "driver/virtual/virtual_printer.h"
#include "kernel/resource_registry.h"
#include "testing/test_device.h"
#include "user/message_box_hook.h"
#include "user/window.h"

namespace vostrel::testing {

// A device-names block: four 16-bit offsets in characters, then the names.
inline HGLOBAL MakeDevnames(const std::u16string& driver, const std::u16string& device, const std::u16string& output) {
  std::u16string names = driver + u'\0' + device + u'\0' + output + u'\0';
  size_t bytes = 8 + names.size() * 2;
  auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, static_cast<UINT>(bytes)));
  WORD offsets[4] = {4, WORD(4 + driver.size() + 1), WORD(4 + driver.size() + device.size() + 2), 0};
  std::memcpy(block, offsets, sizeof offsets);
  std::memcpy(block + 8, names.data(), names.size() * 2);
  return block;
}

// A device-mode block of the handheld's layout with the orientation (1 portrait, 2 landscape).
inline HGLOBAL MakeDevmode(short orientation) {
  auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, 148));
  WORD size = 148;
  DWORD fields = 0x1;  // orientation
  std::memcpy(block, u"ORB-60", 14);
  std::memcpy(block + 68, &size, 2);
  std::memcpy(block + 72, &fields, 4);
  std::memcpy(block + 76, &orientation, 2);
  return block;
}

// What the user answers in the page-setup dialog.
struct PageSetupScript {
  bool confirm = true;
  std::u16string driver = u"orb60.dll";
  std::u16string port = u"VIRTUAL:";
  short orientation = 1;
  bool choose_selection = false;
  RECT margins{100, 200, 300, 400};
  bool devmode = true;
  bool devnames = true;
};

class PrintLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(orb60::install::InstallPrinter().ok());
    ce::user::ResetProcessState();
    ce::user::ForgetMessageBoxAnswers();
    ce::user::SetMessageBoxObserver([this](const ce::user::MessageBoxRecord& record) {
      boxes_.push_back(record);
      PostMessageW(record.box, WM_COMMAND, IDOK, 0);
    });
    SHInitExtraControls();
    InitCommonControls();  // as the application does at start
    ce::RegisterProgramResources(res::MakeVostrelResources());
    vostrel::testing::ForgetPrinterInfo();
    LoadPrintEntryPoints();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"OwnerWindow";
    RegisterClassW(&wc);
    owner_ = CreateWindowExW(0, u"OwnerWindow", u"Print text", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr,
                             nullptr, nullptr, nullptr);
    SetPageSetupRunner([this](const PageSetupRequest& request) { return Answer(request); });
  }
  void TearDown() override {
    SetPageSetupRunner(nullptr);
    ce::user::SetMessageBoxObserver(nullptr);
    ce::user::ResetProcessState();
    vostrel::testing::ForgetPrinterInfo();
    LoadPrintEntryPoints();
  }

  PageSetupAnswer Answer(const PageSetupRequest& request) {
    requests_.push_back(request);
    PageSetupAnswer answer;
    answer.confirmed = script_.confirm;
    if (script_.devmode) answer.devmode = MakeDevmode(script_.orientation);
    if (script_.devnames) answer.devnames = MakeDevnames(script_.driver, u"ORB-60", script_.port);
    answer.flags = request.flags & ~kPageSetupSelection;
    if (script_.choose_selection) answer.flags |= kPageSetupSelection;
    answer.margins = script_.margins;
    returned_blocks_ = {answer.devmode, answer.devnames};
    return answer;
  }

  std::vector<orb60::PrintedJob> Jobs() const { return orb60::ListJobs(device_.Root() / ".orb60"); }
  void ChangePrinter(const std::function<void(orb60::PrinterState&)>& change) {
    auto printer = orb60::VirtualPrinter::ForCurrentDevice();
    ASSERT_TRUE(printer.ok());
    ASSERT_TRUE((*printer)->store().Update(change).ok());
  }
  std::vector<std::u16string> BoxTexts() const {
    std::vector<std::u16string> texts;
    for (const auto& box : boxes_) texts.push_back(box.text);
    return texts;
  }
  // Starts the script; the message boxes stay with the fixture, which records and closes them.
  void StartScript(ce::automation::Script& script) {
    script.Start();
    ce::user::SetMessageBoxObserver([this](const ce::user::MessageBoxRecord& record) {
      boxes_.push_back(record);
      PostMessageW(record.box, WM_COMMAND, IDOK, 0);
    });
  }
  // Runs a dialog under a script: once a window captioned `caption` shows, `steps`, then the
  // menu command `close` (none when 0: the steps close it). `show` shows the dialog and gives
  // its result; the script must have finished by then.
  int RunScripted(const char16_t* caption, const std::function<void(ce::automation::Script&)>& steps, int close,
                  const std::function<int()>& show) {
    ce::automation::Script script;
    script.WaitForWindow({caption});
    steps(script);
    if (close) script.ChooseMenuCommand(close);
    StartScript(script);
    int result = show();
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
    return result;
  }
  static std::u16string NavBarText() {
    WCHAR text[128] = {};
    GetWindowTextW(FindWindowW(TASKBAR_CLASSW, nullptr), text, 128);
    return text;
  }

  ce::testing::TestDevice device_;
  HWND owner_ = nullptr;
  PageSetupScript script_;
  std::vector<PageSetupRequest> requests_;
  std::vector<HGLOBAL> returned_blocks_;
  std::vector<ce::user::MessageBoxRecord> boxes_;
};

}  // namespace vostrel::testing
