// Two processes of one device writing the registry at the same time lose nothing. The test
// binary starts itself twice, each copy running only the child test below on the same root.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ce/registry.h"
#include "kernel/device.h"
#include "registry/registry_names.h"
#include "registry/tests/registry_test_support.h"
#include "testing/child_test.h"
#include "testing/test_device.h"

namespace ce::registry {
namespace {

using namespace ce::registry::testing;

constexpr int kValuesPerProcess = 1000;
constexpr const char* kRootVariable = "CE_REGISTRY_TEST_ROOT";
constexpr const char* kGoFile = "registry-test-go";

std::u16string ValueName(const std::string& tag, int index) {
  return std::move(FromUtf8(tag + "-" + std::to_string(index))).value();
}

// Runs only inside a child started by the test below.
TEST(RegistryProcessesChild, WritesItsValues) {
  const std::string tag = ::ce::testing::ChildRole();
  if (tag.empty()) GTEST_SKIP() << "runs as a second process of another test";
  const char* root = std::getenv(kRootVariable);
  ASSERT_TRUE(root) << "started without its device";
  ASSERT_TRUE(Device::Open({.root = root, .no_documents = true}).ok());
  ASSERT_FALSE(Device::Current().MadeNow());
  // Ready: the registry is open. Then wait for the other child, so that the writes overlap.
  ScopedKey warm(HKEY_CURRENT_USER, u"Software\\Race");
  for (int tries = 0; tries < 2000 && !fs::exists(fs::path(root) / kGoFile); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));

  for (int i = 0; i < kValuesPerProcess; ++i) {
    // Each write opens its key afresh, as programs do, racing the other process's creates.
    ScopedKey key(HKEY_CURRENT_USER, u"Software\\Race");
    ASSERT_EQ(SetDword(key, ValueName(tag, i).c_str(), static_cast<DWORD>(i)), ERROR_SUCCESS) << i;
  }
  Device::Close();
}

TEST(RegistryProcesses, TwoProcessesWritingAtOnceLoseNoValue) {
  ::ce::testing::TestDevice device;
  const std::string root = std::string(kRootVariable) + "=" + device.Root().string();
  ::ce::testing::ChildTest first("RegistryProcessesChild.WritesItsValues", "first", {root});
  ::ce::testing::ChildTest second("RegistryProcessesChild.WritesItsValues", "second", {root});
  ASSERT_TRUE(first.Started() && second.Started());
  std::ofstream(device.Root() / kGoFile) << "go\n";
  EXPECT_TRUE(first.WaitForEnd());
  EXPECT_TRUE(second.WaitForEnd());

  ScopedKey race;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, 0, race.out()), ERROR_SUCCESS);
  DWORD values = 0, subkeys = 0;
  ASSERT_EQ(RegQueryInfoKeyW(race, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 2u * kValuesPerProcess);
  int missing = 0;
  for (const char* tag : {"first", "second"})
    for (int i = 0; i < kValuesPerProcess; ++i)
      if (GetValue(race, ValueName(tag, i).c_str()).data != DwordBytes(static_cast<DWORD>(i))) ++missing;
  EXPECT_EQ(missing, 0);
  // Only one key was made, though both raced to make it.
  HKEY out = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, 0, &out), ERROR_SUCCESS);
  ASSERT_EQ(RegQueryInfoKeyW(out, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 1u);
  RegCloseKey(out);
}

}  // namespace
}  // namespace ce::registry
