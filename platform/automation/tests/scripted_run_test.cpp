// Scripted runs of ce-dialog-demo: CE_SCRIPT names the script, the program's exit code and
// stderr tell how it went.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "testing/test_device.h"

namespace ce::automation {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  // Stays -1 when the program did not exit normally.
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& file) {
  // Read in binary so the bytes come back unchanged; a file that can't be opened gives an empty
  // string.
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path Program() {
  const char* bin = std::getenv("CE_BIN_DIR");
  // Without CE_BIN_DIR, the program is looked for under "bin" relative to the current folder.
  return fs::path(bin ? bin : "bin") / "ce-dialog-demo";
}

// Copies the script into a folder of the build tree and runs the demo with it there.
ProgramRun RunScript(const std::string& name) {
  // One folder per script, named after its stem, is wiped first so stdout, stderr or screenshots
  // from an earlier run can't satisfy this one. Because the script runs from there, its relative
  // screenshot path lands inside that folder.
  fs::path work = fs::path(CE_AUTOMATION_WORK) / fs::path(name).stem();
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy_file(fs::path(CE_AUTOMATION_SCRIPTS) / name, work / name);
  // CE_SCRIPT is set only for the program's own environment; its output and errors go to files in
  // the work folder.
  std::string command = "CE_SCRIPT='" + (work / name).string() + "' '" + Program().string() + "' >'" +
                        (work / "stdout").string() + "' 2>'" + (work / "stderr").string() + "'";
  int status = std::system(command.c_str());
  ProgramRun run;
  // A run killed by a signal gives -1.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(work / "stdout");
  run.err = Slurp(work / "stderr");
  return run;
}

// Width and height from a PNG file's header chunk.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
  std::string bytes = Slurp(file);
  // Checks the three signature letters at offset 1 and the IHDR tag at offset 12; anything shorter
  // or different gives {0, 0}.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  // Big-endian: the bytes 00 00 00 F0 give 240.
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
  };
  // The width sits at offset 16 and the height at offset 20.
  return {be32(16), be32(20)};
}

class ScriptedRunTest : public ::testing::Test {
 protected:
  // The demo joins this device (CE_ROOT is exported for the programs it starts).
  ce::testing::TestDevice device_;
};

TEST_F(ScriptedRunTest, FillsAndConfirmsTheTestDialogLeavingAScreenshot) {
  ProgramRun run = RunScript("fill_test_dialog.txt");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("name: hello wörld\nreceipt: yes\nitem: Item two\n"), std::string::npos) << run.out;
  // Where the script's relative "out/dialog.png" resolves inside the work folder.
  fs::path shot = fs::path(CE_AUTOMATION_WORK) / "fill_test_dialog" / "out" / "dialog.png";
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_EQ(PngSize(shot), (std::pair<uint32_t, uint32_t>{240, 320}));
}

TEST_F(ScriptedRunTest, FailuresEndTheProgramWithTheLineOnStderr) {
  struct Case {
    const char* script;
    int exit_code;
    const char* err;
  };
  // Exit code 2 means the script did not parse, and every bad line is listed. Exit code 1 means a
  // step failed while running. Each stderr line is "script:line: message".
  const Case cases[] = {
      {"bad_lines.txt", 2,
       "bad_lines.txt:3: tap: \"one\" is no control id (1 ... 65535)\n"
       "bad_lines.txt:5: unknown action \"press\"\n"},
      {"times_out.txt", 1,
       "times_out.txt:3: wait window \"No such window\": timed out after 200 ms waiting for window \"No such window\"\n"},
      {"ends_early.txt", 1, "ends_early.txt:4: the program ended before this line ran\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunScript(c.script);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.script << ": " << run.err;
    EXPECT_EQ(run.err, c.err) << c.script;
  }
}

}  // namespace
}  // namespace ce::automation
