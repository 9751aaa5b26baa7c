/*
 * Writes and reads a byte stream over a descriptor that it gets from the caller's opener and may
 * drop and reopen. Open connects once, so a port that cannot be reached fails at creation. Write
 * and RealTimeStatus connect again first when the link was dropped, and a write error drops it.
 * Descriptors are non-blocking, so every wait goes through poll against a deadline.
 */
#include "driver/orb60/stream_port.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orb60::driver {
namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : int(left);
}

// Waits until the descriptor is ready for `events`; false on time-out, error or hang-up
// (a hang-up with data still to read counts as ready for reading).
ce::Status WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    // The poll timeout is recomputed on each pass, so an interrupted wait does not extend the
    // deadline.
    int n = poll(&p, 1, RemainingMs(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ce::Error{ERROR_WRITE_FAULT};
    if (n == 0) return ce::Error{ERROR_TIMEOUT};
    if (p.revents & events) return ce::Ok();
    // Woken without the wanted event, for example by POLLHUP or POLLERR alone.
    return ce::Error{ERROR_BROKEN_PIPE};
  }
}

}  // namespace

ce::Result<std::unique_ptr<StreamPort>> StreamPort::Open(Opener open, Readable readable, Transport transport) {
  std::unique_ptr<StreamPort> port(new StreamPort(std::move(open), readable, transport));
  CE_TRY_STATUS(port->Connect());
  return port;
}

StreamPort::~StreamPort() { Disconnect(); }

ce::Status StreamPort::Connect() {
  // Already connected: the call does nothing, so callers may connect before every use.
  if (fd_ >= 0) return ce::Ok();
  fd_ = CE_TRY(open_());
  return ce::Ok();
}

void StreamPort::Disconnect() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

ce::Status StreamPort::Write(std::span<const uint8_t> bytes) {
  CE_TRY_STATUS(Connect());
  auto deadline = Clock::now() + kWriteTimeout;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = transport_ == Transport::kSocket
                    ? send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                    : write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += size_t(n);
      deadline = Clock::now() + kWriteTimeout;  // a printer that takes data is alive
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      CE_TRY_STATUS(WaitFor(fd_, POLLOUT, deadline));
      continue;
    }
    // A zero-byte write, or any other errno, becomes a generic write fault.
    DWORD code = (n < 0 && (errno == EPIPE || errno == ECONNRESET || errno == EIO)) ? ERROR_BROKEN_PIPE
                 : (n < 0 && errno == ENOSPC)                                      ? ERROR_DISK_FULL
                                                                                   : ERROR_WRITE_FAULT;
    // Dropping the descriptor makes the next Write reopen it through the opener.
    Disconnect();
    return ce::Error{code};
  }
  return ce::Ok();
}

ce::Result<uint8_t> StreamPort::RealTimeStatus(uint8_t n) {
  if (readable_ == Readable::kNo) return ce::Error{ERROR_NOT_SUPPORTED};
  CE_TRY_STATUS(Connect());
  // Whatever the printer sent before belongs to no question of ours.
  uint8_t stale[64];
  // The descriptor is non-blocking, so this loop stops as soon as nothing is waiting.
  while (read(fd_, stale, sizeof stale) > 0) {
  }
  const uint8_t request[3] = {0x10, 0x04, n};
  CE_TRY_STATUS(Write(request));
  // The answer deadline starts after the request has gone out, so a slow write does not use up its
  // time.
  auto deadline = Clock::now() + kAnswerTimeout;
  for (;;) {
    CE_TRY_STATUS(WaitFor(fd_, POLLIN, deadline));
    uint8_t answer = 0;
    ssize_t got = read(fd_, &answer, 1);
    if (got == 1) return answer;
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    return ce::Error{ERROR_BROKEN_PIPE};  // the line closed
  }
}

}  // namespace orb60::driver
