#include "app/printlink/page_setup_runner.h"

#include <utility>

#if __has_include("ce/commdlg.h")
#include "ce/commdlg.h"
#define VOSTREL_HAS_PAGE_SETUP_DIALOG 1
#endif

namespace vostrel {
namespace {

PageSetupRunner& Runner() {
  static PageSetupRunner runner;
  return runner;
}

PageSetupAnswer RunPageSetupDialog(const PageSetupRequest& request) {
  PageSetupAnswer answer;
#ifdef VOSTREL_HAS_PAGE_SETUP_DIALOG
  PAGESETUPDLGW record{};
  record.lStructSize = sizeof record;
  record.hwndOwner = request.owner;
  record.hInstance = request.instance;
  record.Flags = request.flags;
  record.rtMargin = request.margins;
  record.lpfnPageSetupHook = request.hook;
  answer.confirmed = PageSetupDlgW(&record) != FALSE;
  answer.devmode = record.hDevMode;
  answer.devnames = record.hDevNames;
  answer.flags = record.Flags;
  answer.margins = record.rtMargin;
#else
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
#endif
  return answer;
}

}  // namespace

PageSetupAnswer RunPageSetup(const PageSetupRequest& request) {
  if (Runner()) return Runner()(request);
  return RunPageSetupDialog(request);
}

void SetPageSetupRunner(PageSetupRunner runner) { Runner() = std::move(runner); }

}  // namespace vostrel
