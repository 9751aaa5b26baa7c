// The dialogs the main dialog opens.
#include "app/shell/content_dialogs.h"

#include "app/printlink/printer_properties_dialog.h"
#include "app/raster/font_text_print_dialog.h"
#include "app/raster/html_print_dialog.h"
#include "app/raster/picture_print_dialog.h"
#include "app/raster/word_print_dialog.h"
#include "app/shell/main_dialog.h"
#include "app/textmode/barcode_dialog.h"
#include "app/textmode/card_reader_dialog.h"
#include "app/textmode/text_format_dialog.h"

namespace vostrel {

// The picker's entry is the page's address ("file://" and a path, or what the user typed).
bool RunHtmlPrintDialog(const std::u16string& entry, ce::fw::Dialog* main_dialog, int as_text) {
  HtmlPrintDialog dialog(entry, main_dialog->Handle(), as_text != 0);
  dialog.DoModal();
  return true;
}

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
