/*
 * Sets up the SetupTest fixture. SetUp registers testprog.exe and links the device programs,
 * copies the built library into the device and loads it, then looks up its four entry points. It
 * also creates the INSTALLER window that owns the boxes and records every box shown. TearDown
 * undoes these steps in reverse order. Tests queue answers with Answer before calling an entry
 * point, and they reach device files through host paths.
 */
#include "setup_fixture.h"

#include <fstream>
#include <sstream>

#include "ce/modules.h"
#include "ce/resources.h"
#include "kernel/program_links.h"
#include "user/message_box_hook.h"

namespace reboot::testing {

HMODULE LoadSetupLibrary(const ce::testing::TestDevice& device) {
  std::error_code ec;
  // Overwrites any existing copy, so one left by an earlier test never stands in the way of the
  // freshly built library.
  ce::fs::copy_file(CE_REBOOT_FILE, device.HostPath("Windows/reboot.dll"),
                    ce::fs::copy_options::overwrite_existing, ec);
  EXPECT_FALSE(ec) << ec.message();
  // Loaded by its device path, so the library runs from \Windows inside the device.
  return LoadLibraryW(u"\\Windows\\reboot.dll");
}

void AddRestartMarker(const ce::fs::path& root) {
  // Like OtherDevice's entry, this needs Windows/StartUp to exist already.
  std::ofstream(root / "Windows/StartUp/mark.lnk", std::ios::binary) << "24#testprog mark restarted.txt";
}

void SetupTest::SetUp() {
  UserTest::SetUp();
  // The registration has to come before the linking, so that the marker's testprog entry can run
  // the test program.
  ce::RegisterDeviceProgram(u"testprog.exe", "ce-kernel-test-program");
  ASSERT_TRUE(ce::LinkDevicePrograms(ce::Device::Current()).ok());
  library_ = LoadSetupLibrary(device_);
  ASSERT_NE(library_, nullptr) << "error " << GetLastError();
  install_init_ = reinterpret_cast<pfnINSTALL_INIT>(GetProcAddressW(library_, szINSTALL_INIT));
  install_exit_ = reinterpret_cast<pfnINSTALL_EXIT>(GetProcAddressW(library_, szINSTALL_EXIT));
  uninstall_init_ = reinterpret_cast<pfnUNINSTALL_INIT>(GetProcAddressW(library_, szUNINSTALL_INIT));
  uninstall_exit_ = reinterpret_cast<pfnUNINSTALL_EXIT>(GetProcAddressW(library_, szUNINSTALL_EXIT));
  // Stops SetUp before the window and the observer exist if any one entry point is missing.
  ASSERT_TRUE(install_init_ && install_exit_ && uninstall_init_ && uninstall_exit_);

  RegisterPlainClass(u"INSTALLER");
  installer_ = CreateWindowExW(0, u"INSTALLER", u"Installing", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(installer_, nullptr);
  // The lambda captures this, so TearDown clears the observer before the fixture goes away.
  ce::user::SetMessageBoxObserver([this](const ce::user::MessageBoxRecord& box) {
    boxes_.push_back({box.text, box.caption, box.type, box.owner});
  });
}

void SetupTest::TearDown() {
  // Cleared first, so a box shown while the window or library is torn down does not reach boxes_.
  ce::user::SetMessageBoxObserver(nullptr);
  if (installer_) DestroyWindow(installer_);
  if (library_) FreeLibrary(library_);
  UserTest::TearDown();
}

void SetupTest::Answer(std::initializer_list<int> buttons) {
  for (int button : buttons) ce::user::AnswerNextMessageBox(button);
}

std::u16string SetupTest::String(UINT id) const {
  WCHAR text[512] = {};
  // An unknown id leaves the zeroed buffer, so the result is an empty string.
  LoadStringW(library_, id, text, 512);
  return text;
}

void SetupTest::WriteDeviceFile(const std::string& relative, const std::string& text) const {
  ce::fs::path file = device_.HostPath(relative);
  // Creates any missing parent folders, unlike AddRestartMarker.
  ce::fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string SetupTest::ReadDeviceFile(const std::string& relative) const {
  std::ifstream in(device_.HostPath(relative), std::ios::binary);
  std::ostringstream text;
  // A missing file reads as an empty string.
  text << in.rdbuf();
  return text.str();
}

bool SetupTest::DeviceFileExists(const std::string& relative) const {
  std::error_code ec;
  return ce::fs::exists(device_.HostPath(relative), ec);
}

}  // namespace reboot::testing
