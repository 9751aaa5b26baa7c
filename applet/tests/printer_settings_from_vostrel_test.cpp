// End to end, as three programs of one device: Vostrel's "Printer Settings" starts the control
// panel (a second process) with the applet, which reads the virtual ORB-60 and stores a new
// "Auto Feed"; the next job Vostrel prints ends with that feed.
#include <fstream>
#include <thread>

#include "applet/tests/applet_fixture.h"
#include "testing/golden.h"

namespace applet::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(AppletTest, PrinterSettingsOfVostrelOpensTheAppletWhoseAutoFeedTheNextJobUses) {
  fs::path scratch = ce::testing::MakeScratchFolder("vostrel-applet");
  fs::path shot = scratch / "applet_from_vostrel.png";
  std::ofstream(scratch / "applet.txt") << "timeout 20\n"
                                           "wait window \"Printer ORB-60\"\n"
                                           "tap 1059\n"
                                           "expect text 1014 \"Printer is on-line.\"\n"
                                           "tap 1004\n"
                                           "key UP\n"
                                           "expect text 1004 \"35\"\n"
                                           "screenshot \""
                                        << shot.string() << "\"\nmenu 1\n";
  std::ofstream(scratch / "settings.txt") << "timeout 20\n"
                                             "wait window \"Vostrel ver 1.2\"\n"
                                             "menu 32781\n"
                                             "menu 32780\n";
  ASSERT_EQ(RunVostrel(device_.Root(), scratch / "settings.txt", scratch / "applet.txt"), 0);

  // The control panel runs on after Vostrel ended; its OK stores the parameters.
  for (int i = 0; i < 400 && StoredNumber(u"Auto Feed") != 35u; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(StoredNumber(u"Auto Feed"), 35u);
  ce::testing::ExpectMatchesGolden(shot, CE_GOLDEN_DIR, "applet_from_vostrel");

  std::ofstream(scratch / "barcode.txt") << "timeout 20\n"
                                            "wait window \"Vostrel ver 1.2\"\n"
                                            "menu 32777\n"
                                            "wait window \"Barcode printing\"\n"
                                            "pick 1043 \"EAN13 (JAN13)\"\n"
                                            "type 1019 \"400638133393\"\n"
                                            "tap 1021\n"
                                            "wait window \"Barcode printing\"\n"
                                            "menu 1\n"
                                            "wait window \"Vostrel ver 1.2\"\n"
                                            "menu 32780\n";
  ASSERT_EQ(RunVostrel(device_.Root(), scratch / "barcode.txt"), 0);
  std::vector<Bytes> jobs = JobBytes();
  ASSERT_FALSE(jobs.empty());
  const Bytes& last = jobs.back();
  const Bytes feed = {0x1B, 0x4A, 35, 0x00};
  ASSERT_GE(last.size(), feed.size());
  EXPECT_EQ(Bytes(last.end() - feed.size(), last.end()), feed) << "ESC J with the stored Auto Feed";
}

}  // namespace
}  // namespace applet::testing
