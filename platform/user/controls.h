// The built-in window classes: registered once per process, kept across resets.
#pragma once

#include "user/window.h"

namespace ce::user {

Result<ATOM> AddBuiltInClass(const WNDCLASSW& wc, ATOM atom);

void RegisterDesktopClass();
void RegisterDialogClass();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterScrollBarClass();
void RegisterMenuPopupClass();

}  // namespace ce::user
