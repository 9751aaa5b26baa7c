// Hot keys, held device-wide through lock files in the device's runtime folder:
//   <runtime>/user/hotkeys/<modifiers hex>-<key hex>
// The process holding a key keeps an exclusive lock on its file for as long as it holds it
// (the lock goes when the process ends, however it ends), with "<pid> <hwnd> <id>" inside,
// so that a hardware key pressed in another process's display reaches the holder. Files
// are never removed: a process that removed one could not know whether another had just
// opened it.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ce/user.h"
#include "kernel/device.h"
#include "user/cross_process.h"
#include "user/display.h"
#include "user/message_queue.h"

namespace ce::user {
namespace {

struct HotKey {
  HWND hwnd;
  int id;
  UINT modifiers;  // as registered, MOD_KEYUP included
  UINT vk;
  int lock_fd;
};

std::vector<HotKey>& HotKeys() {
  static auto* keys = new std::vector<HotKey>;
  return *keys;
}

UINT Combination(UINT modifiers) { return modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN); }

fs::path LockFile(UINT modifiers, UINT vk) {
  char name[32];
  snprintf(name, sizeof name, "%x-%x", Combination(modifiers), vk & 0xFF);
  return Device::Current().RuntimeDir() / "user" / "hotkeys" / name;
}

void Release(HotKey& key) {
  if (key.lock_fd < 0) return;
  // An emptied file tells other processes that nobody holds the key, even before unlocking.
  [[maybe_unused]] int emptied = ftruncate(key.lock_fd, 0);
  flock(key.lock_fd, LOCK_UN);
  close(key.lock_fd);
  key.lock_fd = -1;
}

Result<int> TakeLock(UINT modifiers, UINT vk, HWND hwnd, int id) {
  fs::path path = LockFile(modifiers, vk);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Error{ERROR_OPEN_FAILED};
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return Error{ERROR_HOTKEY_ALREADY_REGISTERED};
  }
  char text[64];
  int length = snprintf(text, sizeof text, "%d %u %d\n", static_cast<int>(getpid()),
                        static_cast<unsigned>(reinterpret_cast<uintptr_t>(hwnd)), id);
  if (ftruncate(fd, 0) != 0 || pwrite(fd, text, static_cast<size_t>(length), 0) != length) {
    flock(fd, LOCK_UN);
    close(fd);
    return Error{ERROR_CANTWRITE};
  }
  return fd;
}

void PostHotKey(const HotKey& key, bool down) {
  WORD modifiers = static_cast<WORD>(Combination(key.modifiers) | (down ? 0 : MOD_KEYUP));
  MSG msg{key.hwnd, WM_HOTKEY, static_cast<WPARAM>(key.id), MAKELONG(modifiers, key.vk), 0, {}};
  MessageQueue::Instance().Post(msg);
}

// The holder of a hardware key in another process: the key's message goes to it there.
bool ForwardToOtherProcess(UINT vk, bool down) {
  fs::path path = LockFile(MOD_WIN, vk);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  if (!held) flock(fd, LOCK_UN);
  char text[64] = {};
  ssize_t got = held ? pread(fd, text, sizeof text - 1, 0) : 0;
  close(fd);
  if (got <= 0) return false;
  int pid = 0, id = 0;
  unsigned hwnd = 0;
  if (sscanf(text, "%d %u %d", &pid, &hwnd, &id) != 3 || pid <= 0 || pid == getpid() || !hwnd) return false;
  RemoteWindow target;
  target.pid = static_cast<uint32_t>(pid);
  target.remote_hwnd = hwnd;
  WORD modifiers = static_cast<WORD>(MOD_WIN | (down ? 0 : MOD_KEYUP));
  // Only the press goes across: whether the holder asked for releases is its own record.
  if (!down) return true;
  return static_cast<bool>(PostToRemoteWindow(target, WM_HOTKEY, static_cast<WPARAM>(id), MAKELONG(modifiers, vk)));
}

// Hardware keys whose press went out as a hot key: their release is no key of the focus
// window, even when the holder let the key go in between.
std::set<UINT>& PressedAsHotKey() {
  static auto* keys = new std::set<UINT>;
  return *keys;
}

}  // namespace

void HardwareKey(UINT vk, bool down) {
  const bool press_was_hot_key = !down && PressedAsHotKey().erase(vk) > 0;
  for (const HotKey& key : HotKeys()) {
    if (key.vk != vk || Combination(key.modifiers) != MOD_WIN) continue;
    if (key.hwnd && !FindWindowObject(key.hwnd)) continue;
    if (down) PressedAsHotKey().insert(vk);
    if (down || (key.modifiers & MOD_KEYUP)) PostHotKey(key, down);
    return;
  }
  if (ForwardToOtherProcess(vk, down)) {
    if (down) PressedAsHotKey().insert(vk);
    return;
  }
  if (press_was_hot_key) return;
  PostKeyMessage(vk, down);
}

void ForgetWindowHotKeys(HWND hwnd) {
  auto& keys = HotKeys();
  for (auto it = keys.begin(); it != keys.end();) {
    if (it->hwnd == hwnd) {
      Release(*it);
      it = keys.erase(it);
    } else {
      ++it;
    }
  }
}

void ResetHotKeys() {
  for (HotKey& key : HotKeys()) Release(key);
  HotKeys().clear();
  PressedAsHotKey().clear();
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

extern "C" BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
  if (hWnd && !GetWindowObject(hWnd)) return FALSE;
  if (vk > 0xFF || (fsModifiers & ~(MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN | MOD_KEYUP)))
    return Fail(ERROR_INVALID_PARAMETER);
  for (const HotKey& key : HotKeys()) {
    if (key.vk == vk && Combination(key.modifiers) == Combination(fsModifiers))
      return Fail(ERROR_HOTKEY_ALREADY_REGISTERED);
  }
  auto lock = TakeLock(fsModifiers, vk, hWnd, id);
  if (!lock) return Fail(lock.code());
  HotKeys().push_back(HotKey{hWnd, id, fsModifiers, vk, *lock});
  return TRUE;
}

extern "C" BOOL UnregisterHotKey(HWND hWnd, int id) {
  if (hWnd && !GetWindowObject(hWnd)) return FALSE;
  auto& keys = HotKeys();
  bool found = false;
  for (auto it = keys.begin(); it != keys.end();) {
    if (it->hwnd == hWnd && it->id == id) {
      Release(*it);
      it = keys.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  if (!found) return Fail(ERROR_HOTKEY_NOT_REGISTERED);
  return TRUE;
}
