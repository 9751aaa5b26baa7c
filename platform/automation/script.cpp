// Running a script's steps at the idle points of the program's loops.
#include "automation/script.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "automation/pump.h"
#include "automation/script_words.h"
#include "kernel/clock.h"
#include "kernel/utf.h"
#include "user/idle_hook.h"
#include "user/message_box_hook.h"
#include "user/message_queue.h"
#include "user/open_message_boxes.h"
#include "user/window.h"

namespace ce::automation {
namespace {

// How often a waiting step looks again.
constexpr DWORD kPollMs = 10;

bool Usable(HWND hwnd) { return hwnd && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

std::string Id(int control_id) { return std::to_string(control_id); }

std::string Quoted(const std::u16string& text) { return QuoteForScript(text); }

// Builds the words a step shows for a match. A title and a class give the quoted title, then "
// class ", then the quoted class. A class alone starts with "class ". An empty match gives an
// empty string.
std::string MatchWords(const WindowMatch& match) {
  std::string words;
  if (!match.title.empty()) words += Quoted(match.title);
  if (!match.class_name.empty()) words += (words.empty() ? "class " : " class ") + Quoted(match.class_name);
  return words;
}

// The one script whose idle hook and message-box observer are installed. Start stops any other
// script before taking its place.
Script* running_script = nullptr;

}  // namespace

// Real elapsed milliseconds from steady_clock. Step waits and time-outs are measured against this
// value.
int64_t RealTimeMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Script::Script() = default;

Script::~Script() { Stop(); }

Script& Script::AtLine(int line) {
  next_line_ = line;
  return *this;
}

// The time-out applies only to steps added after this call, and each step keeps the value it was
// added with.
Script& Script::Timeout(DWORD ms) {
  timeout_ms_ = ms;
  return *this;
}

// A `timed` value of false marks a sleep step. For such a step, OnIdle counts down sleep_ms
// instead of calling ready.
Script& Script::Add(std::string what, std::function<Readiness()> ready, std::function<Status()> act, bool timed) {
  Step step;
  step.line = next_line_ > 0 ? next_line_ : static_cast<int>(steps_.size()) + 1;
  step.what = std::move(what);
  step.ready = std::move(ready);
  step.act = std::move(act);
  step.timeout_ms = timeout_ms_;
  step.timed = timed;
  steps_.push_back(std::move(step));
  return *this;
}

namespace {

using Readiness = Script::Readiness;
Readiness Ready() { return {Readiness::State::Ready, {}}; }
Readiness NotYet(std::string waiting_for) { return {Readiness::State::NotYet, std::move(waiting_for)}; }
// Failed ends the script at once, while NotYet keeps the step waiting until its time-out.
Readiness Refused(std::string why) { return {Readiness::State::Failed, std::move(why)}; }

// Ready only when the active dialog holds the control and that control is visible and enabled. A
// missing dialog or an unusable control keeps the step waiting; neither one fails it.
std::function<Readiness()> ControlReady(int control_id) {
  return [control_id] {
    HWND dialog = ActiveDialog();
    if (!dialog) return NotYet("an active window");
    if (!Usable(FindControl(dialog, control_id))) return NotYet("an enabled control " + Id(control_id));
    return Ready();
  };
}

// Checks presence only, for steps that just read a control, which may be hidden or disabled.
std::function<Readiness()> ControlPresent(int control_id) {
  return [control_id] {
    HWND dialog = ActiveDialog();
    if (!dialog) return NotYet("an active window");
    if (!FindControl(dialog, control_id)) return NotYet("a control " + Id(control_id));
    return Ready();
  };
}

std::function<Readiness()> KeyboardReady() {
  return [] { return ActiveDialog() ? Ready() : NotYet("an active window"); };
}

}  // namespace

Script& Script::WaitForWindow(WindowMatch match) {
  std::string words = MatchWords(match);
  return Add("wait window " + words,
             [match, words] { return FindWindowMatching(match) ? Ready() : NotYet("window " + words); },
             [] { return Ok(); });
}

// Ready once no window matches, which includes the case where no matching window ever opened.
Script& Script::WaitUntilClosed(WindowMatch match) {
  std::string words = MatchWords(match);
  return Add("wait closed " + words,
             [match, words] {
               return FindWindowMatching(match) ? NotYet("window " + words + " to close") : Ready();
             },
             [] { return Ok(); });
}

Script& Script::Tap(int control_id) {
  return Add("tap " + Id(control_id), ControlReady(control_id), [control_id] { return automation::Tap(control_id); });
}

Script& Script::TapText(std::u16string label) {
  std::string words = Quoted(label);
  return Add(
      "tap " + words,
      [label, words] {
        // The label is searched for again when the step acts, so the control tapped is the one
        // found at that moment.
        return Usable(FindControlByText(ActiveDialog(), label)) ? Ready() : NotYet("an enabled control " + words);
      },
      [label] { return automation::Tap(FindControlByText(ActiveDialog(), label)); });
}

Script& Script::TapPoint(POINT screen) {
  return Add("tap " + std::to_string(screen.x) + " " + std::to_string(screen.y),
             [screen] { return WindowAtPoint(screen) ? Ready() : NotYet("a window at the point"); },
             [screen] { return automation::TapPoint(screen); });
}

// A control_id of 0 types into whatever KeyboardTarget picks. Any other id first moves the focus
// to that control, so the characters go to it.
Script& Script::TypeText(std::u16string text, int control_id) {
  if (control_id == 0)
    return Add("type " + Quoted(text), KeyboardReady(), [text] { return automation::TypeText(text); });
  return Add("type " + Id(control_id) + " " + Quoted(text), ControlReady(control_id), [text, control_id] {
    HWND control = FindControl(ActiveDialog(), control_id);
    SetFocus(control);
    // As when the field is tabbed into: what is typed replaces its text.
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
    return automation::TypeText(text);
  });
}

Script& Script::PressKey(UINT virtual_key) {
  return Add("key " + KeyName(virtual_key), KeyboardReady(), [virtual_key] { return automation::PressKey(virtual_key); });
}

Script& Script::PressHardwareKey(int number) {
  return Add("hwkey " + std::to_string(number), KeyboardReady(),
             [number] { return automation::PressHardwareKey(number); });
}

// The combo-box path is tried first. Only ERROR_NOT_SUPPORTED, which a list box also gives there,
// falls through to the list-box path. Other failures, such as an item that is not found, are
// reported as they are.
Script& Script::PickItem(int control_id, std::u16string text) {
  return Add("pick " + Id(control_id) + " " + Quoted(text), ControlReady(control_id), [control_id, text]() -> Status {
    Status combo = automation::PickComboItem(control_id, text);
    if (combo.code() != ERROR_NOT_SUPPORTED) return combo;
    return automation::PickListItem(control_id, text);
  });
}

Script& Script::PickItem(int control_id, int index) {
  return Add("pick " + Id(control_id) + " " + std::to_string(index), ControlReady(control_id),
             [control_id, index]() -> Status {
               Status combo = automation::PickComboItem(control_id, index);
               if (combo.code() != ERROR_NOT_SUPPORTED) return combo;
               return automation::PickListItem(control_id, index);
             });
}

Script& Script::ChooseMenuCommand(UINT command) {
  return Add("menu " + std::to_string(command), KeyboardReady(),
             [command] { return automation::ChooseMenuCommand(command); });
}

Script& Script::AnswerMessageBox(int button) {
  // Always ready. If an unanswered box is open, it is answered now. Otherwise the answer is queued
  // for the next box and counted, so the observer marks that box answered and later expect steps
  // look past it.
  return Add("answer " + ButtonName(button), [] { return Ready(); }, [this, button]() -> Status {
    if (OpenBox* open = UnansweredBox()) {
      // The box is marked answered before the tap, so later steps skip it even while it is still
      // closing.
      open->answered = true;
      HWND control = GetDlgItem(open->box, button);
      if (control) return automation::Tap(control);
      // A box without that button takes it as its keys would give it (Cancel as OK).
      PostMessageW(open->box, WM_COMMAND, MAKELONG(button, BN_CLICKED), 0);
      return Ok();
    }
    ++answers_queued_;
    user::AnswerNextMessageBox(button);
    return Ok();
  });
}

// The newest unanswered box is compared. Other text fails the step at once instead of waiting for
// a different box.
Script& Script::ExpectMessageBox(std::u16string text) {
  return Add(
      "expect box " + Quoted(text),
      [this, text] {
        OpenBox* open = UnansweredBox();
        if (!open) return NotYet("a message box");
        if (open->text != text) return Refused("the message box says " + Quoted(open->text));
        return Ready();
      },
      [] { return Ok(); });
}

// A missing control makes the step wait. A control that is present with other text fails the step
// at once; the step does not wait for the text to change.
Script& Script::ExpectText(int control_id, std::u16string text) {
  return Add("expect text " + Id(control_id) + " " + Quoted(text),
             [control_id, text] {
               HWND control = FindControl(ActiveDialog(), control_id);
               if (!control) return NotYet("a control " + Id(control_id));
               auto read = automation::ReadText(control);
               if (!read) return Refused(DescribeFailure(read.code()));
               if (*read != text) return Refused("the text is " + Quoted(*read));
               return Ready();
             },
             [] { return Ok(); });
}

// Any state other than checked or unchecked is named indeterminate, both in the step's words and
// in the failure message.
Script& Script::ExpectChecked(int control_id, UINT state) {
  auto word = [](UINT check) -> std::string {
    return check == BST_CHECKED ? "checked" : check == BST_UNCHECKED ? "unchecked" : "indeterminate";
  };
  return Add("expect " + word(state) + " " + Id(control_id),
             [control_id, state, word] {
               HWND control = FindControl(ActiveDialog(), control_id);
               if (!control) return NotYet("a control " + Id(control_id));
               UINT check = static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0));
               if (check != state) return Refused("it is " + word(check));
               return Ready();
             },
             [] { return Ok(); });
}

// `into` must still be alive when the step runs, because the text is written through it then and
// not when the step is added.
Script& Script::ReadText(int control_id, std::u16string* into) {
  return Add("read " + Id(control_id), ControlPresent(control_id), [control_id, into]() -> Status {
    auto read = automation::ReadText(control_id);
    if (!read) return read.error();
    *into = std::move(*read);
    return Ok();
  });
}

Script& Script::SaveScreenshot(std::filesystem::path file) {
  return Add("screenshot " + Quoted(ToUtf16(file.string())), [] { return Ready(); },
             [file] { return automation::SaveScreenshot(file); });
}

// A sleep step has no ready check and is not timed. Add takes no sleep length, so the length is
// set on the step afterwards. The step's deadline adds the sleep to the current time-out.
Script& Script::Sleep(DWORD ms) {
  Add("sleep " + std::to_string(ms), nullptr, [] { return Ok(); }, false);
  steps_.back().sleep_ms = ms;
  return *this;
}

// Landscape with the whole range gives "pagesetup landscape all ok". Cancel gives "pagesetup
// cancel" whatever else was chosen.
Script& Script::ConfirmPageSetup(PageSetupChoice choice) {
  std::string words = "pagesetup";
  if (choice.answer == DialogAnswer::Cancel) {
    words += " cancel";
  } else {
    if (choice.orientation == PageOrientation::Portrait) words += " portrait";
    if (choice.orientation == PageOrientation::Landscape) words += " landscape";
    if (choice.range == PageRange::All) words += " all";
    if (choice.range == PageRange::Selection) words += " selection";
    words += " ok";
  }
  return Add(words, [] { return FindPageSetupDialog() ? Ready() : NotYet("the page-setup dialog"); },
             [choice] { return automation::ConfirmPageSetup(choice); });
}

Script& Script::ChooseFile(std::u16string path, DialogAnswer answer) {
  std::string words = answer == DialogAnswer::Cancel ? "file cancel" : "file " + Quoted(path);
  return Add(words, [] { return FindFileDialog() ? Ready() : NotYet("a file dialog"); },
             [path, answer] { return automation::ChooseFile(path, answer); });
}

Script& Script::Quit(int exit_code) {
  // An exit code of 0 shows as plain "quit".
  return Add(exit_code ? "quit " + std::to_string(exit_code) : "quit", [] { return Ready(); }, [exit_code] {
    PostQuitMessage(exit_code);
    return Ok();
  });
}

Script& Script::Do(std::string step, std::function<Status()> action, std::function<bool()> ready) {
  // With no condition given, the step acts at its first idle point.
  return Add(std::move(step),
             [ready] { return !ready || ready() ? Ready() : NotYet("its condition"); },
             std::move(action));
}

std::vector<std::string> Script::Describe() const {
  std::vector<std::string> lines;
  for (const Step& step : steps_) lines.push_back(std::to_string(step.line) + ": " + step.what);
  return lines;
}

// Records of destroyed boxes are dropped first. The newest unanswered box is returned, so boxes
// are dealt with newest first. The pointer stays valid only until boxes_ next changes.
Script::OpenBox* Script::UnansweredBox() {
  std::erase_if(boxes_, [](const OpenBox& open) { return !IsWindow(open.box); });
  for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it)
    if (!it->answered) return &*it;
  return nullptr;
}

// Boxes already open when the script starts are recorded as unanswered, skipping any already in
// boxes_. Boxes opened later arrive through the observer.
void Script::WatchMessageBoxes() {
  for (const user::MessageBoxRecord& record : user::OpenMessageBoxes()) {
    if (std::none_of(boxes_.begin(), boxes_.end(), [&](const OpenBox& open) { return open.box == record.box; }))
      boxes_.push_back({record.box, record.text, false});
  }
  user::SetMessageBoxObserver([this](const user::MessageBoxRecord& record) {
    OpenBox open{record.box, record.text, false};
    // The answers this script queued are taken by the boxes in the order they open.
    if (answers_queued_ > 0) {
      --answers_queued_;
      open.answered = true;
    }
    boxes_.push_back(std::move(open));
  });
}

// Steps run only through the idle hook, so nothing happens until a loop reaches idle. Starting
// this script stops any other running script.
void Script::Start(OnFailure on_failure) {
  if (running_script && running_script != this) running_script->Stop();
  running_script = this;
  on_failure_ = on_failure;
  running_ = true;
  WatchMessageBoxes();
  SetIdleHook([this] { return OnIdle(); });
  // A loop asleep now looks at the script at once.
  user::MessageQueue::Instance().Wake();
}

// The hook and the observer are cleared only by the script that holds them. Stopping a script that
// another has replaced leaves the newer script's hook in place.
void Script::Stop() {
  if (!running_) return;
  running_ = false;
  deadline_ = 0;
  if (running_script == this) {
    running_script = nullptr;
    SetIdleHook(nullptr);
    user::SetMessageBoxObserver(nullptr);
  }
}

// A script is started here only if it is not running, has not failed and has steps left. The bound
// is each step's time-out plus its sleep, plus 1000 ms. Three 5000 ms steps and a 200 ms sleep
// step with the same time-out give 20200 + 1000 = 21200 ms.
bool Script::RunToEnd() {
  if (!running_ && !failure_ && next_ < steps_.size()) Start(on_failure_);
  // The steps' own time-outs end the run; this bound only guards against a loop that never
  // comes back to idle.
  DWORD bound = 0;
  for (const Step& step : steps_) bound += step.timeout_ms + step.sleep_ms;
  Status pumped = PumpUntil([this] { return Finished() || Failed(); }, bound + 1000);
  // A pump that ended with the script neither finished nor failed is charged to the step that was
  // next.
  if (!pumped && !failure_ && next_ < steps_.size())
    Fail(steps_[next_], pumped.code() == ERROR_OPERATION_ABORTED ? "the program quit first" : "the program never came back to its loop");
  // What the last step posted is taken too.
  if (!failure_) TakeWaitingMessages();
  return !failure_;
}

std::string Script::FailureText() const {
  if (!failure_) return {};
  std::string where = source_.empty() ? "line " + std::to_string(failure_->line) : source_ + ":" + std::to_string(failure_->line);
  return where + ": " + failure_->step + ": " + failure_->message;
}

int Script::CurrentLine() const { return next_ < steps_.size() ? steps_[next_].line : 0; }

// Only the first failure is kept. ExitProgram prints the failure and exits with code 1 from inside
// the loop. Otherwise a quit message with code 1 ends the loops so that RunToEnd can return.
void Script::Fail(const Step& step, std::string message) {
  if (failure_) return;
  failure_ = ScriptFailure{step.line, step.what, std::move(message)};
  deadline_ = 0;
  if (on_failure_ == OnFailure::ExitProgram) {
    std::fprintf(stderr, "%s\n", FailureText().c_str());
    std::fflush(stderr);
    std::exit(1);
  }
  PostQuitMessage(1);
}

// Runs at each idle point and returns how long the loop may wait before looking again. INFINITE
// means there is nothing left to do; 0 means come back at once.
DWORD Script::OnIdle() {
  if (!running_ || failure_) return INFINITE;
  if (next_ >= steps_.size()) {
    deadline_ = 0;
    return INFINITE;
  }
  Step& step = steps_[next_];
  // A step's start is recorded only on its first idle visit, and later visits measure against that
  // start.
  if (!step_waiting_) {
    step_waiting_ = true;
    step_started_tick_ = MonotonicMilliseconds();
    step_started_real_ = RealTimeMs();
    waiting_line_ = step.line;
    // A timed step with a 5000 ms time-out that starts at 1000 gets a deadline of 6000. A 200 ms
    // sleep step with the same time-out gets 6200.
    deadline_ = step.timed ? step_started_real_ + step.timeout_ms
                           : step_started_real_ + static_cast<int64_t>(step.sleep_ms) + step.timeout_ms;
  }
  if (!step.timed && TestClock::Enabled()) {
    // Virtual time passes at once, as Sleep makes it pass.
    TestClock::Advance(step.sleep_ms);
  } else if (!step.timed) {
    uint64_t slept = MonotonicMilliseconds() - step_started_tick_;
    // A 200 ms sleep visited after 150 ms returns 50, so the loop comes back when the sleep is
    // over.
    if (slept < step.sleep_ms) return static_cast<DWORD>(step.sleep_ms - slept);
  } else {
    Readiness readiness = step.ready ? step.ready() : Ready();
    if (readiness.state == Readiness::State::Failed) {
      Fail(step, readiness.detail);
      return INFINITE;
    }
    if (readiness.state == Readiness::State::NotYet) {
      int64_t waited = RealTimeMs() - step_started_real_;
      if (waited >= static_cast<int64_t>(step.timeout_ms)) {
        Fail(step, "timed out after " + std::to_string(step.timeout_ms) + " ms waiting for " + readiness.detail);
        return INFINITE;
      }
      // If 4995 ms of a 5000 ms time-out have passed, this returns 5 rather than 10, so the
      // time-out is checked just as it falls due.
      return std::min<DWORD>(kPollMs, static_cast<DWORD>(step.timeout_ms - waited));
    }
  }
  // The step counts as taken before it acts: what it sets off may run nested loops, whose
  // idle points go on with the steps after it.
  ++next_;
  step_waiting_ = false;
  deadline_ = 0;
  // The line and the words are copied before act runs, because act may run nested loops that go on
  // with later steps. Fail uses only these copies.
  int line = step.line;
  std::string what = step.what;
  Status acted = step.act();
  if (!acted) {
    Step failed;
    failed.line = line;
    failed.what = what;
    Fail(failed, DescribeFailure(acted.code()));
    return INFINITE;
  }
  return 0;  // the loop takes what the step posted, then comes back here
}

}  // namespace ce::automation
