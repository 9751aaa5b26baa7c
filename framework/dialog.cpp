/*
 * Connects dialog objects to their windows and routes each dialog message through the object's
 * message map. DoModal and Create pass the object's address with the template. DialogProc takes
 * that address from WM_INITDIALOG, records the pair in a process-wide table, and looks the object
 * up there for later messages until WM_NCDESTROY detaches it. Dispatch marks the message in hand
 * for Default and turns handler results into the dialog manager's answer. Exceptions caught in
 * DialogProc go to HandlerFailed, which ends a modal run or reports the exception at once.
 */
#include "framework/dialog.h"

#include <unordered_map>
#include <utility>

#include "ce/modules.h"
#include "ce/resources.h"
#include "framework/dialog_init_data.h"
#include "framework/application.h"
#include "framework/error_box.h"
#include "user/dialog_results.h"

namespace ce::fw {
namespace {

// The framework dialogs of this process by window; user-interface thread only.
std::unordered_map<HWND, Dialog*>& Dialogs() {
  static std::unordered_map<HWND, Dialog*> dialogs;
  return dialogs;
}

// The message being dispatched, for Default(); nested dispatches stack.
class CurrentMessage {
 public:
  // Saves the outer message and restores it on leaving, so Default inside a nested dispatch uses
  // the inner message and afterwards the outer one again.
  CurrentMessage(const MessageArgs*& slot, const MessageArgs& args) : slot_(slot), saved_(slot) { slot = &args; }
  ~CurrentMessage() { slot_ = saved_; }

 private:
  const MessageArgs*& slot_;
  const MessageArgs* saved_;
};

}  // namespace

Dialog::Dialog(UINT template_id, HWND parent) : template_id_(template_id), parent_window_(parent) {}
Dialog::Dialog(UINT template_id, Dialog* parent) : template_id_(template_id), parent_dialog_(parent) {}
Dialog::Dialog(const DLGTEMPLATE* in_memory_template, HWND parent)
    : in_memory_template_(in_memory_template), parent_window_(parent) {}
Dialog::Dialog(const DLGTEMPLATE* in_memory_template, Dialog* parent)
    : in_memory_template_(in_memory_template), parent_dialog_(parent) {}

Dialog::~Dialog() {
  // Clears the application's main window pointer, so GetMainWindow gives null rather than reaching
  // this object.
  if (Application* app = Application::Current(); app && app->MainWindow() == this) app->SetMainWindow(nullptr);
  if (!hwnd_) return;
  // The object is going: its window goes with it, without reaching the object any more.
  HWND hwnd = hwnd_;
  // Detached first, so the messages sent during destruction find no object and PostNcDestroy is
  // not called; IsWindow covers a window that is already gone.
  Detach();
  if (IsWindow(hwnd)) ::DestroyWindow(hwnd);
}

const MessageMap& Dialog::GetMessageMap() const {
  // IDOK and IDCANCEL commands go to OnOK and OnCancel.
  static constexpr MessageMapEntry kEntries[] = {
      CommandEntry<&Dialog::OnOK>(IDOK),
      CommandEntry<&Dialog::OnCancel>(IDCANCEL),
  };
  static const MessageMap kMap{kEntries, nullptr};
  return kMap;
}

Dialog* Dialog::FromHandle(HWND hwnd) {
  auto found = Dialogs().find(hwnd);
  return found == Dialogs().end() ? nullptr : found->second;
}

void Dialog::Attach(HWND hwnd) {
  hwnd_ = hwnd;
  // A later attach for the same handle replaces the earlier object.
  Dialogs()[hwnd] = this;
}

void Dialog::Detach() {
  if (!hwnd_) return;
  auto found = Dialogs().find(hwnd_);
  // Erases only its own entry, so an entry that another object made for a reused handle survives.
  if (found != Dialogs().end() && found->second == this) Dialogs().erase(found);
  hwnd_ = nullptr;
}

HWND Dialog::Owner() const {
  HWND owner = parent_dialog_ ? parent_dialog_->Handle() : parent_window_;
  // The main window is the fallback only when there is no parent of either kind, and never for the
  // main window itself; a parent dialog without a window leaves the dialog unowned.
  if (!owner && !parent_dialog_) {
    Application* app = Application::Current();
    if (app && app->MainWindow() != this) owner = GetMainWindow();
  }
  // A handle that is no longer valid gives no owner.
  return owner && IsWindow(owner) ? owner : nullptr;
}

HINSTANCE Dialog::TemplateModule() const {
  if (Application* app = Application::Current(); app && app->Instance()) return app->Instance();
  return GetModuleHandleW(nullptr);
}

void Dialog::FillFromInitData() {
  // Data given through SetInitData wins. An in-memory template without it has none, and a resource
  // template looks for a resource of the init-data type under its own identifier.
  if (!init_data_.empty()) {
    ApplyDialogInitData(hwnd_, init_data_);
    return;
  }
  if (in_memory_template_) return;
  HINSTANCE module = TemplateModule();
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(template_id_), MAKEINTRESOURCEW(kDialogInitResourceType));
  if (!info) return;
  HGLOBAL loaded = LoadResource(module, info);
  DWORD size = SizeofResource(module, info);
  const auto* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (bytes && size) ApplyDialogInitData(hwnd_, {bytes, size});
}

int Dialog::DoModal() {
  if (hwnd_) return -1;  // already running
  HWND owner = Owner();
  run_ = Run::Modal;
  // Cleared before the run, so only this run's exception is reported.
  run_exception_ = nullptr;
  LPARAM self = reinterpret_cast<LPARAM>(this);
  int result = in_memory_template_
                   ? DialogBoxIndirectParamW(TemplateModule(), in_memory_template_, owner, DialogProc, self)
                   : DialogBoxParamW(TemplateModule(), MAKEINTRESOURCEW(template_id_), owner, DialogProc, self);
  run_ = Run::None;
  // Does nothing when WM_NCDESTROY has already detached the object.
  Detach();
  // An exception gives -1, whatever EndDialog was given.
  if (std::exception_ptr exception = std::exchange(run_exception_, nullptr)) {
    ReportException(exception, owner);
    return -1;
  }
  return result;
}

bool Dialog::Create() {
  if (hwnd_) return false;
  HWND owner = Owner();
  run_ = Run::Modeless;
  // CreateDialog sends WM_INITDIALOG before it returns, so HandlerFailed has already set this by
  // the time it is read below.
  init_failed_ = false;
  LPARAM self = reinterpret_cast<LPARAM>(this);
  HWND hwnd = in_memory_template_
                  ? CreateDialogIndirectParamW(TemplateModule(), in_memory_template_, owner, DialogProc, self)
                  : CreateDialogParamW(TemplateModule(), MAKEINTRESOURCEW(template_id_), owner, DialogProc, self);
  if (hwnd && init_failed_) {
    // Its initialisation threw (and was reported): a half-made dialog is not kept.
    Detach();
    ::DestroyWindow(hwnd);
    hwnd = nullptr;
  }
  if (!hwnd) {
    Detach();
    run_ = Run::None;
    return false;
  }
  return true;
}

void Dialog::EndDialog(int result) {
  if (hwnd_) ::EndDialog(hwnd_, result);
}

bool Dialog::DestroyWindow() {
  if (!hwnd_) return false;
  return ::DestroyWindow(hwnd_) != FALSE;
}

namespace {

bool ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add) {
  if (!hwnd) return false;
  DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, index));
  DWORD changed = (style & ~remove) | add;
  // Nothing is written when the bits already match: removing and adding 0x10 on a style that has
  // 0x10 gives false.
  if (changed == style) return false;
  SetWindowLongW(hwnd, index, static_cast<LONG>(changed));
  return true;
}

}  // namespace

bool Dialog::ModifyStyle(DWORD remove, DWORD add) { return ModifyLong(hwnd_, GWL_STYLE, remove, add); }
bool Dialog::ModifyStyleEx(DWORD remove, DWORD add) { return ModifyLong(hwnd_, GWL_EXSTYLE, remove, add); }

HWND Dialog::GetDlgItem(int id) const { return hwnd_ ? ::GetDlgItem(hwnd_, id) : nullptr; }

bool Dialog::UpdateData(ExchangeDirection direction) {
  if (!hwnd_) return false;
  // A new exchange for each run, so a failure in one run never carries into the next.
  DataExchange exchange(hwnd_, direction);
  DoDataExchange(exchange);
  return !exchange.Failed();
}

BOOL Dialog::OnInitDialog() {
  // The exchange's result is ignored here.
  UpdateData(ExchangeDirection::ToControls);
  return TRUE;
}

void Dialog::OnOK() {
  if (!UpdateData(ExchangeDirection::FromControls)) return;
  EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  MessageArgs args{WM_COMMAND, wparam, lparam};
  const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), args);
  if (!entry) return false;
  // The entry's result is dropped for WM_COMMAND; only WM_NOTIFY passes it on.
  entry->thunk(*this, args);
  return true;
}

bool Dialog::OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) {
  MessageArgs args{WM_NOTIFY, wparam, lparam};
  const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), args);
  if (!entry) return false;
  *result = entry->thunk(*this, args);
  return true;
}

LRESULT Dialog::Default() {
  // Gives 0 outside a dispatch or without a window.
  if (!hwnd_ || !current_) return 0;
  // DefDlgProcW asks the dialog procedure first; that one call is let through unhandled.
  default_requested_ = true;
  LRESULT result = DefDlgProcW(hwnd_, current_->message, current_->wparam, current_->lparam);
  default_requested_ = false;
  return result;
}

BOOL Dialog::Dispatch(const MessageArgs& args) {
  CurrentMessage current(current_, args);
  LRESULT result = 0;
  switch (args.message) {
    case WM_INITDIALOG:
      // The lists are filled before the members go into the controls, so that a member can
      // pick one of their items.
      FillFromInitData();
      // Its BOOL goes straight back as the dialog procedure's answer.
      return OnInitDialog();
    case WM_COMMAND:
      if (!OnCommand(args.wparam, args.lparam)) return FALSE;
      break;
    case WM_NOTIFY:
      if (!OnNotify(args.wparam, args.lparam, &result)) return FALSE;
      break;
    default: {
      const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), args);
      if (!entry) return FALSE;
      result = entry->thunk(*this, args);
      break;
    }
  }
  // For the messages ReturnsBoolDirectly names, the handler's result is the return value. For the
  // rest, the result goes into DWL_MSGRESULT and TRUE marks the message handled. A handler may
  // have detached the window, hence the check on it.
  if (user::ReturnsBoolDirectly(args.message)) return static_cast<BOOL>(result);
  if (hwnd_) SetWindowLongPtrW(hwnd_, DWL_MSGRESULT, result);
  return TRUE;
}

void Dialog::HandlerFailed(std::exception_ptr exception, UINT message) {
  if (run_ == Run::Modal) {
    // The first exception ends the run; DoModal reports it once the dialog is gone.
    if (!run_exception_) run_exception_ = exception;
    if (hwnd_) ::EndDialog(hwnd_, -1);
    return;
  }
  ReportException(exception, hwnd_);
  // Create reads this flag to destroy a dialog whose initialisation threw.
  if (message == WM_INITDIALOG) init_failed_ = true;
}

BOOL CALLBACK Dialog::DialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Dialog* dialog = nullptr;
  // The object's address comes in lParam only with WM_INITDIALOG; messages that arrive before it
  // find no object and get the default handling.
  if (message == WM_INITDIALOG) {
    dialog = reinterpret_cast<Dialog*>(lparam);
    if (dialog) dialog->Attach(hwnd);
  } else {
    dialog = FromHandle(hwnd);
  }
  if (!dialog) return FALSE;
  // The nested call that DefDlgProcW makes for Default returns FALSE once, so the default handling
  // runs instead of the handler again.
  if (dialog->default_requested_) {
    dialog->default_requested_ = false;
    return FALSE;
  }
  BOOL handled = FALSE;
  try {
    handled = dialog->Dispatch({message, wparam, lparam});
  } catch (...) {
    dialog->HandlerFailed(std::current_exception(), message);
    // A message whose handler threw counts as handled, except WM_INITDIALOG.
    handled = message == WM_INITDIALOG ? FALSE : TRUE;
  }
  // Only while the object still belongs to this window.
  if (message == WM_NCDESTROY && dialog->hwnd_ == hwnd) {
    dialog->Detach();
    dialog->PostNcDestroy();  // may delete the dialog: nothing of it is touched after
  }
  return handled;
}

}  // namespace ce::fw
