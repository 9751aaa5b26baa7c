// One network job read in this process over a socket pair, under the test clock: the idle
// time-out passes at once, so a silent client costs the test nothing.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string_view>

#include "kernel/clock.h"
#include "tools/orb60/connection.h"

namespace orb60::tool {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test gets a connected Unix socket pair: socket 0 is the side RunConnection reads, socket 1
// is the client the test writes. A plain pipe stands as the stop pipe. The clock_ member lasts as
// long as the test.
class ConnectionTest : public ::testing::Test {
 protected:
  ConnectionTest() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets_), 0);
    EXPECT_EQ(pipe(stop_), 0);
  }
  ~ConnectionTest() override {
    for (int fd : {sockets_[0], sockets_[1], stop_[0], stop_[1]})
      if (fd >= 0) close(fd);
  }
  void Send(std::string_view text) { ASSERT_EQ(write(client(), text.data(), text.size()), ssize_t(text.size())); }
  void Send(const Bytes& bytes) { ASSERT_EQ(write(client(), bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void CloseClient() {
    close(sockets_[1]);
    sockets_[1] = -1;
  }
  // Reads whatever is waiting without blocking. When no answer has come, the result is an empty
  // vector, not a failure.
  Bytes Answers() {
    Bytes got(64);
    ssize_t n = recv(client(), got.data(), got.size(), MSG_DONTWAIT);
    got.resize(n > 0 ? size_t(n) : 0);
    return got;
  }
  ConnectionResult Run(uint32_t idle_ms) { return RunConnection(sockets_[0], stop_[0], *printer_, idle_ms); }
  int client() const { return sockets_[1]; }

  ce::TestClock clock_;
  std::unique_ptr<VirtualPrinter> printer_ = VirtualPrinter::Detached();
  int sockets_[2] = {-1, -1};
  int stop_[2] = {-1, -1};
};

TEST_F(ConnectionTest, SilentClientEndsTheJobAfterTheIdleTime) {
  Send("Half a receipt\n");
  ConnectionResult result = Run(60000);
  EXPECT_EQ(result.end, JobEnd::Idle);
  // "Half a receipt\n" is 15 bytes.
  EXPECT_EQ(result.received, 15u);
  EXPECT_EQ(ce::TestClock::Elapsed(), 60000u) << "one idle time, counted from the last bytes";
  EXPECT_GT(printer_->paper().Height(), 0) << "what came is printed";
  EXPECT_STREQ(PartialReason(result.end), "nothing came for the idle time-out");
}

TEST_F(ConnectionTest, ClosedClientEndsTheJobWhole) {
  Send("Whole\n");
  CloseClient();
  ConnectionResult result = Run(60000);
  EXPECT_EQ(result.end, JobEnd::Closed);
  // "Whole\n" is 6 bytes, all read before the close is seen.
  EXPECT_EQ(result.received, 6u);
  EXPECT_EQ(ce::TestClock::Elapsed(), 0u) << "no waiting for an ended connection";
}

TEST_F(ConnectionTest, StatusIsAnsweredOnTheConnection) {
  Send(Bytes{0x10, 0x04, 1});
  EXPECT_EQ(Run(1000).end, JobEnd::Idle);
  // The client side must hold exactly the single byte 0x16 that the printer sent back.
  EXPECT_EQ(Answers(), Bytes{0x16});
}

TEST_F(ConnectionTest, StopEndsTheJob) {
  Send("Stopped\n");
  // The stop byte is written before Run, so the stop pipe is readable from the start. With an idle
  // time of 0 there is no time-out, so only the stop can end the job.
  ASSERT_EQ(write(stop_[1], "x", 1), 1);
  EXPECT_EQ(Run(0).end, JobEnd::Stopped);
}

}  // namespace
}  // namespace orb60::tool
