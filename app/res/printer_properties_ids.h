// The numbers of the printer properties dialog's resources, controls and strings, shared by
// the resource table and the dialog's code.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kPrinterPropertiesTemplate = 110;  // "About printer"

// Controls of template 110.
inline constexpr WORD kIdentityText = 1036;      // the printer's identity, or "Printer is off line."
inline constexpr WORD kVersionText = 1044;       // "QAVO Vostrel ver 1.2 (563)"
inline constexpr WORD kFirstSwitchCheck = 1045;  // switches 1-7: 1045-1051
inline constexpr WORD kJisDefaultCheck = 1052;
inline constexpr WORD kSwitchesGroup = 1053;     // "Switches"
inline constexpr WORD kSwitchesOnLabel = 1054;   // "ON:"
inline constexpr WORD kCapabilityList = 1081;    // in the group "Printer support:"

inline constexpr UINT kOffLineString = 128;        // "Printer is off line."
inline constexpr UINT kFirstCapabilityString = 170;  // 170-180, one per capability

}  // namespace vostrel::res
