/*
 * Builds the framework's message boxes: the caption is the current application's name, or
 * ProgramName() when there is no application object. ExceptionText rethrows a caught exception to
 * learn its kind and turns it into the text that ReportException shows.
 */
#include "framework/error_box.h"

#include <new>
#include <stdexcept>

#include "framework/application.h"
#include "framework/framework_texts.h"
#include "kernel/utf.h"

namespace ce::fw {

int ShowFrameworkMessage(HWND owner, std::u16string_view text) {
  std::u16string caption = Application::Current() ? Application::Current()->Name() : ProgramName();
  std::u16string body(text);
  // A handle that no longer names a window is dropped, so the box comes up without an owner.
  if (owner && !IsWindow(owner)) owner = nullptr;
  return MessageBoxW(owner, body.c_str(), caption.c_str(), kFrameworkBoxType);
}

std::u16string ExceptionText(std::exception_ptr exception) {
  if (!exception) return kNoErrorMessageText;
  try {
    std::rethrow_exception(exception);
  } catch (const std::bad_alloc&) {
    return kOutOfMemoryText;
  } catch (const std::exception& e) {
    const char* what = e.what();
    // A null, empty or generic "std::exception" text says nothing, so the framework's own text
    // stands in.
    if (!what || !*what || std::string_view(what) == "std::exception") return kNoErrorMessageText;
    return ToUtf16(what);
  } catch (...) {
    return kNoErrorMessageText;
  }
}

void ReportException(std::exception_ptr exception, HWND owner) {
  ShowFrameworkMessage(owner, ExceptionText(exception));
}

}  // namespace ce::fw
