// The "Screen capture" dialog (template 149): the user presses one of the four hardware keys
// (or taps its radio button) and arms it with "Activate". While the dialog is active it holds
// all four keys itself, so that a press selects a key instead of capturing the screen; a key
// another program holds cannot be chosen.
//
//   ScreenCaptureDialog dialog(hot_key, main_dialog->Handle());
//   if (dialog.DoModal() == kActivateResult) hot_key = dialog.Key();
#pragma once

#include "framework/dialog.h"

namespace vostrel {

inline constexpr char16_t kScreenCaptureHelpTopic[] = u"screen";
// The dialog's results besides IDOK and IDCANCEL.
inline constexpr int kActivateResult = 6;  // IDYES
// The four hardware keys, in the order of their radio buttons, and their modifier.
inline constexpr int kFirstCaptureKey = 0xC1;
inline constexpr int kCaptureKeyCount = 4;
inline constexpr UINT kCaptureKeyModifier = 8;  // MOD_WIN

class ScreenCaptureDialog : public ce::fw::Dialog {
 public:
  ScreenCaptureDialog(int key, HWND parent);

  const ce::fw::MessageMap& GetMessageMap() const override;

  int Key() const { return key_; }
  int Row() const { return row_; }

 protected:
  void DoDataExchange(ce::fw::DataExchange& exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  // Reads the choice back; the key follows a row of 0 to 3. False when the reading failed.
  bool TakeChoice();
  void RegisterKeys();
  void UnregisterKeys();

  void OnActivateButton();
  void OnHelpCommand();
  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);
  LRESULT OnActivate(WPARAM wparam, LPARAM lparam);
  LRESULT OnHotKey(WPARAM wparam, LPARAM lparam);
  LRESULT OnStylusDown(WPARAM wparam, LPARAM lparam);
  LRESULT OnDestroy(WPARAM wparam, LPARAM lparam);

  int row_ = -1;
  int key_ = 0;
};

}  // namespace vostrel
