// The dialogs the main dialog opens. Those whose dialogs are not built yet show nothing: the
// main dialog carries on as if the dialog had been closed at once.
#include "app/shell/content_dialogs.h"

#include "app/printlink/printer_properties_dialog.h"
#include "app/raster/font_text_print_dialog.h"
#include "app/raster/picture_print_dialog.h"
#include "app/raster/word_print_dialog.h"
#include "app/shell/main_dialog.h"
#include "app/textmode/barcode_dialog.h"
#include "app/textmode/card_reader_dialog.h"
#include "app/textmode/text_format_dialog.h"

namespace vostrel {

bool RunHtmlPrintDialog(const std::u16string&, ce::fw::Dialog*, int) { return false; }

void RunScreenCaptureSettings(ce::fw::Dialog*, int&) {}

void AddNotificationIcon(ce::fw::Dialog*) {}
void RemoveNotificationIcon(ce::fw::Dialog*) {}
bool AutoStartShortcutExists() { return false; }
void ToggleAutoStart(ce::fw::Dialog*) {}

// The picker's entry is the picture file's path; the dialog loads it when it opens.
bool RunPicturePrintDialog(const std::u16string& entry, ce::fw::Dialog* main_dialog) {
  PicturePrintDialog dialog(entry, nullptr, main_dialog->Handle());
  dialog.DoModal();
  return true;
}

// The picker's entry is the document's path.
bool RunWordPrintDialog(const std::u16string& entry, ce::fw::Dialog* main_dialog, int doc_as_text) {
  WordPrintDialog dialog(entry, main_dialog->Handle(), doc_as_text);
  dialog.DoModal();
  return true;
}

// The picker's entry is the text file's path.
bool RunTextPrintDialog(const std::u16string& entry, ce::fw::Dialog* main_dialog) {
  FontTextPrintDialog dialog(entry, main_dialog->Handle());
  dialog.DoModal();
  return true;
}

void RunTextFormatDialog(ce::fw::Dialog* main_dialog) {
  TextFormatDialog dialog(main_dialog);
  dialog.DoModal();
}

void RunBarcodeDialog(ce::fw::Dialog* main_dialog) {
  BarcodeDialog dialog(main_dialog->Handle());
  dialog.DoModal();
}

void RunCardReaderDialog(ce::fw::Dialog* main_dialog) {
  CardReaderDialog dialog(main_dialog->Handle());
  dialog.DoModal();
}

// The printer is opened, when it must be, with the main dialog busy and its menu bar disabled.
void RunPrinterProperties(ce::fw::Dialog* main_dialog) {
  auto* main = dynamic_cast<MainDialog*>(main_dialog);
  ShowPrinterProperties(main_dialog->Handle(), main ? main->MenuBar() : nullptr);
}

}  // namespace vostrel
