// The dialogs the main dialog opens, one function per kind of content or command. Each runs
// its dialog modally over the main dialog and returns when it closes. Those whose dialogs are
// not built yet return at once, showing nothing; a file picker's tells its caller so.
#pragma once

#include <string>

#include "framework/dialog.h"

namespace vostrel {

// The file pickers' dialogs, given the picked entry's text; false when there is no dialog yet.
bool RunWordPrintDialog(const std::u16string& entry, ce::fw::Dialog* main_dialog, int doc_as_text);
bool RunHtmlPrintDialog(const std::u16string& entry, ce::fw::Dialog* main_dialog, int html_as_text);
bool RunTextPrintDialog(const std::u16string& entry, ce::fw::Dialog* main_dialog);
bool RunPicturePrintDialog(const std::u16string& entry, ce::fw::Dialog* main_dialog);

// The "Other" menu's commands.
void RunTextFormatDialog(ce::fw::Dialog* main_dialog);
void RunBarcodeDialog(ce::fw::Dialog* main_dialog);
void RunCardReaderDialog(ce::fw::Dialog* main_dialog);
void RunPrinterProperties(ce::fw::Dialog* main_dialog);

}  // namespace vostrel
