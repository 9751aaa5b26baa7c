// The list box as the combo box uses it: its drop-down list is a LISTBOX popup that reports
// the stylus and keys to the combo box instead of notifying a parent.
#pragma once

#include "user/window.h"

namespace ce::user {

// Makes the list a combo box's drop-down list.
void AttachListToCombo(HWND list, HWND combo);
// The combo box's dropped list (tests tap it directly).
HWND DroppedListOf(HWND combo);
// The stylus that dropped the list stays down: the list follows it from now on, and its
// release on an item picks that item.
void TrackStylusFromCombo(HWND list);

// Called by the dropped list: the stylus went up on an item (Choice::Accept) or the list was
// tapped outside or escaped (Choice::Cancel).
enum class Choice { Accept, Cancel };
void ComboListDone(HWND combo, Choice choice);
// Called by the dropped list when the stylus or a key moved its selection.
void ComboListSelectionMoved(HWND combo);

// Dialog base units the list's tab stops are given in.
constexpr int kTabStopBaseUnit = 6;

}  // namespace ce::user
