// The numbers of the barcode dialog's resources, controls and strings, shared by the resource
// table and the dialog's code.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kBarcodeDialogTemplate = 147;  // "Barcode printing"

// Controls of template 147.
inline constexpr WORD kBarcodeDataEdit = 1019;     // "Barcode data:"
inline constexpr WORD kPrintBarcodeButton = 1021;  // "Print it"
inline constexpr WORD kBarcodeTypeList = 1043;     // "Barcode type:"
inline constexpr WORD kBarcodeWidthEdit = 1044;    // "Horizontal (magnification):"
inline constexpr WORD kBarcodeWidthUpDown = 1045;
inline constexpr WORD kBarcodeHeightEdit = 1046;   // "Vertical (height in pixels):"
inline constexpr WORD kBarcodeHeightUpDown = 1047;
inline constexpr WORD kBarcodeTextsList = 1048;    // "Text positions:"
inline constexpr WORD kBarcodeFontList = 1049;     // "Text size:"

inline constexpr UINT kBadBarcodeDataString = 132;  // "Not a valid barcode data!"

}  // namespace vostrel::res
