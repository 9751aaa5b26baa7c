// The picture print dialog (template 141, "Picture printing preview"): shows a picture, lets
// the user choose how it is stretched and aligned on the paper, and on confirm prints it as a
// raster image page by page (picture_job.h), stores the choices in the profile section
// "Picture" and closes whatever the outcome. The main dialog opens it for a picked picture
// file; the clipboard source for a clipboard picture under the path "-".
//
//   vostrel::PicturePrintDialog dialog(u"\\My Documents\\Logo.png", nullptr, main_dialog->Handle());
//   dialog.DoModal();
//
// The dialog owns the bitmap it holds (a given one included) whenever its path is not empty,
// and deletes it when its window closes.
#pragma once

#include <string>

#include "framework/dialog.h"

namespace vostrel {

// The help topic of the dialog.
inline constexpr char16_t kPicturePrintHelpTopic[] = u"bitmap";
// The profile section of the dialog's settings, and their keys.
inline constexpr char16_t kPictureSection[] = u"Picture";
inline constexpr char16_t kPictureHAlignKey[] = u"HAlign";
inline constexpr char16_t kPictureVAlignKey[] = u"VAlign";
inline constexpr char16_t kPictureStretchKey[] = u"Stretch";
// The document name of a clipboard picture.
inline constexpr char16_t kClipboardPicturePath[] = u"-";

class PicturePrintDialog : public ce::fw::Dialog {
 public:
  // With a bitmap the dialog shows and prints it; without one it loads `path` when it opens.
  PicturePrintDialog(std::u16string path, HBITMAP bitmap, HWND parent);
  ~PicturePrintDialog() override;

  const ce::fw::MessageMap& GetMessageMap() const override;

  const std::u16string& Path() const { return path_; }
  HBITMAP Bitmap() const { return bitmap_; }
  // The menu bar with "Help" and "  X  Cancel", once the dialog is open.
  HWND MenuBar() const { return menu_bar_; }

 protected:
  void DoDataExchange(ce::fw::DataExchange& exchange) override;
  BOOL OnInitDialog() override;
  // Prints, stores the settings (unless scaling failed), then closes.
  void OnOK() override;

 private:
  void StoreSettings() const;
  void DeleteHeldBitmap();
  void OnHelpCommand();
  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);
  LRESULT OnStylusDown(WPARAM wparam, LPARAM lparam);
  LRESULT OnDestroy(WPARAM wparam, LPARAM lparam);

  int h_align_ = 0;
  int v_align_ = 0;
  int stretch_ = 0;
  std::u16string path_;
  HBITMAP bitmap_ = nullptr;
  HWND view_ = nullptr;
  HWND menu_bar_ = nullptr;
};

}  // namespace vostrel
