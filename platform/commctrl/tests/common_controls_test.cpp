// The module: initialisation registers the classes (again after a reset of the window
// system), and "commctrl.dll" answers by name for programs that look it up.
#include "ce/modules.h"
#include "commctrl/tests/commctrl_fixture.h"

namespace ce::commctrl::testing {
namespace {

TEST_F(CommonControlsTest, ModuleAnswersByName) {
  HMODULE module = LoadLibraryW(u"commctrl.dll");
  ASSERT_NE(module, nullptr);
  auto init = reinterpret_cast<void (*)()>(GetProcAddressW(module, u"InitCommonControls"));
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(init), reinterpret_cast<void*>(&InitCommonControls));
  EXPECT_NE(GetProcAddressW(module, u"ImageList_GetIcon"), nullptr);
  FreeLibrary(module);
}

TEST_F(CommonControlsTest, InitialisationRegistersTheClassesAgainAfterAReset) {
  ce::user::ResetProcessState();
  WNDCLASSW cls{};
  EXPECT_FALSE(GetClassInfoW(nullptr, WC_LISTVIEWW, &cls));
  INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&init));
  EXPECT_TRUE(GetClassInfoW(nullptr, WC_LISTVIEWW, &cls));
  EXPECT_FALSE(GetClassInfoW(nullptr, TRACKBAR_CLASSW, &cls)) << "only the groups asked for";
  init.dwSize = 4;
  EXPECT_FALSE(InitCommonControlsEx(&init));
  InitCommonControls();
  for (const char16_t* name : {WC_LISTVIEWW, UPDOWN_CLASSW, TRACKBAR_CLASSW, TOOLBARCLASSNAMEW})
    EXPECT_TRUE(GetClassInfoW(nullptr, name, &cls));
}

}  // namespace
}  // namespace ce::commctrl::testing
