// ce-peghelp, the device's help viewer ("peghelp.exe"): shows a help file of \Windows in the
// HTML view, scrolled to the topic the command line names ("file:Vostrel.htm#html"). Links
// between topics and between help files work as in any page. The help files it carries are
// put into \Windows when they are not there yet.
#include <filesystem>
#include <fstream>
#include <string>

#include "ce/htmlview.h"
#include "ce/process.h"
#include "ce/user.h"
#include "kernel/device.h"
#include "kernel/embedded_files.h"
#include "kernel/utf.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kViewerClass[] = u"HelpViewer";
constexpr char16_t kDefaultFile[] = u"Vostrel.htm";
constexpr const char* kHelpFiles[] = {"Vostrel.htm", "PrinterApplet.htm"};
constexpr int kTaskbarHeight = 26;
constexpr WORD kViewId = 1000;

// Writes each embedded help file only when no file of that name is there, so existing copies are
// kept; errors are ignored.
void InstallHelpFiles() {
  fs::path folder = ce::Device::Current().Root() / "Windows";
  std::error_code ec;
  fs::create_directories(folder, ec);
  for (const char* name : kHelpFiles) {
    if (fs::exists(folder / name, ec)) continue;
    std::span<const BYTE> bytes = ce::FindEmbeddedFile(name);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

// "file:Vostrel.htm#topic" (quotes allowed) as the address of the file in \Windows.
std::u16string AddressOf(std::u16string command) {
  while (!command.empty() && (command.front() == u' ' || command.front() == u'"')) command.erase(0, 1);
  while (!command.empty() && (command.back() == u' ' || command.back() == u'"')) command.pop_back();
  // Only these two spellings of the prefix are removed; "File:" would stay.
  if (command.size() >= 5 && (command.substr(0, 5) == u"file:" || command.substr(0, 5) == u"FILE:")) command.erase(0, 5);
  while (command.starts_with(u"//")) command.erase(0, 2);
  size_t hash = command.find(u'#');
  std::u16string file = command.substr(0, hash);
  std::u16string topic = hash == std::u16string::npos ? u"" : command.substr(hash);
  if (file.empty()) file = kDefaultFile;
  if (file.find(u'\\') == std::u16string::npos) file = u"\\Windows\\" + file;
  return u"file://" + file + topic;
}

// WM_SIZE keeps the HTML view filling the client area. OK or Cancel, including the caption's OK
// button, destroys the window, and WM_DESTROY ends the message loop.
LRESULT CALLBACK ViewerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE:
      MoveWindow(GetDlgItem(hwnd, kViewId), 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ce::Device::Current();
  InstallHelpFiles();
  if (!InitHTMLControl(nullptr)) return 1;
  WNDCLASSW viewer{};
  viewer.lpfnWndProc = ViewerProc;
  viewer.lpszClassName = kViewerClass;
  RegisterClassW(&viewer);
  int width = GetSystemMetrics(SM_CXSCREEN);
  // The window sits just below the taskbar, so its height leaves the taskbar out.
  int height = GetSystemMetrics(SM_CYSCREEN) - kTaskbarHeight;
  HWND window = CreateWindowExW(WS_EX_CAPTIONOKBTN, kViewerClass, u"Help", WS_POPUP | WS_VISIBLE, 0, kTaskbarHeight,
                                width, height, nullptr, nullptr, nullptr, nullptr);
  if (!window) return 1;
  // Made with ID kViewId so that ViewerProc can find it with GetDlgItem.
  HWND view = CreateWindowExW(0, DISPLAYCLASS, u"HTML", WS_CHILD | WS_VISIBLE, 0, 0, width, height, window,
                              reinterpret_cast<HMENU>(kViewId), nullptr, nullptr);
  if (!view) return 1;
  std::u16string address = AddressOf(ce::ProcessCommandLine(argc, argv));
  SendMessageW(view, DTM_NAVIGATE, 0, reinterpret_cast<LPARAM>(address.c_str()));
  // Focus goes to the view's first child window, so keys reach the page.
  SetFocus(GetWindow(view, GW_CHILD));
  MSG message;
  // The loop ends on WM_QUIT (0) and also on an error (-1).
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
