// A script: steps that run in order inside the program's own loops. Each step waits at the
// loops' idle points until what it needs is there (a window, a control, an open message
// box), then acts; the next step comes once the program has taken what the step posted. A
// step that waits longer than its time-out (real time, 10 s unless changed) fails the script.
//
//   automation::Script script;
//   script.WaitForWindow({u"Test dialog"}).Tap(1001).TypeText(u"hello").PressKey(VK_RETURN);
//   script.Start();
//   DialogBoxParamW(...);           // the steps run inside its modal loop
//   EXPECT_TRUE(script.Finished()) << script.FailureText();
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "automation/automation.h"

namespace ce::automation {

inline constexpr DWORD kDefaultStepTimeoutMs = 10000;

// What a failed script does once it has recorded its failure.
enum class OnFailure {
  EndLoops,     // posts a quit request (exit code 1), which ends every loop: for tests
  ExitProgram,  // writes the failure to stderr and ends the program with exit code 1
};

struct ScriptFailure {
  int line = 0;
  std::string step;     // the step as a script line says it
  std::string message;  // why it failed
};

class Script {
 public:
  // Whether a step can act now; when not, what it waits for (said in its time-out failure)
  // or why it cannot (said in its failure).
  struct Readiness {
    enum class State { NotYet, Ready, Failed } state = State::Ready;
    std::string detail;
  };

  Script();
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  // The line number that the steps added from now on report (a script file's own lines);
  // without it, steps are numbered 1, 2, 3 ...
  Script& AtLine(int line);
  // The time-out of the steps added from now on.
  Script& Timeout(DWORD ms);

  Script& WaitForWindow(WindowMatch match);
  Script& WaitUntilClosed(WindowMatch match);
  Script& Tap(int control_id);
  Script& TapText(std::u16string label);
  Script& TapPoint(POINT screen);
  // Into the control (focused first) or, with id 0, wherever the focus is.
  Script& TypeText(std::u16string text, int control_id = 0);
  Script& PressKey(UINT virtual_key);
  Script& PressHardwareKey(int number);
  Script& PickItem(int control_id, std::u16string text);
  Script& PickItem(int control_id, int index);
  Script& ChooseMenuCommand(UINT command);
  // Answers the message box that is open and not answered yet, else the next one to open.
  Script& AnswerMessageBox(int button);
  // Waits for an open, unanswered message box and checks its text.
  Script& ExpectMessageBox(std::u16string text);
  Script& ExpectText(int control_id, std::u16string text);
  Script& ExpectChecked(int control_id, UINT state);
  Script& ReadText(int control_id, std::u16string* into);
  Script& SaveScreenshot(std::filesystem::path file);
  // Waits this long on the kernel's clock (under the test clock, virtual time passes at
  // once); no time-out applies.
  Script& Sleep(DWORD ms);
  Script& ConfirmPageSetup(PageSetupChoice choice);
  Script& ChooseFile(std::u16string path, DialogAnswer answer = DialogAnswer::Confirm);
  Script& Quit(int exit_code = 0);
  // A step of the caller's own, run once `ready` holds.
  Script& Do(std::string step, std::function<Status()> action, std::function<bool()> ready = nullptr);

  // The steps as script lines say them, one per step, after "<line>: ".
  std::vector<std::string> Describe() const;
  size_t StepCount() const { return steps_.size(); }

  // From now on the steps run at the idle points of this thread's loops. One script runs
  // at a time in a process.
  void Start(OnFailure on_failure = OnFailure::EndLoops);
  void Stop();
  // Runs the loop here until the script has finished or failed (for windows without a
  // running loop of their own); false when it failed.
  bool RunToEnd();

  bool Finished() const { return next_ >= steps_.size() && !failure_; }
  bool Failed() const { return failure_.has_value(); }
  const std::optional<ScriptFailure>& Failure() const { return failure_; }
  // The script's name in failure reports ("fill.txt:3: ..."); without it, "line 3: ...".
  void SetSource(std::string name) { source_ = std::move(name); }
  // "line 3: tap 1001: ..." or empty.
  std::string FailureText() const;
  // The line of the step that runs or waits now (0 when all ran).
  int CurrentLine() const;

  // For the watchdog of a scripted program: the real time (steady clock, ms) by which the
  // waiting step must have acted, 0 when none waits.
  int64_t Deadline() const { return deadline_.load(); }
  // The line of the step that waits, as the watchdog reports it.
  int WaitingLine() const { return waiting_line_.load(); }

 private:
  struct Step {
    int line = 0;
    std::string what;
    std::function<Readiness()> ready;
    std::function<Status()> act;
    DWORD timeout_ms = kDefaultStepTimeoutMs;
    bool timed = true;
    DWORD sleep_ms = 0;
  };
  struct OpenBox {
    HWND box = nullptr;
    std::u16string text;
    bool answered = false;
  };
  OpenBox* UnansweredBox();
  Script& Add(std::string what, std::function<Readiness()> ready, std::function<Status()> act,
              bool timed = true);
  DWORD OnIdle();
  void Fail(const Step& step, std::string message);
  void WatchMessageBoxes();

  std::vector<Step> steps_;
  size_t next_ = 0;
  bool step_waiting_ = false;
  uint64_t step_started_tick_ = 0;
  int64_t step_started_real_ = 0;
  int next_line_ = 0;
  DWORD timeout_ms_ = kDefaultStepTimeoutMs;
  bool running_ = false;
  OnFailure on_failure_ = OnFailure::EndLoops;
  std::optional<ScriptFailure> failure_;
  std::atomic<int64_t> deadline_{0};
  std::atomic<int> waiting_line_{0};
  // Message boxes seen opening, with whether an answer is already on its way.
  std::string source_;
  std::vector<OpenBox> boxes_;
  int answers_queued_ = 0;
};

// Milliseconds of the steady clock, the real time that time-outs count in.
int64_t RealTimeMs();

}  // namespace ce::automation
