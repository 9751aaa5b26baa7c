// The device's clipboard, in its runtime folder:
//   <runtime>/user/clipboard       the formats: "CECLIP1\n", owner pid and window (32 bits
//                                  each), the number of formats, then per format its number,
//                                  its size and its bytes (little-endian 32-bit fields);
//   <runtime>/user/clipboard.lock  locked exclusively by the process that has it open.
// A process reads the formats when it opens the clipboard and writes them back, whole and
// by renaming a new file over the old, when it closes it after a change; readers without
// the lock therefore always see one complete state. The file is outside input: its sizes
// are checked and a damaged file reads as an empty clipboard.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "ce/gdi.h"
#include "ce/user.h"
#include "kernel/device.h"
#include "user/cross_process.h"
#include "user/display.h"

namespace ce::user {
namespace {

// The eight bytes every store file starts with; ReadStore treats a file with any other start as an
// empty clipboard.
constexpr char kMagic[8] = {'C', 'E', 'C', 'L', 'I', 'P', '1', '\n'};
// 64 MiB (67,108,864 bytes): the largest store file that is read, and the cap SetClipboardData
// keeps the formats under.
constexpr size_t kMaxStore = size_t{64} << 20;
constexpr uint32_t kMaxFormats = 256;
// At 24 bits an 8192 x 8192 picture needs 24,576 x 8192 = 201,326,592 bytes, more than kMaxStore,
// so SetClipboardData refuses such a picture by its total.
constexpr int kMaxPictureSide = 8192;

struct Entry {
  UINT format;
  std::vector<uint8_t> bytes;
};

struct Contents {
  uint32_t owner_pid = 0;
  uint32_t owner_hwnd = 0;
  std::vector<Entry> entries;
};

// While open, contents is this process's working copy of the store, written back at closing only
// when changed is set.
struct ClipboardState {
  bool open = false;
  HWND window = nullptr;
  int lock_fd = -1;
  Contents contents;
  bool changed = false;
  std::vector<HLOCAL> handed_blocks;      // given to SetClipboardData: freed on closing
  std::vector<HBITMAP> handed_bitmaps;
  // Handles from GetClipboardData stay owned here and are freed on closing, emptying or replacing
  // that format; callers must not free them or use them after CloseClipboard.
  std::map<UINT, HANDLE> given;           // what GetClipboardData gave, by format
};

ClipboardState& Clipboard() {
  // Allocated and never deleted, so no destructor runs for it at exit.
  static auto* state = new ClipboardState;
  return *state;
}

fs::path Folder() { return Device::Current().RuntimeDir() / "user"; }

// Example: 0x01020304 is appended as the bytes 04 03 02 01.
void Put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t Get32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
         (static_cast<uint32_t>(at[3]) << 24);
}

Contents ReadStore() {
  Contents contents;
  std::error_code ec;
  fs::path path = Folder() / "clipboard";
  auto size = fs::file_size(path, ec);
  // The smallest valid file is the 8-byte magic plus three 32-bit fields, 20 bytes; anything
  // shorter, larger than kMaxStore or missing reads as empty.
  if (ec || size > kMaxStore || size < sizeof kMagic + 12) return contents;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> data(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) return contents;
  if (std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) return contents;
  size_t at = sizeof kMagic;
  // Entries are gathered in a separate object and every failure returns the empty one, so a
  // damaged file never yields a partial clipboard.
  Contents read;
  read.owner_pid = Get32(&data[at]);
  read.owner_hwnd = Get32(&data[at + 4]);
  uint32_t count = Get32(&data[at + 8]);
  at += 12;
  if (count > kMaxFormats) return contents;
  for (uint32_t i = 0; i < count; ++i) {
    if (data.size() - at < 8) return contents;
    UINT format = Get32(&data[at]);
    uint32_t length = Get32(&data[at + 4]);
    at += 8;
    // Comparing length with the bytes left, rather than at + length with the size, keeps a length
    // near 2^32 from wrapping; format 0 is refused as SetClipboardData refuses it.
    if (length > data.size() - at || format == 0) return contents;
    bool known = false;
    // A repeated format keeps its first copy; the later one is skipped, but its bytes still
    // advance at.
    for (const Entry& e : read.entries) known |= e.format == format;
    if (!known) read.entries.push_back(Entry{format, std::vector<uint8_t>(data.begin() + static_cast<long>(at),
                                                                          data.begin() + static_cast<long>(at + length))});
    at += length;
  }
  return read;
}

Status WriteStore(const Contents& contents) {
  std::string out(kMagic, sizeof kMagic);
  Put32(out, contents.owner_pid);
  Put32(out, contents.owner_hwnd);
  Put32(out, static_cast<uint32_t>(contents.entries.size()));
  for (const Entry& e : contents.entries) {
    Put32(out, e.format);
    Put32(out, static_cast<uint32_t>(e.bytes.size()));
    out.append(reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size());
  }
  fs::path path = Folder() / "clipboard";
  fs::path temp = path;
  // The temporary name carries the pid, so two processes never write the same file; the rename
  // then replaces the store in one step.
  temp += ".new" + std::to_string(getpid());
  {
    // The stream is closed at the end of this block, before the rename, so all bytes are flushed
    // to the temporary file first.
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file.write(out.data(), static_cast<std::streamsize>(out.size()))) return Error{ERROR_CANTWRITE};
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) return Error{ERROR_CANTWRITE};
  return Ok();
}

// What the clipboard holds as this process sees it now.
Contents Current() {
  ClipboardState& state = Clipboard();
  // While open, the working copy, including changes not yet written; otherwise whatever the store
  // file holds now.
  return state.open ? state.contents : ReadStore();
}

void FreeGiven(ClipboardState& state) {
  for (auto& [format, handle] : state.given) {
    // A bitmap was made by UnpackBitmap and any other format by LocalAlloc, so each is freed with
    // its matching call.
    if (format == CF_BITMAP)
      DeleteObject(static_cast<HBITMAP>(handle));
    else
      LocalFree(handle);
  }
  state.given.clear();
}

// SetClipboardData copied the bytes of every handed block and bitmap, so the handles are no longer
// needed once the clipboard closes.
void FreeHanded(ClipboardState& state) {
  for (HLOCAL block : state.handed_blocks) LocalFree(block);
  for (HBITMAP bitmap : state.handed_bitmaps) DeleteObject(bitmap);
  state.handed_blocks.clear();
  state.handed_bitmaps.clear();
}

// Drops the working copy without writing it; CloseClipboard writes first when needed.
void Unlock(ClipboardState& state) {
  if (state.lock_fd >= 0) {
    flock(state.lock_fd, LOCK_UN);
    close(state.lock_fd);
  }
  state.lock_fd = -1;
  state.open = false;
  state.window = nullptr;
  state.contents = {};
  state.changed = false;
}

// A bitmap kept as a packed 24-bit bottom-up DIB: header, then the rows.
Result<std::vector<uint8_t>> PackBitmap(HBITMAP bitmap) {
  BITMAP info{};
  if (GetObjectW(bitmap, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight == 0)
    return Error{ERROR_INVALID_HANDLE};
  // A negative height (a top-down source) is taken by its size only; the copy is always written
  // bottom-up.
  int width = info.bmWidth, height = std::abs(info.bmHeight);
  if (width > kMaxPictureSide || height > kMaxPictureSide) return Error{ERROR_NOT_ENOUGH_MEMORY};
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  bmi.bmiHeader.biCompression = BI_RGB;
  // Rows are padded to four bytes. Example: a 3 x 2 picture has rows of 9 bytes padded to 12, so
  // biSizeImage is 24 and the packed entry 40 + 24 = 64 bytes.
  size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  bmi.bmiHeader.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(height));
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!copy || !bits) return Error{ERROR_NOT_ENOUGH_MEMORY};
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ old_from = SelectObject(from, bitmap), old_to = SelectObject(to, copy);
  // BitBlt into the 24-bit section converts whatever depth the source has; the copy only counts if
  // both selections succeeded.
  bool copied = old_from && old_to && BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
  // The old objects are selected back before the DCs are deleted, so neither bitmap stays selected
  // into a deleted DC.
  if (old_from) SelectObject(from, old_from);
  if (old_to) SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  std::vector<uint8_t> packed;
  if (copied) {
    packed.resize(sizeof(BITMAPINFOHEADER) + bmi.bmiHeader.biSizeImage);
    std::memcpy(packed.data(), &bmi.bmiHeader, sizeof(BITMAPINFOHEADER));
    std::memcpy(packed.data() + sizeof(BITMAPINFOHEADER), bits, bmi.bmiHeader.biSizeImage);
  }
  DeleteObject(copy);
  if (!copied) return Error{ERROR_INVALID_HANDLE};
  return packed;
}

Result<HBITMAP> UnpackBitmap(const std::vector<uint8_t>& packed) {
  BITMAPINFOHEADER header{};
  if (packed.size() < sizeof header) return Error{ERROR_INVALID_DATA};
  std::memcpy(&header, packed.data(), sizeof header);
  // Accepts only the header PackBitmap writes: 24-bit, BI_RGB, a positive (bottom-up) height, each
  // side at most kMaxPictureSide.
  if (header.biSize != sizeof header || header.biBitCount != 24 || header.biCompression != BI_RGB ||
      header.biWidth <= 0 || header.biWidth > kMaxPictureSide || header.biHeight <= 0 ||
      header.biHeight > kMaxPictureSide)
    return Error{ERROR_INVALID_DATA};
  size_t stride = (static_cast<size_t>(header.biWidth) * 3 + 3) & ~size_t{3};
  size_t size = stride * static_cast<size_t>(header.biHeight);
  // The side limits keep stride times height far inside size_t, and this check makes sure all rows
  // are present before copying.
  if (packed.size() - sizeof header < size) return Error{ERROR_INVALID_DATA};
  BITMAPINFO bmi{};
  bmi.bmiHeader = header;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return Error{ERROR_NOT_ENOUGH_MEMORY};
  std::memcpy(bits, packed.data() + sizeof header, size);
  // A new bitmap on each call; GetClipboardData records it so it is freed with the clipboard.
  return bitmap;
}

// Only the low 32 bits of the handle go into the file; GetClipboardOwner turns them back into a
// handle.
uint32_t WindowNumber(HWND hwnd) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)); }

}  // namespace

void ResetClipboard() {
  ClipboardState& state = Clipboard();
  // Frees what this process holds and drops an open clipboard without writing it, so a test's
  // unclosed changes never reach the store.
  FreeGiven(state);
  FreeHanded(state);
  Unlock(state);
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

extern "C" BOOL OpenClipboard(HWND hWndNewOwner) {
  if (hWndNewOwner && !GetWindowObject(hWndNewOwner)) return FALSE;
  ClipboardState& state = Clipboard();
  if (state.open) {
    // Opening again with the same window succeeds without rereading the store; any other window is
    // refused while it stays open.
    if (state.window == hWndNewOwner) return TRUE;
    return Fail(ERROR_ACCESS_DENIED);
  }
  std::error_code ec;
  fs::create_directories(Folder(), ec);
  // O_CLOEXEC keeps programs started by this process from inheriting the lock descriptor.
  int fd = open((Folder() / "clipboard.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(ERROR_ACCESS_DENIED);
  // LOCK_NB makes a clipboard held by another process fail at once with ERROR_ACCESS_DENIED
  // instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return Fail(ERROR_ACCESS_DENIED);
  }
  state.lock_fd = fd;
  state.open = true;
  state.window = hWndNewOwner;
  // The store is read only once the lock is held, so it holds what the last process to close
  // wrote.
  state.contents = ReadStore();
  state.changed = false;
  return TRUE;
}

extern "C" BOOL CloseClipboard() {
  ClipboardState& state = Clipboard();
  if (!state.open) return Fail(ERROR_CLIPBOARD_NOT_OPEN);
  // Nothing is written when the clipboard was only read. Cleanup runs even when writing failed,
  // and that error is reported afterwards.
  Status written = state.changed ? WriteStore(state.contents) : Ok();
  FreeGiven(state);
  FreeHanded(state);
  Unlock(state);
  if (!written) return Fail(written.error());
  return TRUE;
}

extern "C" BOOL EmptyClipboard() {
  ClipboardState& state = Clipboard();
  if (!state.open) return Fail(ERROR_CLIPBOARD_NOT_OPEN);
  FreeGiven(state);
  state.contents.entries.clear();
  // Emptying makes this process and the opening window the owner; with a null window owner_hwnd is
  // 0 and GetClipboardOwner gives null.
  state.contents.owner_pid = static_cast<uint32_t>(getpid());
  state.contents.owner_hwnd = WindowNumber(state.window);
  state.changed = true;
  return TRUE;
}

extern "C" HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  ClipboardState& state = Clipboard();
  if (!state.open) return Fail<HANDLE>(ERROR_CLIPBOARD_NOT_OPEN, nullptr);
  // Data rendered on request is not offered: every format comes with its data.
  if (uFormat == 0 || !hMem) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  std::vector<uint8_t> bytes;
  if (uFormat == CF_BITMAP) {
    auto packed = PackBitmap(static_cast<HBITMAP>(hMem));
    if (!packed) return Fail<HANDLE>(packed.code(), nullptr);
    bytes = std::move(*packed);
  } else {
    // LocalSize returns 0 both for an empty block and for a bad handle; clearing the last error
    // first tells the two apart.
    SetLastError(ERROR_SUCCESS);
    UINT size = LocalSize(hMem);
    if (size == 0 && GetLastError() != ERROR_SUCCESS) return Fail<HANDLE>(ERROR_INVALID_HANDLE, nullptr);
    const auto* data = static_cast<const uint8_t*>(hMem);
    bytes.assign(data, data + size);
  }
  // The resulting size: the new bytes plus each other format's bytes and its 8 header bytes,
  // leaving out the old data of a replaced format. Example: 10 MiB new beside a 60 MiB format is
  // over 64 MiB and fails.
  size_t total = bytes.size();
  for (const Entry& e : state.contents.entries)
    if (e.format != uFormat) total += e.bytes.size() + 8;
  if (total + 64 > kMaxStore) return Fail<HANDLE>(ERROR_NOT_ENOUGH_MEMORY, nullptr);

  auto& entries = state.contents.entries;
  auto existing = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.format == uFormat; });
  if (existing != entries.end()) {
    existing->bytes = std::move(bytes);
  } else {
    if (entries.size() >= kMaxFormats) return Fail<HANDLE>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    entries.push_back(Entry{uFormat, std::move(bytes)});
  }
  // A handle GetClipboardData gave for this format no longer matches the data, so it is freed and
  // the next get makes a new one.
  if (auto given = state.given.find(uFormat); given != state.given.end()) {
    if (uFormat == CF_BITMAP)
      DeleteObject(static_cast<HBITMAP>(given->second));
    else
      LocalFree(given->second);
    state.given.erase(given);
  }
  // The caller's handle is kept and freed on closing; the caller must not free it.
  if (uFormat == CF_BITMAP)
    state.handed_bitmaps.push_back(static_cast<HBITMAP>(hMem));
  else
    state.handed_blocks.push_back(hMem);
  state.changed = true;
  return hMem;
}

extern "C" HANDLE GetClipboardData(UINT uFormat) {
  ClipboardState& state = Clipboard();
  if (!state.open) return Fail<HANDLE>(ERROR_CLIPBOARD_NOT_OPEN, nullptr);
  // Repeated gets of a format return the same handle until it is freed.
  if (auto given = state.given.find(uFormat); given != state.given.end()) return given->second;
  for (const Entry& e : state.contents.entries) {
    if (e.format != uFormat) continue;
    HANDLE handle;
    if (uFormat == CF_BITMAP) {
      auto bitmap = UnpackBitmap(e.bytes);
      if (!bitmap) return Fail<HANDLE>(bitmap.code(), nullptr);
      handle = *bitmap;
    } else {
      handle = LocalAlloc(LMEM_FIXED, static_cast<UINT>(e.bytes.size()));
      if (!handle) return nullptr;
      if (!e.bytes.empty()) std::memcpy(handle, e.bytes.data(), e.bytes.size());
    }
    state.given[uFormat] = handle;
    return handle;
  }
  return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
}

// Works without opening the clipboard, reading the store file unless this process holds it open.
extern "C" BOOL IsClipboardFormatAvailable(UINT format) {
  for (const Entry& e : Current().entries)
    if (e.format == format) return TRUE;
  return FALSE;
}

extern "C" UINT EnumClipboardFormats(UINT format) {
  ClipboardState& state = Clipboard();
  if (!state.open) return Fail<UINT>(ERROR_CLIPBOARD_NOT_OPEN, 0);
  SetLastError(ERROR_SUCCESS);
  const auto& entries = state.contents.entries;
  // Formats come in stored order, that of their first SetClipboardData. The last error is cleared
  // so a 0 at the end of the list can be told from a failure.
  if (format == 0) return entries.empty() ? 0 : entries.front().format;
  // A format that is last, or not present at all, also gives 0.
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    if (entries[i].format == format) return entries[i + 1].format;
  return 0;
}

extern "C" int CountClipboardFormats() { return static_cast<int>(Current().entries.size()); }

extern "C" HWND GetClipboardOwner() {
  Contents contents = Current();
  if (!contents.owner_hwnd) return nullptr;
  // An owner in this process counts only while its window still exists; one in another process is
  // looked up among the windows other processes publish.
  if (contents.owner_pid == static_cast<uint32_t>(getpid())) {
    HWND hwnd = ToHandle<HWND>(contents.owner_hwnd);
    return FindWindowObject(hwnd) ? hwnd : nullptr;
  }
  for (const PublishedWindow& w : WindowsOfOtherProcesses())
    if (w.pid == contents.owner_pid && w.hwnd == contents.owner_hwnd) return HandleForRemoteWindow(w);
  return nullptr;
}

extern "C" HWND GetOpenClipboardWindow() {
  ClipboardState& state = Clipboard();
  return state.open ? state.window : nullptr;
}

extern "C" UINT RegisterClipboardFormatW(LPCWSTR lpszFormat) {
  // IS_INTRESOURCE rejects an integer passed in place of a name pointer.
  if (!lpszFormat || IS_INTRESOURCE(lpszFormat)) return Fail<UINT>(ERROR_INVALID_PARAMETER, 0);
  // Format names share the numbers of registered window messages, as on the handheld.
  auto number = RegisterMessageName(ToU16(lpszFormat));
  if (!number) return Fail<UINT>(number.code(), 0);
  return *number;
}
