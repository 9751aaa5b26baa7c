/*
 * Prints one picture as a raster job, page by page. PrintPicture gets a printer DC from the page
 * setup and wraps it in a PrintJob. Under a wait cursor it scales the caller's bitmap to the size
 * picked for the page, and the scaled bitmap replaces the caller's bitmap. It then cuts the
 * picture into page bands and runs StartDocument, then StartPage, DrawPage and EndPage for each
 * band, then FinishDocument. DrawPage copies each band with TransparentImage, and the job frame
 * handles the cancel and failure state.
 */
#include "app/raster/picture_job.h"

#include <memory>

#include "app/printlink/print_entry_points.h"
#include "app/printlink/print_job.h"
#include "app/printlink/print_progress.h"
#include "app/printlink/print_texts.h"
#include "app/raster/picture_measure.h"
#include "ce/gdi.h"
#include "framework/wait_cursor.h"
#include "kit/raster.h"

namespace vostrel {
namespace {

constexpr DWORD kPicturePageSetupFlags = 0x10000010;
constexpr COLORREF kNoTransparentColour = 0xFFFFFFFF;

// One page's rows of the held picture. A failed draw, or a refusal just before it, cancels
// the job.
bool DrawPage(PrintJob& job, HBITMAP picture, const PicturePageBand& band) {
  // A job that has already failed draws nothing, and the false it returns stops the page loop in
  // PrintPicture.
  if (job.Failed()) return false;
  // The source width and height equal the destination's, so each band is copied one to one; all
  // scaling was done before the job started.
  if (!ContinueJob(job.dc(), 0) ||
      !GetPrintEntryPoints().TransparentImage(job.dc(), band.x, band.y, band.width, band.height, picture,
                                              band.source_x, band.source_y, band.width, band.height,
                                              kNoTransparentColour)) {
    job.Fail();
    return false;
  }
  return true;
}

}  // namespace

PictureJobResult PrintPicture(HWND dialog, HWND menu_bar, HBITMAP& picture, const std::u16string& document_name,
                              PicturePrintChoice choice) {
  BYTE portrait = 0;
  HDC dc = OpenJobPrinter(dialog, menu_bar, nullptr, &portrait, kPicturePageSetupFlags, nullptr);
  // A null DC returns here, before any PrintJob exists, so there is nothing to release.
  if (!dc) return PictureJobResult::kNoPrinter;

  auto job = std::make_unique<PrintJob>(dialog, menu_bar, dc);
  const PictureSize page = PrinterPageSize(job->dc());

  PictureSize size;
  {
    ce::fw::WaitCursor wait;
    HBITMAP scaled = nullptr;
    // A picture whose size cannot be read leaves scaled null, and the check below turns that into
    // kScalingFailed.
    if (const auto original = BitmapSize(picture)) {
      const PictureSize wanted = PicturePrintSize(*original, page, choice.stretch);
      scaled = kit::ConvertBitmap(picture, wanted.width, wanted.height, kit::BlackAndWhite::No);
    }
    const auto scaled_size = BitmapSize(scaled);
    if (!scaled_size) {
      // Only a bitmap distinct from the caller's is deleted, so the caller's picture is still
      // there after a failure.
      if (scaled && scaled != picture) DeleteObject(scaled);
      job->ReleasePrinter();
      ShowPrintMessage(dialog, IDS_NOT_AN_IMAGE);
      // The wait cursor goes as this block ends, then the busy indicator with the job.
      return PictureJobResult::kScalingFailed;
    }
    // The swap goes through the reference so the caller holds the new handle, and the old bitmap
    // is deleted only when the conversion returned a different one.
    if (scaled != picture) {
      DeleteObject(picture);
      picture = scaled;
    }
    size = *scaled_size;
  }

  const PicturePlacement at = PlacePicture(size, page, choice.h_align, choice.v_align);
  // Rounds up like PlacePicture's page_count: 3300 rows on 1600-row pages gives (3300 + 1599) /
  // 1600 = 3. A zero page height gives 0 pages.
  const int total = page.height > 0 ? (size.height + page.height - 1) / page.height : 0;
  bool sent = job->StartDocument(document_name);
  // Once a start, draw or end fails, no further pages are sent. FinishDocument still runs, and its
  // result alone picks kPrinted or kFailed.
  for (int index = 0; sent && index < at.page_count; ++index) {
    sent = job->StartPage(index + 1, total) && DrawPage(*job, picture, at.Page(index)) && job->EndPage();
  }
  return job->FinishDocument() ? PictureJobResult::kPrinted : PictureJobResult::kFailed;
}

}  // namespace vostrel
