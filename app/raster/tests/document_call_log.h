// The document calls of the program's table, passed on and recorded, for the raster jobs'
// tests: the document's name, the progress line at each page's start and at the end, every
// drawn band and which calls came; a test may also act at a page's start (press STOP) or
// have a call refused.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/printlink/print_entry_points.h"
#include "ce/user.h"

namespace vostrel::testing {

// The text of the progress dialog's status line, or empty without the dialog.
inline std::u16string ProgressLine() {
  HWND progress = FindWindowW(nullptr, u"Printing\u2026");
  WCHAR text[128] = {};
  if (progress) GetWindowTextW(GetDlgItem(progress, 1077), text, 128);
  return text;
}

struct DocumentCallLog {
  struct Band {
    int x, y, width, height, source_x, source_y;
    bool operator==(const Band&) const = default;
  };
  static inline PrintEntryPoints real;
  static inline std::u16string document_name;
  static inline std::vector<std::u16string> progress_lines;
  static inline std::vector<Band> bands;
  static inline std::vector<std::string> calls;  // "StartDoc", "StartPage", "EndPage", "EndDoc", "AbortDoc"
  // Called with the page number (from 1) before StartPage goes on.
  static inline std::function<void(int)> at_page_start;
  // A call named here is refused without reaching the driver.
  static inline std::string refused;

  // Forgets what was recorded; the calls stay hooked.
  static void Clear() {
    document_name.clear();
    progress_lines.clear();
    bands.clear();
    calls.clear();
    at_page_start = nullptr;
    refused.clear();
  }

  // Hooks the program's table, once per fresh table.
  static void Install() {
    real = GetPrintEntryPoints();
    Clear();
    PrintEntryPoints& table = GetPrintEntryPoints();
    table.SetAbortProc = [](HDC dc, ABORTPROC proc) {
      calls.push_back("SetAbortProc");
      return refused == "SetAbortProc" ? 0 : real.SetAbortProc(dc, proc);
    };
    table.StartDocW = [](HDC dc, const DOCINFOW* info) {
      calls.push_back("StartDoc");
      document_name = info && info->lpszDocName ? info->lpszDocName : u"";
      return refused == "StartDoc" ? 0 : real.StartDocW(dc, info);
    };
    table.StartPage = [](HDC dc) {
      calls.push_back("StartPage");
      progress_lines.push_back(ProgressLine());
      const int page = static_cast<int>(std::count(calls.begin(), calls.end(), "StartPage"));
      if (at_page_start) at_page_start(page);
      return refused == "StartPage" ? 0 : real.StartPage(dc);
    };
    table.EndPage = [](HDC dc) {
      calls.push_back("EndPage");
      return refused == "EndPage" ? 0 : real.EndPage(dc);
    };
    table.EndDoc = [](HDC dc) {
      calls.push_back("EndDoc");
      progress_lines.push_back(ProgressLine());
      return refused == "EndDoc" ? 0 : real.EndDoc(dc);
    };
    table.AbortDoc = [](HDC dc) {
      calls.push_back("AbortDoc");
      return real.AbortDoc(dc);
    };
    table.TransparentImage = [](HDC dc, LONG x, LONG y, LONG width, LONG height, HANDLE source, LONG source_x,
                                LONG source_y, LONG source_width, LONG source_height, COLORREF transparent) {
      bands.push_back({x, y, width, height, source_x, source_y});
      if (refused == "TransparentImage") return FALSE;
      return real.TransparentImage(dc, x, y, width, height, source, source_x, source_y, source_width, source_height,
                                   transparent);
    };
  }
};

}  // namespace vostrel::testing
