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

}  // namespace vostrel::res
