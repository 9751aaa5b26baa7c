// What the application may include: the platform's API and the exports of what it links.
#include "ce/user.h"
#include "framework/dialog.h"
#include "kernel/result.h"
#include "user/dialog_results.h"

bool FloorsApplicationSide() { return ce::user::ReturnsBoolDirectly(WM_INITDIALOG); }
