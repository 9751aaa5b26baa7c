// orb60 print, run for real on a device it makes itself (so that its first start installs the
// ORB-60): a picture made by a real converter and a text file, read back from the virtual
// printer's paper; files it cannot print; a port named on the command line.
#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ce/registry.h"
#include "driver/virtual/png_file.h"
#include "kernel/device.h"
#include "testing/test_device.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The tool is looked up in CE_BIN_DIR, or in the working directory when that is unset.
fs::path Orb60() {
  const char* bin = std::getenv("CE_BIN_DIR");
  return fs::path(bin ? bin : ".") / "orb60";
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Wraps text in single quotes for the shell and writes each quote inside as '\'' (close, escaped
// quote, reopen). A path with spaces or quotes then reaches the tool as one word.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct ToolRun {
  int exit_code = -1;
  std::string out, err;
};

class PrintTest : public ::testing::Test {
 protected:
  // Each test has its own scratch folder, and the device root is a folder inside it that is passed
  // as CE_ROOT.
  PrintTest() : scratch_(ce::testing::MakeScratchFolder("orb60_print")), root_(scratch_ / "device") {}

  // Runs the tool through the shell with this test's device and CE_DISPLAY=none. Standard output
  // and error go to files in the scratch folder and are read back. A run that did not exit
  // normally gives exit code -1.
  ToolRun Print(const std::vector<std::string>& args) {
    std::string command = "CE_ROOT=" + Quoted(root_.string()) + " CE_DISPLAY=none " + Quoted(Orb60().string()) + " print";
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " >" + Quoted((scratch_ / "out").string()) + " 2>" + Quoted((scratch_ / "err").string());
    int status = std::system(command.c_str());
    ToolRun run;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(scratch_ / "out");
    run.err = ReadText(scratch_ / "err");
    return run;
  }
  // A job's path without an extension: job 1 is <root>/.orb60/job-0001, to which the callers add
  // .png or .bin.
  fs::path Job(int number) const {
    char name[32];
    snprintf(name, sizeof name, "job-%04d", number);
    return root_ / ".orb60" / name;
  }
  fs::path Scratch(const std::string& name) const { return scratch_ / name; }
  const fs::path& Root() const { return root_; }

 private:
  fs::path scratch_;
  fs::path root_;
};

fs::path Fixture(const std::string& name) { return fs::path(ORB60_TOOL_FIXTURES) / name; }

// The lines tesseract reads on a PNG, blanks trimmed, empty lines left out.
std::vector<std::string> ReadByOcr(const fs::path& png) {
  // --psm 6 reads the page as one block of text. tesseract's errors are discarded, and a run that
  // fails is caught through pclose below.
  std::string command = "tesseract '" + png.string() + "' - --psm 6 2>/dev/null";
  FILE* ocr = popen(command.c_str(), "r");
  std::vector<std::string> lines;
  if (!ocr) return lines;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, ocr)) {
    std::string line = buffer;
    while (!line.empty() && isspace(uint8_t(line.back()))) line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  EXPECT_EQ(pclose(ocr), 0) << "tesseract (scripts/install-deps) did not run";
  return lines;
}

// The share of black dots in a rectangle of the paper.
double Ink(const orb60::DotImage& paper, int left, int top, int right, int bottom) {
  int black = 0, all = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++all) black += paper.dots[size_t(y) * paper.width + x];
  return all ? double(black) / all : 0;
}

// The box of box.jpg (200 x 100, box from 20,20 to 179,79) brought to the paper's 384 dots:
// 1.92 times, so the box lies from about (38, 38) to (345, 153) on 192 rows.
TEST_F(PrintTest, PictureIsScaledToThePaperWidthAndPrinted) {
  ToolRun run = Print({Fixture("box.jpg").string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "Printing page 1 from 1\u2026\nWaiting end of print\u2026\n");
  auto paper = orb60::ReadDotPng(Job(1).string() + ".png");
  ASSERT_TRUE(paper.ok());
  EXPECT_EQ(paper->width, 384);
  EXPECT_EQ(paper->height, 192);
  // The inner rectangle lies about 6 dots inside the box's scaled edges (38..345, 38..153), so the
  // exact edge rows and columns do not count.
  EXPECT_GT(Ink(*paper, 44, 44, 340, 148), 0.97) << "inside the box";
  EXPECT_LT(Ink(*paper, 0, 0, 384, 32), 0.02) << "above the box";
  EXPECT_LT(Ink(*paper, 0, 160, 384, 192), 0.02) << "below the box";
  EXPECT_LT(Ink(*paper, 0, 0, 32, 192), 0.02) << "left of the box";
  EXPECT_LT(Ink(*paper, 352, 0, 384, 192), 0.02) << "right of the box";
}

TEST_F(PrintTest, TextFileIsPrintedInTextMode) {
  fs::path text = Scratch("note.txt");
  // The first line ends with CRLF: 18 + 2 + 18 + 1 = 39 bytes in the file. Without the carriage
  // return, 38 bytes reach the printer, as the progress line expects.
  std::ofstream(text) << "Delivery note 4711\r\nTwo boxes of paper\n";
  ToolRun run = Print({text.string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Sending 38 from 38 bytes\u2026\n"));
  std::vector<std::string> lines = ReadByOcr(Job(1).string() + ".png");
  EXPECT_THAT(lines, ::testing::ElementsAre("Delivery note 4711", "Two boxes of paper"));
  // Text mode: the text's own bytes (line feeds without carriage returns) reach the printer.
  EXPECT_THAT(ReadText(Job(1).string() + ".bin"), HasSubstr("Delivery note 4711\nTwo boxes of paper\n"));
}

// The print application's "Text Format" in the device's registry (double height) shapes the
// text, as it does the application's own text jobs.
TEST_F(PrintTest, TextFollowsTheProfilesTextFormat) {
  fs::path text = Scratch("line.txt");
  std::ofstream(text) << "Tall\n";
  // Job 1 is printed with the default Text Format, before the registry is changed, and serves as
  // the plain height.
  ASSERT_EQ(Print({text.string()}).exit_code, 0);
  {
    // The device is opened in this process only to write the value, then closed before the tool
    // runs again, so the second run reads the changed setting.
    ASSERT_TRUE(ce::Device::Open({.root = Root()}).ok());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel\\Text Format", 0, nullptr, 0, 0, nullptr,
                              &key, nullptr),
              0);
    DWORD on = 1;
    RegSetValueExW(key, u"Double Height", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
    ce::Device::Close();
  }
  ASSERT_EQ(Print({text.string()}).exit_code, 0);
  auto plain = orb60::ReadDotPng(Job(1).string() + ".png");
  auto tall = orb60::ReadDotPng(Job(2).string() + ".png");
  ASSERT_TRUE(plain.ok() && tall.ok());
  auto ink_rows = [](const orb60::DotImage& paper) {
    int rows = 0;
    for (int y = 0; y < paper.height; ++y)
      rows += std::any_of(paper.dots.begin() + size_t(y) * paper.width, paper.dots.begin() + size_t(y + 1) * paper.width,
                          [](uint8_t dot) { return dot != 0; });
    return rows;
  };
  EXPECT_GT(ink_rows(*plain), 10);
  // Rows with any ink are counted, and double height must give exactly twice as many.
  EXPECT_EQ(ink_rows(*tall), 2 * ink_rows(*plain)) << "the letters twice as tall";
}

TEST_F(PrintTest, FilesThatCannotBePrintedAreRefused) {
  fs::path binary = Scratch("data.bin");
  // The explicit length of 24 keeps the NUL bytes, which would otherwise end the literal. The file
  // starts like a picture but breaks off, and its NUL and control bytes also fail the text check.
  std::ofstream(binary, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR broken", 24);
  fs::path empty = Scratch("empty.txt");
  // Creates an empty file, whose size of 0 gives "Nothing to print!".
  std::ofstream{empty};
  // Scratch("") is the scratch folder itself, which serves as the case of a folder.
  struct Case {
    const char* name;
    fs::path file;
    const char* says;
  } const kCases[] = {
      {"missing", Scratch("not-there.jpg"), "Not a valid image!"},
      {"a folder, which cannot be read", Scratch(""), "Not a valid image!"},
      {"neither a picture nor text", binary, "Not a valid image!"},
      {"empty", empty, "Nothing to print!"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ToolRun run = Print({c.file.string()});
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.err, "orb60 print: " + c.file.string() + ": " + c.says + "\n");
    EXPECT_EQ(run.out, "");
  }
  // None of the refused files may have created job 1.
  EXPECT_FALSE(fs::exists(Job(1).string() + ".png")) << "nothing reached the printer";
}

TEST_F(PrintTest, NamedPortGetsTheSameJob) {
  ToolRun virtual_port = Print({Fixture("box.jpg").string()});
  ASSERT_EQ(virtual_port.exit_code, 0) << virtual_port.err;
  // The FILE port writes the job's bytes to box.bin at the device root. Comparing them with job
  // 1's .bin shows that both ports got the same bytes.
  ToolRun file_port = Print({Fixture("box.jpg").string(), "--port", "FILE:\\box.bin"});
  ASSERT_EQ(file_port.exit_code, 0) << file_port.err;
  // No job 2 may appear, because the job went to the file rather than to the virtual printer.
  EXPECT_FALSE(fs::exists(Job(2).string() + ".png")) << "the virtual printer printed nothing more";
  std::string sent = ReadText(Root() / "box.bin");
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(sent, ReadText(Job(1).string() + ".bin"));
}

TEST_F(PrintTest, PortWithoutAnOrb60IsNoPrinter) {
  // Nothing listens on port 1 of the loopback.
  ToolRun run = Print({Fixture("box.jpg").string(), "--port", "NET:127.0.0.1:1"});
  // When a port was named, the message names the port, not the file.
  EXPECT_EQ(run.exit_code, 4);
  EXPECT_EQ(run.err, "orb60 print: NET:127.0.0.1:1: Can not connect to a valid printer!\n");
}

TEST_F(PrintTest, HelpListsTheExitCodes) {
  ToolRun run = Print({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* code : {"  0  printed", "  1  the printer failed", "  3  FILE is missing", "  4  no ORB-60"})
    EXPECT_THAT(run.out, HasSubstr(code));
  // No arguments at all is a usage error with exit code 2.
  EXPECT_EQ(Print({}).exit_code, 2);
}

}  // namespace
