// The barcode dialog driven through its own loop, printing through the ORB-60 driver to the
// virtual ORB-60: the exact command bytes each setting sends, every symbology scanned back
// from the printed paper, the refusal of empty data, the 128-character limit, what confirming
// stores, and the picture a person sees.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/res/barcode_ids.h"
#include "app/textmode/barcode_dialog.h"
#include "app/textmode/tests/text_job_fixture.h"
#include "testing/golden.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

const std::filesystem::path kGoldenDir = CE_GOLDEN_DIR;
constexpr char16_t kCaption[] = u"Barcode printing";
constexpr int kQuietZone = 40;

class BarcodeDialogTest : public TextJobTest {
 protected:
  void Store(const char16_t* key, int value) { ASSERT_TRUE(app_.WriteProfileInt(u"Barcode", key, value)); }

  // Opens the dialog, runs `steps` in it, then cancels it unless the steps closed it.
  int RunDialog(const std::function<void(Script&, BarcodeDialog&)>& steps, bool cancel = true) {
    BarcodeDialog dialog(owner_);
    return RunScripted(kCaption, [&](Script& script) { steps(script, dialog); }, cancel ? IDCANCEL : 0,
                       [&] { return dialog.DoModal(); });
  }

  // Types the data and taps "Print it".
  Bytes PrintThroughDialog(std::u16string data, const std::function<void(Script&)>& choose = nullptr) {
    RunDialog([&](Script& script, BarcodeDialog&) {
      if (choose) choose(script);
      script.TypeText(data, res::kBarcodeDataEdit).Tap(res::kPrintBarcodeButton).WaitForWindow({kCaption});
    });
    return OnlyJobBytes();
  }
};

TEST_F(BarcodeDialogTest, SendsTheBarcodeCommandWithItsZeroInOneEscape) {
  SetAutoFeed(0);
  Bytes sent = PrintThroughDialog(u"01234567890", [](Script& script) {
    script.Do("watch titles", [] {
      TitleLog::Watch();
      return ce::Ok();
    });
  });
  const Bytes expected = Join({{0x1D, 0x77, 0x03, 0x1D, 0x68, 0xA2, 0x1D, 0x66, 0x00, 0x1D, 0x48, 0x00, 0x1D, 0x6B,
                                0x41, 0x0B},
                               Ascii("01234567890"),
                               {0x1B, 0x4A, 0x00, 0x00}});
  EXPECT_EQ(sent.size(), 31u);
  EXPECT_EQ(sent, expected);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(TitleLog::Busy(), (std::vector<std::u16string>{u"ORB-60:Connecting\u2026", u"ORB-60:Checking\u2026",
                                                           u"ORB-60:Sending\u2026", u"ORB-60:Disconnecting\u2026"}));
  EXPECT_TRUE(ProgressLog::lines.empty()) << "no progress dialog";
}

// Every setting reaches its byte; the CODE 128 sets travel as "{A", "{B", "{C" under m = 73,
// and the feed is the printer's stored "Auto Feed".
TEST_F(BarcodeDialogTest, EachSettingReachesItsByte) {
  struct Case {
    const char* name;
    std::u16string type;
    std::u16string texts;
    std::u16string font;
    std::u16string data;
    DWORD auto_feed;
    Bytes expected;
  } const cases[] = {
      {"code 128-C", u"CODE 128-C", u"No text", u"Font A", u"1234", 48,
       Join({{0x1D, 0x77, 3, 0x1D, 0x68, 162, 0x1D, 0x66, 0, 0x1D, 0x48, 0, 0x1D, 0x6B, 0x49, 6, 0x7B, 0x43},
             Ascii("1234"), {0x1B, 0x4A, 48, 0}})},
      {"code 128-A, text above and below in font B", u"CODE 128-A", u"Above and below barcode", u"Font B", u"AB", 300,
       Join({{0x1D, 0x77, 3, 0x1D, 0x68, 162, 0x1D, 0x66, 1, 0x1D, 0x48, 3, 0x1D, 0x6B, 0x49, 4, 0x7B, 0x41},
             Ascii("AB"), {0x1B, 0x4A, 300 & 0xFF, 0}})},
      {"codabar, text below", u"CODABAR (NW-7)", u"Below barcode", u"Font A", u"A12B", 7,
       Join({{0x1D, 0x77, 3, 0x1D, 0x68, 162, 0x1D, 0x66, 0, 0x1D, 0x48, 2, 0x1D, 0x6B, 0x47, 4}, Ascii("A12B"),
             {0x1B, 0x4A, 7, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& job : Jobs()) std::filesystem::remove(job.raw), std::filesystem::remove(job.png);
    SetAutoFeed(c.auto_feed);
    Bytes sent = PrintThroughDialog(c.data, [&](Script& script) {
      script.PickItem(res::kBarcodeTypeList, c.type)
          .PickItem(res::kBarcodeTextsList, c.texts)
          .PickItem(res::kBarcodeFontList, c.font);
    });
    EXPECT_EQ(sent, c.expected);
  }
}

TEST_F(BarcodeDialogTest, WidthAndHeightComeFromTheirUpDowns) {
  Store(u"Width", 4);
  Store(u"Height", 254);
  Bytes sent;
  RunDialog([&](Script& script, BarcodeDialog&) {
    script.ExpectText(res::kBarcodeWidthEdit, u"4").ExpectText(res::kBarcodeHeightEdit, u"254");
    // The arrow keys move the up-downs; at the top end they stay there.
    script.Tap(res::kBarcodeWidthEdit).PressKey(VK_UP).Tap(res::kBarcodeHeightEdit).PressKey(VK_UP).PressKey(VK_UP);
    script.ExpectText(res::kBarcodeWidthEdit, u"4").ExpectText(res::kBarcodeHeightEdit, u"255");
    script.TypeText(u"01234567890", res::kBarcodeDataEdit).Tap(res::kPrintBarcodeButton).WaitForWindow({kCaption});
  });
  sent = OnlyJobBytes();
  ASSERT_GE(sent.size(), 6u);
  EXPECT_EQ(sent[2], 4);
  EXPECT_EQ(sent[5], 255);
}

TEST_F(BarcodeDialogTest, EmptyDataIsRefusedWithoutOpeningThePrinter) {
  RunDialog([&](Script& script, BarcodeDialog&) {
    script.TypeText(u"", res::kBarcodeDataEdit).Tap(res::kPrintBarcodeButton).WaitForWindow({kCaption});
  });
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Not a valid barcode data!"});
  EXPECT_TRUE(Jobs().empty());
}

TEST_F(BarcodeDialogTest, HoldsAtMost128Characters) {
  const std::u16string full(128, u'7');
  RunDialog([&](Script& script, BarcodeDialog&) {
    script.TypeText(full + u"8", res::kBarcodeDataEdit)
        .ExpectText(res::kBarcodeDataEdit, full)
        .PickItem(res::kBarcodeTypeList, u"CODE 128-C")
        .Tap(res::kPrintBarcodeButton).WaitForWindow({kCaption});
  });
  Bytes sent = OnlyJobBytes();
  ASSERT_EQ(sent.size(), 16u + 2 + 128 + 4);
  EXPECT_EQ(sent[15], 130) << "the set prefix and 128 digits";
  EXPECT_TRUE(boxes_.empty());
}

// The length byte counts the set prefix too: data that would overflow it are refused rather
// than sent with a wrong length (the printer would print the rest as text).
TEST(BarcodeCommand, DataMustFitTheLengthByte) {
  BarcodeSettings settings;
  settings.type = 10;  // CODE 128-B: two bytes of prefix
  const Bytes fits(253, 'x');
  auto command = BuildBarcodeCommand(settings, fits, 0);
  ASSERT_TRUE(command);
  EXPECT_EQ((*command)[15], 255);
  EXPECT_EQ(command->size(), 16u + 255 + 4);
  EXPECT_FALSE(BuildBarcodeCommand(settings, Bytes(254, 'x'), 0));
}

TEST_F(BarcodeDialogTest, ConfirmStoresTheSettingsAndCancelDoesNot) {
  RunDialog([&](Script& script, BarcodeDialog&) {
    script.PickItem(res::kBarcodeTypeList, u"EAN8 (JAN8)").TypeText(u"1234567", res::kBarcodeDataEdit);
  });
  EXPECT_EQ(app_.GetProfileString(u"Barcode", u"Data", u"none"), u"none");
  int result = RunDialog(
      [&](Script& script, BarcodeDialog&) {
        script.PickItem(res::kBarcodeTypeList, u"EAN8 (JAN8)")
            .PickItem(res::kBarcodeTextsList, u"Below barcode")
            .PickItem(res::kBarcodeFontList, u"Font B")
            .TypeText(u"1234567", res::kBarcodeDataEdit)
            .ChooseMenuCommand(IDOK);
      },
      false);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(app_.GetProfileInt(u"Barcode", u"Type", 99), 3u);
  EXPECT_EQ(app_.GetProfileInt(u"Barcode", u"Texts", 99), 2u);
  EXPECT_EQ(app_.GetProfileInt(u"Barcode", u"Font", 99), 1u);
  EXPECT_EQ(app_.GetProfileInt(u"Barcode", u"Width", 99), 3u);
  EXPECT_EQ(app_.GetProfileInt(u"Barcode", u"Height", 99), 162u);
  EXPECT_EQ(app_.GetProfileString(u"Barcode", u"Data", u""), u"1234567");
  EXPECT_TRUE(Jobs().empty());

  // The next dialog opens with them.
  RunDialog([&](Script& script, BarcodeDialog&) {
    script.ExpectText(res::kBarcodeTypeList, u"EAN8 (JAN8)").ExpectText(res::kBarcodeDataEdit, u"1234567");
  });
}

// ---- What reaches the paper ----

// The job's paper as a grey picture with a white border, as a scanner would see it.
std::optional<std::string> ScanPaper(const std::filesystem::path& png, ZXing::BarcodeFormat format) {
  auto loaded = ce::LoadPngBitmap(png);
  if (!loaded) return std::nullopt;
  BITMAP bm{};
  GetObjectW(*loaded, sizeof bm, &bm);
  const int width = bm.bmWidth + 2 * kQuietZone, height = bm.bmHeight + 2 * kQuietZone;
  std::vector<uint8_t> grey(size_t(width) * size_t(height), 255);
  const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x)
      grey[size_t(y + kQuietZone) * size_t(width) + size_t(x + kQuietZone)] =
          bits[size_t(y) * size_t(bm.bmWidthBytes) + size_t(x) * 3 + 1];
  DeleteObject(*loaded);
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setTryHarder(true);
  auto result = ZXing::ReadBarcode({grey.data(), width, height, ZXing::ImageFormat::Lum}, hints);
  if (!result.isValid()) return std::nullopt;
  return result.text();
}

struct SymbologyCase {
  int type;
  std::u16string data;
  ZXing::BarcodeFormat format;
  std::string scanned;  // the data, with the check digit the symbology adds where it adds one
};

const SymbologyCase kSymbologies[] = {
    {0, u"01234567890", ZXing::BarcodeFormat::UPCA, "012345678905"},
    {1, u"0123456", ZXing::BarcodeFormat::UPCE, "01234565"},
    {2, u"400638133393", ZXing::BarcodeFormat::EAN13, "4006381333931"},
    {3, u"9638507", ZXing::BarcodeFormat::EAN8, "96385074"},
    {4, u"A-1", ZXing::BarcodeFormat::Code39, "A-1"},
    {5, u"123456", ZXing::BarcodeFormat::ITF, "123456"},
    {6, u"A123B", ZXing::BarcodeFormat::Codabar, "123"},
    {7, u"AB12", ZXing::BarcodeFormat::Code93, "AB12"},
    {8, u"Hello", ZXing::BarcodeFormat::Code128, "Hello"},
    {9, u"AB-1", ZXing::BarcodeFormat::Code128, "AB-1"},
    {10, u"shop", ZXing::BarcodeFormat::Code128, "shop"},
    {11, u"1234", ZXing::BarcodeFormat::Code128, "1234"},
};

// Width 2 with the text below in font A, width 4 with the text above and below in font B.
class BarcodeScanTest : public BarcodeDialogTest, public ::testing::WithParamInterface<int> {};

TEST_P(BarcodeScanTest, EverySymbologyScansBackToTheTypedData) {
  const int width = GetParam();
  Store(u"Width", width);
  Store(u"Height", 80);
  Store(u"Texts", width == 2 ? 2 : 3);
  Store(u"Font", width == 2 ? 0 : 1);
  for (const SymbologyCase& c : kSymbologies) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type);
    const size_t before = Jobs().size();
    RunDialog([&](Script& script, BarcodeDialog&) {
      script.PickItem(res::kBarcodeTypeList, c.type)
          .TypeText(c.data, res::kBarcodeDataEdit)
          .Tap(res::kPrintBarcodeButton).WaitForWindow({kCaption});
    });
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), before + 1);
    const ce::testing::PaperInk ink = ce::testing::PrintedPaper(jobs.back().png).Ink();
    EXPECT_GE(ink.inked_rows, 80) << "the bars are printed";
    EXPECT_EQ(ScanPaper(jobs.back().png, c.format), std::optional<std::string>(c.scanned));
  }
  EXPECT_TRUE(boxes_.empty());
}

INSTANTIATE_TEST_SUITE_P(ModuleWidths, BarcodeScanTest, ::testing::Values(2, 4),
                         [](const auto& info) { return "Width" + std::to_string(info.param); });

// Data the symbology cannot hold go out all the same (the printer judges them) and print
// nothing; the printer takes the next job as usual.
TEST_F(BarcodeDialogTest, DataTheSymbologyCannotHoldPrintNothing) {
  RunDialog([&](Script& script, BarcodeDialog&) {
    script.PickItem(res::kBarcodeTypeList, u"CODE 128-C")
        .TypeText(u"123", res::kBarcodeDataEdit)  // set C takes pairs of digits
        .Tap(res::kPrintBarcodeButton).WaitForWindow({kCaption})
        .PickItem(res::kBarcodeTypeList, u"UPC-A")
        .TypeText(u"12ab", res::kBarcodeDataEdit)
        .Tap(res::kPrintBarcodeButton).WaitForWindow({kCaption})
        .PickItem(res::kBarcodeTypeList, u"ITF")
        .TypeText(u"123456", res::kBarcodeDataEdit)
        .Tap(res::kPrintBarcodeButton).WaitForWindow({kCaption});
  });
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 3u);
  EXPECT_EQ(ce::testing::PrintedPaper(jobs[0].png).Ink().inked_rows, 0);
  EXPECT_EQ(ce::testing::PrintedPaper(jobs[1].png).Ink().inked_rows, 0);
  EXPECT_GT(ce::testing::PrintedPaper(jobs[2].png).Ink().inked_rows, 0);
  EXPECT_TRUE(boxes_.empty()) << "the printer refuses silently, as a real one does";
}

TEST_F(BarcodeDialogTest, ScreenShowsTheDialogAsAPersonSeesIt) {
  const std::filesystem::path scratch = ce::testing::MakeScratchFolder("vostrel_barcode");
  const std::filesystem::path shot = scratch / "barcode_dialog.png";
  RunDialog([&](Script& script, BarcodeDialog&) {
    script.TypeText(u"01234567890", res::kBarcodeDataEdit).SaveScreenshot(shot);
  });
  ce::testing::ExpectMatchesGolden(shot, kGoldenDir, "barcode_dialog");
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
}

}  // namespace
}  // namespace vostrel::testing
