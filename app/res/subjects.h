// One function per subject of the resources; MakeVostrelResources calls them all.
#pragma once

#include "kernel/resource_table.h"

namespace vostrel::res {

// The progress dialog 134 and the strings 111-127 and 133 of the printer link.
void AddPrintLinkResources(ce::ResourceTable& table);
// The main dialog, its menu, menu bar, icon and the strings of every dialog's menu bar.
void AddMainDialogResources(ce::ResourceTable& table);
// The text print dialog 138.
void AddTextPrintResources(ce::ResourceTable& table);
// The text formatting dialog 148, its lists' items and the string 109.
void AddTextFormatResources(ce::ResourceTable& table);
// The picture print dialog 141 and its alignment lists' items.
void AddPicturePrintResources(ce::ResourceTable& table);
// The font-rendered text dialog 160 and its lists' items.
void AddFontTextPrintResources(ce::ResourceTable& table);
// The Word printing dialog 136.
void AddWordPrintResources(ce::ResourceTable& table);
// The HTML printing dialog 137.
void AddHtmlPrintResources(ce::ResourceTable& table);
// The barcode dialog 147, its lists' items and the string 132.
void AddBarcodeResources(ce::ResourceTable& table);
// The card reader dialog 150 and the strings 130, 131 and 136.
void AddCardReaderResources(ce::ResourceTable& table);
// The printer properties dialog 110 and the strings 128 and 170-180.
void AddPrinterPropertiesResources(ce::ResourceTable& table);
// The screen capture dialog 149.
void AddScreenCaptureResources(ce::ResourceTable& table);

}  // namespace vostrel::res
