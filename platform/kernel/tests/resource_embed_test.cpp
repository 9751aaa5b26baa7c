/*
 * FindEmbeddedFile returns the bytes of a file built into the program, looked up by its exact file
 * name. An empty span means the file is unknown or empty. The test compares each embedded file
 * with its copy under CE_RESOURCE_FIXTURES. It then registers one embedded file in the program's
 * resource table and reads it back through FindResourceW, SizeofResource, LoadResource and
 * LockResource.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ce/resources.h"
#include "kernel/embedded_files.h"
#include "kernel/resource_registry.h"

namespace {

// A fixture file that cannot be opened gives an empty vector.
std::vector<BYTE> Fixture(const char* name) {
  std::ifstream in(std::string(CE_RESOURCE_FIXTURES) + "/" + name, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// The span is copied into a vector so that it can be compared with Fixture's result.
std::vector<BYTE> Embedded(const char* name) {
  std::span<const BYTE> bytes = ce::FindEmbeddedFile(name);
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

TEST(EmbeddedFilesTest, HoldTheFilesBytesByFileName) {
  std::vector<BYTE> png = Fixture("dot.png");
  ASSERT_GT(png.size(), 16u);
  EXPECT_EQ(Embedded("dot.png"), png);
  EXPECT_EQ(Embedded("sample.txt"), Fixture("sample.txt")) << "quotes and backslashes intact";
  EXPECT_TRUE(Embedded("empty.bin").empty());
  EXPECT_TRUE(ce::FindEmbeddedFile("DOT.PNG").empty()) << "file names are exact";
  EXPECT_TRUE(ce::FindEmbeddedFile("missing.png").empty());
  // Only the bare file name finds a file; a folder prefix does not.
  EXPECT_TRUE(ce::FindEmbeddedFile("resource_fixtures/dot.png").empty());
}

TEST(EmbeddedFilesTest, GoIntoAResourceTable) {
  ce::RegisterProgramResources(
      ce::ResourceTable().Add(ce::ResourceId::Named(u"PNG"), 113, ce::FindEmbeddedFile("dot.png")));
  HRSRC icon = FindResourceW(nullptr, MAKEINTRESOURCEW(113), u"PNG");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(SizeofResource(nullptr, icon), Fixture("dot.png").size());
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, icon)));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes + 1, bytes + 4), "PNG");
  // An empty table is registered so that later tests do not see resource 113.
  ce::RegisterProgramResources({});
}

}  // namespace
