// The one place the printer open reaches the platform's page-setup dialog (PageSetupDlgW). Tests
// put a runner of their own in its place where the dialog cannot give the answer they need (a
// driver that is no ORB-60, blocks that are missing or damaged).
#pragma once

#include <functional>

#include "ce/sync.h"
#include "ce/user.h"

namespace vostrel {

using PageSetupHookProc = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// What goes into the page-setup record (all else zero).
struct PageSetupRequest {
  HWND owner = nullptr;
  HINSTANCE instance = nullptr;
  DWORD flags = 0;
  PageSetupHookProc hook = nullptr;
  RECT margins{};  // hundredths of a millimetre
};

// What comes back: whether the user confirmed, the device-mode and device-names blocks (local
// memory the caller frees), the flags and the margins as the dialog left them.
struct PageSetupAnswer {
  bool confirmed = false;
  HGLOBAL devmode = nullptr;
  HGLOBAL devnames = nullptr;
  DWORD flags = 0;
  RECT margins{};
};

using PageSetupRunner = std::function<PageSetupAnswer(const PageSetupRequest&)>;

// Runs the page-setup dialog (or the runner put in its place).
PageSetupAnswer RunPageSetup(const PageSetupRequest& request);
// Puts a runner in the dialog's place; an empty one brings the dialog back.
void SetPageSetupRunner(PageSetupRunner runner);

}  // namespace vostrel
