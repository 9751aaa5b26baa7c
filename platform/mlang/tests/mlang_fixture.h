// A device and COM for each test, and the service object when a test wants one.
#pragma once

#include <gtest/gtest.h>

#include "ce/mlang.h"
#include "testing/test_device.h"

namespace ce::mlang::testing {

class ComTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK); }
  void TearDown() override { CoUninitialize(); }

  ce::testing::TestDevice device_;
};

class MultiLanguageTest : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_CMultiLanguage, nullptr, CLSCTX_ALL, IID_IMultiLanguage,
                               reinterpret_cast<void**>(&service_)),
              S_OK);
  }
  void TearDown() override {
    if (service_) {
      EXPECT_EQ(service_->Release(), 0u);
    }
    ComTest::TearDown();
  }

  IMultiLanguage* service_ = nullptr;
};

}  // namespace ce::mlang::testing
