/*
 * Sends each page-setup request either to the replacement runner kept in a function-local static
 * or to PageSetupDlgW. For the dialog, the request is copied into a zeroed record, and the
 * record's results are copied back into the answer.
 */
#include "app/printlink/page_setup_runner.h"

#include <utility>

#include "ce/commdlg.h"

namespace vostrel {
namespace {

PageSetupRunner& Runner() {
  static PageSetupRunner runner;
  return runner;
}

PageSetupAnswer RunPageSetupDialog(const PageSetupRequest& request) {
  PageSetupAnswer answer;
  PAGESETUPDLGW record{};
  record.lStructSize = sizeof record;
  record.hwndOwner = request.owner;
  record.hInstance = request.instance;
  record.Flags = request.flags;
  record.rtMargin = request.margins;
  record.lpfnPageSetupHook = request.hook;
  // The blocks, flags and margins are copied back whether or not the user confirmed.
  answer.confirmed = PageSetupDlgW(&record) != FALSE;
  answer.devmode = record.hDevMode;
  answer.devnames = record.hDevNames;
  answer.flags = record.Flags;
  answer.margins = record.rtMargin;
  return answer;
}

}  // namespace

PageSetupAnswer RunPageSetup(const PageSetupRequest& request) {
  // An empty std::function tests false, so clearing the runner falls back to the dialog.
  if (Runner()) return Runner()(request);
  return RunPageSetupDialog(request);
}

void SetPageSetupRunner(PageSetupRunner runner) { Runner() = std::move(runner); }

}  // namespace vostrel
