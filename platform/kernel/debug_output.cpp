// The debugger's output. A program of this platform has no debugger attached; what it tells
// one goes to stderr, where the person running it (or a test) reads it.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ce/codepages.h"
#include "ce/desktop.h"
#include "kernel/system_strings.h"

namespace {

// Longer texts are cut: a debugger takes pieces of a few kilobytes too.
constexpr size_t kMostCharacters = 32 * 1024;

void WriteOut(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

}  // namespace

extern "C" void OutputDebugStringW(LPCWSTR lpOutputString) {
  if (!lpOutputString) return;
  size_t length = std::min(ce::BoundedLength(lpOutputString, kMostCharacters), kMostCharacters);
  WriteOut(ce::ToUtf8(std::u16string_view(lpOutputString, length)));
}

extern "C" void OutputDebugStringA(LPCSTR lpOutputString) {
  if (!lpOutputString) return;
  size_t length = strnlen(lpOutputString, kMostCharacters);
  if (length == 0) return;
  int count = static_cast<int>(length);
  int wide = MultiByteToWideChar(CP_ACP, 0, lpOutputString, count, nullptr, 0);
  if (wide <= 0) return;
  std::vector<WCHAR> text(static_cast<size_t>(wide));
  MultiByteToWideChar(CP_ACP, 0, lpOutputString, count, text.data(), wide);
  WriteOut(ce::ToUtf8(std::u16string_view(text.data(), text.size())));
}
