/*
 * Replaces the image decompressor's DecompressImageIndirect export with a spy for each test and
 * builds the picture bytes the loader tests use. SetUp looks up the real export by ordinal 1
 * before the spy is registered, so the spy can forward every record to it, and TearDown registers
 * the real function again and clears the pointer the spy reads. A wait-cursor hook counts how
 * often the cursor is shown. Both SetUp and TearDown reset process state, so windows and posted
 * messages from one test do not reach the next.
 */
#include "picture_fixture.h"

#include <filesystem>

#include "ce/gdi_platform.h"
#include "gdi/png_files.h"
#include "kernel/utf.h"
#include "user/window.h"

namespace kit::testing {
namespace {

// SpyDecompress is a plain function registered as an export and cannot carry a test object, so it
// reaches the running test's spy through this pointer; it is set only between SetUp and TearDown.
DecompressorSpy* active_spy = nullptr;

// Counts the call, copies the whole record and keeps the buffer's first byte, or 0 when there is
// no buffer or it holds nothing.
HRESULT SpyDecompress(DECOMPRESSIMAGEINFO* record) {
  DecompressorSpy& spy = *active_spy;
  ++spy.calls;
  spy.seen = *record;
  spy.first_byte = record->pbBuffer && record->dwBufferCurrent ? record->pbBuffer[0] : 0;
  if (spy.mode == DecompressorSpy::Mode::StoreBitmapThenFail) {
    // A real bitmap is stored and then a failed status is returned, so a test can see whether the
    // caller deletes a bitmap handed back with a failure.
    spy.stored_on_failure = CreateBitmap(2, 2, 1, 1, nullptr);
    *record->phBM = spy.stored_on_failure;
    return E_FAIL;
  }
  return spy.real(record);
}

}  // namespace

void PictureTest::SetUp() {
  ce::user::ResetProcessState();  // no window of an earlier test waits to be painted
  // The lookup has to happen before the spy is registered under the same ordinal, so that
  // spy_.real is the decompressor itself.
  HMODULE module = LoadLibraryW(u"imgdecmp.dll");
  ASSERT_NE(module, nullptr);
  spy_.real = reinterpret_cast<HRESULT (*)(DECOMPRESSIMAGEINFO*)>(GetProcAddressW(module, MAKEINTRESOURCEW(1)));
  FreeLibrary(module);
  ASSERT_NE(spy_.real, nullptr);
  active_spy = &spy_;
  ce::AddBuiltinExports(u"imgdecmp.dll", {{"DecompressImageIndirect", 1, reinterpret_cast<void*>(&SpyDecompress)}});
  // The hook captures this, so TearDown must clear it before the fixture is destroyed.
  ce::fw::SetWaitCursorHook([this](ce::fw::WaitCursorState state) {
    if (state == ce::fw::WaitCursorState::Shown) ++wait_cursor_shown_;
  });
}

void PictureTest::TearDown() {
  // Undoes SetUp: the export points at the real decompressor again.
  ce::AddBuiltinExports(u"imgdecmp.dll", {{"DecompressImageIndirect", 1, reinterpret_cast<void*>(spy_.real)}});
  active_spy = nullptr;
  ce::fw::SetWaitCursorHook({});
  // Every load that showed the wait cursor must also have hidden it.
  EXPECT_EQ(ce::fw::WaitCursorCount(), 0) << "a load left the wait cursor on";
  // Drops what the loads posted. Draining the queue instead never ends while a window waits
  // to be painted: taking WM_PAINT does not validate it.
  ce::user::ResetProcessState();
}

// Writes on the host side of the device, where the loader finds the file at DevicePath(name); a
// file that is already there is truncated first.
void PictureTest::WriteFile(const std::string& name, const Bytes& bytes) {
  std::ofstream(device_.HostPath(name), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// "dot.gif" becomes "\dot.gif", a file in the device's top directory.
std::u16string PictureTest::DevicePath(const std::string& name) { return u"\\" + ce::ToUtf16(name); }

Bytes RedDotGif() {
  return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
          0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
}

// XBM stores the leftmost pixel in the lowest bit, so 0x02 sets only the middle of the three
// pixels.
Bytes SmallXbm() {
  std::string text = "#define s_width 3\n#define s_height 1\nstatic char s_bits[] = { 0x02 };\n";
  return Bytes(text.begin(), text.end());
}

// Unsigned arithmetic wraps, so every pair of coordinates gives a defined value, and the same pair
// always gives the same colour; red, green and blue come from the top three bytes.
COLORREF NoiseAt(int x, int y) {
  auto v = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  v ^= v >> 13;
  v *= 0x5BD1E995u;
  v ^= v >> 15;
  return RGB((v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF);
}

// The negative height makes the DIB top-down, so row y in memory is row y of the picture. The
// result is empty if the save fails.
Bytes NoisyPng(const std::filesystem::path& scratch, int side) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* row = static_cast<BYTE*>(bits);
  // DIB rows are padded to whole 4-byte words: for side 90, 90 * 24 = 2160 bits, (2160 + 31) / 32
  // = 68 words, which is 272 bytes for 270 bytes of pixels.
  size_t stride = ((static_cast<size_t>(side) * 24 + 31) / 32) * 4;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      COLORREF c = NoiseAt(x, y);
      // DIB pixels are stored blue, green, red, the reverse of the COLORREF's order.
      BYTE* p = row + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  const std::filesystem::path& file = scratch;
  Bytes bytes;
  if (ce::SaveBitmapPng(bitmap, file).ok()) {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::filesystem::remove(file);
  DeleteObject(bitmap);
  return bytes;
}

// Keeps the top 5 bits of red and blue and the top 6 bits of green; for example, red 200 and 205
// both give 25.
bool SameOnScreen(COLORREF a, COLORREF b) {
  return (GetRValue(a) >> 3) == (GetRValue(b) >> 3) && (GetGValue(a) >> 2) == (GetGValue(b) >> 2) &&
         (GetBValue(a) >> 3) == (GetBValue(b) >> 3);
}

int DepthOf(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  return info.bmBitsPixel;
}

}  // namespace kit::testing
