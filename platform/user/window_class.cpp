// Window classes of the process, and the 32-bit tokens that stand for procedures.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "user/window.h"

namespace ce::user {
namespace {

// AddClass refuses a negative per-class or per-window extra byte count, or one above 40960 (40 *
// 1024), with ERROR_INVALID_PARAMETER.
constexpr int kMaxExtraBytes = 40 * 1024;  // what one class may ask per window or class

// Procedure tokens: 0xFFFF0000 + index. No code address of this platform lies there.
constexpr uint32_t kTokenBase = 0xFFFF0000u;

// A function-local static, so the mutex exists on first use whatever the order of static
// initialization. It guards every read and every append of the token table.
std::mutex& TokenMutex() {
  static std::mutex mutex;
  return mutex;
}
// Entry i stands for token 0xFFFF0000 + i. ProcedureToken only appends, so a token keeps naming
// the same procedure once it is handed out.
std::vector<void*>& Tokens() {
  static std::vector<void*> tokens;
  return tokens;
}

}  // namespace

// Allocated with new and never deleted, so no destructor runs at exit and the records stay usable
// by code that runs during static destruction.
UserState& State() {
  static UserState* state = new UserState;  // lives as long as the handles that name windows
  return *state;
}

namespace {
// Every message asks which thread it is on: the kernel is asked once per thread. The thread
// of a forked child is a new one.
thread_local DWORD current_thread_id = 0;
// Registered as the child's fork handler. Clearing the cache makes the child's first
// CurrentThreadId call ask the kernel again instead of returning the parent thread's id.
void ForgetThreadId() { current_thread_id = 0; }
}  // namespace

// The static initializer registers the fork handler once, on the first call; its result is kept
// only to force that one-time registration. After that each thread makes one gettid syscall and
// then answers from its thread_local copy.
DWORD CurrentThreadId() {
  static const bool forgotten_at_fork = pthread_atfork(nullptr, nullptr, &ForgetThreadId) == 0;
  (void)forgotten_at_fork;
  if (!current_thread_id) current_thread_id = static_cast<DWORD>(syscall(SYS_gettid));
  return current_thread_id;
}

// Only ASCII a to z are upper-cased. "myClass" and "MYCLASS" fold to the same key, but non-ASCII
// letters of different case stay distinct.
std::u16string FoldCase(std::u16string_view text) {
  std::u16string folded(text);
  for (char16_t& c : folded)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return folded;
}

// Copies up to the first zero character. Without one it stops after 0x100000 (1,048,576)
// characters. Null gives the empty string.
std::u16string ToU16(LPCWSTR text) {
  if (!text) return {};
  std::u16string result;
  for (size_t i = 0; text[i] && i < 0x100000; ++i) result.push_back(text[i]);
  return result;
}

// The linear search gives a procedure the same token on every call: the first one stored gets
// 0xFFFF0000 and the third 0xFFFF0002. Null yields 0. Once 0xFFFF entries exist, a new procedure
// also yields 0, which ProcedureFromToken turns back into null.
LONG ProcedureToken(void* procedure) {
  if (!procedure) return 0;
  std::lock_guard lock(TokenMutex());
  auto& tokens = Tokens();
  for (size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i] == procedure) return static_cast<LONG>(kTokenBase + i);
  if (tokens.size() >= 0xFFFF) return 0;
  tokens.push_back(procedure);
  return static_cast<LONG>(kTokenBase + tokens.size() - 1);
}

// Only the low 32 bits can hold a token. If the high 32 bits are neither all zeros nor all ones,
// the value cannot have passed through a LONG and is returned as a full pointer. Otherwise
// 0xFFFF0002 and its sign-extended form 0xFFFFFFFFFFFF0002 both give entry 2. An index past the
// table gives null, and lower values come back as pointers unchanged.
void* ProcedureFromToken(LONG_PTR token) {
  uint64_t value = static_cast<uint64_t>(token) & 0xFFFFFFFFu;
  // A token came through a LONG and may arrive sign-extended; real pointers never look so.
  if ((static_cast<uint64_t>(token) >> 32) != 0 && (static_cast<uint64_t>(token) >> 32) != 0xFFFFFFFFu)
    return reinterpret_cast<void*>(token);
  if (value >= kTokenBase) {
    std::lock_guard lock(TokenMutex());
    size_t index = value - kTokenBase;
    if (index < Tokens().size()) return Tokens()[index];
    return nullptr;
  }
  return reinterpret_cast<void*>(token);
}

// Built-in classes are registered before the lookup so they can be found on the very first call.
// An integer resource value is matched by atom with a linear scan. A string is matched by its
// folded name, so "myclass" finds a class registered as "MyClass".
std::shared_ptr<WindowClass> FindClass(LPCWSTR name_or_atom) {
  RegisterBuiltInClasses();
  auto& classes = State().classes;
  if (!name_or_atom) return nullptr;
  if (IS_INTRESOURCE(name_or_atom)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name_or_atom));
    for (auto& [name, cls] : classes)
      if (cls->atom == atom) return cls;
    return nullptr;
  }
  auto found = classes.find(FoldCase(ToU16(name_or_atom)));
  return found == classes.end() ? nullptr : found->second;
}

namespace {

// The name must be a real string of 1 to 255 characters. An atom of 0 means take the next counter
// value, starting at 0xC000. After 0xFFFF is handed out the counter wraps to 0, and later
// registrations fail with ERROR_NOT_ENOUGH_MEMORY. The duplicate check runs before an atom is
// taken, so a refused name uses up no atom.
Result<ATOM> AddClass(const WNDCLASSW& wc, bool built_in, ATOM atom) {
  if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
      wc.cbClsExtra > kMaxExtraBytes || wc.cbWndExtra > kMaxExtraBytes)
    return Error{ERROR_INVALID_PARAMETER};
  if (IS_INTRESOURCE(wc.lpszClassName)) return Error{ERROR_INVALID_PARAMETER};
  std::u16string name = ToU16(wc.lpszClassName);
  if (name.empty() || name.size() > 255) return Error{ERROR_INVALID_PARAMETER};
  auto& state = State();
  std::u16string key = FoldCase(name);
  if (state.classes.count(key)) return Error{ERROR_CLASS_ALREADY_EXISTS};
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  if (atom == 0) {
    if (state.next_atom == 0) return Error{ERROR_NOT_ENOUGH_MEMORY};
    atom = state.next_atom++;
  }
  cls->atom = atom;
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  cls->class_extra = wc.cbClsExtra;
  cls->window_extra = wc.cbWndExtra;
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  // An integer menu resource id is not kept; only a string menu name is stored.
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) cls->menu_name = ToU16(wc.lpszMenuName);
  // Zero-filled bytes of cbClsExtra length, which GetClassLongW and SetClassLongW address by byte
  // offset.
  cls->class_bytes.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  cls->built_in = built_in;
  state.classes[key] = cls;
  return atom;
}

}  // namespace

// Built-in classes register themselves through this.
Result<ATOM> AddBuiltInClass(const WNDCLASSW& wc, ATOM atom) { return AddClass(wc, true, atom); }

// Removes every class registered through RegisterClassW and keeps the built-in ones.
void ResetClasses() {
  auto& classes = State().classes;
  for (auto it = classes.begin(); it != classes.end();) {
    if (it->second->built_in)
      ++it;
    else
      it = classes.erase(it);
  }
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

// The built-in classes are registered first, so their names are already taken and an application
// class with the same folded name is refused with ERROR_CLASS_ALREADY_EXISTS.
extern "C" ATOM RegisterClassW(const WNDCLASSW* lpWndClass) {
  if (!lpWndClass) return Fail<ATOM>(ERROR_INVALID_PARAMETER, 0);
  RegisterBuiltInClasses();
  auto added = AddClass(*lpWndClass, false, 0);
  if (!added) return Fail<ATOM>(added.code(), 0);
  return *added;
}

// The instance argument is ignored. A class with any live window is refused with
// ERROR_CLASS_HAS_WINDOWS.
extern "C" BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE) {
  auto cls = FindClass(lpClassName);
  if (!cls) return Fail(ERROR_CLASS_DOES_NOT_EXIST);
  if (cls->window_count > 0) return Fail(ERROR_CLASS_HAS_WINDOWS);
  State().classes.erase(FoldCase(cls->name));
  return TRUE;
}

// lpszMenuName always comes back null, even when a menu name is stored. lpszClassName hands back
// the caller's own pointer, which may be an atom.
extern "C" BOOL GetClassInfoW(HINSTANCE, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass) {
  auto cls = FindClass(lpClassName);
  if (!cls) return Fail(ERROR_CLASS_DOES_NOT_EXIST);
  if (!lpWndClass) return Fail(ERROR_INVALID_PARAMETER);
  lpWndClass->style = cls->style;
  lpWndClass->lpfnWndProc = cls->proc;
  lpWndClass->cbClsExtra = cls->class_extra;
  lpWndClass->cbWndExtra = cls->window_extra;
  lpWndClass->hInstance = cls->instance;
  lpWndClass->hIcon = cls->icon;
  lpWndClass->hCursor = cls->cursor;
  lpWndClass->hbrBackground = cls->background;
  lpWndClass->lpszMenuName = nullptr;
  lpWndClass->lpszClassName = lpClassName;
  return TRUE;
}

// Windows of other processes answer with the class name they published. At most nMaxCount - 1
// characters are copied before the terminator: "Dialog" with nMaxCount 4 gives "Dia" and returns
// 3.
extern "C" int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  std::u16string name;
  if (auto window = FindWindowObject(hWnd)) {
    name = window->cls->name;
  } else if (auto remote = FindRemoteWindow(hWnd)) {
    name = remote->class_name;
  } else {
    return Fail<int>(ERROR_INVALID_WINDOW_HANDLE, 0);
  }
  if (!lpClassName || nMaxCount <= 0) return Fail<int>(ERROR_INSUFFICIENT_BUFFER, 0);
  int count = std::min<int>(static_cast<int>(name.size()), nMaxCount - 1);
  std::copy(name.begin(), name.begin() + count, lpClassName);
  lpClassName[count] = 0;
  return count;
}

// A non-negative index is a byte offset and needs four bytes inside the class bytes. With
// cbClsExtra 8, index 4 works and index 5 fails with ERROR_INVALID_INDEX. GCL_WNDPROC returns a
// token, and handles are cut to their low 32 bits.
extern "C" DWORD GetClassLongW(HWND hWnd, int nIndex) {
  auto window = GetWindowObject(hWnd);
  if (!window) return 0;
  const WindowClass& cls = *window->cls;
  if (nIndex >= 0) {
    if (static_cast<size_t>(nIndex) + sizeof(DWORD) > cls.class_bytes.size())
      return Fail<DWORD>(ERROR_INVALID_INDEX, 0);
    DWORD value;
    memcpy(&value, cls.class_bytes.data() + nIndex, sizeof value);
    return value;
  }
  switch (nIndex) {
    case GCL_STYLE: return cls.style;
    case GCL_CBWNDEXTRA: return static_cast<DWORD>(cls.window_extra);
    case GCL_CBCLSEXTRA: return static_cast<DWORD>(cls.class_extra);
    case GCL_WNDPROC: return static_cast<DWORD>(ProcedureToken(reinterpret_cast<void*>(cls.proc)));
    case GCL_HBRBACKGROUND: return static_cast<DWORD>(reinterpret_cast<uintptr_t>(cls.background));
    case GCL_HCURSOR: return static_cast<DWORD>(reinterpret_cast<uintptr_t>(cls.cursor));
    case GCL_HICON: return static_cast<DWORD>(reinterpret_cast<uintptr_t>(cls.icon));
    default: return Fail<DWORD>(ERROR_INVALID_INDEX, 0);
  }
}

// The old value is read first so it can be returned, and a bad index already sets the error there.
// GCL_WNDPROC takes a token or a 32-bit value and refuses one that maps to null. The size indexes
// can be read but not set; they fail with ERROR_INVALID_INDEX.
extern "C" DWORD SetClassLongW(HWND hWnd, int nIndex, LONG dwNewLong) {
  auto window = GetWindowObject(hWnd);
  if (!window) return 0;
  WindowClass& cls = *window->cls;
  DWORD old = GetClassLongW(hWnd, nIndex);
  if (nIndex >= 0) {
    if (static_cast<size_t>(nIndex) + sizeof(DWORD) > cls.class_bytes.size())
      return Fail<DWORD>(ERROR_INVALID_INDEX, 0);
    memcpy(cls.class_bytes.data() + nIndex, &dwNewLong, sizeof dwNewLong);
    return old;
  }
  switch (nIndex) {
    case GCL_STYLE: cls.style = static_cast<UINT>(dwNewLong); return old;
    case GCL_HBRBACKGROUND:
      cls.background = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(static_cast<DWORD>(dwNewLong)));
      return old;
    case GCL_WNDPROC: {
      void* proc = ProcedureFromToken(dwNewLong);
      if (!proc) return Fail<DWORD>(ERROR_INVALID_PARAMETER, 0);
      cls.proc = reinterpret_cast<WNDPROC>(proc);
      return old;
    }
    default: return Fail<DWORD>(ERROR_INVALID_INDEX, 0);
  }
}
