// orb60 print: a picture or a text file printed from the command line with the print
// application's own pieces: the kit's picture loading and raster conversion, the page layout
// and document calls of a picture job, and the text-mode block, conversion and pass-through
// pieces of a text job, with the profile's "Text Format". The windows of a job (page setup,
// busy indicator, progress dialog, message boxes) become lines on the terminal.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/printlink/print_entry_points.h"
#include "app/printlink/print_texts.h"
#include "app/printlink/printer_session.h"
#include "app/raster/picture_layout.h"
#include "app/raster/picture_measure.h"
#include "app/res/vostrel_resources.h"
#include "app/textmode/kanji_flag.h"
#include "app/textmode/printer_text_conversion.h"
#include "app/textmode/text_mode_job.h"
#include "app/textmode/text_setup.h"
#include "ce/gdi.h"
#include "ce/codepages.h"
#include "ce/files.h"
#include "ce/registry.h"
#include "driver/orb60/install/orb60_install.h"
#include "framework/profile.h"
#include "kernel/device.h"
#include "kernel/path_map.h"
#include "kernel/resource_registry.h"
#include "kernel/utf.h"
#include "kit/picture.h"
#include "kit/raster.h"
#include "tools/orb60/commands.h"

namespace orb60::tool {
namespace {

using vostrel::PictureSize;

// The exit codes, as --help lists them.
constexpr int kPrinted = 0;
constexpr int kPrintFailed = 1;
constexpr int kBadFile = 3;
constexpr int kNoPrinter = 4;

// Text files larger than this are not taken (the application's edit box holds far less).
constexpr std::uintmax_t kMaxTextBytes = 16u << 20;
constexpr COLORREF kNoTransparentColour = 0xFFFFFFFF;
constexpr BYTE kEsc = 0x1B;
constexpr BYTE kFeedDots = 0x4A;  // ESC J n

const char kHelp[] =
    "usage: orb60 print FILE [--port PORT]\n"
    "Prints FILE the way the print application does, on the device's ORB-60 (its installed\n"
    "printer and port) or on PORT (VIRTUAL:, NET:HOST[:PORT], COM1:[SPEED], FILE:\\path ...).\n"
    "A picture (any format the device's image decompressor reads) is scaled to the paper's\n"
    "width and printed page by page; any other file that is UTF-8 text is printed in the\n"
    "printer's text mode with the print application's \"Text Format\" settings and code page.\n"
    "One progress line per page on standard output; failures on standard error.\n"
    "\n"
    "exit codes:\n"
    "  0  printed\n"
    "  1  the printer failed (\"Error while printing!\")\n"
    "  2  wrong arguments\n"
    "  3  FILE is missing, unreadable, empty, or neither a picture nor text\n"
    "     (\"Not a valid image!\", \"Nothing to print!\")\n"
    "  4  no ORB-60 on the printer or port (\"Can not connect to a valid printer!\")\n";

std::string Text(UINT id) { return ce::ToUtf8(vostrel::LoadPrintText(id)); }

int Failure(const std::string& file, UINT id, int code) {
  fprintf(stderr, "orb60 print: %s: %s\n", file.c_str(), Text(id).c_str());
  return code;
}

// A printf-style text of the string table with two numbers ("Printing page %d from %d…").
void Progress(UINT id, int a, int b) {
  std::string format = Text(id);
  std::string line(format.size() + 32, '\0');
  int n = snprintf(line.data(), line.size(), format.c_str(), a, b);
  line.resize(n > 0 ? size_t(n) : 0);
  printf("%s\n", line.c_str());
  fflush(stdout);
}
void Progress(UINT id) {
  printf("%s\n", Text(id).c_str());
  fflush(stdout);
}

// The host file as a file of the device: the picture loader reads only the device's paths, so
// the file is copied into the device's \Temp for the load and removed after it.
class DeviceCopy {
 public:
  explicit DeviceCopy(const std::string& host) {
    CreateDirectoryW(u"\\Temp", nullptr);
    path_ = u"\\Temp\\orb60-print-" + ce::ToUtf16(std::to_string(getpid()));
    auto mapped = ce::MapHandheldPath(path_, ce::PathAccess::Write);
    std::error_code ec;
    if (mapped && std::filesystem::copy_file(host, mapped.value(), std::filesystem::copy_options::overwrite_existing, ec))
      made_ = true;
  }
  ~DeviceCopy() {
    if (made_) DeleteFileW(path_.c_str());
  }
  DeviceCopy(const DeviceCopy&) = delete;
  DeviceCopy& operator=(const DeviceCopy&) = delete;
  bool made() const { return made_; }
  const std::u16string& path() const { return path_; }

 private:
  std::u16string path_;
  bool made_ = false;
};

// A string value of the device's printer key, empty when missing.
std::u16string PrinterValue(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, 0, &key) != ERROR_SUCCESS) return {};
  WCHAR value[256] = {};
  DWORD type = 0, size = sizeof value - sizeof(WCHAR);
  LONG read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS && type == REG_SZ ? std::u16string(value) : std::u16string();
}

// The ORB-60's DC on its own port or `port`; null unless the driver answers as an ORB-60.
HDC OpenPrinter(const std::string& port) {
  std::u16string driver = PrinterValue(u"Driver");
  std::u16string output = port.empty() ? PrinterValue(u"Port") : ce::ToUtf16(port);
  if (driver.empty()) return nullptr;
  vostrel::UseEscapeFormsWhenIncomplete();
  HDC dc = CreateDCW(driver.c_str(), u"ORB-60", output.c_str(), nullptr);
  if (dc && !vostrel::EscapeSupported(dc, vostrel::kEscapeReadCard)) {
    DeleteDC(dc);
    return nullptr;
  }
  return dc;
}

// The picture brought to the paper's width (a picture job's "Width only"), then one document
// of as many pages as it needs.
int PrintPicture(HDC dc, HBITMAP& picture, const std::string& file) {
  const PictureSize page = vostrel::PrinterPageSize(dc);
  HBITMAP scaled = nullptr;
  if (const auto original = vostrel::BitmapSize(picture)) {
    const PictureSize wanted = vostrel::PicturePrintSize(*original, page, vostrel::PictureStretch::WidthOnly);
    scaled = kit::ConvertBitmap(picture, wanted.width, wanted.height, kit::BlackAndWhite::No);
  }
  const auto size = vostrel::BitmapSize(scaled);
  if (!size) {
    if (scaled && scaled != picture) DeleteObject(scaled);
    DeleteDC(dc);
    return Failure(file, vostrel::IDS_NOT_AN_IMAGE, kBadFile);
  }
  if (scaled != picture) {
    DeleteObject(picture);
    picture = scaled;
  }

  const vostrel::PrintEntryPoints& calls = vostrel::GetPrintEntryPoints();
  const vostrel::PicturePlacement at =
      vostrel::PlacePicture(*size, page, vostrel::PictureHAlign::Left, vostrel::PictureVAlign::Top);
  std::u16string name = ce::ToUtf16(file);
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = name.c_str();
  bool sent = calls.StartDocW(dc, &doc) > 0;
  for (int index = 0; sent && index < at.page_count; ++index) {
    Progress(vostrel::IDS_PRINTING_PAGE, index + 1, at.page_count);
    const vostrel::PicturePageBand band = at.Page(index);
    sent = calls.StartPage(dc) > 0 &&
           calls.TransparentImage(dc, band.x, band.y, band.width, band.height, picture, band.source_x,
                                  band.source_y, band.width, band.height, kNoTransparentColour) &&
           calls.EndPage(dc) > 0;
  }
  if (sent) Progress(vostrel::IDS_WAITING_END);
  sent = sent ? calls.EndDoc(dc) > 0 : (calls.AbortDoc(dc), false);
  sent = DeleteDC(dc) && sent;
  return sent ? kPrinted : Failure(file, vostrel::IDS_PRINT_ERROR, kPrintFailed);
}

bool PassThrough(HDC dc, std::span<const BYTE> bytes) {
  return ExtEscape(dc, vostrel::kEscapePassThrough, static_cast<int>(bytes.size()),
                   reinterpret_cast<LPCSTR>(bytes.data()), 0, nullptr) > 0;
}

// The text-mode job's bytes: the "Text Format" block, the text in the translation code page
// in pieces, and the stored "Auto Feed".
int PrintText(HDC dc, std::u16string_view text, const std::string& file) {
  const ce::fw::Profile profile(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel");
  const UINT code_page = profile.GetInt(vostrel::kTextFormatSection, vostrel::text_format_keys::kCodePage,
                                        static_cast<int>(GetACP()));
  std::vector<BYTE> setup = vostrel::EncodeTextSetup(
      profile, vostrel::ProgramKanjiFlag(), vostrel::TextSetupPrinter{[dc]() -> std::optional<vostrel::PrinterInfo> {
        const vostrel::PrinterInfo* info = vostrel::GetPrinterInfo(dc);
        return info ? std::optional(*info) : std::nullopt;
      }});
  std::vector<BYTE> bytes = vostrel::ConvertForPrinter(text, code_page);
  Progress(vostrel::IDS_SENDING);
  bool sent = vostrel::EscapeSupported(dc, vostrel::kEscapePassThrough) && PassThrough(dc, setup);
  for (size_t at = 0; sent && at < bytes.size(); at += vostrel::kTextPieceBytes) {
    size_t piece = std::min(vostrel::kTextPieceBytes, bytes.size() - at);
    sent = PassThrough(dc, {bytes.data() + at, piece});
  }
  if (sent) {
    Progress(vostrel::IDS_SENDING_BYTES, int(bytes.size()), int(bytes.size()));
    const BYTE feed[] = {kEsc, kFeedDots, static_cast<BYTE>(vostrel::ReadPrinterSetting(vostrel::kSettingAutoFeed) & 0xFF)};
    sent = PassThrough(dc, feed);
  }
  if (sent) Progress(vostrel::IDS_WAITING_END);
  sent = DeleteDC(dc) && sent;
  return sent ? kPrinted : Failure(file, vostrel::IDS_PRINT_ERROR, kPrintFailed);
}

// The file as text: UTF-8 without NUL or control characters other than tab, line and page
// breaks. None for anything else.
std::optional<std::u16string> ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return std::nullopt;
  for (unsigned char c : bytes)
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return std::nullopt;
  auto text = ce::ToUtf16Strict(bytes);
  if (!text) return std::nullopt;
  // The printer's lines end with a line feed alone.
  std::u16string lines;
  for (char16_t c : *text)
    if (c != u'\r') lines += c;
  return lines;
}

}  // namespace

int Print(const Args& args) {
  if (WantsHelp(args)) return Usage(kHelp, true);
  std::string file, port;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--port" && i + 1 < args.size()) port = args[++i];
    else if (file.empty() && !args[i].starts_with("--")) file = args[i];
    else return Usage(kHelp, false);
  }
  if (file.empty()) return Usage(kHelp, false);

  // A device made here gets the ORB-60 installed, as one the print application makes.
  orb60::install::RegisterFirstStartTasks();
  ce::Device::Current();
  ce::RegisterProgramResources(vostrel::res::MakeVostrelResources());
  vostrel::LoadPrintEntryPoints();

  std::error_code ec;
  auto bytes = std::filesystem::file_size(file, ec);
  if (ec || access(file.c_str(), R_OK) != 0) return Failure(file, vostrel::IDS_NOT_AN_IMAGE, kBadFile);
  if (bytes == 0) return Failure(file, vostrel::IDS_NOTHING_TO_PRINT, kBadFile);

  HBITMAP picture = nullptr;
  {
    DeviceCopy copy(file);
    if (!copy.made()) return Failure(file, vostrel::IDS_NOT_AN_IMAGE, kBadFile);
    picture = kit::LoadPicture(copy.path().c_str(), nullptr);
  }
  std::optional<std::u16string> text;
  if (!picture) {
    if (bytes <= kMaxTextBytes) text = ReadText(file);
    if (!text) return Failure(file, vostrel::IDS_NOT_AN_IMAGE, kBadFile);
    if (text->empty()) return Failure(file, vostrel::IDS_NOTHING_TO_PRINT, kBadFile);
  }

  HDC dc = OpenPrinter(port);
  if (!dc) {
    if (picture) DeleteObject(picture);
    return Failure(port.empty() ? file : port, vostrel::IDS_NO_PRINTER, kNoPrinter);
  }
  if (!picture) return PrintText(dc, *text, file);
  int result = PrintPicture(dc, picture, file);
  DeleteObject(picture);
  return result;
}

}  // namespace orb60::tool
