// Message-sequence tests: a recorder subclasses windows and logs every message they get;
// a scenario is a named table of expected rows, compared in order, with optional rows;
// a mismatch prints the expected and the actual sequence side by side.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ce/user.h"
#include "user/message_queue.h"

namespace ce::user::testing {

// These bits combine. One of kSent or kPosted tells how the message arrived. kParent or kOther
// tells which watched window got it, and neither means the window under test. kOptional, kWparam
// and kLparam only have meaning in expected rows.
enum SequenceFlags : unsigned {
  kSent = 0x01,
  kPosted = 0x02,
  kParent = 0x04,    // got by the window watched as the parent
  kOptional = 0x08,  // may be missing
  kWparam = 0x10,    // wParam must match
  kLparam = 0x20,    // lParam must match
  kOther = 0x40,     // got by the window watched as "other"
};

// One expected row. wparam and lparam are compared only when flags hold kWparam or kLparam, so
// they can stay 0 otherwise.
struct MessageRow {
  UINT message;
  unsigned flags;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

// Returns nullptr for a message missing from the table, and Describe then prints the number in hex
// instead.
inline const char* MessageName(UINT message) {
  static const std::map<UINT, const char*> names = {
      {WM_NULL, "WM_NULL"}, {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"},
      {WM_MOVE, "WM_MOVE"}, {WM_SIZE, "WM_SIZE"}, {WM_ACTIVATE, "WM_ACTIVATE"},
      {WM_SETFOCUS, "WM_SETFOCUS"}, {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ENABLE, "WM_ENABLE"},
      {WM_SETTEXT, "WM_SETTEXT"}, {WM_GETTEXT, "WM_GETTEXT"}, {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
      {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"}, {WM_QUIT, "WM_QUIT"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_CANCELMODE, "WM_CANCELMODE"}, {WM_NEXTDLGCTL, "WM_NEXTDLGCTL"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_GETDLGCODE, "WM_GETDLGCODE"},
      {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"},
      {WM_INITDIALOG, "WM_INITDIALOG"}, {WM_COMMAND, "WM_COMMAND"}, {WM_TIMER, "WM_TIMER"},
      {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {BM_SETSTYLE, "BM_SETSTYLE"},
      {BM_SETCHECK, "BM_SETCHECK"}, {BM_GETCHECK, "BM_GETCHECK"}, {BM_CLICK, "BM_CLICK"},
      {EM_SETSEL, "EM_SETSEL"}, {DM_GETDEFID, "DM_GETDEFID"}, {DM_SETDEFID, "DM_SETDEFID"},
  };
  auto found = names.find(message);
  return found == names.end() ? nullptr : found->second;
}

inline std::string Describe(UINT message, unsigned flags, WPARAM wparam, LPARAM lparam) {
  char text[160];
  const char* name = MessageName(message);
  char number[16];
  snprintf(number, sizeof number, "0x%04x", message);
  // Example: a posted WM_PAINT on the window watched as parent, with both params 0, reads "parent
  // WM_PAINT posted w=0 l=0". An optional row gets "?" after "sent" or "posted". If both role bits
  // are set, "parent" is printed.
  snprintf(text, sizeof text, "%s%s %s%s w=%lx l=%lx", (flags & kParent) ? "parent " : (flags & kOther) ? "other " : "",
           name ? name : number, (flags & kPosted) ? "posted" : "sent", (flags & kOptional) ? "?" : "",
           static_cast<unsigned long>(wparam), static_cast<unsigned long>(lparam));
  return text;
}

// The log shared by the recorders of one test.
class MessageLog {
 public:
  struct Entry {
    UINT message;
    unsigned flags;
    WPARAM wparam;
    LPARAM lparam;
  };

  // One log serves the whole process. Recorder reaches it through here because a window procedure
  // receives no pointer to the log.
  static MessageLog& Current() {
    static MessageLog log;
    return log;
  }

  // role: 0 for the window under test, kParent, or kOther.
  void Watch(HWND hwnd, unsigned role = 0) {
    // The window's procedure is replaced by Recorder, and the previous one is kept per window so
    // that Recorder can pass every message on.
    roles_[hwnd] = role;
    auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder)));
    old_procs_[hwnd] = old;
  }
  void Ignore(UINT message) { ignored_.insert(message); }
  void Clear() { entries_.clear(); }
  // Clear drops only the logged entries. Reset also forgets roles, saved procedures and ignored
  // messages.
  void Reset() {
    entries_.clear();
    roles_.clear();
    old_procs_.clear();
    ignored_.clear();
  }
  const std::vector<Entry>& Entries() const { return entries_; }

  // One cursor walks the log against the expected rows in order. A match uses up the entry. An
  // optional row that does not match is skipped without using an entry. A required mismatch fails
  // and uses up the entry at the cursor, so one wrong message does not shift every later row.
  // Example: expected {A, B?, C} against logged {A, C} passes. Entries left after the last row
  // also fail. The log is cleared either way, so the next Expect sees only newer messages.
  void Expect(const char* scenario, const std::vector<MessageRow>& expected) {
    size_t a = 0;
    bool ok = true;
    std::vector<std::pair<std::string, std::string>> rows;
    size_t e = 0;
    for (; e < expected.size(); ++e) {
      const MessageRow& want = expected[e];
      if (a < entries_.size() && Matches(want, entries_[a])) {
        rows.emplace_back(Describe(want.message, want.flags, want.wparam, want.lparam),
                          Describe(entries_[a].message, entries_[a].flags, entries_[a].wparam, entries_[a].lparam));
        ++a;
        continue;
      }
      if (want.flags & kOptional) continue;
      ok = false;
      rows.emplace_back(Describe(want.message, want.flags, want.wparam, want.lparam) + "   <<<",
                        a < entries_.size() ? Describe(entries_[a].message, entries_[a].flags, entries_[a].wparam,
                                                       entries_[a].lparam)
                                            : "(nothing)");
      if (a < entries_.size()) ++a;
    }
    for (; a < entries_.size(); ++a) {
      ok = false;
      rows.emplace_back("(nothing)   <<<", Describe(entries_[a].message, entries_[a].flags, entries_[a].wparam,
                                                    entries_[a].lparam));
    }
    if (!ok) {
      std::string table = std::string("sequence \"") + scenario + "\" differs:\n";
      char line[200];
      // The expected column is padded to 58 characters so the actual column lines up beneath
      // "actual".
      snprintf(line, sizeof line, "  %-58s | %s\n", "expected", "actual");
      table += line;
      for (auto& [want, got] : rows) {
        snprintf(line, sizeof line, "  %-58s | %s\n", want.c_str(), got.c_str());
        table += line;
      }
      ADD_FAILURE() << table;
    }
    entries_.clear();
  }

 private:
  static bool Matches(const MessageRow& want, const Entry& got) {
    if (want.message != got.message) return false;
    // How the message arrived and the window's role must both match exactly. A row without kParent
    // or kOther therefore matches only windows watched with role 0.
    if ((want.flags & (kSent | kPosted)) != (got.flags & (kSent | kPosted))) return false;
    if ((want.flags & (kParent | kOther)) != (got.flags & (kParent | kOther))) return false;
    if ((want.flags & kWparam) && want.wparam != got.wparam) return false;
    if ((want.flags & kLparam) && want.lparam != got.lparam) return false;
    return true;
  }

  static LRESULT CALLBACK Recorder(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    MessageLog& log = Current();
    // Messages reached by dispatching from the queue count as posted; every other call is logged
    // as sent.
    bool posted = InPostedDispatch();
    if (!log.ignored_.count(message))
      log.entries_.push_back({message, (posted ? kPosted : kSent) | log.roles_[hwnd], wparam, lparam});
    WNDPROC old = log.old_procs_[hwnd];
    // Ignored messages are still passed to the saved procedure; they are only left out of the log.
    return CallWindowProcW(old, hwnd, message, wparam, lparam);
  }

  std::vector<Entry> entries_;
  std::map<HWND, unsigned> roles_;
  std::map<HWND, WNDPROC> old_procs_;
  std::set<UINT> ignored_;
};

// Runs every message waiting now, without waiting for more.
inline void PumpWaiting() {
  // If WM_QUIT is taken from the queue, it is posted again and the pump stops, so an outer loop
  // still sees the quit. Otherwise the pump runs until PeekMessageW finds nothing.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace ce::user::testing
