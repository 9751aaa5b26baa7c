// The window system's share of the device's runtime folder. Layout below <runtime>/user:
//   messages   registered message numbers: "<number hex> <name as UTF-16 hex>" per line,
//              changed only under an exclusive lock of the file;
//   s/<pid>    each process's datagram socket for messages posted from other processes;
//   w/<pid>    each process's top-level windows: "<hwnd> <thread> <class hex> <title hex>".
#include "user/cross_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "kernel/device.h"
#include "user/message_queue.h"

namespace ce::user {
namespace {

// Receivers drop any datagram whose first field differs from this value.
constexpr uint32_t kPacketMagic = 0x4D574543;  // "CEWM"
// WindowsOfOtherProcesses skips, without reading, any w/<pid> file larger than this.
constexpr size_t kMaxPublishedFile = 64 * 1024;
// The size check comes before each append, so the text read can pass this bound by up to one
// 4096-byte chunk.
constexpr size_t kMaxMessageTable = 1024 * 1024;
// The class name and title caps count UTF-16 units. They are applied by substr when publishing and
// as the FromHex limit when parsing.
constexpr size_t kMaxClassName = 255;
constexpr size_t kMaxTitle = 4096;

// Sent and received as raw bytes. The fields sit at offsets 0, 4, 8, 12, 16 and 24, so the
// datagram is 32 bytes, and a receive of any other size is dropped.
struct Packet {
  uint32_t magic;
  uint32_t sender_pid;
  uint32_t target;  // 0: every top-level window
  uint32_t message;
  uint64_t wparam;
  int64_t lparam;
};

// Per-process state: dir is the folder bound to, socket is the bound datagram socket, registered
// caches message numbers, and remote_handles maps (pid, published hwnd) to a local handle.
struct Link {
  fs::path dir;
  int socket = -1;
  std::map<std::u16string, UINT> registered;  // by folded name
  // Unbind leaves this map alone; only ResetCrossProcess removes these handles.
  std::map<std::pair<uint32_t, uint32_t>, HWND> remote_handles;
};

// Allocated once and never deleted, so it is never destroyed while static objects are torn down.
Link& TheLink() {
  static Link* link = new Link;
  return *link;
}

// Each UTF-16 unit becomes exactly four lowercase hex digits, e.g. u"Ab" gives "00410062". Empty
// text gives "-", so a line never loses a space-separated field.
std::string Hex(std::u16string_view text) {
  std::string out;
  char digits[5];
  for (char16_t c : text) {
    snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(c));
    out += digits;
  }
  return out.empty() ? "-" : out;
}

// This is the inverse of Hex. "-" yields empty text. The length must be a multiple of 4 and at
// most limit units, and only the lowercase digits Hex writes are accepted. On failure out may hold
// a partial result, but callers skip such a line.
bool FromHex(const std::string& hex, size_t limit, std::u16string* out) {
  out->clear();
  if (hex == "-") return true;
  if (hex.size() % 4 != 0 || hex.size() / 4 > limit) return false;
  for (size_t i = 0; i < hex.size(); i += 4) {
    unsigned value = 0;
    for (size_t j = 0; j < 4; ++j) {
      char c = hex[i + j];
      int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    out->push_back(static_cast<char16_t>(value));
  }
  return true;
}

// Signal 0 only checks that the process exists, and EPERM means it exists under another user. pid
// 0 is refused because kill(0) would address the process group.
bool ProcessAlive(uint32_t pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// Paths that do not fit sun_path together with their terminating NUL are refused. The NUL is
// copied along.
bool FillAddress(const fs::path& path, sockaddr_un* address) {
  std::string text = path.string();
  if (text.size() >= sizeof address->sun_path) return false;
  memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  memcpy(address->sun_path, text.c_str(), text.size() + 1);
  return true;
}

// The socket file and the window list are removed only if a socket was bound. Clearing dir and the
// cache makes the next Bind start over.
void Unbind(Link& link) {
  if (link.socket >= 0) {
    close(link.socket);
    link.socket = -1;
    std::error_code ec;
    fs::remove(link.dir / "s" / std::to_string(getpid()), ec);
    fs::remove(link.dir / "w" / std::to_string(getpid()), ec);
  }
  link.registered.clear();
  link.dir.clear();
}

// Joins the device's runtime folder (again, when the device of the process changed).
Status Bind() {
  Link& link = TheLink();
  fs::path dir = Device::Current().RuntimeDir() / "user";
  // This is the cheap path: already bound to this device's folder.
  if (dir == link.dir && link.socket >= 0) return Ok();
  // A device change drops the old socket and this process's files before joining the new folder.
  Unbind(link);
  std::error_code ec;
  fs::create_directories(dir / "s", ec);
  fs::create_directories(dir / "w", ec);
  if (ec) return Error{ERROR_PATH_NOT_FOUND};
  link.dir = dir;
  // Non-blocking, so recv in ReceiveFromOtherProcesses returns at once when nothing is queued and
  // sendto does not wait on a full receiver.
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Error{ERROR_OPEN_FAILED};
  sockaddr_un address;
  fs::path path = dir / "s" / std::to_string(getpid());
  // A leftover file at the same path, e.g. from an earlier process with this pid, would make bind
  // fail, so it is removed first.
  fs::remove(path, ec);
  if (!FillAddress(path, &address) ||
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return Error{ERROR_OPEN_FAILED};
  }
  link.socket = fd;
  return Ok();
}

// Sends from this process's own bound socket, so Bind must have succeeded. It counts as sent only
// if the whole packet was taken.
bool SendPacket(const fs::path& socket_path, const Packet& packet) {
  Link& link = TheLink();
  sockaddr_un address;
  if (link.socket < 0 || !FillAddress(socket_path, &address)) return false;
  return sendto(link.socket, &packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&address),
                sizeof address) == static_cast<ssize_t>(sizeof packet);
}

}  // namespace

// ReceiveFromOtherProcesses checks this too, so packets with other numbers are dropped on arrival.
// The WM_USER..0xFFFF range also covers the 0xC000..0xFFFF numbers that RegisterMessageName
// assigns.
bool MayCrossProcesses(UINT message) {
  // WM_HOTKEY: a hardware key pressed in one process's display goes to its holder.
  return message == WM_NULL || message == WM_CLOSE || message == WM_HOTKEY ||
         (message >= WM_USER && message <= 0xFFFF);
}

Result<UINT> RegisterMessageName(std::u16string_view name) {
  // 255 matches the limit used when the table's names are parsed back.
  if (name.empty() || name.size() > 255) return Error{ERROR_INVALID_PARAMETER};
  CE_TRY_STATUS(Bind());
  Link& link = TheLink();
  // Lookups go by folded name, so names that differ only in case share one number.
  std::u16string key = FoldCase(name);
  if (auto found = link.registered.find(key); found != link.registered.end()) return found->second;

  fs::path path = link.dir / "messages";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Error{ERROR_OPEN_FAILED};
  // The exclusive lock spans the read, the scan and the append, so two processes registering at
  // once cannot both take highest + 1.
  flock(fd, LOCK_EX);
  std::string content;
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0 && content.size() < kMaxMessageTable)
    content.append(chunk, static_cast<size_t>(got));
  // Starting just below 0xC000 makes the first name get 0xC000. With entries c000 and c003,
  // highest ends at 0xC003 and a new name gets 0xC004.
  UINT highest = 0xBFFF, number = 0;
  std::istringstream lines(content);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string number_hex, name_hex;
    // Malformed lines, numbers outside C000..FFFF and names that do not decode are skipped and do
    // not raise highest.
    if (!(fields >> number_hex >> name_hex)) continue;
    unsigned long value = strtoul(number_hex.c_str(), nullptr, 16);
    std::u16string known;
    if (value < 0xC000 || value > 0xFFFF || !FromHex(name_hex, 255, &known)) continue;
    highest = std::max<UINT>(highest, static_cast<UINT>(value));
    // If a name appears on more than one line, the last matching line wins.
    if (FoldCase(known) == key) number = static_cast<UINT>(value);
  }
  Status status = Ok();
  if (!number) {
    // Once 0xFFFF is taken, no new name can be registered.
    if (highest >= 0xFFFF) {
      status = Error{ERROR_NOT_ENOUGH_MEMORY};
    } else {
      number = highest + 1;
      char head[16];
      snprintf(head, sizeof head, "%04x ", number);
      std::string entry = std::string(head) + Hex(name) + "\n";
      // Seeks to the end explicitly, because reading may have stopped early at the size cap.
      lseek(fd, 0, SEEK_END);
      if (write(fd, entry.data(), entry.size()) != static_cast<ssize_t>(entry.size()))
        status = Error{ERROR_CANTWRITE};
    }
  }
  flock(fd, LOCK_UN);
  close(fd);
  // On failure nothing is cached, so the next call retries against the file.
  if (!status) return status.error();
  link.registered[key] = number;
  return number;
}

// Rewrites w/<pid> with one line per live child of the desktop window. A missing device folder or
// desktop leaves the file unchanged.
void PublishTopLevelWindows() {
  if (!Bind()) return;
  Link& link = TheLink();
  std::string content;
  auto desktop = FindWindowObject(GetDesktopWindow());
  if (!desktop) return;
  for (HWND hwnd : desktop->children) {
    auto window = FindWindowObject(hwnd);
    if (!window || window->destroying) continue;
    // The handle is written as eight hex digits of its low 32 bits and the thread in decimal, e.g.
    // "0000002a 7 ".
    char head[40];
    snprintf(head, sizeof head, "%08x %u ", static_cast<unsigned>(reinterpret_cast<uintptr_t>(hwnd)),
             static_cast<unsigned>(window->thread_id));
    content += head + Hex(window->cls->name.substr(0, kMaxClassName)) + " " +
               Hex(window->text.substr(0, kMaxTitle)) + "\n";
  }
  fs::path path = link.dir / "w" / std::to_string(getpid());
  // The content goes to a .new file that is then renamed over the old one, so readers see either
  // the old or the new complete list. Errors are ignored.
  fs::path temp = path;
  temp += ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << content;
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
}

std::vector<PublishedWindow> WindowsOfOtherProcesses() {
  std::vector<PublishedWindow> found;
  if (!Bind()) return found;
  Link& link = TheLink();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(link.dir / "w", ec)) {
    std::string name = entry.path().filename().string();
    // Only all-digit names of at most 9 digits are accepted. This skips ".new" files and keeps the
    // value within uint32_t (999999999 < 2^32).
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9) continue;
    uint32_t pid = static_cast<uint32_t>(std::stoul(name));
    if (pid == static_cast<uint32_t>(getpid())) continue;
    // The files of a process that is gone are removed: its window list and its socket.
    if (!ProcessAlive(pid)) {
      std::error_code ignored;
      fs::remove(entry.path(), ignored);
      fs::remove(link.dir / "s" / name, ignored);
      continue;
    }
    // On error file_size(ec) returns the maximum value, so an unreadable size also skips the file.
    if (entry.file_size(ec) > kMaxPublishedFile) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string hwnd_hex, class_hex, title_hex;
      unsigned long thread = 0;
      if (!(fields >> hwnd_hex >> thread >> class_hex >> title_hex)) continue;
      PublishedWindow window{pid, static_cast<uint32_t>(strtoul(hwnd_hex.c_str(), nullptr, 16)),
                             static_cast<uint32_t>(thread), {}, {}};
      // Lines with a zero handle or undecodable names are dropped.
      if (!window.hwnd || !FromHex(class_hex, kMaxClassName, &window.class_name) ||
          !FromHex(title_hex, kMaxTitle, &window.title))
        continue;
      found.push_back(std::move(window));
    }
  }
  return found;
}

// Gives one local handle per (pid, published hwnd). A cached handle still present in the handle
// table is reused, with its class name and title refreshed; otherwise a new RemoteWindow is
// inserted and the map entry is overwritten.
HWND HandleForRemoteWindow(const PublishedWindow& published) {
  Link& link = TheLink();
  auto key = std::make_pair(published.pid, published.hwnd);
  if (auto cached = link.remote_handles.find(key); cached != link.remote_handles.end()) {
    if (auto remote = FindRemoteWindow(cached->second)) {
      remote->class_name = published.class_name;
      remote->title = published.title;
      return cached->second;
    }
  }
  auto remote = std::make_shared<RemoteWindow>();
  remote->pid = published.pid;
  remote->remote_hwnd = published.hwnd;
  remote->thread_id = published.thread_id;
  remote->class_name = published.class_name;
  remote->title = published.title;
  HWND handle = ToHandle<HWND>(HandleTable::Instance().Insert(HandleKind::Window, remote));
  link.remote_handles[key] = handle;
  return handle;
}

// Target 0 asks each receiver to post to all its top-level windows.
void BroadcastToOtherProcesses(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!Bind()) return;
  Link& link = TheLink();
  Packet packet{kPacketMagic, static_cast<uint32_t>(getpid()), 0, message, wparam, lparam};
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(link.dir / "s", ec)) {
    std::string name = entry.path().filename().string();
    if (name == std::to_string(getpid())) continue;
    // A failed send alone keeps the file; it is removed only when its name is a pid whose process
    // is gone.
    if (!SendPacket(entry.path(), packet) && name.find_first_not_of("0123456789") == std::string::npos &&
        name.size() <= 9 && !ProcessAlive(static_cast<uint32_t>(std::stoul(name)))) {
      std::error_code ignored;
      fs::remove(entry.path(), ignored);
    }
  }
}

// A failed send, e.g. because the target's socket file is gone, is reported as an invalid window
// handle.
Status PostToRemoteWindow(const RemoteWindow& target, UINT message, WPARAM wparam, LPARAM lparam) {
  CE_TRY_STATUS(Bind());
  Packet packet{kPacketMagic, static_cast<uint32_t>(getpid()), target.remote_hwnd, message, wparam, lparam};
  if (!SendPacket(TheLink().dir / "s" / std::to_string(target.pid), packet))
    return Error{ERROR_INVALID_WINDOW_HANDLE};
  return Ok();
}

void ReceiveFromOtherProcesses() {
  Link& link = TheLink();
  if (link.socket < 0) return;
  auto& queue = MessageQueue::Instance();
  // Takes at most 256 packets per call. The loop returns when recv fails, which includes the queue
  // being empty on this non-blocking socket.
  for (int taken = 0; taken < 256; ++taken) {
    Packet packet;
    ssize_t got = recv(link.socket, &packet, sizeof packet, 0);
    if (got < 0) return;
    // Packets of the wrong size or magic, and messages not allowed across processes, are dropped.
    if (got != static_cast<ssize_t>(sizeof packet) || packet.magic != kPacketMagic ||
        !MayCrossProcesses(packet.message))
      continue;
    auto desktop = FindWindowObject(GetDesktopWindow());
    if (!desktop) return;
    if (packet.target == 0) {
      for (HWND hwnd : desktop->children)
        queue.Post(MSG{hwnd, packet.message, static_cast<WPARAM>(packet.wparam),
                       static_cast<LPARAM>(packet.lparam), 0, {}});
      continue;
    }
    // The target is the 32-bit handle value that this process wrote into its w/<pid> file.
    HWND hwnd = ToHandle<HWND>(packet.target);
    auto window = FindWindowObject(hwnd);
    if (!window || !IsTopLevel(*window)) continue;  // only what this process published
    queue.Post(MSG{hwnd, packet.message, static_cast<WPARAM>(packet.wparam),
                   static_cast<LPARAM>(packet.lparam), 0, {}});
  }
}

// Stays -1 until Bind succeeds, and again after Unbind.
int IncomingSocket() { return TheLink().socket; }

// Removes every remote-window handle from the handle table before unbinding.
void ResetCrossProcess() {
  Link& link = TheLink();
  for (auto& [key, handle] : link.remote_handles) HandleTable::Instance().Remove(handle, HandleKind::Window);
  link.remote_handles.clear();
  Unbind(link);
}

}  // namespace ce::user
