// The printer in a device: jobs leave their files, the state is shared through the device's
// folder, paper out refuses a job, maintenance commands change the state.
#include "driver/virtual/virtual_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "driver/virtual/png_file.h"
#include "driver/virtual/text_mode.h"
#include "testing/test_device.h"

namespace orb60 {
namespace {

using Bytes = std::vector<uint8_t>;

class VirtualPrinterTest : public ce::testing::DeviceTest {
 protected:
  std::unique_ptr<VirtualPrinter> Open() {
    auto printer = VirtualPrinter::ForCurrentDevice();
    EXPECT_TRUE(printer.ok());
    return printer.ok() ? std::move(printer.value()) : nullptr;
  }
  fs::path Folder() const { return device_.Root() / ".orb60"; }
  const PrinterState& State() {
    if (!store_) store_ = std::move(FileStateStore::ForCurrentDevice().value());
    return store_->Load();
  }
  std::unique_ptr<FileStateStore> store_;
};

TEST_F(VirtualPrinterTest, EachJobLeavesNumberedPictureAndBytes) {
  auto printer = Open();
  Bytes first = {'O', 'n', 'e', '\n'};
  ASSERT_TRUE(printer->Feed(first).ok());
  auto job = printer->FinishJob();
  ASSERT_TRUE(job.ok() && job->has_value());
  EXPECT_EQ((*job)->png, Folder() / "job-0001.png");
  std::ifstream raw((*job)->raw, std::ios::binary);
  EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(raw)), {}), first);
  auto picture = ReadDotPng((*job)->png);
  ASSERT_TRUE(picture.ok());
  EXPECT_EQ(picture->width, 384);
  EXPECT_EQ(picture->height, kDefaultLineSpacing);

  // Another process's printer goes on with the numbers; a DC that printed nothing leaves none.
  auto other = Open();
  auto empty = other->FinishJob();
  ASSERT_TRUE(empty.ok());
  EXPECT_FALSE(empty->has_value());
  ASSERT_TRUE(other->Feed(Bytes{'T', 'w', 'o', '\n'}).ok());
  ASSERT_TRUE(other->FinishJob().ok());
  auto jobs = ListJobs(Folder());
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1].number, 2);
  // The state lives in a hidden folder of the device.
  EXPECT_TRUE(fs::exists(Folder() / "state"));
}

TEST_F(VirtualPrinterTest, OutOfPaperRefusesAndPrintsNothing) {
  auto printer = Open();
  ASSERT_TRUE(printer->store().Update([](PrinterState& s) { s.paper = PaperState::kOut; }).ok());
  ce::Status fed = printer->Feed(Bytes{'x', '\n'});
  EXPECT_EQ(fed.code(), ERROR_OUT_OF_PAPER);
  EXPECT_EQ(printer->StatusByte() & kStatusOutOfPaper, kStatusOutOfPaper);
  auto job = printer->FinishJob();
  ASSERT_TRUE(job.ok());
  EXPECT_FALSE(job->has_value());
  EXPECT_TRUE(ListJobs(Folder()).empty());
}

TEST_F(VirtualPrinterTest, StatusAnswersFollowTheSharedState) {
  auto printer = Open();
  auto other = Open();
  ASSERT_TRUE(other->store().Update([](PrinterState& s) {
    s.battery_decivolts = 60;
    s.temperature_celsius = 70;
    s.firmware = 194;
  }).ok());
  EXPECT_EQ(printer->StatusByte(), kStatusOverheat | kStatusBatteryLow);
  EXPECT_EQ(printer->BatteryAndTemperature(), (std::array<uint8_t, 2>{92, 102}));
  auto record = printer->InformationRecord();
  EXPECT_EQ(std::string(record.begin() + 22, record.begin() + 25), "194");
}

// A logo and characters downloaded in one job are there for the next, in any process.
TEST_F(VirtualPrinterTest, DownloadsOutliveTheJob) {
  auto printer = Open();
  Bytes download = {0x1D, 0x2A, 1, 2, 0x01, 0x80};  // 8 x 2 dots: leftmost, then rightmost
  download.insert(download.end(), {0x1B, 0x26, 0x33, 'A', 'A'});
  download.insert(download.end(), 16, 0xFF);
  ASSERT_TRUE(printer->Feed(download).ok());
  ASSERT_TRUE(printer->FinishJob().ok());

  auto other = Open();
  ASSERT_TRUE(other->Feed(Bytes{0x1D, 0x2F, 0x00}).ok());
  const Paper& paper = other->paper();
  EXPECT_EQ(paper.Height(), 2);
  EXPECT_TRUE(paper.Dot(0, 0));
  EXPECT_FALSE(paper.Dot(7, 0));
  EXPECT_TRUE(paper.Dot(7, 1));
  EXPECT_TRUE(State().user_fonts[int(CharFont::kB)].defined['A' - kUserCharFirst]);

  // Deleting the logo and resetting font B.
  ASSERT_TRUE(other->Feed(Bytes{0x1D, 0x2A, 0, 0, 0, 0x1B, 0x26, 0x31}).ok());
  ASSERT_TRUE(other->FinishJob().ok());
  EXPECT_TRUE(State().logo.Empty());
  EXPECT_FALSE(State().user_fonts[int(CharFont::kB)].defined['A' - kUserCharFirst]);
}

// The inked part of a paper, one string a row ('X' black): what a character printed as.
std::vector<std::string> InkedCells(const Paper& paper) {
  int left = kPaperWidth, top = paper.Height(), right = -1, bottom = -1;
  for (int y = 0; y < paper.Height(); ++y)
    for (int x = 0; x < kPaperWidth; ++x)
      if (paper.Dot(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  std::vector<std::string> rows;
  for (int y = top; y <= bottom; ++y) {
    std::string row;
    for (int x = left; x <= right; ++x) row += paper.Dot(x, y) ? 'X' : '.';
    rows.push_back(row);
  }
  return rows;
}

// A user-defined character of font A: its corners and a bar across row 10, so that its inked
// part is its whole 12 x 24 cell.
std::vector<std::string> DrawnA() {
  std::vector<std::string> rows(24, std::string(12, '.'));
  rows[0][0] = rows[0][11] = rows[23][0] = rows[23][11] = 'X';
  for (int x = 2; x < 10; ++x) rows[10][x] = 'X';
  return rows;
}

Bytes GlyphBytesOf(const std::vector<std::string>& rows) {
  Bytes glyph(48, 0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 12; ++x)
      if (rows[y][x] == 'X') glyph[size_t(y) * 2 + x / 8] |= uint8_t(0x80 >> (x % 8));
  return glyph;
}

// Selected with ESC % 1, a downloaded character prints in place of the built-in one; the
// printer keeps it across a restart until ESC & 0 resets the downloadable font A.
TEST_F(VirtualPrinterTest, UserDefinedCharactersReplaceTheBuiltInOnesWhileSelected) {
  const Bytes print_a_user = {0x1B, 0x25, 0x01, 'A', 0x0A};
  const Bytes print_a_built_in = {0x1B, 0x25, 0x00, 'A', 0x0A};
  auto printed = [&](const Bytes& bytes) {
    auto printer = Open();
    EXPECT_TRUE(printer->Feed(bytes).ok());
    std::vector<std::string> cells = InkedCells(printer->paper());
    EXPECT_TRUE(printer->FinishJob().ok());
    return cells;
  };
  const std::vector<std::string> built_in = printed(print_a_built_in);
  ASSERT_FALSE(built_in.empty());
  ASSERT_NE(built_in, DrawnA());

  Bytes download = {0x1B, 0x26, 0x32, 'A', 'A'};
  Bytes glyph = GlyphBytesOf(DrawnA());
  download.insert(download.end(), glyph.begin(), glyph.end());
  Bytes job = download;
  job.insert(job.end(), print_a_user.begin(), print_a_user.end());
  EXPECT_EQ(printed(job), DrawnA()) << "the downloaded glyph";
  EXPECT_EQ(printed(print_a_built_in), built_in) << "not selected: the built-in glyph";
  EXPECT_EQ(printed(print_a_user), DrawnA()) << "a printer started afresh keeps the character";

  const Bytes reset_then_print = {0x1B, 0x26, 0x30, 0x1B, 0x25, 0x01, 'A', 0x0A};
  EXPECT_EQ(printed(reset_then_print), built_in) << "reset: the built-in glyph again";
  EXPECT_EQ(printed(print_a_user), built_in) << "and after a restart";
  EXPECT_FALSE(State().user_fonts[int(CharFont::kA)].defined['A' - kUserCharFirst]);
}

TEST_F(VirtualPrinterTest, MaintenanceCommandsChangeTheState) {
  auto printer = Open();
  struct Step {
    Bytes command;
    std::function<bool(const PrinterState&)> holds;
  } steps[] = {
      {{0x1B, 0x6C, 0x01}, [](const PrinterState& s) { return s.black_mark; }},
      {{0x1B, 0x53, '6'}, [](const PrinterState& s) { return s.serial_speed == 115200; }},
      {{0x1B, 0x3E, 0x01}, [](const PrinterState& s) { return s.irda_speed == 1; }},
      {{0x1D, 0x29, 0x07, 0x01}, [](const PrinterState& s) { return s.irda_protocol == 1; }},
      {{0x07}, [](const PrinterState& s) { return s.beeps == 1; }},
      {{0x1B, 0x5F},
       [](const PrinterState& s) {
         return !s.black_mark && s.serial_speed == 9600 && s.irda_speed == 0 && s.irda_protocol == 0;
       }},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(printer->Feed(step.command).ok());
    ASSERT_TRUE(printer->FinishJob().ok());
    EXPECT_TRUE(step.holds(State())) << int(step.command[1 % step.command.size()]);
  }
}

// A store that counts its writes.
class CountingStore final : public StateStore {
 public:
  const PrinterState& Load() override { return state_.Load(); }
  ce::Status Update(const std::function<void(PrinterState&)>& change) override {
    ++updates;
    return state_.Update(change);
  }
  std::optional<fs::path> Folder() const override { return std::nullopt; }
  int updates = 0;

 private:
  MemoryStateStore state_;
};

// However many commands change the state, a job writes it once, when it ends; what another
// process changed meanwhile stays, and beeps add up.
TEST(JobState, WrittenOnceWhenTheJobEnds) {
  auto owned = std::make_unique<CountingStore>();
  CountingStore& store = *owned;
  VirtualPrinter printer(std::move(owned));
  Bytes job;
  for (int i = 0; i < 1000; ++i) {
    job.insert(job.end(), {0x1B, 0x26, 0x33, 'A', 'A'});
    job.insert(job.end(), 16, uint8_t(i));
  }
  job.insert(job.end(), {0x07, 0x07, 0x1B, 0x6C, 0x01, 0x1B, 0x53, '6'});
  ASSERT_TRUE(printer.Feed(job).ok());
  EXPECT_EQ(store.updates, 0);
  ASSERT_TRUE(store.Update([](PrinterState& s) {
    s.beeps = 5;
    s.battery_decivolts = 70;
  }).ok());
  ASSERT_TRUE(printer.FinishJob().ok());
  EXPECT_EQ(store.updates, 2);
  const PrinterState& state = store.Load();
  EXPECT_EQ(state.beeps, 7);
  EXPECT_EQ(state.battery_decivolts, 70);
  EXPECT_TRUE(state.black_mark);
  EXPECT_EQ(state.serial_speed, 115200);
  const UserFont& font_b = state.user_fonts[int(CharFont::kB)];
  EXPECT_TRUE(font_b.defined['A' - kUserCharFirst]);
  EXPECT_EQ(font_b.glyphs[('A' - kUserCharFirst) * 16], uint8_t(999 % 256));
}

// A job longer than libpng's default limit of 1,000,000 rows keeps its receipt: the paper's
// limit is the PNG's, and the file appears whole under its name.
TEST_F(VirtualPrinterTest, JobLongerThanAMillionRowsKeepsItsReceipt) {
  auto printer = Open();
  Bytes job = {0x1B, 0x33, 255};
  for (int i = 0; i < 16; ++i) job.insert(job.end(), {0x1B, 0x64, 255});
  ASSERT_TRUE(printer->Feed(job).ok());
  auto printed = printer->FinishJob();
  ASSERT_TRUE(printed.ok()) << printed.code();
  ASSERT_TRUE(printed->has_value());
  auto length = ReadPaperLength((*printed)->png);
  ASSERT_TRUE(length.ok()) << length.code();
  EXPECT_EQ(*length, 16 * 255 * 255);
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(Folder())) files.insert(entry.path().filename());
  EXPECT_EQ(files, (std::set<std::string>{"job-0001.bin", "job-0001.png", "lock", "state"}));
}

// A picture that cannot be written says why, and leaves nothing half-written behind.
TEST_F(VirtualPrinterTest, FailedPictureSaysWhatFailedAndLeavesNoPart) {
  auto printer = Open();
  fs::create_directories(Folder() / "job-0001.png");
  ASSERT_TRUE(printer->Feed(Bytes{'x', '\n'}).ok());
  auto printed = printer->FinishJob();
  EXPECT_EQ(printed.code(), ERROR_ACCESS_DENIED);
  for (const auto& entry : fs::directory_iterator(Folder()))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();

  Paper paper;
  paper.Feed(10);
  EXPECT_EQ(WritePaperPng(paper, Folder() / "missing" / "x.png").code(), ERROR_FILE_NOT_FOUND);
}

TEST_F(VirtualPrinterTest, BlackMarkFindFeedsToTheNextLabel) {
  auto printer = Open();
  ASSERT_TRUE(printer->Feed(Bytes{0x0C}).ok());
  EXPECT_EQ(printer->paper().Position(), 0);  // without black-mark mode it only ends the line
  ASSERT_TRUE(printer->Feed(Bytes{0x1B, 0x6C, 0x01, 'x', 0x0C}).ok());
  int label = printer->paper().Position();
  EXPECT_GT(label, 0);
  ASSERT_TRUE(printer->Feed(Bytes{0x1B, 0x4A, 10, 0x0C}).ok());
  EXPECT_EQ(printer->paper().Position(), 2 * label);
}

// Turned off, the printer takes nothing more of the job; with its peripheral switched off
// it waits for ESC = 1.
TEST(Interpreter, PowerOffAndPassThrough) {
  auto off = VirtualPrinter::Detached();
  ASSERT_TRUE(off->Feed(Bytes{'a', 0x1B, 0x2B, 'b', '\n', 0x1B, 0x4A, 100}).ok());
  EXPECT_EQ(off->paper().Height(), 24);

  auto passing = VirtualPrinter::Detached();
  ASSERT_TRUE(passing->Feed(Bytes{0x1B, 0x3D, 0x00, 'a', '\n', 0x1B, 0x4A, 100}).ok());
  EXPECT_EQ(passing->paper().Height(), 0);
  ASSERT_TRUE(passing->Feed(Bytes{0x1B, 0x3D, 0x01, 'b', '\n'}).ok());
  EXPECT_EQ(passing->paper().Height(), kDefaultLineSpacing);
}

TEST(Interpreter, CarriageReturnPrintsOnlyWithItsSwitch) {
  PrinterState state;
  auto plain = VirtualPrinter::Detached(state);
  ASSERT_TRUE(plain->Feed(Bytes{'a', '\r', 'b', '\r', '\n'}).ok());
  EXPECT_EQ(plain->paper().Height(), kDefaultLineSpacing);
  state.switches = kSwitchCrLikeLf;
  auto cr = VirtualPrinter::Detached(state);
  // CR prints the line; the LF of a CR LF pair does not feed again.
  ASSERT_TRUE(cr->Feed(Bytes{'a', '\r', 'b', '\r', '\n'}).ok());
  EXPECT_EQ(cr->paper().Height(), 2 * kDefaultLineSpacing);
}

TEST(Interpreter, TextWrapsAtThePrintWidth) {
  auto printer = VirtualPrinter::Detached();
  // Width 120 dots: ten characters of font A a line; left margin 24.
  Bytes bytes = {0x1D, 0x4C, 24, 0, 0x1D, 0x57, 120, 0};
  for (int i = 0; i < 25; ++i) bytes.push_back('M');
  bytes.push_back('\n');
  ASSERT_TRUE(printer->Feed(bytes).ok());
  const Paper& paper = printer->paper();
  EXPECT_EQ(paper.Height(), 3 * kDefaultLineSpacing);
  for (int y = 0; y < paper.Height(); ++y)
    for (int x = 0; x < kPaperWidth; ++x)
      if (paper.Dot(x, y)) {
        ASSERT_TRUE(x >= 24 && x < 144) << x << "," << y;
      }
}

// Kanji pairs print full-width cells only on a printer with the Kanji capability.
TEST(Interpreter, KanjiModeNeedsTheCapability) {
  Bytes job = {0x1C, 0x26, 0x1C, 0x43, 0x01, 0x82, 0xA0, 0x82, 0xA0, 0x1C, 0x2E};
  PrinterState state;
  auto plain = VirtualPrinter::Detached(state);
  ASSERT_TRUE(plain->Feed(job).ok());
  ASSERT_TRUE(plain->FinishJob().ok());
  state.Set(Capability::kKanji, true);
  auto kanji = VirtualPrinter::Detached(state);
  ASSERT_TRUE(kanji->Feed(job).ok());
  ASSERT_TRUE(kanji->FinishJob().ok());
  // Without the capability: the four bytes print as narrow characters (',' and a blank
  // space from code page 1252); with it: the same Kanji-set character (Shift JIS 82 A0) twice,
  // in two 24-dot cells.
  EXPECT_FALSE(plain->paper().Dot(22, 10));
  int ink = 0, differing = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      ink += kanji->paper().Dot(x, y);
      differing += kanji->paper().Dot(x, y) != kanji->paper().Dot(x + 24, y);
    }
  }
  EXPECT_GT(ink, 30);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace orb60
