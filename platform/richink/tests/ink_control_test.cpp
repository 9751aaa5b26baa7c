// The "INKX" control: documents of every kind streamed in, shown (golden pictures of the
// inner document window), streamed out as text, re-flowed when widened and scrolled when long.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "ce/gdi.h"
#include "ce/richink.h"
#include "ce/user.h"
#include "gdi/png_files.h"
#include "richink/tests/fixture_bytes.h"
#include "testing/canvas.h"
#include "testing/golden.h"
#include "testing/test_device.h"

namespace ce::richink {
namespace {

namespace fs = std::filesystem;

// A cursor over the bytes being streamed in. The string pointed to must outlive the EM_STREAMIN
// call.
struct Reading {
  const std::string* bytes;
  size_t at = 0;
};

// Copies at most size bytes from the cursor onward and advances it. Once at reaches the end, count
// is 0, which tells the control the data has ended. Returning 0 reports no error.
DWORD CALLBACK ReadBytes(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got) {
  auto* reading = reinterpret_cast<Reading*>(cookie);
  const size_t count = std::min<size_t>(size_t(size), reading->bytes->size() - reading->at);
  std::copy_n(reading->bytes->data() + reading->at, count, buffer);
  reading->at += count;
  *got = LONG(count);
  return 0;
}

// Appends every chunk the control hands over and reports all of it taken, so the string ends up
// holding the whole output.
DWORD CALLBACK CollectBytes(DWORD_PTR cookie, LPBYTE chunk, LONG size, LONG* taken) {
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(chunk), size_t(size));
  *taken = size;
  return 0;
}

// Reads from CE_RICHINK_RTF_FIXTURES. A missing file gives an empty string.
std::string Fixture(const char* name) {
  std::ifstream file(std::string(CE_RICHINK_RTF_FIXTURES) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The documents of the format readers' own tests.
std::string ReaderFixture(const char* name) {
  // The readers' fixtures come as a byte vector, while StreamIn takes a string.
  const std::vector<BYTE> bytes = FixtureBytes(name);
  return std::string(bytes.begin(), bytes.end());
}

class InkControlTest : public ::testing::Test {
 protected:
  // Both initialisations must succeed before the class can be created. IM_GETDOCUMENTWINDOW
  // returns the inner window, which is the one painted and scrolled.
  void SetUp() override {
    ASSERT_TRUE(InitInkX());
    ASSERT_TRUE(InitRichInkDLL());
    control_ = CreateWindowExW(0, INKX_CLASSW, u"RichEdit", WS_POPUP | WS_VISIBLE, 0, 0, 240, 180, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(control_, nullptr);
    view_ = reinterpret_cast<HWND>(SendMessageW(control_, IM_GETDOCUMENTWINDOW, 0, 0));
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override { DestroyWindow(control_); }

  void StreamIn(const std::string& bytes) {
    Reading reading{&bytes};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&reading), 0, ReadBytes};
    // The same flags word is sent for every kind of document. Text, UTF-16, RTF and Pocket Word
    // input are all told apart by content.
    SendMessageW(control_, EM_STREAMIN, 0x00010802, reinterpret_cast<LPARAM>(&stream));
  }
  std::string StreamOut(WPARAM format) {
    std::string bytes;
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&bytes), 0, CollectBytes};
    SendMessageW(control_, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream));
    return bytes;
  }
  // Pairs the collected bytes little-endian into UTF-16. A trailing odd byte is dropped by the
  // halving.
  std::u16string StreamOutUnicode() {
    const std::string bytes = StreamOut(SF_TEXT | SF_UNICODE);
    std::u16string text(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(BYTE(bytes[2 * i]) | BYTE(bytes[2 * i + 1]) << 8);
    return text;
  }
  SCROLLINFO Scroll() {
    // SIF_ALL fills range, page and position in one call.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(view_, SB_VERT, &info));
    return info;
  }
  // The canvas starts magenta, so any pixel the view fails to paint shows up in the PNG. The
  // picture is written to a scratch folder and then compared with the golden picture of the same
  // name.
  void ExpectShown(const std::string& golden) {
    RECT client{};
    GetClientRect(view_, &client);
    ce::testing::Canvas canvas(client.right, client.bottom, RGB(255, 0, 255));
    SendMessageW(view_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    const fs::path written = ce::testing::MakeScratchFolder("ink") / (golden + ".png");
    ASSERT_TRUE(SaveBitmapPng(canvas.bitmap(), written).ok());
    ce::testing::ExpectMatchesGolden(written, CE_GOLDEN_DIR, golden);
  }

  ce::testing::TestDevice device_;
  HWND control_ = nullptr;
  HWND view_ = nullptr;
};

// \fs32 is 16pt, since \fs counts half-points. The \pntext groups hold the bullet characters, and
// the expected stream-out text has no bullets, only "bullet one" and "bullet two".
const char kFormattedRtf[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\froman DejaVu Serif;}}"
    "{\\colortbl;\\red200\\green0\\blue0;}"
    "\\pard\\qc\\b\\fs32 Caf\\'e9 Receipt\\b0\\fs20\\par"
    "\\pard\\qr\\i right \\'80 5\\i0\\par"
    "\\pard\\qj\\f1 Justified text runs from one edge of the window to the other edge\\par"
    "\\pard\\f0\\ul under\\ulnone  \\strike struck\\strike0  \\cf1 red\\cf0\\line next line\\par"
    "\\pard{\\pntext\\'B7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'B7}}\\fi-200\\li400 bullet one\\par"
    "{\\pntext\\'B7\\tab}bullet two\\par}";

// All cases stream into one control, and each expected text holds only its own document, so every
// stream-in replaces the last. The truncated case keeps up to find("Receipt") + 5, ending at
// "Recei". The garbage case starts with 0x01, not a signature, so it reads as code-page text and
// its NUL byte is dropped.
TEST_F(InkControlTest, EachDocumentIsShownAndStreamsOutAsText) {
  struct Case {
    const char* golden;
    std::string bytes;
    std::u16string text;
  } const cases[] = {
      {"ink_text", "Coffee 3.50\r\nTea 2.00\n\nCake 4.10", u"Coffee 3.50\r\nTea 2.00\r\n\r\nCake 4.10"},
      {"ink_utf16", std::string("\xFF\xFEK\0\xE9\0\r\0\n\0\xAC\x20 \0" "5\0", 16), u"K\u00E9\r\n\u20AC 5"},
      {"ink_rtf_formatted", kFormattedRtf,
       u"Caf\u00E9 Receipt\r\nright \u20AC 5\r\nJustified text runs from one edge of the window to the other "
       u"edge\r\nunder struck red\r\nnext line\r\nbullet one\r\nbullet two"},
      {"ink_rtf_written_by_a_word_processor", Fixture("receipt.rtf"),
       u"Caf\u00E9 Receipt\r\nThank you for your order\r\nTotal 42\r\nPrice \u20AC 5 paid\r\nApples\r\nPears"},
      {"ink_rtf_truncated", std::string(kFormattedRtf).substr(0, std::string(kFormattedRtf).find("Receipt") + 5), u"Caf\u00E9 Recei"},
      {"ink_garbage", std::string("\x01\xFF{\\\x80}\x00garbage\xFE", 15), u"\u0001\u00FF{\\\u20AC}garbage\u00FE"},
      {"ink_pocket_word", ReaderFixture("Shopping.psw"),
       u"Shopping list\r\nCoffee beans \u20AC 7.50\r\nCr\u00E8me fra\u00EEche\r\nsecond line\r\nTotal\t12.00"},
      {"ink_word_97", ReaderFixture("Receipt.doc"),
       u"Corner Shop\r\nCoffee caf\u00E9 au lait \u20AC 3.50\r\nTea 2.00\r\nsecond line\r\nTotal \u20AC 5.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    StreamIn(c.bytes);
    EXPECT_EQ(StreamOutUnicode(), c.text);
    ExpectShown(c.golden);
  }
}

TEST_F(InkControlTest, TextModeStreamsTheSystemCodePage) {
  StreamIn("{\\rtf1\\ansi caf\\u233? \\u8364? 5}");
  EXPECT_EQ(StreamOut(SF_TEXT), "caf\xE9 \x80 5");
  StreamIn("");
  EXPECT_EQ(StreamOut(SF_TEXT), "");
  EXPECT_EQ(StreamOutUnicode(), u"");
}

// Forty paragraphs make a document several windows long. The page equals the view's client height,
// so the scroll units are pixels.
TEST_F(InkControlTest, WideningReflowsAndLongDocumentsScroll) {
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < 40; ++i) rtf += "Line " + std::to_string(i) + " of a document longer than the window\\par ";
  StreamIn(rtf + "}");
  const SCROLLINFO narrow = Scroll();
  RECT client{};
  GetClientRect(view_, &client);
  EXPECT_EQ(int(narrow.nPage), client.bottom);
  EXPECT_GT(narrow.nMax, int(narrow.nPage) * 3) << "a long document scrolls";
  EXPECT_EQ(narrow.nPos, 0);

  SendMessageW(view_, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_GT(Scroll().nPos, 0);
  SendMessageW(view_, WM_VSCROLL, SB_BOTTOM, 0);
  // The bottom position is nMax + 1 - nPage, where the last page of the range just fills the
  // window.
  EXPECT_EQ(Scroll().nPos, narrow.nMax + 1 - int(narrow.nPage));
  SendMessageW(view_, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Scroll().nPos, 0);

  // Widening the control re-flows the text into fewer lines, so the scroll range shrinks.
  MoveWindow(control_, 0, 0, 480, 180, TRUE);
  EXPECT_LT(Scroll().nMax, narrow.nMax) << "a wider window takes fewer lines";
  // A view 4000 pixels tall gets a page at least as large as the whole range.
  MoveWindow(view_, 0, 0, 480, 4000, TRUE);
  const SCROLLINFO tall = Scroll();
  EXPECT_GE(int(tall.nPage), tall.nMax + 1) << "the whole document fits: nothing to scroll";
}

}  // namespace
}  // namespace ce::richink
