// The ports: names, a serial line over a pseudo-terminal pair, a TCP printer on loopback, a
// USB device file and a file of the device. Each receives exactly the bytes sent.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <thread>

#include "driver/orb60/port_name.h"
#include "driver/orb60/tests/orb60_test_util.h"
#include "kernel/utf.h"

namespace orb60::driver::testing {
namespace {

// Reads until `count` bytes came or nothing more comes for a short while.
std::vector<uint8_t> ReadSome(int fd, size_t count) {
  // Each poll waits up to two seconds, and each read is capped at what is still wanted, so no byte
  // beyond count is taken. A timeout, end of file or error returns what arrived so far.
  std::vector<uint8_t> bytes;
  while (bytes.size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) break;
    uint8_t buffer[4096];
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

std::vector<uint8_t> SomeBytes() {
  std::vector<uint8_t> bytes;
  // 5000 bytes is more than one 4096-byte read in ReadSome, so the reader must loop.
  for (int i = 0; i < 5000; ++i) bytes.push_back(uint8_t(i * 7 + (i >> 8)));  // every value, CR, LF, XON, 0
  return bytes;
}

int Send(HDC dc, const std::vector<uint8_t>& bytes) {
  return ExtEscape(dc, PASSTHROUGH, int(bytes.size()), reinterpret_cast<LPCSTR>(bytes.data()), 0, nullptr);
}

// COM2: without a speed takes 9600, and NET: without a port takes 9100. A bracketed IPv6 host may
// carry a port, and any path that does not start with a port prefix is a file.
TEST(PortNameTest, NamesOfThePortList) {
  struct Case {
    const char16_t* name;
    PortKind kind;
    int speed_or_port;
  };
  const Case good[] = {
      {u"VIRTUAL:", PortKind::kVirtual, 0},       {u"virtual:", PortKind::kVirtual, 0},
      {u"COM1: 9600", PortKind::kSerial, 9600},   {u"COM1: 115200", PortKind::kSerial, 115200},
      {u"COM2:", PortKind::kSerial, 9600},        {u"com1: 1200", PortKind::kSerial, 1200},
      {u"NET:printer.local", PortKind::kNetwork, 9100}, {u"NET:10.0.0.7:9101", PortKind::kNetwork, 9101},
      {u"NET:[::1]:9100", PortKind::kNetwork, 9100},    {u"USB:", PortKind::kUsb, 0},
      {u"USB:/dev/usb/lp1", PortKind::kUsb, 0},   {u"\\My Documents\\out.prn", PortKind::kFile, 0},
      {u"FILE:\\Temp\\job.bin", PortKind::kFile, 0},
  };
  for (const Case& c : good) {
    auto name = ParsePortName(c.name);
    ASSERT_TRUE(name) << ce::ToUtf8(c.name);
    EXPECT_EQ(name->kind, c.kind);
    if (c.kind == PortKind::kSerial) {
      EXPECT_EQ(name->speed, c.speed_or_port);
      EXPECT_EQ(name->device.substr(0, 3), u"COM");
    }
    if (c.kind == PortKind::kNetwork) {
      EXPECT_EQ(name->tcp_port, c.speed_or_port);
    }
  }
  // The brackets around an IPv6 host are removed, leaving the bare address.
  EXPECT_EQ(ParsePortName(u"NET:[::1]:9100")->host, "::1");
  for (const char16_t* bad : {u"", u"LPT1:", u"COM1: 9601", u"COM1: fast", u"COM: 9600", u"COM1 9600",
                              u"NET:", u"NET:host:0", u"NET:host:70000", u"NET:host:", u"NET:a b",
                              u"USB:/etc/passwd", u"USB:/dev/../etc/passwd", u"FILE:", u"VIRTUAL:x", u"/etc/passwd"}) {
    EXPECT_FALSE(ParsePortName(bad)) << ce::ToUtf8(bad);
  }
}

class SerialPortTest : public DriverTest {
 protected:
  // The test keeps the pseudo-terminal master and registers the slave's path as the device of
  // COM3:. Any "COM3: n" name then opens that slave.
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    SetDriverValue(u"COM3:", ce::ToUtf16(ptsname(master_)));
  }
  void TearDown() override {
    if (master_ >= 0) close(master_);
  }
  int master_ = -1;
};

TEST_F(SerialPortTest, ReceivesExactlyTheBytesAtTheNamedSpeed) {
  HDC dc = Open(u"COM3: 19200");
  ASSERT_NE(dc, nullptr) << GetLastError();
  termios tio{};
  ASSERT_EQ(tcgetattr(master_, &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), speed_t(B19200));
  auto bytes = SomeBytes();
  std::vector<uint8_t> got;
  // The reader runs alongside Send because the pseudo-terminal holds only so much; a write beyond
  // that would wait for a reader.
  std::thread reader([&] { got = ReadSome(master_, bytes.size()); });
  EXPECT_EQ(Send(dc, bytes), int(bytes.size()));
  reader.join();
  EXPECT_EQ(got, bytes);
  DeleteDC(dc);
}

TEST_F(SerialPortTest, StatusComesFromTheRealTimeRequest) {
  HDC dc = Open(u"COM3: 9600");
  ASSERT_NE(dc, nullptr);
  // The printer: paper end on DLE EOT 4, a hot head on DLE EOT 3.
  std::thread printer([&] {
    // Reads each three-byte DLE EOT n request (10 04 n) and answers 0x72 for n=4 and 0x52 for n=3.
    // Escape 7001 should turn those two answers into 0x04 | 0x08.
    for (int asked = 0; asked < 2; ++asked) {
      auto request = ReadSome(master_, 3);
      if (request.size() < 3 || request[0] != 0x10 || request[1] != 0x04) return;
      uint8_t answer = request[2] == 4 ? 0x72 : 0x52;
      (void)!write(master_, &answer, 1);
    }
  });
  uint8_t status = 0;
  EXPECT_EQ(ExtEscape(dc, 7001, 0, nullptr, 1, reinterpret_cast<LPSTR>(&status)), 1);
  EXPECT_EQ(status, 0x04 | 0x08);
  printer.join();
  uint8_t bytes[32];
  SetLastError(0);
  // The serial printer has no vendor status, so 7002 fails with ERROR_NOT_SUPPORTED, and 7003
  // fails too.
  EXPECT_LT(ExtEscape(dc, 7002, 0, nullptr, 2, reinterpret_cast<LPSTR>(bytes)), 0) << "no vendor status here";
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
  EXPECT_LT(ExtEscape(dc, 7003, 0, nullptr, 32, reinterpret_cast<LPSTR>(bytes)), 0);
  int escape = 7000;
  EXPECT_GT(ExtEscape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&escape), 0, nullptr), 0)
      << "still an ORB-60 DC";
  close(master_);  // the printer goes away: no answer, no waiting
  master_ = -1;
  // With the master closed, both the status request and the write must fail instead of hanging.
  EXPECT_LT(ExtEscape(dc, 7001, 0, nullptr, 1, reinterpret_cast<LPSTR>(&status)), 0);
  EXPECT_LT(Send(dc, {1, 2, 3}), 0) << "a line that refuses data fails the call";
  DeleteDC(dc);
}

TEST_F(SerialPortTest, APortWithoutADeviceCannotBeOpened) {
  // Opening a port needs a device path under Drivers\ORB-60 that exists and is a terminal, so each
  // of these three cases fails to make a DC.
  EXPECT_EQ(Open(u"COM7: 9600"), nullptr) << "no registry value for COM7:";
  SetDriverValue(u"COM7:", u"/nonexistent/tty");
  EXPECT_EQ(Open(u"COM7: 9600"), nullptr);
  SetDriverValue(u"COM7:", u"/dev/null");
  EXPECT_EQ(Open(u"COM7: 9600"), nullptr) << "not a terminal";
}

class Listener {
 public:
  // Binding loopback with port 0 lets the kernel pick a free port, and getsockname reads it back
  // for the port name.
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 4);
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(fd_); }
  std::u16string Name() const { return ce::ToUtf16("NET:127.0.0.1:" + std::to_string(port_)); }
  int Accept() { return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(DriverTest, TcpPortReceivesExactlyTheBytes) {
  Listener listener;
  HDC dc = Open(listener.Name().c_str());
  ASSERT_NE(dc, nullptr) << GetLastError();
  int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  auto bytes = SomeBytes();
  std::vector<uint8_t> got;
  // Asking for one byte more than was sent makes the reader finish only at end of file, which
  // DeleteDC causes. This proves no extra bytes followed.
  std::thread reader([&] { got = ReadSome(peer, bytes.size() + 1); });
  EXPECT_EQ(Send(dc, bytes), int(bytes.size()));
  DeleteDC(dc);  // the connection closes: the reader sees the end
  reader.join();
  EXPECT_EQ(got, bytes);
  close(peer);
}

TEST_F(DriverTest, TcpPrinterThatGoesAwayFailsTheCall) {
  Listener listener;
  HDC dc = Open(listener.Name().c_str());
  ASSERT_NE(dc, nullptr);
  close(listener.Accept());
  std::vector<uint8_t> chunk(65536, 'x');
  int result = 1;
  // The first 64 KiB sends may still fit in kernel buffers, so up to fifty are tried until one
  // reports the closed peer.
  for (int i = 0; i < 50 && result > 0; ++i) result = Send(dc, chunk);
  EXPECT_LT(result, 0);
  DeleteDC(dc);
}

TEST_F(DriverTest, UnreachableTcpPrinterMakesNoDC) {
  int port;
  {
    Listener closed;  // a port that was just free
    port = std::stoi(ce::ToUtf8(closed.Name()).substr(14));
  }
  EXPECT_EQ(Open(ce::ToUtf16("NET:127.0.0.1:" + std::to_string(port)).c_str()), nullptr);
}

TEST_F(DriverTest, FilePortAndDocumentOutputFile) {
  HDC dc = Open(u"\\My Documents\\out.prn");
  ASSERT_NE(dc, nullptr) << GetLastError();
  auto bytes = SomeBytes();
  EXPECT_GT(Send(dc, bytes), 0);
  // A document naming its own output file sends there instead.
  DOCINFOW info{20, u"to a file", u"\\Temp\\doc.prn", nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  EXPECT_GT(Send(dc, {'d', 'o', 'c'}), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(ReadFile(device_.HostPath("My Documents/out.prn")), bytes);
  EXPECT_EQ(ReadFile(device_.HostPath("Temp/doc.prn")), (std::vector<uint8_t>{'d', 'o', 'c'}));
  // A missing folder and a path climbing out of the device root both fail to open.
  EXPECT_EQ(Open(u"\\No Such Folder\\out.prn"), nullptr);
  EXPECT_EQ(Open(u"\\..\\escape.prn"), nullptr);
}

TEST_F(DriverTest, UsbPortTakesACharacterDevice) {
  // /dev/null takes every write but never answers, so the status escape fails.
  HDC dc = Open(u"USB:/dev/null");
  ASSERT_NE(dc, nullptr);
  EXPECT_GT(Send(dc, {1, 2, 3}), 0);
  uint8_t status;
  EXPECT_LT(ExtEscape(dc, 7001, 0, nullptr, 1, reinterpret_cast<LPSTR>(&status)), 0) << "no answer";
  DeleteDC(dc);
  // A bare "USB:" uses the Drivers\ORB-60 value for USB:, so a path that does not exist makes no
  // DC.
  SetDriverValue(u"USB:", u"/nonexistent/lp0");
  EXPECT_EQ(Open(u"USB:"), nullptr);
}

}  // namespace
}  // namespace orb60::driver::testing
