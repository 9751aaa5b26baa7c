// The application's one window: six pickers, one per kind of content, the "Other" menu and
// the Help button on its menu bar. Picking an entry opens the dialog that prints it. Its
// modal run is the application's whole visible life; WM_CLOSE and "PrinterLeaveNow" end
// every modal loop of the program, and the destruction of its window stores its settings.
#pragma once

#include <string>

#include "app/shell/file_pickers.h"
#include "framework/dialog.h"

namespace vostrel {

class MainDialog : public ce::fw::Dialog {
 public:
  // Reads "DocAsText", "HtmlAsText" and "HotKey" from section "Main".
  explicit MainDialog(HWND parent = nullptr);

  const ce::fw::MessageMap& GetMessageMap() const override;

  // "/minimize": the dialog minimizes itself as soon as its background is first painted.
  void ClearShownFlag() { shown_ = false; }
  bool ShownFlag() const { return shown_; }

  HWND MenuBar() const { return menu_bar_; }
  int DocAsText() const { return doc_as_text_; }
  int HtmlAsText() const { return html_as_text_; }
  int HotKey() const { return hot_key_; }

  // Fills a file picker's list afresh, reselecting the entry picked before.
  void FillFilePicker(const FilePicker& picker);
  // Runs the picked file's dialog and remembers the pick; beeps when nothing is picked or
  // the kind has no dialog yet.
  void OpenPickedFile(const FilePicker& picker);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(ce::fw::DataExchange& exchange) override;

 private:
  std::u16string& PickerText(FileKind kind);

  void OnWordDropDown();
  void OnHtmlDropDown();
  void OnTextDropDown();
  void OnPictureDropDown();
  void OnWordCloseUp();
  void OnHtmlCloseUp();
  void OnTextCloseUp();
  void OnPictureCloseUp();
  void OnMailDropDown();
  void OnMailCloseUp();
  void OnClipboardDropDown();
  void OnClipboardCloseUp();

  void OnTextFormatting();
  void OnScreenCapture();
  void OnPrintBarcode();
  void OnCardReader();
  void OnPrinterSettings();
  void OnPrinterProperties();
  void OnAutoStart();
  void OnExit();
  void OnHelpButton();

  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);
  LRESULT OnStylusDown(WPARAM wparam, LPARAM lparam);
  LRESULT OnDialogColour(WPARAM wparam, LPARAM lparam);
  LRESULT OnMinimizeRequest(WPARAM wparam, LPARAM lparam);
  LRESULT OnTaskbarCreated(WPARAM wparam, LPARAM lparam);
  LRESULT OnNotificationIcon(WPARAM wparam, LPARAM lparam);
  LRESULT OnHotKey(WPARAM wparam, LPARAM lparam);
  LRESULT OnMenuPopup(WPARAM wparam, LPARAM lparam);
  LRESULT OnLeaveNow(WPARAM wparam, LPARAM lparam);
  LRESULT OnDestroy(WPARAM wparam, LPARAM lparam);

  void MakeMenuBar();
  void MakeIcon();

  // Fields, in the order the dialog keeps them.
  std::u16string html_text_;
  std::u16string word_text_;
  std::u16string picture_text_;
  int clipboard_index_ = -1;
  int doc_as_text_ = 0;
  std::u16string mail_text_;
  int html_as_text_ = 0;
  std::u16string text_text_;
  int hot_key_ = 0;
  bool shown_ = true;
  HICON icon_ = nullptr;

  HWND menu_bar_ = nullptr;
};

// The private message that minimizes the main dialog (wParam SC_MINIMIZE).
inline constexpr UINT kMinimizeRequest = 0x8001;
inline constexpr WPARAM kMinimizeCommand = 0xF020;
// The screen-capture hot key's identifier is this plus the key.
inline constexpr int kHotKeyIdBase = 0x8763;

}  // namespace vostrel
