// The text-mode job printed on a network printer: the driver's NET: port pointed at the
// virtual ORB-60 served by `orb60 serve` (started by the test on a port the system chose, on
// this test's device) receives exactly the bytes the VIRTUAL: port receives.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "app/textmode/tests/text_job_fixture.h"
#include "app/textmode/text_print_dialog.h"
#include "kernel/device.h"
#include "kernel/utf.h"

namespace vostrel::testing {
namespace {

using ce::automation::PageSetupChoice;
using ce::automation::Script;

constexpr char16_t kCaption[] = u"Text printing";

// `orb60 serve` on the device of this process; its lines read as they come.
class ServedPrinter {
 public:
  ServedPrinter() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      setenv("CE_ROOT", ce::Device::Current().Root().c_str(), 1);
      const char* bin = std::getenv("CE_BIN_DIR");
      std::string program = std::string(bin ? bin : ".") + "/orb60";
      execl(program.c_str(), program.c_str(), "serve", "--listen", "127.0.0.1:0", nullptr);
      _exit(127);
    }
    close(out[1]);
    out_ = fdopen(out[0], "r");
    std::string first = NextLine();
    if (size_t colon = first.rfind(':'); first.starts_with("orb60: listening on ") && colon != std::string::npos)
      port_ = std::stoi(first.substr(colon + 1));
  }
  ~ServedPrinter() {
    if (pid_ > 0) {
      kill(pid_, SIGINT);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
  }
  int port() const { return port_; }
  std::string NextLine() {
    char line[1024];
    return out_ && fgets(line, sizeof line, out_) ? line : "";
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
};

class TextJobOverNetworkTest : public TextJobTest {
 protected:
  static void SetPort(const std::u16string& port) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
    RegSetValueExW(key, u"Port", 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()), DWORD((port.size() + 1) * 2));
    RegCloseKey(key);
  }
  int Print(const std::u16string& text) {
    TextPrintDialog dialog(text, owner_);
    Script script;
    script.WaitForWindow({kCaption}).ChooseMenuCommand(IDOK).ConfirmPageSetup(PageSetupChoice{});
    StartScript(script);
    int result = dialog.DoModal();
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
    return result;
  }
  static Bytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream raw(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(raw), {});
  }
};

TEST_F(TextJobOverNetworkTest, NetworkPortGetsTheSameBytesAsTheVirtualPort) {
  const std::u16string text = u"Receipt 0815\r\nTwo lines, \u00e9t\u00e9 \u20ac 4,50\r\n";
  SetTextFormat(u"Bold", 1);
  SetPort(u"VIRTUAL:");
  ASSERT_EQ(Print(text), IDOK);

  ServedPrinter served;
  ASSERT_GT(served.port(), 0) << "orb60 serve did not start";
  SetPort(u"NET:127.0.0.1:" + ce::ToUtf16(std::to_string(served.port())));
  ASSERT_EQ(Print(text), IDOK);
  EXPECT_TRUE(boxes_.empty());
  std::string line = served.NextLine();  // the job is saved once the driver closed the connection
  EXPECT_NE(line.find("job 2"), std::string::npos) << line;
  EXPECT_EQ(line.find("partial"), std::string::npos) << line;

  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  Bytes virtual_bytes = ReadBytes(jobs[0].raw);
  EXPECT_GT(virtual_bytes.size(), text.size());
  EXPECT_EQ(ReadBytes(jobs[1].raw), virtual_bytes);
}

}  // namespace
}  // namespace vostrel::testing
