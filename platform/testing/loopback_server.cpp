/*
 * Runs the loopback web server as a python3 child process joined to this one by two pipes: its
 * standard input is the write end kept in input_, and its standard output is read once in the
 * constructor for a "PORT <n>" line. Started() is true only when that line arrived with a positive
 * number. The destructor closes the child's input, sends SIGTERM and waits for the child to end.
 * MakeTestCertificate is separate and optional: its paths are passed as --cert and --key, which
 * also switches Url() to https.
 */
#include "testing/loopback_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace ce::testing {

TestCertificate MakeTestCertificate(const fs::path& folder) {
  TestCertificate made{folder / "loopback-cert.pem", folder / "loopback-key.pem"};
  std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                        " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1"
                        " -addext basicConstraints=critical,CA:TRUE -keyout '" +
                        made.key.string() + "' -out '" + made.certificate.string() + "' 2>/dev/null";
  // On failure both paths are empty.
  if (std::system(command.c_str()) != 0) return {};
  return made;
}

LoopbackServer::LoopbackServer(const fs::path& root, const TestCertificate* certificate) {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0) return;
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return;
  }
  std::vector<std::string> args = {"python3", CE_LOOPBACK_SERVER_SCRIPT, "--root", root.string()};
  if (certificate) {
    secure_ = true;
    args.insert(args.end(), {"--cert", certificate->certificate.string(), "--key", certificate->key.string()});
  }
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay alive until posix_spawn has returned.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child the pipe ends become its standard input and output, and the parent's ends are
  // closed there.
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  posix_spawn_file_actions_addclose(&actions, to_child[1]);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  int spawned = posix_spawn(&pid_, "/usr/bin/python3", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends; without this, fscanf below would block forever if the
  // child died before printing, instead of seeing end of file.
  close(to_child[0]);
  close(from_child[1]);
  input_ = to_child[1];
  if (spawned != 0) {
    pid_ = 0;
    close(from_child[0]);
    return;
  }
  FILE* output = fdopen(from_child[0], "r");
  // No "PORT" line, for example because the script failed, leaves port_ at 0 and Started() false.
  if (output && std::fscanf(output, "PORT %d", &port_) != 1) port_ = 0;
  if (output) std::fclose(output);
}

LoopbackServer::~LoopbackServer() {
  if (input_ >= 0) close(input_);
  if (pid_ > 0) {
    // waitpid reaps the child so it does not linger as a zombie after the test.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::u16string LoopbackServer::Url(std::string_view path) const {
  std::string text = std::string(secure_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
  return std::u16string(text.begin(), text.end());
}

}  // namespace ce::testing
