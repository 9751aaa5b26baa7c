// orb60 serve: the device's virtual printer as a raw network printer. Connections are taken
// one after the other, as a printer takes jobs; each is one job, whose answers to status
// requests go back on the same connection.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "driver/virtual/png_file.h"
#include "driver/virtual/virtual_printer.h"
#include "tools/orb60/commands.h"
#include "tools/orb60/connection.h"

namespace orb60::tool {
namespace {

// Ctrl-C and SIGTERM reach the poll loop through a pipe.
int stop_pipe[2] = {-1, -1};

// Runs as a signal handler, so it only writes one byte to the pipe. That makes the read end
// readable for the poll loops in Serve and RunConnection. errno is saved and restored so the
// interrupted code still sees its own value.
void OnStopSignal(int) {
  int saved = errno;
  (void)!write(stop_pipe[1], "x", 1);
  errno = saved;
}

// Owns one descriptor and closes it when it goes out of scope; -1 means none. Copying is deleted
// so that no descriptor is closed twice.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The two halves of --listen as text, in the form getaddrinfo takes them.
struct Listen {
  std::string host;
  std::string port;
};

// "ADDRESS:PORT", the address in brackets when it is IPv6 ("[::1]:9100").
std::optional<Listen> ParseListen(const std::string& text) {
  // The last colon splits host from port, so an IPv6 address keeps its inner colons: "[::1]:9100"
  // gives host "[::1]" and port "9100". A colon in the first or last place would leave the host or
  // the port empty, so the text is refused.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
  Listen listen{text.substr(0, colon), text.substr(colon + 1)};
  // The brackets are stripped, and "[]" is refused because something must lie between them.
  if (listen.host.front() == '[') {
    if (listen.host.size() < 3 || listen.host.back() != ']') return std::nullopt;
    listen.host = listen.host.substr(1, listen.host.size() - 2);
  }
  // The port must be digits only, at most five of them, and no more than 65535. The length check
  // keeps stol from overflowing. "0" passes, and the system then picks the port.
  if (listen.port.find_first_not_of("0123456789") != std::string::npos || listen.port.size() > 5 ||
      std::stol(listen.port) > 65535)
    return std::nullopt;
  return listen;
}

std::string AddressText(const sockaddr_storage& address) {
  // "?" stays as the host when inet_ntop fails.
  char host[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (address.ss_family == AF_INET) {
    auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
    port = ntohs(in->sin_port);
    return std::string(host) + ":" + std::to_string(port);
  }
  // Every family other than AF_INET is read here as IPv6.
  auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
  inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
  port = ntohs(in6->sin6_port);
  return "[" + std::string(host) + "]:" + std::to_string(port);
}

// Returns the listening socket, or -1 after a message on standard error. On success `bound` holds
// the address actually bound, so a request for port 0 shows the port the system chose.
int OpenListener(const Listen& where, std::string& bound) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // The port has already been checked to be digits, so AI_NUMERICSERV skips any service-name
  // lookup.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int error = getaddrinfo(where.host.c_str(), where.port.c_str(), &hints, &found);
  if (error) {
    fprintf(stderr, "orb60 serve: cannot listen on %s:%s: %s\n", where.host.c_str(), where.port.c_str(),
            gai_strerror(error));
    return -1;
  }
  int fd = -1, last_errno = 0;
  // The addresses from getaddrinfo are tried in order until one both binds and listens. Only the
  // errno of the last failure is reported.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int on = 1;
    // SO_REUSEADDR lets a restarted server bind the same port while connections from an earlier
    // run are still winding down.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 8) != 0) {
      last_errno = errno;
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    fprintf(stderr, "orb60 serve: cannot listen on %s:%s: %s\n", where.host.c_str(), where.port.c_str(),
            strerror(last_errno));
    return -1;
  }
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  bound = AddressText(address);
  return fd;
}

}  // namespace

// The mark sits beside the job's PNG with the same stem: job-0003.png gets job-0003.partial.
std::filesystem::path PartialMark(const PrintedJob& job) {
  std::filesystem::path mark = job.png;
  return mark.replace_extension(".partial");
}

int Serve(const Args& args) {
  static const char kHelp[] =
      "usage: orb60 serve [--listen ADDRESS:PORT] [--idle-timeout SECONDS]\n"
      "Makes the device's virtual printer a raw network printer on ADDRESS:PORT (default\n"
      "127.0.0.1:9100; port 0 lets the system choose). Each connection is one job, saved in\n"
      "the device as job-NNNN.png and job-NNNN.bin like any other; status requests are\n"
      "answered on the connection. A job whose connection broke off, or ended inside a\n"
      "command, or that sent nothing for the idle time-out (default 60 seconds; 0: none),\n"
      "is kept and marked by job-NNNN.partial. Ctrl-C stops the printer.\n";
  if (WantsHelp(args)) return Usage(kHelp, true);
  std::string listen_text = "127.0.0.1:9100";
  std::string idle_text = "60";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--listen" && i + 1 < args.size())
      listen_text = args[++i];
    else if (args[i] == "--idle-timeout" && i + 1 < args.size())
      idle_text = args[++i];
    else
      return Usage(kHelp, false);
  }
  // A day at most: longer is no time-out a printer has, and keeps the milliseconds in range.
  if (idle_text.empty() || idle_text.size() > 5 || idle_text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoul(idle_text) > 86400)
    return BadValue("serve", "--idle-timeout", idle_text, "not a number of seconds from 0 to 86400");
  // The value is at most 86400 seconds, so the largest result is 86,400,000 ms, well inside
  // uint32_t.
  const uint32_t idle_ms = uint32_t(std::stoul(idle_text)) * 1000;
  std::optional<Listen> where = ParseListen(listen_text);
  if (!where) return BadValue("serve", "--listen", listen_text, "not ADDRESS:PORT");

  auto printer = VirtualPrinter::ForCurrentDevice();
  if (!printer.ok()) {
    fprintf(stderr, "orb60: cannot open the printer's folder in the device (error %lu)\n",
            (unsigned long)printer.code());
    return 1;
  }
  // The pipe is made before the handlers are installed, so a signal can never write to descriptor
  // -1.
  if (pipe2(stop_pipe, O_CLOEXEC) != 0) return 1;
  Fd stop_read(stop_pipe[0]), stop_write(stop_pipe[1]);
  struct sigaction stop{};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);

  std::string bound;
  Fd listener(OpenListener(*where, bound));
  if (listener.get() < 0) return 1;
  printf("orb60: listening on %s\n", bound.c_str());
  fflush(stdout);

  // The stop pipe is polled together with the listener, so a signal that arrives while no job is
  // running ends the loop at once.
  pollfd fds[2] = {{listener.get(), POLLIN, 0}, {stop_pipe[0], POLLIN, 0}};
  for (;;) {
    // After a poll interrupted by a signal, the loop polls again, and the byte the handler wrote
    // then sets fds[1].
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Any event on the stop pipe, even an error flag alone, stops serving before another
    // connection is accepted.
    if (fds[1].revents) break;
    sockaddr_storage peer{};
    socklen_t peer_length = sizeof peer;
    int accepted = accept4(listener.get(), reinterpret_cast<sockaddr*>(&peer), &peer_length, SOCK_CLOEXEC);
    if (accepted < 0) continue;
    ConnectionResult connection;
    {
      Fd client(accepted);
      connection = RunConnection(client.get(), stop_pipe[0], **printer, idle_ms);
    }
    const JobEnd end = connection.end;
    // A job counts as partial when the client did not close it, or when the printer is still
    // inside a command at the end.
    bool cut_off = end != JobEnd::Closed || (*printer)->InsideCommand();
    // FinishJob is called for every connection, cut off or not, so whatever arrived is kept as a
    // job.
    auto job = (*printer)->FinishJob();
    if (connection.refused) printf("%s: refused: the printer is out of paper\n", AddressText(peer).c_str());
    if (!job.ok()) {
      printf("%s: the job could not be saved (error %lu)\n", AddressText(peer).c_str(), (unsigned long)job.code());
    } else if (job->has_value()) {
      const PrintedJob& printed = **job;
      const char* why = PartialReason(end);
      // The mark file holds the same reason text that the report line shows.
      if (cut_off) std::ofstream(PartialMark(printed)) << why << "\n";
      printf("%s: job %d, %zu bytes, %d dots: %s%s%s\n", AddressText(peer).c_str(), printed.number, connection.received,
             (*printer)->paper().Height(), printed.png.c_str(), cut_off ? " (partial: " : "",
             cut_off ? (std::string(why) + ")").c_str() : "");
    }
    fflush(stdout);
    // A stop during a job ends the server only after that job has been saved and reported.
    if (end == JobEnd::Stopped) break;
  }
  printf("orb60: stopped\n");
  return 0;
}

}  // namespace orb60::tool
