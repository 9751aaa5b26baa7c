// LoadPicture: the chain of platform loaders for paths and for resources.
#include <vector>

#include "ce/aygshell.h"
#include "ce/files.h"
#include "ce/modules.h"
#include "ce/resources.h"
#include "framework/application.h"
#include "framework/wait_cursor.h"
#include "kit/picture.h"
#include "kit/picture_build.h"

namespace kit {
namespace {

using picture::Build;
using picture::CurrentBuild;

constexpr WORD kShellImageFileOrdinal = 75;
constexpr WORD kShellImageResourceOrdinal = 64;
constexpr WORD kDecompressorOrdinal = 1;
constexpr int kFullScale = 100;
constexpr int kNoLimit = 0x7FFFFFFF;
constexpr COLORREF kNoTransparentOverride = 0xFFFFFFFF;

using ShellImageFileLoader = HBITMAP (*)(LPCWSTR path);
using ShellImageResourceLoader = HBITMAP (*)(HINSTANCE module, UINT id);
using BitmapResourceLoader = HBITMAP (*)(HINSTANCE module, LPCWSTR name);
using Decompressor = HRESULT (*)(DecompressRecord* record);

// The read buffer of all loads. A load started from a message dispatched while another one
// decodes would overwrite the bytes the first is still reading, so such a load gets a buffer
// of its own.
BYTE shared_read_buffer[kPictureChunkSize];
bool shared_read_buffer_in_use = false;

class ReadBuffer {
 public:
  ReadBuffer() {
    if (!shared_read_buffer_in_use) {
      shared_read_buffer_in_use = true;
      data_ = shared_read_buffer;
    } else {
      own_.resize(kPictureChunkSize);
      data_ = own_.data();
    }
  }
  ~ReadBuffer() {
    if (data_ == shared_read_buffer) shared_read_buffer_in_use = false;
  }
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  BYTE* data() { return data_; }

 private:
  BYTE* data_ = nullptr;
  std::vector<BYTE> own_;
};

// A procedure of a platform library, looked up for one call; none when the library or the
// export is missing.
template <class Function>
class LibraryProcedure {
 public:
  LibraryProcedure(LPCWSTR library, LPCWSTR procedure) : module_(LoadLibraryW(library)) {
    if (module_) function_ = reinterpret_cast<Function>(GetProcAddressW(module_, procedure));
  }
  ~LibraryProcedure() {
    if (module_) FreeLibrary(module_);
  }
  LibraryProcedure(const LibraryProcedure&) = delete;
  LibraryProcedure& operator=(const LibraryProcedure&) = delete;
  Function get() const { return function_; }

 private:
  HMODULE module_;
  Function function_ = nullptr;
};

// The application's wait cursor around the decompressor (the print application), or the
// applet's around the whole load.
enum class WaitScope { Decompressor, WholeLoad };

class WaitCursorBracket {
 public:
  explicit WaitCursorBracket(WaitScope scope) {
    const picture::BuildSettings& settings = CurrentBuild();
    bool applet = settings.build == Build::Applet;
    if (applet != (scope == WaitScope::WholeLoad)) return;
    on_ = true;
    if (applet) {
      end_ = settings.applet.end_wait_cursor;
      if (settings.applet.begin_wait_cursor) settings.applet.begin_wait_cursor();
    } else {
      ce::fw::BeginWaitCursor();
    }
  }
  ~WaitCursorBracket() {
    if (!on_) return;
    if (CurrentBuild().build == Build::Applet) {
      if (end_) end_();
    } else {
      ce::fw::EndWaitCursor();
    }
  }
  WaitCursorBracket(const WaitCursorBracket&) = delete;
  WaitCursorBracket& operator=(const WaitCursorBracket&) = delete;

 private:
  bool on_ = false;
  std::function<void()> end_;
};

// The bytes the decompressor starts with, and where more come from.
struct DecompressorInput {
  BYTE* buffer;
  DWORD capacity;
  DWORD already_read;
  LPARAM user;
};

// Steps 5, 7 and 8: the decompressor with the screen's depth and device context. A bitmap
// stored along with a failure is deleted.
HBITMAP Decompress(const DecompressorInput& input) {
  HDC screen = GetDC(nullptr);
  HBITMAP result = nullptr;
  DecompressRecord record{};
  record.dwSize = DECOMPRESSIMAGEINFO_HANDHELD_SIZE;
  record.pbBuffer = input.buffer;
  record.dwBufferMax = input.capacity;
  record.dwBufferCurrent = input.already_read;
  record.phBM = &result;
  record.ppImageRender = nullptr;
  record.iBitDepth = GetDeviceCaps(screen, BITSPIXEL);
  record.lParam = input.user;
  record.hdc = screen;
  record.iScale = kFullScale;
  record.iMaxWidth = kNoLimit;
  record.iMaxHeight = kNoLimit;
  record.pfnGetData = &ReadPictureChunk;
  record.pfnImageProgress = &OnPictureProgress;
  record.crTransparentOverride = kNoTransparentOverride;

  HRESULT status = E_FAIL;
  {
    LibraryProcedure<Decompressor> decompress(u"imgdecmp.dll", MAKEINTRESOURCEW(kDecompressorOrdinal));
    if (decompress.get()) status = decompress.get()(&record);
  }
  ReleaseDC(nullptr, screen);
  if (FAILED(status) && result) {
    DeleteObject(result);
    result = nullptr;
  }
  return result;
}

HBITMAP LoadFromPath(LPCWSTR path) {
  {
    LibraryProcedure<ShellImageFileLoader> shell(u"aygshell.dll", MAKEINTRESOURCEW(kShellImageFileOrdinal));
    if (shell.get()) {
      if (HBITMAP bitmap = shell.get()(path)) return bitmap;
      // It reads every format the decompressor reads: a picture it found damaged would only
      // be read again to fail again.
      if (GetLastError() == ERROR_INVALID_DATA) return nullptr;
    }
  }
  if (HBITMAP bitmap = SHLoadDIBitmap(path)) return bitmap;

  DWORD flags = CurrentBuild().build == Build::Applet ? FILE_ATTRIBUTE_NORMAL : 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  HBITMAP result = nullptr;
  {
    WaitCursorBracket wait(WaitScope::Decompressor);
    ReadBuffer buffer;
    DWORD read = 0;
    if (ReadFile(file, buffer.data(), kPictureChunkSize, &read, nullptr))
      result = Decompress({buffer.data(), kPictureChunkSize, read, reinterpret_cast<LPARAM>(file)});
  }
  CloseHandle(file);
  return result;
}

HINSTANCE DefaultModule() {
  if (CurrentBuild().build == Build::Applet) return CurrentBuild().applet.module;
  ce::fw::Application* application = ce::fw::Application::Current();
  return application ? application->Instance() : GetModuleHandleW(nullptr);
}

HBITMAP LoadFromResource(LPCWSTR id, HINSTANCE given_module) {
  HINSTANCE module = given_module ? given_module : DefaultModule();
  {
    LibraryProcedure<ShellImageResourceLoader> shell(u"aygshell.dll", MAKEINTRESOURCEW(kShellImageResourceOrdinal));
    if (shell.get())
      if (HBITMAP bitmap = shell.get()(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(id)))) return bitmap;
  }
  {
    // The core library's bitmap-resource loader, where the platform has one.
    HMODULE core = GetModuleHandleW(u"coredll.dll");
    auto load_bitmap = core ? reinterpret_cast<BitmapResourceLoader>(GetProcAddressW(core, u"LoadBitmapW")) : nullptr;
    if (load_bitmap)
      if (HBITMAP bitmap = load_bitmap(module, id)) return bitmap;
  }
  HINSTANCE search = module;
  if (!given_module && CurrentBuild().build == Build::Application) search = ce::fw::FindResourceModule(id, RT_RCDATA);
  if (!search) return nullptr;
  HRSRC found = FindResourceW(search, id, RT_RCDATA);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(search, found);
  if (!loaded) return nullptr;
  auto* bytes = static_cast<BYTE*>(LockResource(loaded));
  DWORD size = SizeofResource(search, found);
  HBITMAP result = nullptr;
  if (bytes) {
    WaitCursorBracket wait(WaitScope::Decompressor);
    result = Decompress({bytes, size, size, reinterpret_cast<LPARAM>(bytes)});
  }
  FreeResource(loaded);
  return result;
}

}  // namespace

HBITMAP LoadPicture(LPCWSTR source, HINSTANCE module) {
  WaitCursorBracket wait(WaitScope::WholeLoad);
  if (IS_INTRESOURCE(source)) return LoadFromResource(source, module);
  return LoadFromPath(source);
}

}  // namespace kit
