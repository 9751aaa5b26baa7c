/*
 * Tests how a device is made, reopened and configured. First start creates the handheld folders,
 * and the Documents link when one is asked for. Registered first-start tasks run in ascending
 * order number, only on a new device, and already see it as current. Settings persist through
 * Close and Open. A failed first start leaves no device open and runs again on the next Open.
 * TestDevice gives each test a fresh device; tests that call Device::Open directly remove
 * RuntimeDir, Close, and delete their scratch folders themselves.
 */
#include "kernel/device.h"

#include <gtest/gtest.h>

#include "testing/test_device.h"

namespace ce {
namespace {

using ::ce::testing::MakeScratchFolder;
using ::ce::testing::TestDevice;

TEST(Device, FirstStartMakesTheHandheldFolders) {
  TestDevice device;
  for (const char* folder : {"Windows", "Windows/StartUp", "My Documents", "Temp"})
    EXPECT_TRUE(fs::is_directory(device.HostPath(folder))) << folder;
  // With no documents option there is no Documents entry at all; symlink_status checks that not
  // even a dangling link is left.
  EXPECT_FALSE(fs::exists(fs::symlink_status(device.HostPath("Documents"))));
  EXPECT_TRUE(Device::Current().MadeNow());
  EXPECT_TRUE(fs::is_directory(Device::Current().RuntimeDir()));
  // Opening the device publishes its root in CE_ROOT.
  EXPECT_STREQ(getenv("CE_ROOT"), device.Root().c_str());
}

TEST(Device, DocumentsLinkIsMadeOnceAndIsReadOnly) {
  fs::path documents = MakeScratchFolder("documents");
  TestDevice device({.documents = documents});
  fs::path link = device.HostPath("Documents");
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), documents);
  EXPECT_TRUE(Device::Current().IsDeviceLink("Documents"));
  EXPECT_TRUE(Device::Current().IsReadOnlyLink("Documents"));
  EXPECT_FALSE(Device::Current().IsDeviceLink("My Documents"));
  fs::remove_all(documents);
}

TEST(Device, ReopeningAMadeDeviceRunsNoFirstStartAndKeepsItsLinks) {
  fs::path documents = MakeScratchFolder("documents");
  fs::path base = MakeScratchFolder("reopen");
  {
    ASSERT_TRUE(Device::Open({.root = base / "root", .documents = documents}).ok());
    EXPECT_TRUE(Device::Current().MadeNow());
  }
  // Reopening without the documents option keeps the link made on first start.
  ASSERT_TRUE(Device::Open({.root = base / "root"}).ok());
  EXPECT_FALSE(Device::Current().MadeNow());
  EXPECT_TRUE(Device::Current().IsReadOnlyLink("Documents"));
  fs::remove_all(Device::Current().RuntimeDir());
  Device::Close();
  fs::remove_all(base);
  fs::remove_all(documents);
}

TEST(Device, FirstStartTasksRunInOrderOnlyOnANewDevice) {
  // Static so the captureless task lambdas can reach it.
  static std::vector<std::string> ran;
  ran.clear();
  // Registered out of order: the order number, not the order of registration, decides that "first"
  // (10) runs before "second" (20).
  RegisterFirstStartTask({"second", 20, [](const Device&) { ran.push_back("second"); return Ok(); }});
  RegisterFirstStartTask({"first", 10, [](const Device&) { ran.push_back("first"); return Ok(); }});
  {
    TestDevice device;
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  }
  // A program may register what a module it uses registers too: the task runs once.
  ran.clear();
  // Registering the name "first" again replaces that task, so only the new body runs, and only
  // once.
  RegisterFirstStartTask({"first", 10, [](const Device&) { ran.push_back("first again"); return Ok(); }});
  {
    TestDevice device;
    EXPECT_EQ(ran, (std::vector<std::string>{"first again", "second"}));
  }
}

}  // namespace
}  // namespace ce

namespace ce {
namespace {

TEST(Device, SettingsPersistAndRefuseMalformedNames) {
  ::ce::testing::TestDevice device;
  Device& current = Device::Current();
  // A setting that was never set returns the default the caller passes.
  EXPECT_EQ(current.Setting("AnsiCodePage", "1252"), "1252");
  ASSERT_TRUE(current.SetSetting("AnsiCodePage", "1251").ok());
  ASSERT_TRUE(current.SetSetting("PlatformType", "PocketPC").ok());
  EXPECT_EQ(current.Setting("AnsiCodePage"), "1251");
  // Names that are empty or contain '=' or a line break are refused, and so is a value with a line
  // break.
  for (const char* bad : {"", "a=b", "line\nbreak"})
    EXPECT_EQ(current.SetSetting(bad, "x").code(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << bad;
  EXPECT_EQ(current.SetSetting("Name", "two\nlines").code(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Another process of the device reads the file afresh.
  Device::Close();
  // Reopening after Close reads the settings file again rather than keeping a copy in memory.
  ASSERT_TRUE(Device::Open({.root = device.Root()}).ok());
  EXPECT_EQ(Device::Current().Setting("AnsiCodePage"), "1251");
  EXPECT_EQ(Device::Current().Setting("PlatformType"), "PocketPC");
}

}  // namespace
}  // namespace ce

namespace ce {
namespace {

TEST(Device, FirstStartTasksSeeTheNewDeviceAsCurrent) {
  static fs::path seen_root;
  static fs::path task_root;
  RegisterFirstStartTask({"probe", 5, [](const Device& device) {
                            // During first start, Device::Current() is already the device being
                            // made.
                            seen_root = Device::Current().Root();
                            task_root = device.Root();
                            return Ok();
                          }});
  ::ce::testing::TestDevice device;
  EXPECT_EQ(seen_root, device.Root());
  EXPECT_EQ(task_root, device.Root());
}

TEST(Device, AFailingFirstStartLeavesNoDeviceOpenAndRunsAgainNextTime) {
  static int runs = 0;
  static bool fail = true;
  RegisterFirstStartTask({"flaky", 5, [](const Device&) {
                            ++runs;
                            return fail ? Status(Error{ERROR_CANTWRITE}) : Ok();
                          }});
  fs::path base = ::ce::testing::MakeScratchFolder("flaky");
  // The task's error becomes Open's error.
  EXPECT_EQ(Device::Open({.root = base / "root", .no_documents = true}).code(),
            static_cast<DWORD>(ERROR_CANTWRITE));
  EXPECT_FALSE(Device::IsOpen());
  fail = false;
  ASSERT_TRUE(Device::Open({.root = base / "root", .no_documents = true}).ok());
  // Two runs: the failed Open did not mark the root as made, so the next Open ran first start
  // again and reports MadeNow.
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(Device::Current().MadeNow());
  fs::remove_all(Device::Current().RuntimeDir());
  Device::Close();
  fs::remove_all(base);
}

}  // namespace
}  // namespace ce
