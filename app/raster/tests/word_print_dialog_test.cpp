// The Word printing dialog over the rich-ink control: documents of every kind shown and
// streamed out as UTF-16 text, printed as shown through window capture and read back by OCR
// from the virtual ORB-60, and handed to the text-mode dialog when only the text is wanted.
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/printlink/tests/printlink_fixture.h"
#include "app/raster/tests/document_call_log.h"
#include "app/raster/tests/ocr.h"
#include "app/raster/word_print_dialog.h"
#include "app/res/text_print_ids.h"
#include "automation/script.h"
#include "ce/commctrl.h"
#include "ce/richink.h"
#include "framework/application.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

// An RTF document written by a word processor (see the README beside it).
std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string WordProcessorRtf() { return ReadWhole(std::string(VOSTREL_RICHINK_RTF_FIXTURES) + "/receipt.rtf"); }

// The documents of the rich-ink readers' tests: a Pocket Word document, a Word 97-2003 one.
std::string ReaderFixture(const char* name) { return ReadWhole(std::string(VOSTREL_RICHINK_FIXTURES) + "/" + name); }

// Stream-out callback: appends each chunk to the std::string the cookie points at and reports the
// whole chunk as taken, and returning 0 lets the control keep streaming.
DWORD CALLBACK CollectText(DWORD_PTR cookie, LPBYTE chunk, LONG size, LONG* taken) {
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(chunk), size_t(size));
  *taken = size;
  return 0;
}

// What the control streams out as UTF-16 text.
std::u16string StreamedOut(HWND control) {
  std::string bytes;
  EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&bytes), 0, CollectText};
  SendMessageW(control, EM_STREAMOUT, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
  // With SF_UNICODE the bytes are UTF-16 code units of two bytes each, so the halving drops an odd
  // trailing byte (7 bytes give 3 characters), and the memcpy keeps the stream's byte order as the
  // host's.
  std::u16string text(bytes.size() / 2, u'\0');
  std::memcpy(text.data(), bytes.data(), text.size() * 2);
  return text;
}

class WordPrintDialogTest : public PrintLinkTest {
 protected:
  // The base fixture comes first, and the common controls and both rich-ink libraries must be
  // initialised before any dialog creates the control; an ASSERT stops the test if either library
  // fails. DocumentCallLog records the document name that the print test checks later.
  void SetUp() override {
    PrintLinkTest::SetUp();
    app_.SetRegistryKey(u"Merilon");
    InitCommonControls();
    ASSERT_TRUE(InitInkX());
    ASSERT_TRUE(InitRichInkDLL());
    DocumentCallLog::Install();
  }
  // Binary mode writes the case's bytes exactly, including the BOM and the zero bytes of UTF-16
  // cases, to the device file that the dialog opens by its device path.
  void WriteFile(const char* name, const std::string& bytes) {
    std::ofstream(device_.HostPath(name), std::ios::binary) << bytes;
  }
  // Opens the dialog, lets `act` look at it, then confirms (or cancels), with `after` steps
  // for what the confirmation opens.
  int Run(const std::u16string& path, int text_only, const std::function<void(WordPrintDialog&)>& act,
          UINT finish = IDOK, const std::function<void(Script&)>& after = nullptr) {
    // The script is built before DoModal and drives the modal loop from outside: it waits for the
    // dialog's title, runs `act` against the live dialog, chooses `finish` from the menu, and then
    // runs the `after` steps for windows that the confirmation opens.
    WordPrintDialog dialog(path, owner_, text_only);
    Script script;
    script.WaitForWindow({u"Word printing"});
    if (act) {
      script.Do("look at the open dialog", [&] {
        act(dialog);
        return ce::Ok();
      });
    }
    script.ChooseMenuCommand(finish);
    if (after) after(script);
    script.Start();
    // Every message box is recorded and at once dismissed with IDOK, so a failing print cannot
    // block the modal loop. The observer is installed before DoModal, so it sees every box the
    // dialog raises.
    ce::user::SetMessageBoxObserver([this](const ce::user::MessageBoxRecord& record) {
      boxes_.push_back(record);
      PostMessageW(record.box, WM_COMMAND, IDOK, 0);
    });
    const int result = dialog.DoModal();
    // Finished() is false when some step never ran, for example because the dialog's title never
    // appeared.
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
    return result;
  }

  ce::fw::Application app_{u"Vostrel"};
};

// For each case, doc.rtf is rewritten and the dialog is opened and cancelled. Both the control's
// streamed-out text and its document window's text must equal the expected text. The UTF-16 case
// passes an explicit length of 6 because its bytes contain zeros. The truncated RTF still shows
// the text up to the cut, and an empty file shows nothing.
TEST_F(WordPrintDialogTest, EveryKindOfDocumentIsShownAndStreamsOutAsText) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  } const cases[] = {
      {"plain text", "Coffee 3.50\r\nTea 2.00", u"Coffee 3.50\r\nTea 2.00"},
      {"UTF-16 text", std::string("\xFF\xFEH\0i\0", 6), u"Hi"},
      {"RTF", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\qc\\b Total \\'80 5\\b0\\par caf\\'e9}",
       u"Total \u20AC 5\r\ncaf\u00E9"},
      {"RTF written by a word processor", WordProcessorRtf(),
       u"Caf\u00E9 Receipt\r\nThank you for your order\r\nTotal 42\r\nPrice \u20AC 5 paid\r\nApples\r\nPears"},
      {"truncated RTF", "{\\rtf1 Hello {\\b wor", u"Hello wor"},
      {"an empty file", "", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("doc.rtf", c.bytes);  // the extension says nothing: the content decides
    std::u16string out, shown;
    Run(u"\\doc.rtf", 0,
        [&](WordPrintDialog& d) {
          out = StreamedOut(d.Control());
          HWND document = reinterpret_cast<HWND>(SendMessageW(d.Control(), IM_GETDOCUMENTWINDOW, 0, 0));
          WCHAR text[256] = {};
          // The buffer holds 255 characters plus the terminator, which is enough for every case
          // here.
          GetWindowTextW(document, text, 256);
          shown = text;
        },
        IDCANCEL);
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(shown, c.text);
  }
}

// Confirming without the text-only flag prints by window capture. Exactly one job must appear,
// StartDoc must receive the path as the document name, and OCR of the job's image must find both
// words.
TEST_F(WordPrintDialogTest, ADocumentPrintsAsShownAndReadsBack) {
  WriteFile("letter.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\fs40 Dear customer\\par Your order 1042 is ready\\par}");
  EXPECT_EQ(Run(u"\\letter.rtf", 0, nullptr), IDOK);
  // When a box did appear, its text is narrowed unit by unit for the failure message, which is
  // enough for ASCII texts.
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : std::string(boxes_[0].text.begin(), boxes_[0].text.end()));
  ASSERT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(DocumentCallLog::document_name, u"\\letter.rtf");
  const std::string read = ReadPaper(Jobs().back().png);
  EXPECT_NE(read.find("customer"), std::string::npos) << read;
  EXPECT_NE(read.find("1042"), std::string::npos) << read;
}

// Jobs accumulate across the loop, so each case compares against the count taken before it. The
// .pwd name shows that the content, not the extension, picks the reader.
TEST_F(WordPrintDialogTest, EveryKindOfDocumentPrintsAsShown) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;  // what OCR must read back from the paper
  } const cases[] = {
      {"plain text", "Coffee 3.50\nTea 2.00", {"Coffee", "Tea"}},
      {"UTF-16 text", std::string("\xFF\xFEP\0a\0p\0e\0r\0 \0" "4\0" "2\0", 18), {"Paper", "42"}},
      {"RTF written by a word processor", WordProcessorRtf(), {"Receipt", "order", "Total", "Apples"}},
      {"RTF with sizes, bold, italic and a centred line",
       "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\qc\\b\\fs36 Invoice\\par\\pard\\i\\b0\\fs24 Delivered "
       "today\\i0\\par\\fs20 Amount due 1042\\par}",
       {"Invoice", "Delivered", "1042"}},
      {"Pocket Word document", ReaderFixture("Shopping.psw"), {"Shopping", "Coffee", "Total"}},
      {"Word 97-2003 document", ReaderFixture("Receipt.doc"), {"Corner", "Shop", "Coffee", "Total"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t jobs_before = Jobs().size();
    WriteFile("doc.pwd", c.bytes);
    EXPECT_EQ(Run(u"\\doc.pwd", 0, nullptr), IDOK);
    ASSERT_EQ(Jobs().size(), jobs_before + 1);
    const std::string read = ReadPaper(Jobs().back().png);
    for (const std::string& word : c.words) EXPECT_NE(read.find(word), std::string::npos) << word << " in " << read;
  }
}

// With text_only set to 1, confirming opens the text-mode dialog. The script reads that dialog's
// edit and cancels it, yet the Word dialog still returns IDOK, because OnOK always ends with IDOK.
// No printer request and no job may appear.
TEST_F(WordPrintDialogTest, TextOnlyHandsTheTextToTheTextModeDialog) {
  WriteFile("note.rtf", "{\\rtf1\\ansi caf\\'e9 \\'80 5}");
  std::u16string handed;
  EXPECT_EQ(Run(u"\\note.rtf", 1, nullptr, IDOK,
                [&](Script& s) {
                  s.WaitForWindow({u"Text printing"}).ReadText(res::kTextPrintEdit, &handed).ChooseMenuCommand(IDCANCEL);
                }),
            IDOK);
  EXPECT_EQ(handed, u"caf\u00E9 \u20AC 5");
  EXPECT_TRUE(requests_.empty()) << "no printer is opened by the Word dialog";
  EXPECT_TRUE(Jobs().empty());
}

// LoadDocument only beeps on a missing file and leaves the control empty. `out` starts as "x" to
// prove that the lambda ran and overwrote it.
TEST_F(WordPrintDialogTest, AMissingDocumentShowsAnEmptyView) {
  std::u16string out = u"x";
  EXPECT_EQ(Run(u"\\missing.psw", 1, [&](WordPrintDialog& d) { out = StreamedOut(d.Control()); }, IDCANCEL),
            IDCANCEL);
  EXPECT_EQ(out, u"");
}

}  // namespace
}  // namespace vostrel::testing
