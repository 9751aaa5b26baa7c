// The numbers of the card reader dialog's resources, controls and strings, shared by the
// resource table and the dialog's code.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kCardReaderDialogTemplate = 150;  // "Read card"

// Controls of template 150.
inline constexpr WORD kSeparateReadInfoCheck = 1025;  // "Separate read info"
inline constexpr WORD kLongDelayCheck = 1026;         // "Long delay reading"
inline constexpr WORD kTrack1Check = 1027;            // "Read tracks 1"
inline constexpr WORD kTrack2Check = 1028;            // "Read tracks 2"
inline constexpr WORD kTrack3Check = 1029;            // "Read tracks 3"
inline constexpr WORD kReadCardButton = 1030;         // "Read card"
inline constexpr WORD kCardDataEdit = 1031;           // "Card data:"
inline constexpr WORD kCardDelayEdit = 1059;          // "Secs"
inline constexpr WORD kCardDelayUpDown = 1080;

inline constexpr UINT kNoCardReaderString = 130;     // "Magstripe card reader is not support by ..."
inline constexpr UINT kBadCardCommandString = 131;   // "Not a valid magstripe card reader command!"
inline constexpr UINT kCardTimeoutString = 136;      // "Read magstripe timeout expire without swipe."

}  // namespace vostrel::res
