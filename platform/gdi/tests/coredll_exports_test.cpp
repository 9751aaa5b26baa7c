// The document calls as the printing side finds them: by name in "coredll.dll"; and icons
// as programs load them: from their own resource table.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "ce/modules.h"
#include "ce/resources.h"
#include "gdi/png_files.h"
#include "kernel/builtin_modules.h"
#include "kernel/resource_registry.h"
#include "testing/canvas.h"

namespace ce::testing {
namespace {

// The seven calls the printing side looks up by name; the loop below needs each one to resolve.
constexpr const char* kDocumentCalls[] = {"StartDocW", "EndDoc",       "StartPage",       "EndPage",
                                          "AbortDoc",  "SetAbortProc", "TransparentImage"};

TEST(CoredllExports, TheSevenDocumentCallsAreFoundByName) {
  HMODULE coredll = GetModuleHandleW(u"coredll.dll");
  ASSERT_NE(coredll, nullptr);
  // For two of them the exported address must be the very function this program links, not just
  // any non-null entry.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(coredll, u"StartDocW")),
            reinterpret_cast<void*>(&StartDocW));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(coredll, u"TransparentImage")),
            reinterpret_cast<void*>(&TransparentImage));
  for (const char* name : kDocumentCalls) {
    // Widens each ASCII byte to one UTF-16 unit, which holds for these plain names.
    std::u16string wide(name, name + strlen(name));
    EXPECT_NE(GetProcAddressW(coredll, wide.c_str()), nullptr) << name;
  }
}

TEST(CoredllExports, AHiddenExportIsMissingAndTheOthersStay) {
  HMODULE coredll = GetModuleHandleW(u"coredll.dll");
  ASSERT_NE(coredll, nullptr);
  {
    // While hidden lives only this one name is withdrawn; its end brings the name back, as the
    // last check shows.
    HiddenExport hidden(u"coredll.dll", "TransparentImage");
    // Clearing the error first proves that the failed lookup itself set ERROR_PROC_NOT_FOUND.
    SetLastError(0);
    EXPECT_EQ(GetProcAddressW(coredll, u"TransparentImage"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_NE(GetProcAddressW(coredll, u"StartDocW"), nullptr);
  }
  EXPECT_NE(GetProcAddressW(coredll, u"TransparentImage"), nullptr) << "shown again";
}

TEST(CoredllExports, IconsLoadFromTheProgramsResourceTable) {
  Dib dib(2, -2, 24);
  {
    MemoryDC dc(dib.bitmap);
    Fill(dc, RECT{0, 0, 2, 2}, RGB(0, 0, 255));
  }
  auto file = std::filesystem::temp_directory_path() / "ce-coredll-icon.png";
  ASSERT_TRUE(SaveBitmapPng(dib.bitmap, file).ok());
  std::ifstream in(file, std::ios::binary);
  // Reads the saved PNG back as raw bytes, the form the resource table holds.
  std::vector<BYTE> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);

  ResourceTable table;
  // Registered under type 14 and name 128, the integer name LoadIconW asks for below; 129 has no
  // entry.
  table.Add(ResourceId(14), ResourceId(128), png);
  RegisterProgramResources(std::move(table));

  // A null module handle stands for the running program, whose table was just registered.
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(128));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(129)), nullptr);
  Dib target(4, -4, 24);
  MemoryDC dc(target.bitmap);
  Fill(dc, RECT{0, 0, 4, 4}, RGB(255, 255, 255));
  // Sizes of 0 draw the icon at its own 2 x 2 size, so (1, 1) turns blue and (3, 3) keeps the
  // white fill.
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 255, 255));
  EXPECT_TRUE(DestroyIcon(icon));
}

}  // namespace
}  // namespace ce::testing
