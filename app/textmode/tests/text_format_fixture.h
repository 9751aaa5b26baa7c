// What the text formatting dialog's tests share: the printer link's device (the ORB-60 on
// the virtual printer, the program's resources), an application object whose profile is the
// program's, COM started for the multi-language service, the Kanji flag not yet learnt, and
// ways to run the real dialog under a script and to read what its controls show.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/printlink/tests/printlink_fixture.h"
#include "app/res/text_format_ids.h"
#include "app/textmode/code_page_list.h"
#include "app/textmode/kanji_flag.h"
#include "app/textmode/text_format_dialog.h"
#include "app/textmode/translation_code_page.h"
#include "automation/script.h"
#include "ce/commctrl.h"
#include "ce/gdi_platform.h"
#include "ce/objbase.h"
#include "framework/application.h"

namespace vostrel::testing {

inline constexpr char16_t kTextFormatCaption[] = u"Text formatting";

class TextFormatTest : public PrintLinkTest {
 protected:
  void SetUp() override {
    PrintLinkTest::SetUp();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    InitCommonControls();  // as the application does at start: the up-downs and the slider
    app_.SetRegistryKey(u"Merilon");
    ProgramKanjiFlag() = KanjiFlag{};
    g_translation_code_page = 0;
    ce::ClearRecordedBeeps();
  }
  void TearDown() override {
    g_translation_code_page = 0;
    ProgramKanjiFlag() = KanjiFlag{};
    CoUninitialize();
    PrintLinkTest::TearDown();
  }

  ce::fw::Application app_{u"Vostrel"};

  const ce::fw::Profile& Profile() const { return app_.GetProfile(); }
  void Store(const char16_t* key, int value) { ASSERT_TRUE(app_.WriteProfileInt(u"Text Format", key, value)); }
  void StoreTabs(std::vector<BYTE> tabs) { ASSERT_TRUE(app_.WriteProfileBinary(u"Text Format", u"Tabulators", tabs)); }
  bool SectionHasAnyValue() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel\\Text Format", 0, 0, &key) != 0) return false;
    DWORD values = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    return values != 0;
  }

  // Opens the dialog over the owner window, runs `steps` (given the dialog) in its loops
  // after it has opened, and gives what DoModal gave. The script's outcome is checked.
  int RunDialog(const std::function<void(ce::automation::Script&, TextFormatDialog&)>& steps) {
    TextFormatDialog dialog(owner_);
    ce::automation::Script script;
    script.WaitForWindow({kTextFormatCaption});
    steps(script, dialog);
    script.Start();
    int result = dialog.DoModal();
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
    return result;
  }

  // A step that looks at the open dialog.
  static void Look(ce::automation::Script& script, std::function<void()> look) {
    script.Do("look", [look = std::move(look)] {
      look();
      return ce::Ok();
    });
  }
};

// What a control of the open dialog shows.
inline std::u16string TextOf(HWND control) {
  WCHAR text[256] = {};
  GetWindowTextW(control, text, 256);
  return text;
}
inline std::vector<std::u16string> ComboItems(HWND combo) {
  std::vector<std::u16string> items;
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[256] = {};
    if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 256)
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}
inline std::u16string SelectedText(HWND combo) {
  const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (selected < 0) return u"<none>";
  return ComboItems(combo)[static_cast<size_t>(selected)];
}
inline UINT SelectedCodePage(HWND combo) {
  const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  return selected < 0 ? 0 : static_cast<UINT>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}
// The slider's ticks that the program set (its two end ticks left out).
inline std::vector<int> TicksOf(HWND slider) {
  std::vector<int> ticks;
  const LRESULT count = SendMessageW(slider, TBM_GETNUMTICS, 0, 0) - 2;
  for (LRESULT i = 0; i < count; ++i) ticks.push_back(static_cast<int>(SendMessageW(slider, TBM_GETTIC, static_cast<WPARAM>(i), 0)));
  return ticks;
}

// A 32-byte tab list from its stops.
inline std::vector<BYTE> TabBytes(std::initializer_list<BYTE> stops) {
  std::vector<BYTE> bytes(stops);
  bytes.resize(kTabListSize, 0);
  return bytes;
}

}  // namespace vostrel::testing
