/*
 * Holds the host-side steps the Application Manager needs. It turns its argument into a host path
 * and reads host files up to a bound. It writes a cabinet into the handheld's Temp folder and
 * returns that file's handheld path. That path is handed to StartHandheldInstaller, which starts
 * the installer with its device set to the handheld; the returned pid is what the caller polls
 * with waitpid.
 */
#include "hosts/appmgr/handheld_link.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "kernel/program_links.h"
#include "kernel/utf.h"

extern char** environ;

namespace ce::appmgr {
namespace {

constexpr char kInstallerBinary[] = "ce-install";
// How a started program learns whose processes it joins: the desktop's, not for the installer.
constexpr std::string_view kProcessRecordsSetting = "CE_PROCESS_RECORDS=";

}  // namespace

// Quotes and spaces go from both ends and backslashes become slashes: "\"C:\\pkg\\Vostrel.ini\" "
// becomes C:/pkg/Vostrel.ini.
fs::path HostPathOfArgument(std::u16string argument) {
  while (!argument.empty() && (argument.back() == u' ' || argument.back() == u'"')) argument.pop_back();
  while (!argument.empty() && (argument.front() == u' ' || argument.front() == u'"')) argument.erase(0, 1);
  for (char16_t& c : argument) {
    if (c == u'\\') c = u'/';
  }
  return fs::path(ToUtf8(argument));
}

Result<std::string> ReadHostFile(const fs::path& file, size_t most_bytes) {
  std::error_code ec;
  // Folders and missing files alike give ERROR_FILE_NOT_FOUND.
  if (!fs::is_regular_file(file, ec)) return Error{ERROR_FILE_NOT_FOUND};
  uintmax_t size = fs::file_size(file, ec);
  // The size is checked before reading so an oversized file is never loaded. It is checked again
  // after the read because the file can grow in between.
  if (ec || size > most_bytes) return Error{ERROR_BAD_LENGTH};
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{ERROR_ACCESS_DENIED};
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.size() > most_bytes) return Error{ERROR_BAD_LENGTH};
  return bytes;
}

Result<std::u16string> CopyIntoHandheld(const fs::path& handheld_root, const std::string& name,
                                        const std::string& bytes) {
  std::error_code ec;
  fs::create_directories(handheld_root / "Temp", ec);
  if (ec) return Error{ERROR_PATH_NOT_FOUND};
  fs::path target = handheld_root / "Temp" / name;
  {
    // trunc replaces an earlier copy of the same name.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return Error{ERROR_WRITE_FAULT};
  }
  // The handheld sees its Temp folder at its own root, written with backslashes.
  return u"\\Temp\\" + ToUtf16(name);
}

Result<pid_t> StartHandheldInstaller(const fs::path& handheld_root, const std::vector<std::string>& arguments) {
  fs::path program = ProgramBinFolder() / kInstallerBinary;
  std::error_code ec;
  if (!fs::is_regular_file(program, ec)) return Error{ERROR_FILE_NOT_FOUND};
  // The installer belongs to the handheld: its device is the handheld's, and it records
  // itself among the handheld's processes (the restart program waits for it there).
  std::vector<std::string> environment;
  // The desktop's CE_ROOT and process-records setting are left out, so only the handheld's CE_ROOT
  // added below reaches the installer.
  for (char** entry = environ; *entry; ++entry) {
    std::string_view variable = *entry;
    if (variable.starts_with("CE_ROOT=") || variable.starts_with(kProcessRecordsSetting)) continue;
    environment.emplace_back(variable);
  }
  environment.push_back("CE_ROOT=" + handheld_root.string());
  std::vector<char*> envp;
  // The pointers point into environment's strings, so neither vector may change until posix_spawn
  // has returned.
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program_text = program.string();
  // A copy, because argv needs writable char pointers.
  std::vector<std::string> argument_texts = arguments;
  std::vector<char*> argv{program_text.data()};
  for (std::string& argument : argument_texts) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Any spawn failure is reported as ERROR_FILE_NOT_FOUND, whatever its cause.
  if (posix_spawn(&pid, program_text.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    return Error{ERROR_FILE_NOT_FOUND};
  return pid;
}

}  // namespace ce::appmgr
