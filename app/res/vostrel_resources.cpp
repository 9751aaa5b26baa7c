/*
 * Builds the application's single resource table: each subject's Add function writes its own
 * entries into the same table in turn, and the filled table is returned by value to the caller.
 */
#include "app/res/vostrel_resources.h"

#include "app/res/subjects.h"

namespace vostrel::res {

ce::ResourceTable MakeVostrelResources() {
  ce::ResourceTable table;
  // Subjects add themselves here as they arrive.
  AddPrintLinkResources(table);
  AddMainDialogResources(table);
  AddTextPrintResources(table);
  AddTextFormatResources(table);
  AddPicturePrintResources(table);
  AddFontTextPrintResources(table);
  AddWordPrintResources(table);
  AddHtmlPrintResources(table);
  AddBarcodeResources(table);
  AddCardReaderResources(table);
  AddPrinterPropertiesResources(table);
  AddScreenCaptureResources(table);
  return table;
}

}  // namespace vostrel::res
