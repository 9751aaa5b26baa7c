// orb60 serve, started for real on a device of the test's own, with clients over loopback on
// a port the system chose: jobs one after the other, answers to status requests, jobs cut
// off, many jobs in a row, Ctrl-C.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/virtual/png_file.h"
#include "testing/test_device.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using ::testing::HasSubstr;
using namespace std::string_literals;

constexpr int kOneLine = 34;  // a line of text and its feed: 1/6 inch

// The tool is looked for in the folder named by CE_BIN_DIR, or in the current directory when that
// variable is not set.
fs::path Orb60() {
  const char* bin = std::getenv("CE_BIN_DIR");
  return fs::path(bin ? bin : ".") / "orb60";
}

// The tool running `serve` on a device, its standard output read line by line.
class Server {
 public:
  explicit Server(const fs::path& root) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      setenv("CE_ROOT", root.c_str(), 1);
      setenv("CE_DISPLAY", "none", 1);
      std::string program = Orb60().string();
      execl(program.c_str(), program.c_str(), "serve", "--listen", "127.0.0.1:0", nullptr);
      // Reached only if execl fails; _exit ends the child without running the parent's atexit
      // handlers or flushing its stdio buffers.
      _exit(127);
    }
    // The parent keeps only the read end, so fgets sees end of file once the child exits.
    close(out[1]);
    out_ = fdopen(out[0], "r");
    std::string first = NextLine();
    size_t colon = first.rfind(':');
    if (first.starts_with("orb60: listening on 127.0.0.1:") && colon != std::string::npos)
      port_ = std::stoi(first.substr(colon + 1));
  }
  // A test that returns early on a failed assertion still interrupts and reaps the tool here,
  // unless Stop already did.
  ~Server() {
    if (pid_ > 0 && !ended_) Stop();
    if (out_) fclose(out_);
  }

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  // The next line the tool prints; empty when it ended.
  std::string NextLine() {
    char line[1024];
    // At most 1023 characters are read per call, so a longer line comes back in pieces.
    if (!out_ || !fgets(line, sizeof line, out_)) return {};
    return line;
  }

  // Ctrl-C: the exit code, or -1 when the tool did not exit by itself.
  int Stop() {
    kill(pid_, SIGINT);
    int status = 0;
    // Waits for the child to end, so after Stop the tool's last lines are already in the pipe for
    // NextLine.
    waitpid(pid_, &status, 0);
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Counts the entries in the tool's /proc fd folder; gives 0 when that folder cannot be read.
  int OpenDescriptors() const {
    int count = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      ++count;
    return count;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
  bool ended_ = false;
};

class Client {
 public:
  explicit Client(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // When socket or connect fails, connected_ stays false, and the tests assert on it before
    // sending.
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return connected_; }
  // Succeeds only when one send call takes every byte. MSG_NOSIGNAL turns a closed peer into a
  // failed return instead of a SIGPIPE that would end the test process.
  bool Send(const Bytes& bytes) { return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size()); }
  bool Send(std::string_view text) { return Send(Bytes(text.begin(), text.end())); }
  // Reads exactly n bytes of answer.
  Bytes Receive(size_t n) {
    Bytes got(n);
    size_t have = 0;
    // recv may return fewer bytes than asked, so it loops. End of file or an error stops the loop,
    // and the result is then shorter than n.
    while (have < n) {
      ssize_t r = recv(fd_, got.data() + have, n - have, 0);
      if (r <= 0) break;
      have += size_t(r);
    }
    got.resize(have);
    return got;
  }
  // The job ends as a print job ends: the client closes its side.
  void Close() {
    close(fd_);
    // Setting fd_ to -1 keeps the destructor from closing the descriptor a second time.
    fd_ = -1;
  }
  // The connection breaks: the system resets it.
  void Reset() {
    // Linger on with a zero timeout makes close send a reset instead of the normal end of stream.
    linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    Close();
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

Bytes ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ServeTest : public ce::testing::DeviceTest {
 protected:
  // Where the tool writes each job's files, under the device root.
  fs::path Folder() const { return device_.Root() / ".orb60"; }
};

TEST_F(ServeTest, ClientsOneAfterTheOtherEachMakeAJob) {
  Server server(device_.Root());
  ASSERT_GT(server.port(), 0) << "the tool did not say where it listens";
  // The s suffix keeps the second job's trailing zero byte; a plain literal would end the string
  // at it.
  const std::string jobs[] = {"First receipt\n", "\x1b@\x1d!\x11Second\n\x1dV\x42\x00"s};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Client client(server.port());
    ASSERT_TRUE(client.connected());
    ASSERT_TRUE(client.Send(jobs[i]));
    client.Close();
    char name[32];
    // Job files are named by a four-digit, zero-padded count from 1, so i = 0 gives job-0001.
    snprintf(name, sizeof name, "job-%04d", i + 1);
    // Waiting for the tool's report line after Close ensures the job's files are written before
    // they are read.
    std::string line = server.NextLine();
    EXPECT_THAT(line, HasSubstr("job " + std::to_string(i + 1)));
    EXPECT_THAT(line, HasSubstr((Folder() / (std::string(name) + ".png")).string()));
    EXPECT_THAT(line, ::testing::Not(HasSubstr("partial")));
    EXPECT_EQ(ReadFile(Folder() / (std::string(name) + ".bin")), Bytes(jobs[i].begin(), jobs[i].end()));
    auto picture = orb60::ReadDotPng(Folder() / (std::string(name) + ".png"));
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture->height, i == 0 ? kOneLine : 48) << "double height the second time";
  }
  // An interrupt after finished jobs must give exit code 0.
  EXPECT_EQ(server.Stop(), 0);
}

TEST_F(ServeTest, StatusRequestsAreAnsweredOnTheConnection) {
  Server server(device_.Root());
  Client client(server.port());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.Send(Bytes{0x10, 0x04, 1}));
  EXPECT_EQ(client.Receive(1), Bytes{0x16}) << "on line, no error";
  // Two requests go in one send, and their answers are read as one run of nine bytes.
  ASSERT_TRUE(client.Send(Bytes{0x10, 0x04, 4, 0x1D, 'I', 67}));
  EXPECT_EQ(client.Receive(9), (Bytes{0x12, '_', 'O', 'R', 'B', '-', '6', '0', 0}));
  ASSERT_TRUE(client.Send("Status checked\n"));
  client.Close();
  // The status requests and the text after them on the same connection make up a single job.
  EXPECT_THAT(server.NextLine(), HasSubstr("job 1"));
}

TEST_F(ServeTest, JobCutOffIsKeptAndMarked) {
  Server server(device_.Root());
  {
    // The raster image promises 48 x 100 bytes; 10 come.
    Client client(server.port());
    // The header promises 48 × 100 = 4800 bytes of image, but the connection closes after 10.
    ASSERT_TRUE(client.Send(Bytes{'P', 'a', 'r', 't', '\n', 0x1D, 'v', '0', 0, 48, 0, 100, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    client.Close();
    std::string line = server.NextLine();
    EXPECT_THAT(line, HasSubstr("partial: the connection ended inside a command"));
    // A cut-off job leaves a .partial file beside its picture.
    EXPECT_TRUE(fs::exists(Folder() / "job-0001.partial"));
    auto picture = orb60::ReadDotPng(Folder() / "job-0001.png");
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture->height, kOneLine) << "the text before the cut prints";
  }
  {
    Client client(server.port());
    ASSERT_TRUE(client.Send("Broken\n"));
    // The answer is never read: the reset comes while it waits.
    ASSERT_TRUE(client.Send(Bytes{0x10, 0x04, 1}));
    client.Reset();
    std::string line = server.NextLine();
    EXPECT_THAT(line, HasSubstr("job 2"));
    EXPECT_THAT(line, HasSubstr("partial"));
  }
  {
    Client client(server.port());
    ASSERT_TRUE(client.Send("Whole\n"));
    client.Close();
    EXPECT_THAT(server.NextLine(), ::testing::Not(HasSubstr("partial")));
    // A whole job after cut-off ones gets no .partial file.
    EXPECT_FALSE(fs::exists(Folder() / "job-0003.partial"));
  }
  // The list of jobs tells the cut-off ones.
  std::string command = "CE_ROOT='" + device_.Root().string() + "' CE_DISPLAY=none '" + Orb60().string() + "' jobs";
  // Runs the tool's jobs listing on the same root; the assertions expect one line per job, in job
  // order.
  FILE* jobs = popen(command.c_str(), "r");
  ASSERT_NE(jobs, nullptr);
  std::vector<std::string> lines;
  char line[1024];
  while (fgets(line, sizeof line, jobs)) lines.push_back(line);
  EXPECT_EQ(pclose(jobs), 0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], HasSubstr("(partial)"));
  EXPECT_THAT(lines[1], HasSubstr("(partial)"));
  EXPECT_THAT(lines[2], ::testing::Not(HasSubstr("(partial)")));
}

TEST_F(ServeTest, HundredJobsInARowLeaveNothingOpen) {
  Server server(device_.Root());
  auto one_job = [&](int n) {
    Client client(server.port());
    std::string text = "Job " + std::to_string(n) + "\n\x1b*\x21\x02\x00\xff\xff\xff\x00\x00\x00\n";
    EXPECT_TRUE(client.Send(text));
    client.Close();
    return server.NextLine();
  };
  one_job(1);
  // The count after one job is the baseline, so descriptors the tool opens once and keeps are not
  // counted. An equal count after 99 more jobs means each connection gave back what it opened.
  int open_after_one = server.OpenDescriptors();
  // The trailing comma keeps "job 1," from matching the report of job 10 or 100.
  for (int n = 2; n <= 100; ++n) EXPECT_THAT(one_job(n), HasSubstr("job " + std::to_string(n) + ","));
  EXPECT_EQ(server.OpenDescriptors(), open_after_one);
  EXPECT_TRUE(fs::exists(Folder() / "job-0100.png"));
  EXPECT_TRUE(fs::exists(Folder() / "job-0100.bin"));
}

TEST_F(ServeTest, CtrlCStopsCleanlyKeepingTheJobUnderWay) {
  Server server(device_.Root());
  Client client(server.port());
  ASSERT_TRUE(client.Send("Half a receipt\n"));
  // The answer shows the server has taken the bytes before it is stopped.
  ASSERT_TRUE(client.Send(Bytes{0x10, 0x04, 1}));
  // Blocks until the one-byte answer comes, so the interrupt cannot arrive before the text is
  // taken.
  ASSERT_EQ(client.Receive(1).size(), 1u);
  EXPECT_EQ(server.Stop(), 0);
  // The report of the cut-off job must come before the tool's final line.
  EXPECT_THAT(server.NextLine(), HasSubstr("partial: the printer was stopped"));
  EXPECT_EQ(server.NextLine(), "orb60: stopped\n");
  EXPECT_TRUE(fs::exists(Folder() / "job-0001.png"));
}

// orb60 print on a device of its own sends its job through NET: to the served printer: what
// arrives is what the same print puts on its own virtual printer.
TEST_F(ServeTest, PrintThroughTheNetworkGivesTheBytesOfTheVirtualPort) {
  Server server(device_.Root());
  ASSERT_GT(server.port(), 0);
  // The sender uses its own scratch root, so its job files do not mix with the server's.
  fs::path sender = ce::testing::MakeScratchFolder("orb60_serve_sender");
  auto print = [&](const std::string& port_option) {
    std::string command = "CE_ROOT='" + sender.string() + "' CE_DISPLAY=none '" + Orb60().string() + "' print '" +
                          (fs::path(ORB60_TOOL_FIXTURES) / "box.jpg").string() + "'" + port_option + " >/dev/null";
    // system returns a wait status, which is decoded as Stop does.
    int status = system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(print(" --port NET:127.0.0.1:" + std::to_string(server.port())), 0);
  std::string line = server.NextLine();
  EXPECT_THAT(line, HasSubstr("job 1,"));
  EXPECT_THAT(line, ::testing::Not(HasSubstr("partial")));
  // With no port option, the same print leaves its bytes in the sender's own folder for the
  // comparison below.
  ASSERT_EQ(print(""), 0);
  Bytes served = ReadFile(Folder() / "job-0001.bin");
  // 384 / 8 × 100 is 4800 bytes, so anything smaller means the image rows did not arrive.
  EXPECT_GT(served.size(), 384u / 8 * 100) << "a picture's rows came";
  EXPECT_EQ(served, ReadFile(sender / ".orb60" / "job-0001.bin"));
  std::error_code ec;
  // The error code keeps a failed cleanup from throwing.
  fs::remove_all(sender, ec);
}

TEST(ServeArguments, BadListenAddressIsRefused) {
  for (const char* listen : {"nothing", "127.0.0.1:", "127.0.0.1:99999", "[::1:9100", "host:port"}) {
    SCOPED_TRACE(listen);
    // Each address must make the tool exit with code 2; its error text is discarded.
    std::string command = Orb60().string() + " serve --listen '" + listen + "' 2>/dev/null";
    int status = system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
  }
}

TEST(ServeArguments, BadIdleTimeoutIsRefused) {
  for (const char* seconds : {"", "-1", "ten", "86401", "99999999999"}) {
    SCOPED_TRACE(seconds);
    // Each timeout value must be refused with exit code 2 even though the address is valid.
    std::string command = Orb60().string() + " serve --listen 127.0.0.1:0 --idle-timeout '" + seconds + "' 2>/dev/null";
    int status = system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
  }
}

}  // namespace
