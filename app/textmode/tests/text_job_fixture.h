// What the text print dialog's tests share: the printer link's device (the ORB-60 on the
// virtual printer, the program's resources, message boxes recorded and closed), the real
// page-setup dialog, an application object whose profile is the program's, code page 1252,
// and logs of what the job shows: every progress line and every busy title, in order.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/printlink/print_progress.h"
#include "app/printlink/print_texts.h"
#include "app/printlink/tests/printlink_fixture.h"
#include "app/textmode/kanji_flag.h"
#include "app/textmode/translation_code_page.h"
#include "automation/automation.h"
#include "automation/script.h"
#include "ce/commctrl.h"
#include "ce/gdi_platform.h"
#include "ce/sync.h"
#include "framework/application.h"
#include "gdi/png_files.h"
#include "testing/printed_paper.h"

namespace vostrel::testing {

using Bytes = std::vector<BYTE>;

// The setup block of the default text formatting on a printer without Kanji.
inline const Bytes kDefaultSetup = {0x1B, 0x25, 0x00, 0x1B, 0x56, 0x00, 0x1B, 0x7B, 0x00, 0x1B, 0x2D,
                                    0x02, 0x1D, 0x4C, 0x00, 0x00, 0x1D, 0x57, 0x80, 0x01, 0x1B, 0x32,
                                    0x1B, 0x52, 0x00, 0x1B, 0x21, 0x00, 0x1B, 0x20, 0x00};

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
inline Bytes Ascii(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline Bytes Feed(BYTE dots) { return {0x1B, 0x4A, dots}; }

// Every text the progress dialog's status line (1077) is given, and what a test does when a
// line shows: the static class's procedure is replaced for the test, so the line is seen the
// moment the job writes it, in the middle of the job.
struct ProgressLog {
  static inline std::vector<std::u16string> lines;
  static inline std::function<void(const std::u16string&)> on_line;
  static inline WNDPROC original = nullptr;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    LRESULT result = ce::user::CallProcedure(original, hwnd, message, wparam, lparam);
    if (message == WM_SETTEXT && lparam && GetDlgCtrlID(hwnd) == IDC_PROGRESS_STATUS) {
      std::u16string line(reinterpret_cast<const char16_t*>(lparam));
      lines.push_back(line);
      if (on_line) on_line(line);
    }
    return result;
  }
  static void Start() {
    lines.clear();
    on_line = nullptr;
    WNDCLASSW wc{};
    ASSERT_TRUE(GetClassInfoW(nullptr, u"STATIC", &wc));
    if (wc.lpfnWndProc != &Proc) original = wc.lpfnWndProc;
    SetStaticClassProc(reinterpret_cast<void*>(&Proc));
  }
  static void Stop() {
    on_line = nullptr;
    if (original) SetStaticClassProc(reinterpret_cast<void*>(original));
  }
  // The built-in class outlives the windows of a test.
  static void SetStaticClassProc(void* proc) {
    HWND any = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(any, nullptr);
    SetClassLongW(any, GCL_WNDPROC, ce::user::ProcedureToken(proc));
    DestroyWindow(any);
  }
};

// Every title the navigation bar shows, in order, and what a test does when a title shows.
struct TitleLog {
  static inline std::vector<std::u16string> titles;
  static inline std::function<void(const std::u16string&)> on_title;
  static inline WNDPROC original = nullptr;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SETTEXT && lparam) {
      titles.emplace_back(reinterpret_cast<const char16_t*>(lparam));
      if (on_title) on_title(titles.back());
    }
    return CallWindowProcW(original, hwnd, message, wparam, lparam);
  }
  // Once the taskbar exists (the dialog under test has opened).
  static void Watch() {
    titles.clear();
    on_title = nullptr;
    HWND taskbar = FindWindowW(TASKBAR_CLASSW, nullptr);
    ASSERT_NE(taskbar, nullptr);
    auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(taskbar, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    if (previous != &Proc) original = previous;  // the taskbar outlives one dialog
  }
  // The busy titles only.
  static std::vector<std::u16string> Busy() {
    std::vector<std::u16string> busy;
    for (const auto& title : titles)
      if (title.starts_with(u"ORB-60:")) busy.push_back(title);
    return busy;
  }
};

class TextJobTest : public PrintLinkTest {
 protected:
  void SetUp() override {
    PrintLinkTest::SetUp();
    SetPageSetupRunner(nullptr);  // the real dialog
    app_.SetRegistryKey(u"Merilon");
    ProgramKanjiFlag() = KanjiFlag{};
    g_translation_code_page = 1252;
    ProgressLog::Start();
    SetAutoFeed(48);
  }
  void TearDown() override {
    ProgressLog::Stop();
    TitleLog::on_title = nullptr;
    g_translation_code_page = 0;
    ProgramKanjiFlag() = KanjiFlag{};
    PrintLinkTest::TearDown();
  }

  static void SetAutoFeed(DWORD dots) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    RegSetValueExW(key, u"Auto Feed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dots), sizeof dots);
    RegCloseKey(key);
  }
  void SetTextFormat(const char16_t* name, int value) {
    ASSERT_TRUE(app_.WriteProfileInt(u"Text Format", name, value));
  }

  // The bytes of the only job the virtual printer got.
  Bytes OnlyJobBytes() {
    auto jobs = Jobs();
    EXPECT_EQ(jobs.size(), 1u);
    if (jobs.size() != 1) return {};
    std::ifstream raw(jobs[0].raw, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(raw), {});
  }

  static bool ButtonEnabled(HWND bar, int command) {
    return SendMessageW(bar, TB_ISBUTTONENABLED, static_cast<WPARAM>(command), 0) != 0;
  }

  ce::fw::Application app_{u"Vostrel"};
};

}  // namespace vostrel::testing
