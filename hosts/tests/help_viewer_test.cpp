// The help viewer and the help files: every topic a dialog opens has its section, and the
// viewer, started as the dialogs start it, shows the file scrolled to the topic (read back
// from its screen with OCR).
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(HelpFiles, EveryTopicADialogOpensHasASection) {
  struct Topic {
    const char* file;
    const char* topic;
  } const kTopics[] = {
      // The print application's dialogs.
      {"Vostrel.htm", "overview"}, {"Vostrel.htm", "about"},  {"Vostrel.htm", "barcode"}, {"Vostrel.htm", "magstripe"},
      {"Vostrel.htm", "rawtext"},  {"Vostrel.htm", "bitmap"}, {"Vostrel.htm", "text"},    {"Vostrel.htm", "html"},
      {"Vostrel.htm", "word"},     {"Vostrel.htm", "screen"},
      // The printer's control panel.
      {"PrinterApplet.htm", "overview"}, {"PrinterApplet.htm", "logo"}, {"PrinterApplet.htm", "font"},
      {"PrinterApplet.htm", "about"},
  };
  for (const Topic& t : kTopics) {
    SCOPED_TRACE(std::string(t.file) + "#" + t.topic);
    std::string page = FileText(fs::path(CE_HELP_DIR) / t.file);
    ASSERT_FALSE(page.empty());
    size_t section = page.find(std::string("id=\"") + t.topic + "\"");
    ASSERT_NE(section, std::string::npos);
    // A heading, then at least a paragraph of text before the next section.
    size_t next = page.find("id=\"", section + 1);
    std::string body = page.substr(section, next - section);
    EXPECT_NE(body.find("<p>"), std::string::npos);
    EXPECT_GT(body.size(), 150u);
  }
}

// Runs the viewer on its own device with the command line, takes a screenshot once its window
// shows, and gives the screenshot's text.
std::string ShownText(const std::string& command_line) {
  fs::path folder = fs::temp_directory_path() / ("peghelp-test-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::path shot = folder / "shot.png";
  std::ofstream(folder / "script.txt") << "timeout 20\nwait window \"Help\"\nscreenshot \"" << shot.string()
                                       << "\"\nquit\n";
  std::string program = (fs::path(std::getenv("CE_BIN_DIR")) / "ce-peghelp").string();
  std::vector<std::string> environment = {"CE_ROOT=" + (folder / "device").string(), "CE_DISPLAY=none",
                                          "CE_SCRIPT=" + (folder / "script.txt").string(), "HOME=/tmp"};
  for (char** variable = environ; *variable; ++variable) {
    std::string entry = *variable;
    if (!entry.starts_with("CE_") && !entry.starts_with("HOME=")) environment.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string argument = command_line;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return "<not started>";
  int status = 0;
  waitpid(pid, &status, 0);
  std::string text;
  std::string ocr = "tesseract '" + shot.string() + "' - 2>/dev/null";
  if (FILE* pipe = popen(ocr.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
  }
  fs::remove_all(folder);
  return text;
}

TEST(HelpViewer, ShowsTheFileAtTheTopic) {
  if (std::system("tesseract --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "tesseract is missing";
  struct Case {
    const char* command_line;
    const char* first_line;
  } const kCases[] = {
      {"file:Vostrel.htm#overview", "Vostrel"},
      {"file:Vostrel.htm#html", "HTML pages"},
      {"file:PrinterApplet.htm#logo", "Logo"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command_line);
    std::string text = ShownText(c.command_line);
    EXPECT_EQ(text.substr(0, text.find('\n')), c.first_line) << text;
  }
}

}  // namespace
