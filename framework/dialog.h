// A dialog class of the framework: a template (a resource of the program or one in memory),
// a message map, data exchange between members and controls, and overridable
// initialisation, confirm (OK) and cancel. Runs modally (DoModal) or modeless (Create).
//
// Exceptions out of a handler never reach the window system: during a modal run the first
// one ends the run, and DoModal shows the framework's standard error box for it and returns
// -1; in a modeless dialog the box shows at once and the dialog carries on.
#pragma once

#include <exception>
#include <span>

#include "ce/user.h"
#include "framework/data_exchange.h"
#include "framework/message_map.h"

namespace ce::fw {

class Dialog {
 public:
  // A dialog resource of the program (of the application's module).
  explicit Dialog(UINT template_id, HWND parent = nullptr);
  Dialog(UINT template_id, Dialog* parent);
  // A template in memory; it must outlive every run.
  explicit Dialog(const DLGTEMPLATE* in_memory_template, HWND parent = nullptr);
  Dialog(const DLGTEMPLATE* in_memory_template, Dialog* parent);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // The initialisation data of an in-memory template (see dialog_init_data.h); a resource
  // template finds its own under the same identifier. It must outlive every run.
  void SetInitData(std::span<const BYTE> data) { init_data_ = data; }

  // Runs the dialog modally over its parent (without one, over the application's main
  // window). Gives what EndDialog was given, or -1 when the dialog could not be made or an
  // exception ended its run.
  int DoModal();
  // Makes the dialog modeless; false when it could not be made.
  bool Create();
  void EndDialog(int result);
  bool DestroyWindow();

  HWND Handle() const { return hwnd_; }
  // Takes the bits of `remove` out of the window's style and puts those of `add` in; false
  // without a window or when nothing changed.
  bool ModifyStyle(DWORD remove, DWORD add);
  bool ModifyStyleEx(DWORD remove, DWORD add);
  HWND GetDlgItem(int id) const;
  bool IsModal() const { return run_ == Run::Modal; }

  // Runs DoDataExchange in that direction; false when a check failed (the control then has
  // the focus and the user has been told).
  bool UpdateData(ExchangeDirection direction = ExchangeDirection::FromControls);

  // The framework dialog behind a window, or null.
  static Dialog* FromHandle(HWND hwnd);

  virtual const MessageMap& GetMessageMap() const;

 protected:
  // Puts the members into the controls. TRUE: the dialog manager focuses the first control.
  virtual BOOL OnInitDialog();
  // Takes the members back from the controls and ends with IDOK; a failed check keeps the
  // dialog open.
  virtual void OnOK();
  // Ends with IDCANCEL.
  virtual void OnCancel();
  virtual void DoDataExchange(DataExchange& exchange);
  // WM_COMMAND and WM_NOTIFY through the message map; true when an entry took them.
  virtual bool OnCommand(WPARAM wparam, LPARAM lparam);
  virtual bool OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
  // After the window is gone (WM_NCDESTROY); a modeless dialog may delete itself here.
  virtual void PostNcDestroy() {}

  // The window system's default handling of the message being handled; gives its result.
  LRESULT Default();

 private:
  enum class Run { None, Modal, Modeless };

  static BOOL CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  BOOL Dispatch(const MessageArgs& args);
  void HandlerFailed(std::exception_ptr exception, UINT message);
  HWND Owner() const;
  HINSTANCE TemplateModule() const;
  void Attach(HWND hwnd);
  void FillFromInitData();
  void Detach();

  UINT template_id_ = 0;
  const DLGTEMPLATE* in_memory_template_ = nullptr;
  std::span<const BYTE> init_data_;
  HWND parent_window_ = nullptr;
  Dialog* parent_dialog_ = nullptr;

  HWND hwnd_ = nullptr;
  Run run_ = Run::None;
  std::exception_ptr run_exception_;
  bool init_failed_ = false;
  const MessageArgs* current_ = nullptr;  // the message being dispatched
  bool default_requested_ = false;
};

}  // namespace ce::fw
