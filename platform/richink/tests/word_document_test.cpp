// Word 97-2003 documents read through libwv.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "richink/tests/document_description.h"
#include "richink/word_document.h"
#include "testing/test_device.h"

namespace ce::richink {
namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(CE_GOLDEN_DIR).parent_path() / "fixtures";

std::vector<BYTE> FixtureBytes(const char* name) {
  std::ifstream in(kFixtures / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WordDocumentTest, Dump) {
  ce::testing::TestDevice device;
  std::vector<BYTE> bytes = FixtureBytes("Receipt.doc");
  ASSERT_FALSE(bytes.empty());
  std::printf("%s", Describe(ReadWordDocument(bytes)).c_str());
}

}  // namespace
}  // namespace ce::richink
