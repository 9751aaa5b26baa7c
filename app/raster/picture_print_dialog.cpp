/*
 * Runs the picture print dialog. The constructor reads the three stored choices from the profile,
 * and DoDataExchange moves them to and from the two alignment combos and the stretch radio group.
 * OnInitDialog loads the picture when none was given and shows it in the static view. OnOK turns
 * the indexes into enums, runs PrintPicture, points the view at any bitmap that replaced the shown
 * one, stores the choices and ends the dialog. OnDestroy takes the image out of the view before
 * the held bitmap is deleted.
 */
#include "app/raster/picture_print_dialog.h"

#include <utility>

#include "app/printlink/dialog_menu_bar.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/platform_type.h"
#include "app/printlink/print_texts.h"
#include "app/raster/picture_job.h"
#include "app/res/main_dialog_ids.h"
#include "app/res/picture_print_ids.h"
#include "ce/gdi.h"
#include "framework/application.h"
#include "kit/picture.h"

namespace vostrel {
namespace {

using ce::fw::CommandEntry;
using ce::fw::MessageEntry;

// True only for a non-null handle whose BITMAP record GetObjectW can fill.
bool CanReadRecord(HBITMAP bitmap) {
  BITMAP record{};
  return bitmap && GetObjectW(bitmap, sizeof record, &record) != 0;
}

// Any index outside 0 to last gives the zero enumerator, so a stored HAlign of 7 prints as Left.
template <typename Enum>
Enum Choice(int index, Enum last) {
  return index >= 0 && index <= static_cast<int>(last) ? static_cast<Enum>(index) : Enum{};
}

}  // namespace

PicturePrintDialog::PicturePrintDialog(std::u16string path, HBITMAP bitmap, HWND parent)
    : Dialog(res::kPicturePrintDialogTemplate, parent), path_(std::move(path)), bitmap_(bitmap) {
  const ce::fw::Profile& profile = ce::fw::ProgramProfile();
  // Stored values are taken as they are; they are range-checked only when OnOK maps them through
  // Choice.
  h_align_ = static_cast<int>(profile.GetInt(kPictureSection, kPictureHAlignKey, 0));
  v_align_ = static_cast<int>(profile.GetInt(kPictureSection, kPictureVAlignKey, 0));
  stretch_ = static_cast<int>(profile.GetInt(kPictureSection, kPictureStretchKey, 0));
}

// A dialog that never opened its window still owns what it was given.
PicturePrintDialog::~PicturePrintDialog() { DeleteHeldBitmap(); }

const ce::fw::MessageMap& PicturePrintDialog::GetMessageMap() const {
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      CommandEntry<&PicturePrintDialog::OnHelpCommand>(res::kHelpCommand),
      MessageEntry<&PicturePrintDialog::OnHelp>(WM_HELP),
      MessageEntry<&PicturePrintDialog::OnStylusDown>(WM_LBUTTONDOWN),
      MessageEntry<&PicturePrintDialog::OnDestroy>(WM_DESTROY),
  };
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

void PicturePrintDialog::DoDataExchange(ce::fw::DataExchange& exchange) {
  Dialog::DoDataExchange(exchange);
  exchange.ComboIndex(res::kHorizontalAlignCombo, h_align_);
  exchange.ComboIndex(res::kVerticalAlignCombo, v_align_);
  // The radio index counts from the "None" button, which matches the values of PictureStretch.
  exchange.Radio(res::kStretchNoneRadio, stretch_);
}

BOOL PicturePrintDialog::OnInitDialog() {
  BOOL focus_first = Dialog::OnInitDialog();
  menu_bar_ = MakeDialogMenuBar(Handle(), CancelButton::kWith);
  view_ = GetDlgItem(res::kPictureView);
  // Without the view control, no picture is loaded or shown.
  if (!view_) return focus_first;
  // LoadPicture may give nothing, and CanReadRecord keeps such a handle out of the view.
  if (!bitmap_) bitmap_ = kit::LoadPicture(path_.c_str(), nullptr);
  if (CanReadRecord(bitmap_))
    SendMessageW(view_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_));
  return focus_first;
}

void PicturePrintDialog::OnOK() {
  // Bad exchanged data, a missing view or an unreadable bitmap only shows the message, and then
  // the settings are still stored and the dialog closes.
  if (!UpdateData(ce::fw::ExchangeDirection::FromControls) || !view_ || !CanReadRecord(bitmap_)) {
    ShowPrintMessage(Handle(), IDS_NOT_AN_IMAGE);
  } else {
    const PicturePrintChoice choice{Choice(stretch_, PictureStretch::FitToPage),
                                    Choice(h_align_, PictureHAlign::Right), Choice(v_align_, PictureVAlign::Bottom)};
    // Remembers the handle the view paints, because PrintPicture may replace bitmap_ through its
    // reference.
    const HBITMAP shown = bitmap_;
    const PictureJobResult result = PrintPicture(Handle(), menu_bar_, bitmap_, path_, choice);
    // The view must never paint a bitmap that scaling deleted.
    if (bitmap_ != shown) SendMessageW(view_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap_));
    // After a scaling failure the dialog closes without storing the settings.
    if (result == PictureJobResult::kScalingFailed) {
      EndDialog(IDOK);
      return;
    }
  }
  StoreSettings();
  EndDialog(IDOK);
}

void PicturePrintDialog::StoreSettings() const {
  const ce::fw::Profile& profile = ce::fw::ProgramProfile();
  profile.WriteInt(kPictureSection, kPictureHAlignKey, h_align_);
  profile.WriteInt(kPictureSection, kPictureVAlignKey, v_align_);
  profile.WriteInt(kPictureSection, kPictureStretchKey, stretch_);
}

void PicturePrintDialog::DeleteHeldBitmap() {
  // With an empty path the bitmap is not deleted, only forgotten; the clipboard path "-" counts as
  // non-empty.
  if (bitmap_ && !path_.empty()) DeleteObject(bitmap_);
  bitmap_ = nullptr;
}

void PicturePrintDialog::OnHelpCommand() { ShowHelpTopic(kPicturePrintHelpTopic); }

LRESULT PicturePrintDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(kPicturePrintHelpTopic);
  return Default();
}

LRESULT PicturePrintDialog::OnStylusDown(WPARAM wparam, LPARAM lparam) {
  // On Pocket PC the click goes straight to DefWindowProcW instead of the framework's default
  // handling.
  if (IsPocketPcPlatform()) return DefWindowProcW(Handle(), WM_LBUTTONDOWN, wparam, lparam);
  return Default();
}

LRESULT PicturePrintDialog::OnDestroy(WPARAM, LPARAM) {
  // The image is taken out of the view first, so the static control never keeps a handle that
  // DeleteHeldBitmap is about to delete.
  if (view_) SendMessageW(view_, STM_SETIMAGE, IMAGE_BITMAP, 0);
  view_ = nullptr;
  DeleteHeldBitmap();
  return Default();
}

}  // namespace vostrel
