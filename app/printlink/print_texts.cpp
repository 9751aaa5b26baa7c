/*
 * Finds the module holding the print application's strings and shows its texts. LoadPrintText
 * copies a string resource, and ShowPrintMessage puts one in a top-most exclamation box captioned
 * with the application's name.
 */
#include "app/printlink/print_texts.h"

#include "ce/modules.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "framework/application.h"

namespace vostrel {
namespace {

constexpr UINT kPrintMessageFlags = MB_TOPMOST | MB_ICONEXCLAMATION;  // 0x40030

}  // namespace

HINSTANCE PrintTextsModule() {
  ce::fw::Application* app = ce::fw::Application::Current();
  return app && app->Instance() ? app->Instance() : GetModuleHandleW(nullptr);
}

std::u16string LoadPrintText(UINT id) {
  const WCHAR* text = nullptr;
  // With a buffer size of zero, LoadStringW returns a pointer to the resource text itself, which
  // is not zero-terminated, so the returned length bounds the copy.
  int length = LoadStringW(PrintTextsModule(), id, reinterpret_cast<LPWSTR>(&text), 0);
  if (length <= 0 || !text) return {};
  return std::u16string(text, static_cast<size_t>(length));
}

int ShowPrintMessage(HWND owner, UINT id) {
  ce::fw::Application* app = ce::fw::Application::Current();
  std::u16string caption = app ? app->Name() : u"Vostrel";
  std::u16string text = LoadPrintText(id);
  return MessageBoxW(owner, text.c_str(), caption.c_str(), kPrintMessageFlags);
}

}  // namespace vostrel
