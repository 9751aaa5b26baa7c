// The main dialog's link to the printer: the status read from the virtual ORB-60 and its texts,
// the parameters stored under the printer's key and shown again, the printer and port lists,
// and what a person sees.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "applet/tests/applet_fixture.h"
#include "ce/commctrl.h"
#include "kernel/utf.h"
#include "testing/golden.h"

namespace applet::testing {
namespace {

namespace fs = std::filesystem;

// Status texts shared by several tests; kPrompt is what the dialog shows before Refresh is tapped,
// both on a first start and when reopened after OK.
constexpr char16_t kOnLine[] = u"Printer is on-line.";
constexpr char16_t kNotConnected[] = u"Not a valid or not connected printer!";
constexpr char16_t kPrompt[] = u"Push 'Activate/Refresh' button to connect with printer.";
constexpr int kRefresh = 1059, kBattery = 1011, kTemperature = 1013, kStatus = 1014, kDensity = 1000, kPorts = 1009;

// Turns a check into the status a Do step returns: Ok when it holds, otherwise an error with code,
// ERROR_INVALID_DATA unless given, which fails the step.
ce::Status Expect(bool holds, DWORD code = ERROR_INVALID_DATA) {
  return holds ? ce::Ok() : ce::Status(ce::Error{code});
}

// One printer state and the three texts a refresh must then show; decivolts and celsius are what
// the virtual printer holds, and the bytes it reports follow from them.
struct StatusCase {
  const char* name;
  int decivolts;
  int celsius;
  bool fahrenheit;
  bool paper_out;
  // Raw switch bits of the printer; the 0x08 case expects bit 3 to keep a 6.0 V battery from being
  // reported as low.
  uint8_t switches;
  const char16_t* battery;
  const char16_t* temperature;
  const char16_t* status;
};

// Battery byte = decivolts + 32 (106 -> 7.4 V, 32 -> 0.0 V); temperature byte = degrees + 32,
// shown as the byte less 32 with the scale the printer names (no conversion).
const StatusCase kStatusCases[] = {
    {"battery byte 106, temperature byte 60", 74, 28, false, false, 0, u"7.4 V", u"28\u00B0 C", kOnLine},
    {"battery byte 32: low", 0, 28, false, false, 0, u"0.0 V", u"28\u00B0 C", u"Printer battery is too low!"},
    {"temperature byte 20", 74, -12, false, false, 0, u"7.4 V", u"-12\u00B0 C", kOnLine},
    {"Fahrenheit printer: byte 61", 74, -2, true, false, 0, u"7.4 V", u"29\u00B0 F", kOnLine},
    {"status 0x4C: paper out, hot, low", 60, 70, false, true, 0, u"6.0 V", u"70\u00B0 C", u"Printer is out-of-paper."},
    {"status 0x48: hot, low", 60, 70, false, false, 0, u"6.0 V", u"70\u00B0 C", u"Printer head is over heat!"},
    {"status 0x00 with switch 4 hiding the low battery", 60, 30, false, false, 0x08, u"6.0 V", u"30\u00B0 C", kOnLine},
};

// All cases run in one dialog session, in table order, so each refresh must replace the previous
// texts. Where several conditions hold, the table fixes the order: paper out before over heat
// before low battery.
TEST_F(AppletTest, ShowsBatteryTemperatureAndStatusAsThePrinterReportsThem) {
  Script script;
  script.WaitForWindow(kMainDialog)
      .ExpectText(kBattery, u"-.-")
      .ExpectText(kTemperature, u"-.-")
      .ExpectText(kStatus, kPrompt);
  for (const StatusCase& c : kStatusCases) {
    script
        .Do(c.name,
            [c] {
              // The lambda holds its own copy of c, so it stays valid when the script runs after
              // the loop has ended.
              ChangePrinter([c](orb60::PrinterState& s) {
                s.battery_decivolts = c.decivolts;
                s.temperature_celsius = c.celsius;
                s.Set(orb60::Capability::kFahrenheit, c.fahrenheit);
                s.paper = c.paper_out ? orb60::PaperState::kOut : orb60::PaperState::kPresent;
                s.switches = c.switches;
              });
              return ce::Ok();
            })
        .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
        .ExpectText(kBattery, c.battery)
        .ExpectText(kTemperature, c.temperature)
        .ExpectText(kStatus, c.status);
  }
  script.ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
}

// A powered-off printer yields off-line rather than not-connected, and the battery stays at its
// placeholder, yet the density control is enabled after the refresh.
TEST_F(AppletTest, APrinterTurnedOffShowsOffLineAndKeepsItsParametersUsable) {
  ChangePrinter([](orb60::PrinterState& s) { s.powered_off = true; });
  Script script;
  script.WaitForWindow(kMainDialog)
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ExpectText(kStatus, u"Printer is off-line.")
      .ExpectText(kBattery, u"-.-")
      .Do("the parameters are read and enabled", [] { return Expect(IsWindowEnabled(GetDlgItem(Dialog(), kDensity))); })
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
}

// With the Driver value gone from the printer's key, Refresh and the beep command 1058 both end in
// the not-connected text, and the empty JobBytes shows the beep sent nothing.
TEST_F(AppletTest, WithoutTheDriverValueEveryOperationReportsNoPrinter) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, 0, &key), 0);
  RegDeleteValueW(key, u"Driver");
  RegCloseKey(key);
  Script script;
  script.WaitForWindow(kMainDialog)
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ExpectText(kStatus, kNotConnected)
      .ExpectText(kBattery, u"-.-")
      .ChooseMenuCommand(1058)  // Printer Beep
      .WaitForWindow(kMainDialog)
      .ExpectText(kStatus, kNotConnected)
      .Do("the parameters stay disabled", [] { return Expect(!IsWindowEnabled(GetDlgItem(Dialog(), kDensity))); })
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  EXPECT_TRUE(JobBytes().empty());
}

// The stored port COM9: 300 matches no entry, so the port list starts with no selection, which
// CB_GETCURSEL reports as CB_ERR, and Refresh then cannot connect.
TEST_F(AppletTest, APortThatMatchesNoEntryClearsThePortList) {
  StoreText(u"Printers\\ORB-60", u"Port", u"COM9: 300");
  Script script;
  script.WaitForWindow(kMainDialog)
      .Do("no port is selected", [] { return Expect(SendDlgItemMessageW(Dialog(), kPorts, CB_GETCURSEL, 0, 0) == CB_ERR); })
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ExpectText(kStatus, kNotConnected)
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
}

// DefaultPrinter starts as Other so that OK can be seen to replace it; values the script never
// touches come from the printer the refresh read, such as Auto Feed 34.
TEST_F(AppletTest, OkStoresTheParametersAndTheDefaultPrinterWhichShowAgain) {
  StoreText(u"Printers", u"DefaultPrinter", u"Other");
  Script script;
  script.WaitForWindow(kMainDialog)
      .Do("disabled before a connection", [] { return Expect(!IsWindowEnabled(GetDlgItem(Dialog(), kDensity))); })
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .PickItem(kDensity, u"150 %")
      .Tap(1034)  // No Slash Zero
      .PickItem(1015, u"Lighter 20%")
      .ChooseMenuCommand(IDOK);
  RunApplet(script);

  struct Stored {
    const char16_t* name;
    DWORD value;
  };
  const Stored kStored[] = {
      {u"Density Level", 5}, {u"Slash Zero", 1},      {u"CR like LF", 0},       {u"Brightness", 20},
      {u"Auto Feed", 34},    {u"Enable Header", DWORD(-1)}, {u"IrDA Speed", 0}, {u"IrDA Protocol", 0},
      {u"Blackmark status", 0},
  };
  for (const Stored& s : kStored) {
    SCOPED_TRACE(ce::ToUtf8(s.name));
    EXPECT_EQ(StoredNumber(s.name), s.value);
  }
  // Only the low word of Auto Off Time is checked; value_or(0) turns a missing value into a
  // failure against 10.
  EXPECT_EQ(LOWORD(StoredNumber(u"Auto Off Time").value_or(0)), 10);
  EXPECT_FALSE(StoredNumber(u"Max Speed")) << "never written";
  EXPECT_EQ(StoredText(u"Printers", u"DefaultPrinter"), u"ORB-60");
  // An empty value name reads the key's default value, where OK records the chosen printer.
  EXPECT_EQ(StoredText(u"ControlPanel\\QAVO ORB-60 Printer", u""), u"ORB-60");

  // The second session opens with the status prompt, not connected, so the 150 %, the checked box
  // and Lighter 20% it shows can only come from what OK stored.
  Script again;
  again.WaitForWindow(kMainDialog)
      .ExpectText(kDensity, u"150 %")
      .ExpectChecked(1034, BST_CHECKED)
      .ExpectText(1015, u"Lighter 20%")
      .ExpectText(kStatus, kPrompt)
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(again);
}

TEST_F(AppletTest, CancelStoresNothing) {
  StoreText(u"Printers", u"DefaultPrinter", u"Other");
  Script script;
  script.WaitForWindow(kMainDialog).Tap(kRefresh)
      .WaitForWindow(kMainDialog).PickItem(kDensity, u"70 %").ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  EXPECT_FALSE(StoredNumber(u"Density Level"));
  EXPECT_EQ(StoredText(u"Printers", u"DefaultPrinter"), u"Other");
}

TEST_F(AppletTest, StoredNumbersOfTheWrongTypeOrUnknownItemsFallBack) {
  StoreText(u"Printers\\ORB-60", u"Density Level", u"5");  // not a number: ignored
  StoreNumber(u"Brightness", 35);                          // no item carries 35
  // 0x50064 & 0xFFFF is 0x64, the 100 that control 1004 must show.
  StoreNumber(u"Auto Feed", 0x50064);                      // only the low 16 bits count
  // Nothing is stored for Slash Zero, so the checked 1034 box can only come from the printer's
  // switch.
  ChangePrinter([](orb60::PrinterState& s) { s.switches = 0x01; });  // switch 1: "Slash Zero"
  Script script;
  script.WaitForWindow(kMainDialog)
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ExpectText(kDensity, u"100 %")
      .ExpectText(1015, u"Normal brightness")
      .ExpectText(1004, u"100")
      .ExpectChecked(1034, BST_CHECKED)
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
}

// Printers\Settings is added as a key under Printers; the stored name orb differs from ORB-60 in
// case and length, yet the list must hold one entry with index 0 selected.
TEST_F(AppletTest, ThePrinterListLeavesOutPortsAndSettingsAndFindsTheStoredNameByPrefix) {
  StoreText(u"Printers\\Settings", u"x", u"y");
  StoreText(u"ControlPanel\\QAVO ORB-60 Printer", u"", u"orb");
  Script script;
  script.WaitForWindow(kMainDialog)
      .Do("one printer, chosen by its prefix in any case",
          [] {
            HWND list = GetDlgItem(Dialog(), 1010);
            return Expect(SendMessageW(list, CB_GETCOUNT, 0, 0) == 1 && SendMessageW(list, CB_GETCURSEL, 0, 0) == 0);
          })
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
}

// With the only printer key deleted, the list 1010 is empty and disabled, and the status says
// there are no printers.
TEST_F(AppletTest, WithoutPrintersTheDialogSaysSo) {
  HKEY printers = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers", 0, 0, &printers), 0);
  ASSERT_EQ(RegDeleteKeyW(printers, u"ORB-60"), 0);
  RegCloseKey(printers);
  Script script;
  script.WaitForWindow(kMainDialog)
      .ExpectText(kStatus, u"There is no printers!")
      .Do("the list is disabled", [] { return Expect(!IsWindowEnabled(GetDlgItem(Dialog(), 1010))); })
      .ChooseMenuCommand(IDOK);
  RunApplet(script);
  EXPECT_EQ(StoredText(u"Printers", u"DefaultPrinter"), u"(none)") << "OK stores nothing";
}

// A serial printer on a pseudo terminal: a line-speed change moves the printer to the entry of
// the same port with the new speed.
TEST_F(AppletTest, ALineSpeedChangeSwitchesTheSerialPortEntry) {
  // The test keeps the master end of a pseudo terminal and stores the slave's path as the device
  // behind COM1:, so what the applet writes to that port can be read back here.
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);
  StoreText(u"Drivers\\ORB-60", u"COM1:", std::u16string(slave.begin(), slave.end()));
  StoreText(u"Printers\\ORB-60", u"Port", u"COM1: 9600");
  Script script;
  // The Port value must change while the dialog is still open, right after the speed command, not
  // only on OK.
  script.WaitForWindow(kMainDialog)
      .ExpectText(kPorts, u"COM1: 9600")
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(40013)  // 115200 bps
      .ExpectText(kPorts, u"COM1: 115200")
      .WaitForWindow(kMainDialog)
      .Do("the port follows", [] { return Expect(StoredText(u"Printers\\ORB-60", u"Port") == u"COM1: 115200"); })
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  uint8_t sent[64] = {};
  // Non-blocking reads let the loop stop once the buffered output is drained instead of waiting
  // for more; it collects everything the applet sent during the session.
  int flags = fcntl(master, F_GETFL);
  fcntl(master, F_SETFL, flags | O_NONBLOCK);
  std::string line;
  for (ssize_t n; (n = read(master, sent, sizeof sent)) > 0;) line.append(reinterpret_cast<char*>(sent), size_t(n));
  close(master);
  EXPECT_NE(line.find("\x1BS6"), std::string::npos) << "ESC S '6' went out on the line";
}

// Screenshots taken before and after connecting are compared with stored golden images, so any
// change to the dialog's look shows up here.
TEST_F(AppletTest, TheMainDialogAsAPersonSeesIt) {
  fs::path scratch = ce::testing::MakeScratchFolder("applet");
  Script script;
  script.WaitForWindow(kMainDialog)
      .SaveScreenshot(scratch / "applet_main_start.png")
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ExpectText(kStatus, kOnLine)
      .SaveScreenshot(scratch / "applet_main_connected.png")
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  ce::testing::ExpectMatchesGolden(scratch / "applet_main_start.png", CE_GOLDEN_DIR, "applet_main_start");
  ce::testing::ExpectMatchesGolden(scratch / "applet_main_connected.png", CE_GOLDEN_DIR, "applet_main_connected");
}

}  // namespace
}  // namespace applet::testing
