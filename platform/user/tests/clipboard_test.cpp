// The clipboard: formats in their order, text and pictures, ownership of the blocks, a
// damaged store, and the clipboard shared with a second process.
#include <cstring>
#include <fstream>
#include <functional>

#include "ce/gdi.h"
#include "kernel/device.h"
#include "user/tests/clipboard_hotkey_processes.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

// With LMEM_FIXED the returned handle is the memory itself, which is why memcpy writes through it.
// On a failed allocation null is returned and nothing is copied.
HLOCAL Block(const void* data, size_t size) {
  HLOCAL block = LocalAlloc(LMEM_FIXED, static_cast<UINT>(size));
  if (block) std::memcpy(block, data, size);
  return block;
}

// The terminating null is included, so u"x" makes a 4-byte block.
HLOCAL TextBlock(std::u16string_view text) {
  std::u16string copy(text);
  return Block(copy.c_str(), (copy.size() + 1) * sizeof(char16_t));
}

// A packed DIB as the screen capture makes it: header, three colour masks counted in the
// colours-used field, then 16-bit rows.
std::vector<uint8_t> PackedDib16(int width, int height) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 16;
  header.biCompression = BI_BITFIELDS;
  header.biClrUsed = 3;
  // Rows are rounded up to four bytes. For example, width 5 gives 10 bytes, rounded to 12; with
  // height 3 the image is 36 bytes and the whole block 40 + 12 + 36 = 88.
  size_t stride = (static_cast<size_t>(width) * 2 + 3) & ~size_t{3};
  header.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(height));
  std::vector<uint8_t> packed(sizeof header + 12 + header.biSizeImage);
  std::memcpy(packed.data(), &header, sizeof header);
  const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
  std::memcpy(packed.data() + sizeof header, masks, sizeof masks);
  // The pixel bytes follow a pattern based on their index, so a shifted or truncated copy fails
  // the byte comparison.
  for (size_t i = sizeof header + 12; i < packed.size(); ++i) packed[i] = static_cast<uint8_t>(i * 7);
  return packed;
}

std::vector<UINT> Formats() {
  std::vector<UINT> formats;
  // Starting from 0, each call gives the format after the one passed in, and 0 ends the list.
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  return formats;
}

class ClipboardTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    // Two windows let one own the clipboard while the other opens and reads it.
    SetDisplayMode(DisplayMode::Headless);
    RegisterPlainClass(u"ClipWindow");
    window_ = CreateWindowExW(0, u"ClipWindow", u"Clip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    other_ = CreateWindowExW(0, u"ClipWindow", u"Other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window_ && other_);
  }
  HWND window_ = nullptr;
  HWND other_ = nullptr;
};

TEST_F(ClipboardTest, FormatsKeepTheirOrderAndTheirBytes) {
  EXPECT_EQ(CountClipboardFormats(), 0);
  ASSERT_TRUE(OpenClipboard(window_));
  EXPECT_EQ(GetOpenClipboardWindow(), window_);
  EXPECT_TRUE(Formats().empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the end of the list is no failure";
  ASSERT_TRUE(EmptyClipboard());
  std::vector<uint8_t> dib = PackedDib16(5, 3);
  HLOCAL text = TextBlock(u"Grüße");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, text), text);
  ASSERT_TRUE(SetClipboardData(CF_DIB, Block(dib.data(), dib.size())));
  ASSERT_TRUE(SetClipboardData(CF_TEXT, Block("old", 4)));
  // Setting CF_TEXT a second time replaces the block but keeps the format's place, so the order
  // stays text, picture, text.
  ASSERT_TRUE(SetClipboardData(CF_TEXT, Block("new", 4))) << "a format set again is replaced";
  EXPECT_EQ(Formats(), (std::vector<UINT>{CF_UNICODETEXT, CF_DIB, CF_TEXT}));
  ASSERT_TRUE(CloseClipboard());

  // Count, availability and owner are read with the clipboard closed.
  EXPECT_EQ(CountClipboardFormats(), 3);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP)) << "nothing is converted";
  EXPECT_EQ(GetClipboardOwner(), window_);

  ASSERT_TRUE(OpenClipboard(other_));
  auto* got_text = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
  ASSERT_NE(got_text, nullptr);
  EXPECT_EQ(std::u16string(got_text), u"Grüße");
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), got_text) << "one block per format while open";
  HLOCAL got_dib = GetClipboardData(CF_DIB);
  ASSERT_EQ(LocalSize(got_dib), dib.size());
  EXPECT_EQ(std::memcmp(got_dib, dib.data(), dib.size()), 0);
  EXPECT_STREQ(static_cast<const char*>(GetClipboardData(CF_TEXT)), "new");
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(LocalSize(got_dib), 0u) << "what the clipboard gave is gone once it is closed";
}

TEST_F(ClipboardTest, ABitmapIsKeptAsAPictureAndComesBackAsABitmap) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 7, 4);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 7, 4}, dot{2, 1, 3, 2};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The bitmap is taken out of the DC before it is given to the clipboard.
  SelectObject(dc, old);

  ASSERT_TRUE(OpenClipboard(window_));
  EmptyClipboard();
  ASSERT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(GetObjectType(bitmap), 0u) << "the clipboard took the bitmap and deleted it";

  ASSERT_TRUE(OpenClipboard(window_));
  auto copy = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(copy, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObjectW(copy, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 7);
  EXPECT_EQ(std::abs(info.bmHeight), 4);
  // The same memory DC is reused to read back the returned copy's pixels: black at (2, 1) and
  // white beside it.
  old = SelectObject(dc, copy);
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(255, 255, 255));
  SelectObject(dc, old);
  ASSERT_TRUE(CloseClipboard());
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST_F(ClipboardTest, MisuseFailsCleanly) {
  HLOCAL text = TextBlock(u"x");
  int stack_value = 5;
  struct Step {
    const char* name;
    std::function<bool()> call;
    DWORD error;
  };
  const Step closed[] = {
      {"set while closed", [&] { return SetClipboardData(CF_TEXT, text) != nullptr; }, ERROR_CLIPBOARD_NOT_OPEN},
      {"get while closed", [] { return GetClipboardData(CF_TEXT) != nullptr; }, ERROR_CLIPBOARD_NOT_OPEN},
      {"empty while closed", [] { return EmptyClipboard() != FALSE; }, ERROR_CLIPBOARD_NOT_OPEN},
      {"close while closed", [] { return CloseClipboard() != FALSE; }, ERROR_CLIPBOARD_NOT_OPEN},
      {"enumerate while closed", [] { return EnumClipboardFormats(0) != 0; }, ERROR_CLIPBOARD_NOT_OPEN},
      {"open for a stale window", [] { return OpenClipboard(reinterpret_cast<HWND>(0x5555)) != FALSE; },
       ERROR_INVALID_WINDOW_HANDLE},
  };
  const Step open[] = {
      {"open again for another window", [&] { return OpenClipboard(other_) != FALSE; }, ERROR_ACCESS_DENIED},
      {"a block not from LocalAlloc", [&] { return SetClipboardData(CF_TEXT, &stack_value) != nullptr; },
       ERROR_INVALID_HANDLE},
      {"no data", [] { return SetClipboardData(CF_TEXT, nullptr) != nullptr; }, ERROR_INVALID_PARAMETER},
      {"format 0", [&] { return SetClipboardData(0, text) != nullptr; }, ERROR_INVALID_PARAMETER},
      {"a stale bitmap", [] { return SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(0x777)) != nullptr; },
       ERROR_INVALID_HANDLE},
  };
  auto run = [](const Step& step) {
    // The error is cleared before each step, so a value left by an earlier call cannot satisfy the
    // check.
    SetLastError(0);
    EXPECT_FALSE(step.call()) << step.name;
    EXPECT_EQ(GetLastError(), step.error) << step.name;
  };
  for (const Step& step : closed) run(step);
  // The steps that need an open clipboard run while window_ holds it.
  ASSERT_TRUE(OpenClipboard(window_));
  for (const Step& step : open) run(step);
  EXPECT_TRUE(OpenClipboard(window_)) << "the window that has it open may open it again";
  EXPECT_TRUE(CloseClipboard());
  LocalFree(text);
  EXPECT_EQ(LocalFree(text), text) << "a block freed twice is refused";
}

TEST_F(ClipboardTest, RegisteredFormatsShareTheNamesOfRegisteredMessages) {
  // Names are matched regardless of case and share one numbering with RegisterWindowMessageW from
  // 0xC000 up. A null name gives 0.
  UINT format = RegisterClipboardFormatW(u"Rich Ink");
  EXPECT_GE(format, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatW(u"rich ink"), format);
  EXPECT_EQ(RegisterWindowMessageW(u"Rich Ink"), format);
  EXPECT_EQ(RegisterClipboardFormatW(nullptr), 0u);
}

TEST_F(ClipboardTest, DamagedStoreReadsAsAnEmptyClipboard) {
  fs::path store = Device::Current().RuntimeDir() / "user" / "clipboard";
  fs::create_directories(store.parent_path());
  struct Damage {
    const char* name;
    std::string bytes;
  };
  // After the header the test writes two zero words, a format count, then for each format its ID,
  // a byte size and that many bytes. Each damage breaks one of these.
  std::string header("CECLIP1\n", 8);
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const Damage damages[] = {
      {"not a store", "hello world, this is not it"},
      {"too many formats", header + u32(0) + u32(0) + u32(100000)},
      {"a size beyond the end", header + u32(0) + u32(0) + u32(1) + u32(CF_TEXT) + u32(1000) + "abc"},
      {"cut short", header + u32(0) + u32(0) + u32(2) + u32(CF_TEXT) + u32(1) + "a"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    {
      // The stream is closed at the end of its scope, so the bytes are on disk before the
      // clipboard reads them.
      std::ofstream out(store, std::ios::binary | std::ios::trunc);
      out << damage.bytes;
    }
    EXPECT_EQ(CountClipboardFormats(), 0);
    ASSERT_TRUE(OpenClipboard(window_));
    EXPECT_EQ(EnumClipboardFormats(0), 0u);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    ASSERT_TRUE(CloseClipboard());
  }
}

TEST_F(ClipboardTest, SecondProcessReadsTextAndPictureAndIsKeptOutWhileOpen) {
  // A 240 by 319 picture has 480-byte rows, already a multiple of four.
  std::vector<uint8_t> dib = PackedDib16(240, 319);
  ASSERT_TRUE(OpenClipboard(window_));
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, TextBlock(u"from the first process"));
  SetClipboardData(CF_DIB, Block(dib.data(), dib.size()));
  {
    // Held open here: the second process cannot open it but sees what it holds.
    ChildProcess busy("ClipboardChild.Plays", "clipboard-busy");
    // The child runs while window_ still holds the clipboard open, since CloseClipboard comes only
    // after this scope.
    ASSERT_TRUE(busy.Started());
    EXPECT_TRUE(busy.EndedWell());
  }
  ASSERT_TRUE(CloseClipboard());

  ChildProcess reader("ClipboardChild.Plays", "clipboard-reader");
  ASSERT_TRUE(reader.Started());
  EXPECT_TRUE(reader.EndedWell());

  ASSERT_TRUE(OpenClipboard(window_));
  // The reader replaced everything with the one CF_TEXT "answer".
  EXPECT_EQ(Formats(), (std::vector<UINT>{CF_TEXT}));
  EXPECT_STREQ(static_cast<const char*>(GetClipboardData(CF_TEXT)), "answer");
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(GetClipboardOwner(), nullptr) << "the owner's process has ended";
}

// This test only does work when started as the second process with one of the two roles; in an
// ordinary run it is skipped.
TEST(ClipboardChild, Plays) {
  std::string role = ChildRole();
  if (role != "clipboard-busy" && role != "clipboard-reader") GTEST_SKIP() << "runs as a second process";
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"ClipReader";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND hwnd = CreateWindowExW(0, u"ClipReader", u"Reader", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  if (role == "clipboard-busy") {
    EXPECT_FALSE(OpenClipboard(hwnd));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The first process has not closed the clipboard yet, so the store this process reads is still
    // empty.
    EXPECT_EQ(CountClipboardFormats(), 0) << "nothing was closed into the store yet";
    ResetProcessState();
    return;
  }
  EXPECT_EQ(CountClipboardFormats(), 2);
  ASSERT_TRUE(OpenClipboard(hwnd));
  EXPECT_EQ(Formats(), (std::vector<UINT>{CF_UNICODETEXT, CF_DIB}));
  HWND owner = GetClipboardOwner();
  EXPECT_NE(owner, nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(owner, &pid);
  // The owner window belongs to the process that started this one.
  EXPECT_EQ(pid, static_cast<DWORD>(getppid()));
  auto* text = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"from the first process");
  std::vector<uint8_t> dib = PackedDib16(240, 319);
  HLOCAL got = GetClipboardData(CF_DIB);
  ASSERT_EQ(LocalSize(got), dib.size());
  // The size is 40 header bytes, 12 mask bytes and 240 × 319 × 2 pixel bytes, 153,172 in all.
  EXPECT_EQ(LocalSize(got), 40u + 12u + 240u * 319u * 2u);
  EXPECT_EQ(std::memcmp(got, dib.data(), dib.size()), 0);
  // Emptying before setting the answer leaves CF_TEXT as the only format the first process finds.
  ASSERT_TRUE(EmptyClipboard());
  SetClipboardData(CF_TEXT, Block("answer", 7));
  ASSERT_TRUE(CloseClipboard());
  ResetProcessState();
}

}  // namespace
}  // namespace ce::user::testing
