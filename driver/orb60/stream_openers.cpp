// The Linux side of the stream ports: termios for serial lines, sockets for TCP printers,
// plain opens for device files and files.
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "driver/orb60/stream_port.h"

namespace orb60::driver {
namespace {

// How long a non-blocking connect to one address may take before the next address is tried.
constexpr int kConnectTimeoutMs = 5000;

speed_t TermiosSpeed(int speed) {
  switch (speed) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    // B0 marks a speed without a termios constant here; OpenSerialDevice turns it into
    // ERROR_INVALID_PARAMETER.
    default: return B0;
  }
}

DWORD OpenError() {
  // Maps the errno of a failed open to the driver's error codes: a missing device reads as file
  // not found, and a busy one as a sharing violation.
  switch (errno) {
    case ENOENT:
    case ENXIO:
    case ENODEV: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    default: return ERROR_OPEN_FAILED;
  }
}

}  // namespace

ce::Result<int> OpenSerialDevice(const std::string& path, int speed) {
  speed_t baud = TermiosSpeed(speed);
  if (baud == B0) return ce::Error{ERROR_INVALID_PARAMETER};
  // Non-blocking, so a write returns EAGAIN instead of stalling; StreamPort then waits with poll
  // against its own deadline.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ce::Error{OpenError()};
  termios tio{};
  // A path that is not a terminal, such as an ordinary file, is refused.
  if (!isatty(fd) || tcgetattr(fd, &tio) != 0) {
    close(fd);
    return ce::Error{ERROR_OPEN_FAILED};
  }
  // Raw bytes, 8 data bits, no parity, one stop bit, no flow control, modem lines ignored.
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  cfsetispeed(&tio, baud);
  cfsetospeed(&tio, baud);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    close(fd);
    return ce::Error{ERROR_OPEN_FAILED};
  }
  return fd;
}

ce::Result<int> OpenTcpPrinter(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return ce::Error{ERROR_BAD_NETPATH};
  DWORD error = ERROR_BAD_NETPATH;
  int fd = -1;
  // Tries each resolved address in turn until one connects; fd stays valid only when the loop ends
  // by a break.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
    if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      int soerr = 0;
      socklen_t len = sizeof soerr;
      if (poll(&p, 1, kConnectTimeoutMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len) == 0 &&
          soerr == 0)
        break;
      // soerr stays 0 when poll timed out, so that case reports a time-out, while a refusal or
      // other socket error reports an unreachable path. The last address tried decides the code
      // returned.
      error = soerr == 0 ? ERROR_TIMEOUT : ERROR_BAD_NETPATH;
    }
    close(fd);
    fd = -1;
  }
  freeaddrinfo(found);
  if (fd < 0) return ce::Error{error};
  return fd;
}

ce::Result<int> OpenDeviceFile(const std::string& path, Readable* readable) {
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  *readable = Readable::kYes;
  // Some printer device files refuse a read-write open, so the open is retried write-only and the
  // port is recorded as unable to answer status requests.
  if (fd < 0 && (errno == EACCES || errno == EINVAL || errno == EROFS)) {
    fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    *readable = Readable::kNo;
  }
  if (fd < 0) return ce::Error{OpenError()};
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {  // a printer is a character device
    close(fd);
    return ce::Error{ERROR_FILE_NOT_FOUND};
  }
  return fd;
}

}  // namespace orb60::driver
