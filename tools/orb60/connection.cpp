/*
 * Feeds one network client's bytes into a virtual printer and sends the printer's replies back
 * after each chunk. This goes on until the client closes, the link breaks, the idle time runs out
 * or the stop descriptor becomes ready. PartialReason puts into words the way a connection ended.
 */
#include "tools/orb60/connection.h"

#include <sys/socket.h>

#include <cerrno>
#include <vector>

#include "kernel/wait.h"

namespace orb60::tool {
namespace {

bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL keeps a peer that has gone away from raising SIGPIPE. A short send continues
    // from where it stopped, and a zero return counts as failure so the loop cannot spin.
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

}  // namespace

ConnectionResult RunConnection(int client, int stop_fd, VirtualPrinter& printer, uint32_t idle_ms) {
  ConnectionResult result;
  std::vector<uint8_t> buffer(64 * 1024);
  const ce::WaitFd fds[2] = {{stop_fd}, {client}};
  for (;;) {
    ce::Result<ce::WaitOutcome> ready = ce::WaitForAny({}, idle_ms ? idle_ms : INFINITE, fds);
    if (!ready) {
      result.end = JobEnd::Broken;
      return result;
    }
    if (ready->kind == ce::WaitOutcome::Kind::Timeout) {
      result.end = JobEnd::Idle;
      return result;
    }
    if (ready->index == 0) {
      result.end = JobEnd::Stopped;
      return result;
    }
    // MSG_DONTWAIT keeps a readiness that turns out to be empty from blocking, and EAGAIN goes
    // back to waiting.
    ssize_t n = recv(client, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      result.end = n == 0 ? JobEnd::Closed : JobEnd::Broken;
      return result;
    }
    result.received += size_t(n);
    if (result.refused) continue;  // out of paper: the rest of the job is lost, as on the printer
    if (!printer.Feed(std::span<const uint8_t>(buffer.data(), size_t(n))).ok()) {
      // After the first refused chunk, no later bytes reach the printer, but received still counts
      // them.
      result.refused = true;
      continue;
    }
    std::vector<uint8_t> replies = printer.TakeReplies();
    if (!replies.empty() && !SendAll(client, replies)) {
      result.end = JobEnd::Broken;
      return result;
    }
  }
}

const char* PartialReason(JobEnd end) {
  switch (end) {
    case JobEnd::Stopped:
      return "the printer was stopped";
    case JobEnd::Broken:
      return "the connection broke off";
    case JobEnd::Idle:
      return "nothing came for the idle time-out";
    case JobEnd::Closed:
      break;
  }
  return "the connection ended inside a command";
}

}  // namespace orb60::tool
