/*
 * Keeps one common-dialog error code per thread and reports it through the C entry point
 * CommDlgExtendedError.
 */
#include "commdlg/extended_error.h"

#include "ce/commdlg.h"

namespace ce::commdlg {
namespace {

thread_local DWORD g_extended_error = 0;

}  // namespace

void SetExtendedError(DWORD code) { g_extended_error = code; }

DWORD ExtendedError() { return g_extended_error; }

}  // namespace ce::commdlg

extern "C" DWORD CommDlgExtendedError() { return ce::commdlg::ExtendedError(); }
