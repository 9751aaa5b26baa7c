/*
 * Keeps one application object reachable through a static pointer that the constructor sets and
 * the destructor clears. The free helpers built on it fall back to the program's module or a
 * default profile when no application exists. Run drives the program through InitInstance, a
 * message loop up to the quit message, and ExitInstance, catching exceptions at each stage. The
 * profile methods forward to the Profile that SetRegistryKey places.
 */
#include "framework/application.h"

#include <utility>

#include "ce/modules.h"
#include "ce/resources.h"
#include "framework/dialog.h"
#include "framework/error_box.h"
#include "framework/message_pump.h"
#include "framework/wait_cursor.h"
#include "kernel/utf.h"

namespace ce::fw {
namespace {

Application*& TheApplication() {
  static Application* application = nullptr;
  return application;
}

}  // namespace

std::u16string ProgramName() {
  WCHAR path[MAX_PATH + 1] = {};
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  // A path that filled the buffer may be cut short, so it gives an empty name instead; a failed
  // call gives length 0 and the same.
  std::u16string name(path, length <= MAX_PATH ? length : 0);
  if (size_t slash = name.find_last_of(u"\\/"); slash != std::u16string::npos) name.erase(0, slash + 1);
  // Only the last dot ends the name, and a leading dot keeps the whole name: \Tools\Edit.v2.exe
  // gives Edit.v2, while \Tools\.cfg stays .cfg.
  if (size_t dot = name.rfind(u'.'); dot != std::u16string::npos && dot > 0) name.resize(dot);
  return name;
}

HWND GetMainWindow() {
  Application* app = Application::Current();
  Dialog* main = app ? app->MainWindow() : nullptr;
  return main ? main->Handle() : nullptr;
}

HINSTANCE FindResourceModule(LPCWSTR name, LPCWSTR type) {
  Application* app = Application::Current();
  HINSTANCE chain[] = {app ? app->Instance() : nullptr, GetModuleHandleW(nullptr)};
  for (HINSTANCE module : chain)
    if (module && FindResourceW(module, name, type)) return module;
  return nullptr;
}

std::u16string CommandLineFromArguments(int argc, const char* const* argv) {
  std::u16string line;
  // Starts after argv[0] and stops at a null entry: prog, a b, c and an empty string give "a b" c
  // "".
  for (int i = 1; i < argc && argv && argv[i]; ++i) {
    std::u16string argument = ToUtf16(argv[i]);
    if (!line.empty()) line += u' ';
    bool quoted = argument.empty() || argument.find_first_of(u" \t") != std::u16string::npos;
    if (quoted) line += u'"';
    line += argument;
    if (quoted) line += u'"';
  }
  return line;
}

Application::Application() : Application(ProgramName()) {}

// The newest application becomes the current one.
Application::Application(std::u16string name) : name_(std::move(name)) {
  instance_ = GetModuleHandleW(nullptr);
  TheApplication() = this;
}

Application::~Application() {
  // Clears the pointer only while this object is still current, so destroying an older object
  // leaves a newer one in place.
  if (TheApplication() == this) TheApplication() = nullptr;
}

Application* Application::Current() { return TheApplication(); }

const Profile& ProgramProfile() {
  static const Profile unplaced;
  Application* app = Application::Current();
  return app ? app->GetProfile() : unplaced;
}

int Application::Run(HINSTANCE instance, std::u16string_view command_line) {
  // A null instance keeps the module the constructor took.
  if (instance) instance_ = instance;
  command_line_ = std::u16string(command_line);
  // No exception leaves the program's life: it is reported like one out of a modal run.
  bool loop = false;
  try {
    loop = InitInstance();
  } catch (...) {
    ReportException(std::current_exception(), GetMainWindow());
  }
  while (loop) {
    MSG msg;
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW gives 0 for the quit message, whose wParam becomes the default exit code; -1 is
    // an error and ends the loop with the code unchanged.
    if (got == 0) {
      exit_code_ = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) break;
    try {
      DispatchPumpedMessage(msg);
    } catch (...) {
      ReportException(std::current_exception(), GetMainWindow());
    }
  }
  try {
    return ExitInstance();
  } catch (...) {
    ReportException(std::current_exception(), nullptr);
    return -1;
  }
}

void Application::SetRegistryKey(std::u16string_view maker) {
  // An empty maker or name leaves any earlier profile in place; maker Tools and name Notes give
  // Software\Tools\Notes.
  if (maker.empty() || name_.empty()) return;
  maker_ = std::u16string(maker);
  profile_ = Profile(HKEY_CURRENT_USER, u"Software\\" + maker_ + u"\\" + name_);
}

UINT Application::GetProfileInt(std::u16string_view section, std::u16string_view entry, int default_value) const {
  return profile_.GetInt(section, entry, default_value);
}

bool Application::WriteProfileInt(std::u16string_view section, std::u16string_view entry, int value) const {
  return profile_.WriteInt(section, entry, value);
}

std::u16string Application::GetProfileString(std::u16string_view section, std::u16string_view entry,
                                             std::u16string_view default_value) const {
  return profile_.GetString(section, entry, default_value);
}

bool Application::WriteProfileString(std::u16string_view section, std::u16string_view entry,
                                     std::u16string_view value) const {
  return profile_.WriteString(section, entry, value);
}

std::optional<std::vector<BYTE>> Application::GetProfileBinary(std::u16string_view section,
                                                               std::u16string_view entry) const {
  return profile_.GetBinary(section, entry);
}

bool Application::WriteProfileBinary(std::u16string_view section, std::u16string_view entry,
                                     std::span<const BYTE> bytes) const {
  return profile_.WriteBinary(section, entry, bytes);
}

void Application::BeginWaitCursor() { fw::BeginWaitCursor(); }
void Application::EndWaitCursor() { fw::EndWaitCursor(); }

}  // namespace ce::fw
