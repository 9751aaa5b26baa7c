// The control-panel protocol of the real library, message by message; its one export; the
// first-start shortcut; and ctlpnl.exe loading it as a second process.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "applet/tests/applet_fixture.h"
#include "ce/files.h"
#include "ce/shellapi.h"
#include "kernel/utf.h"
#include "testing/golden.h"

namespace applet::testing {
namespace {

namespace fs = std::filesystem;

// One row of the protocol table: the message, its first parameter, whether a record is passed as
// the second, and the expected reply.
struct ProtocolCase {
  const char* name;
  UINT message;
  LPARAM first;
  bool record;  // the second parameter points at a record
  LONG result;
};

// Where a case passes a record, its size field holds the sentinel 0xDEAD, and the check after each
// call requires it unchanged. This includes CPL_NEWINQUIRE for applet index 1, which this library
// does not have.
TEST_F(AppletTest, AnswersTheControlPanelsMessages) {
  const ProtocolCase kCases[] = {
      {"CPL_INIT", CPL_INIT, 0, false, 1},
      {"CPL_GETCOUNT: one applet", CPL_GETCOUNT, 0, false, 1},
      {"message 0", 0, 0, false, 0},
      {"CPL_INQUIRE is not answered", CPL_INQUIRE, 0, true, 0},
      {"CPL_NEWINQUIRE without a record", CPL_NEWINQUIRE, 0, false, 1},
      {"CPL_NEWINQUIRE for applet 1", CPL_NEWINQUIRE, 1, true, 1},
      {"CPL_SELECT for applet 1 opens nothing", CPL_SELECT, 1, false, 1},
      {"CPL_DBLCLK for applet 1 opens nothing", CPL_DBLCLK, 1, false, 1},
      {"CPL_STOP", CPL_STOP, 0, false, 0},
      {"CPL_EXIT", CPL_EXIT, 0, false, 0},
      {"message 9", 9, 0, false, 0},
  };
  for (const ProtocolCase& c : kCases) {
    SCOPED_TRACE(c.name);
    NEWCPLINFOW info{};
    info.dwSize = 0xDEAD;
    EXPECT_EQ(Call(c.message, c.first, c.record ? reinterpret_cast<LPARAM>(&info) : 0), c.result);
    EXPECT_EQ(info.dwSize, 0xDEADu) << "the record stays untouched";
  }
  // None of these messages, CPL_DBLCLK for applet 1 included, may leave the main dialog open.
  EXPECT_EQ(ce::automation::FindWindowMatching(kMainDialog), nullptr);
}

TEST_F(AppletTest, FillsTheAppletRecordAndItsName) {
  NEWCPLINFOW info;
  // Filling the record with 0x5A first means each checked field proves it was written rather than
  // left over.
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(Call(CPL_NEWINQUIRE, 0, reinterpret_cast<LPARAM>(&info)), 0);
  EXPECT_EQ(info.dwSize, 468u);
  EXPECT_EQ(info.dwFlags, 0u);
  EXPECT_EQ(info.dwHelpContext, 0u);
  EXPECT_EQ(info.lData, 101);
  EXPECT_NE(info.hIcon, nullptr) << "icon 104";
  EXPECT_EQ(std::u16string(info.szName), u"QAVO ORB-60 printer") << "the quotes of string 1 removed";
  EXPECT_EQ(std::u16string(info.szInfo), u"Status, settings and maintenance of the ORB-60 printer");
  EXPECT_EQ(info.szHelpFile[0], 0);
  // The help file field must be zeroed up to its last element, not merely terminated.
  EXPECT_EQ(info.szHelpFile[127], 0) << "cleared to the end";

  WCHAR name[40];
  // Filling with '#' makes the comparison pass only if CPL_IDNAME writes a terminator.
  std::fill(std::begin(name), std::end(name), u'#');
  EXPECT_EQ(Call(CPL_IDNAME, 0, reinterpret_cast<LPARAM>(name)), 0);
  EXPECT_EQ(std::u16string(name), u"QAVO ORB-60 printer");
}

TEST_F(AppletTest, ExportsOnlyItsEntryPoint) {
  // These internal function names must not resolve in the library; only CPlApplet is exported.
  for (const char16_t* name : {u"PrinterSetupDialog", u"LoadAppletString", u"SendPrinterCommand", u"BeginBusy",
                               u"AboutPrinterDialog", u"RunModelessDialog"}) {
    SCOPED_TRACE(ce::ToUtf8(name));
    EXPECT_EQ(GetProcAddressW(module_, name), nullptr);
  }
  EXPECT_NE(GetProcAddressW(module_, u"CPlApplet"), nullptr);
}

TEST_F(AppletTest, FirstInitDeletesTheFirstStartShortcut) {
  WCHAR folder[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_STARTUP, TRUE));
  std::u16string shortcut = std::u16string(folder) + u"\\FirstTimePrinter.lnk";
  std::u16string other = std::u16string(folder) + u"\\Other.lnk";
  // Both shortcuts share one target; the check below shows CPL_INIT removes only the one named
  // FirstTimePrinter.lnk.
  WCHAR target[] = u"ctlpnl.exe ORB-60.cpl";
  ASSERT_TRUE(SHCreateShortcut(shortcut.data(), target));
  ASSERT_TRUE(SHCreateShortcut(other.data(), target));

  EXPECT_EQ(Call(CPL_INIT), 1);
  EXPECT_EQ(GetFileAttributesW(shortcut.c_str()), INVALID_FILE_ATTRIBUTES) << "deleted";
  EXPECT_NE(GetFileAttributesW(other.c_str()), INVALID_FILE_ATTRIBUTES) << "other shortcuts stay";
  // With the shortcut already gone, a second CPL_INIT still answers 1.
  EXPECT_EQ(Call(CPL_INIT), 1) << "and without it the next start goes on";
}

TEST_F(AppletTest, OpeningAgainBringsTheOpenDialogForward) {
  Script script;
  script.WaitForWindow(kMainDialog)
      .Do("the control panel asks again",
          [&] {
            // It returns at once, without a second dialog: the running one is in front.
            HWND main = ce::automation::FindWindowMatching(kMainDialog);
            // This second CPL_DBLCLK runs from a script step while the first dialog is still up;
            // 101 is the lData that CPL_NEWINQUIRE reports.
            if (Call(CPL_DBLCLK, 0, 101) != 1) return ce::Status(ce::Error{ERROR_INVALID_DATA});
            return ce::automation::ActiveDialog() == main ? ce::Ok() : ce::Status(ce::Error{ERROR_INVALID_WINDOW_HANDLE});
          })
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
}

// ---- ctlpnl.exe, a program of the device ----

struct ProgramRun {
  int code = -1;
  std::string output;
};

// Runs ce-ctlpnl from CE_BIN_DIR against the device at root with no display, placing the extra
// environment before the program path. Standard error is merged into the captured output. The code
// stays -1 when the pipe cannot be opened or the program does not exit normally.
ProgramRun RunControlPanel(const fs::path& root, const std::string& arguments, const std::string& environment = "") {
  const char* bin = std::getenv("CE_BIN_DIR");
  std::string command = "CE_ROOT='" + root.string() + "' CE_DISPLAY=none " + environment + " '" +
                        (fs::path(bin ? bin : "") / "ce-ctlpnl").string() + "' " + arguments + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  // Reads in 512-byte pieces until fread returns 0.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST_F(AppletTest, ControlPanelListsTheAppletsOfTheWindowsFolder) {
  // Without arguments the program prints one tab-separated line per applet in \Windows: file,
  // name, description and an icon field.
  ProgramRun run = RunControlPanel(device_.Root(), "");
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.output, "ORB-60.cpl\tQAVO ORB-60 printer\tStatus, settings and maintenance of the ORB-60 printer\ticon\n");
}

TEST_F(AppletTest, ControlPanelReportsAMissingLibraryAndOneWithoutTheEntry) {
  ProgramRun missing = RunControlPanel(device_.Root(), "Missing.cpl");
  EXPECT_EQ(missing.code, 1);
  // Error 126 is the system's "module not found" code from the failed load.
  EXPECT_EQ(missing.output, "ctlpnl: cannot load \\Windows\\Missing.cpl (error 126)\n");

  // Any other library of the device lacks the entry point.
  fs::copy_file(CE_ORB60_DRIVER_FILE, device_.HostPath("My Documents/Driver.cpl"));
  // The path is quoted for the shell because it contains a space.
  ProgramRun no_entry = RunControlPanel(device_.Root(), "'\\My Documents\\Driver.cpl'");
  EXPECT_EQ(no_entry.code, 1);
  EXPECT_EQ(no_entry.output, "ctlpnl: \\My Documents\\Driver.cpl has no CPlApplet\n");
}

// The applet in the control panel's own process, driven by a script, reading the virtual
// printer: what a person sees after Activate/Refresh.
TEST_F(AppletTest, ControlPanelRunsTheAppletWhichReadsThePrinter) {
  fs::path scratch = ce::testing::MakeScratchFolder("ctlpnl");
  fs::path shot = scratch / "applet_main_refreshed.png";
  // The session script waits for the main dialog, taps Refresh (1059) and checks the status text
  // of control 1014. It then saves a screenshot and chooses command 1, which is IDOK.
  std::ofstream(scratch / "session.txt") << "wait window \"Printer ORB-60\"\n"
                                            "tap 1059\n"
                                            "expect text 1014 \"Printer is on-line.\"\n"
                                            "screenshot \""
                                         << shot.string()
                                         << "\"\n"
                                            "menu 1\n";
  ProgramRun run = RunControlPanel(device_.Root(), "ORB-60.cpl", "CE_SCRIPT='" + (scratch / "session.txt").string() + "'");
  EXPECT_EQ(run.code, 0) << run.output;
  ce::testing::ExpectMatchesGolden(shot, CE_GOLDEN_DIR, "applet_main_refreshed");
  // Only closing with OK stores ORB-60 as the default printer.
  EXPECT_EQ(StoredText(u"Printers", u"DefaultPrinter"), u"ORB-60") << "closed with OK";
}

}  // namespace
}  // namespace applet::testing
