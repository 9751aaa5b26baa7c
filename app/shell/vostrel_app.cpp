/*
 * Starts the application and runs its main dialog. InitInstance looks up each optional control
 * library by name and initialises it, registers the bitmap view, sets the profile key and the
 * shared translation code page, and then runs the main dialog modally. It destroys the dialog and
 * returns false once the dialog closes. ExitInstance stops COM and unregisters the bitmap view
 * before the base class's exit.
 */
#include "app/shell/vostrel_app.h"

#include <memory>

#include "app/shell/main_dialog.h"
#include "app/shell/program_state.h"
#include "ce/aygshell.h"
#include "ce/codepages.h"
#include "ce/commctrl.h"
#include "ce/text.h"
#include "framework/error_box.h"
#include "kit/bitmap_view.h"

namespace vostrel {
namespace {

template <class Function>
Function* LookUp(const char16_t* library, const char16_t* name) {
  // Uses the module if the process already has it loaded and loads it otherwise. A library missing
  // from the device gives null, so every caller checks the pointer before calling.
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryW(library);
  return module ? reinterpret_cast<Function*>(GetProcAddressW(module, name)) : nullptr;
}

using CoInitializeExFunction = HRESULT(LPVOID reserved, DWORD flags);
using CoUninitializeFunction = void();
using InitFunction = BOOL();
using InitHtmlFunction = BOOL(HINSTANCE instance);

}  // namespace

void ControlLibraries::StartCom() {
  if (auto* start = LookUp<CoInitializeExFunction>(u"ole32.dll", u"CoInitializeEx")) start(nullptr, 0);
}

void ControlLibraries::StopCom() {
  if (auto* stop = LookUp<CoUninitializeFunction>(u"ole32.dll", u"CoUninitialize")) stop();
}

void ControlLibraries::StartRichInk() {
  if (auto* ink = LookUp<InitFunction>(u"InkX.dll", u"InitInkX")) ink();
  if (auto* rich_ink = LookUp<InitFunction>(u"richink.dll", u"InitRichInkDLL")) rich_ink();
}

bool ControlLibraries::RegisterHtmlView(HINSTANCE instance) {
  auto* init = LookUp<InitHtmlFunction>(u"htmlview.dll", u"InitHTMLControl");
  return !init || init(instance) != FALSE;
}

bool AsksToStartMinimized(std::u16string_view command_line) {
  // The leading slash is tested first, so an ordinary command line is turned down without a copy.
  // The copy gives _wcsicmp a zero-terminated string, which a string_view need not be. For
  // example, "/MINIMIZE" matches but "/minimize x" does not.
  if (command_line.empty() || command_line.front() != u'/') return false;
  std::u16string line(command_line);
  return _wcsicmp(line.c_str(), u"/minimize") == 0;
}

// Named after the program's file name: "Vostrel", which is the profile's key name too.
VostrelApp::VostrelApp() = default;

bool VostrelApp::InitInstance() {
  ControlLibraries::StartCom();
  InitCommonControls();
  SHInitExtraControls();
  ControlLibraries::StartRichInk();
  // A refused registration returns false before any dialog is made.
  if (!ControlLibraries::RegisterHtmlView(Instance())) return false;
  if (!kit::RegisterBitmapView(Instance())) return false;
  SetRegistryKey(u"Merilon");
  // The stored code page goes into the shared g_translation_code_page; with no entry it is the
  // device's ANSI code page.
  g_translation_code_page = GetProfileInt(u"Text Format", u"Code Page", static_cast<int>(GetACP()));

  auto dialog = std::make_unique<MainDialog>();
  // The unique_ptr keeps ownership of the dialog; the framework gets only its address as the main
  // window.
  SetMainWindow(dialog.get());
  if (AsksToStartMinimized(CommandLine())) dialog->ClearShownFlag();
  if (observer_) observer_(*dialog);
  // Any exception from the modal run is reported and swallowed, so the dialog is still destroyed
  // below and InitInstance still returns.
  try {
    dialog->DoModal();
  } catch (...) {
    ce::fw::ReportException(std::current_exception(), nullptr);
  }
  dialog.reset();
  return false;
}

int VostrelApp::ExitInstance() {
  ControlLibraries::StopCom();
  kit::UnregisterBitmapView(Instance());
  return Application::ExitInstance();
}

}  // namespace vostrel
