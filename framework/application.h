// The application object: one per program. It knows the program's name (its file name
// without extension, unless given one), its module and command line, its main window and
// its profile, which SetRegistryKey places under HKEY_CURRENT_USER\Software\<maker>\<name>.
//
// Run is the program's life: InitInstance, then (only when it returns true) a message loop
// until the quit message, then ExitInstance, whose result is the exit code. A dialog
// application does its whole work inside InitInstance and returns false.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ce/user.h"
#include "framework/profile.h"

namespace ce::fw {

class Dialog;

class Application {
 public:
  // Named after the program's file name.
  Application();
  explicit Application(std::u16string name);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The application object of the program, or null.
  static Application* Current();

  const std::u16string& Name() const { return name_; }
  HINSTANCE Instance() const { return instance_; }
  // The argument text only, without the program's own name.
  const std::u16string& CommandLine() const { return command_line_; }

  int Run(HINSTANCE instance, std::u16string_view command_line);

  // Places the profile under HKEY_CURRENT_USER\Software\<maker>\<name>. Until then (or
  // with an empty maker) reads give the defaults and writes fail.
  void SetRegistryKey(std::u16string_view maker);
  const std::u16string& RegistryKey() const { return maker_; }
  const Profile& GetProfile() const { return profile_; }

  UINT GetProfileInt(std::u16string_view section, std::u16string_view entry, int default_value) const;
  bool WriteProfileInt(std::u16string_view section, std::u16string_view entry, int value) const;
  std::u16string GetProfileString(std::u16string_view section, std::u16string_view entry,
                                  std::u16string_view default_value = {}) const;
  bool WriteProfileString(std::u16string_view section, std::u16string_view entry,
                          std::u16string_view value) const;
  std::optional<std::vector<BYTE>> GetProfileBinary(std::u16string_view section, std::u16string_view entry) const;
  bool WriteProfileBinary(std::u16string_view section, std::u16string_view entry,
                          std::span<const BYTE> bytes) const;

  void SetMainWindow(Dialog* dialog) { main_window_ = dialog; }
  Dialog* MainWindow() const { return main_window_; }

  void BeginWaitCursor();
  void EndWaitCursor();

 protected:
  virtual bool InitInstance() { return false; }
  // The framework's exit processing: gives the quit message's exit code (0 without one).
  virtual int ExitInstance() { return exit_code_; }

 private:
  std::u16string name_;
  HINSTANCE instance_ = nullptr;
  std::u16string command_line_;
  std::u16string maker_;
  Profile profile_;
  Dialog* main_window_ = nullptr;
  int exit_code_ = 0;
};

// The program's file name without folder and extension ("Vostrel" for \Windows\Vostrel.exe).
std::u16string ProgramName();

// The application's main window, or null without an application or a main window.
HWND GetMainWindow();

// The module of the application's resource chain (the application's module, then the
// program's) that holds a resource of that name and type; null when none does.
HINSTANCE FindResourceModule(LPCWSTR name, LPCWSTR type);

// A command line from a host program's arguments (without the program's own name): the
// arguments joined by blanks, those with blanks in them quoted.
std::u16string CommandLineFromArguments(int argc, const char* const* argv);

// The running application's profile; outside an application one whose reads give the
// defaults and whose writes fail.
const Profile& ProgramProfile();

}  // namespace ce::fw
