/*
 * Implements the orb60 commands, each of which checks its own arguments first and answers --help
 * or misuse through Usage and a bad option value through BadValue, before anything is read or
 * stored. Render reads a command-stream file into a detached in-memory printer and writes the
 * paper as a PNG. The status, swipe, jobs and reset commands open the device's FileStateStore
 * through DeviceStore and read or change the stored PrinterState. Status collects its settings as
 * closures and applies them in one Update only after every value has parsed, then shows the
 * result. Exit codes are 0 on success, 1 when reading, storing or writing fails, and 2 on misuse.
 */
#include "tools/orb60/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>

#include "ce/system.h"
#include "driver/virtual/png_file.h"
#include "driver/virtual/virtual_printer.h"
#include "kernel/utf.h"

namespace orb60::tool {

// Help counts as asked for when --help or -h appears anywhere among the arguments, even in the
// place of an option's value.
bool WantsHelp(const Args& args) {
  for (const auto& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

int Usage(const char* text, bool asked) {
  fputs(text, asked ? stdout : stderr);
  return asked ? 0 : 2;
}

int BadValue(const char* command, const std::string& option, const std::string& value, const std::string& why) {
  fprintf(stderr, "orb60 %s: %s '%s': %s\n", command, option.c_str(), value.c_str(), why.c_str());
  return 2;
}

namespace {

// The largest command stream Render will read: 64 << 20 bytes, which is 64 MiB.
constexpr std::uintmax_t kMaxStream = 64u << 20;

// The system's words for an error code, without its closing line break.
std::string InWords(DWORD code) {
  WCHAR text[256] = {};
  // A code with no system text, or with text that is only line breaks, comes out as "error N" with
  // the number in decimal.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                DWORD(std::size(text)), nullptr);
  while (length > 0 && (text[length - 1] == u'\n' || text[length - 1] == u'\r')) --length;
  if (length == 0) return "error " + std::to_string(code);
  return ce::ToUtf8(std::u16string_view(text, length));
}

// When the device's store cannot be opened, this prints why and returns null, so callers only need
// to exit with 1.
std::unique_ptr<FileStateStore> DeviceStore() {
  auto store = FileStateStore::ForCurrentDevice();
  if (!store) {
    fprintf(stderr, "orb60: cannot open the printer's folder in the device: %s\n", InWords(store.code()).c_str());
    return nullptr;
  }
  return std::move(store.value());
}

std::optional<long> ParseNumber(const std::string& text, long low, long high) {
  char* end = nullptr;
  errno = 0;
  long value = strtol(text.c_str(), &end, 10);
  // Rejects empty text, trailing characters such as "12x", overflow that strtol reports through
  // errno, and any value outside low..high.
  if (text.empty() || *end || errno || value < low || value > high) return std::nullopt;
  return value;
}

// Volts with at most one decimal, as the printer reports them.
std::optional<int> ParseDecivolts(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  double volts = strtod(text.c_str(), &end);
  if (text.empty() || *end || errno || !(volts >= 0 && volts <= 22.3)) return std::nullopt;
  // The value is rounded to the nearest tenth: 7.4 gives 74, and 7.46 gives 74.6 + 0.5 = 75.1, so
  // 75. NaN fails the range test because all of its comparisons are false.
  return int(volts * 10 + 0.5);
}

// A linear search over every capability index for the name that matches exactly.
std::optional<Capability> CapabilityByName(const std::string& name) {
  for (int k = 0; k < kCapabilityCount; ++k)
    if (name == CapabilityName(Capability(k))) return Capability(k);
  return std::nullopt;
}

// The status as the control-panel applet shows it from the driver's escapes.
void ShowAsApplet(const PrinterState& s) {
  if (s.powered_off) {
    printf("applet shows: Printer is off-line.\n");
    return;
  }
  // Both readings carry an offset of 32, so a battery reading of 106 shows as (106 - 32) * 0.1 =
  // 7.4 V.
  auto readings = s.BatteryAndTemperature();
  uint8_t status = s.StatusByte();
  // Only one condition is shown: out-of-paper first, then over heat, then low battery.
  const char* text = status & kStatusOutOfPaper ? "Printer is out-of-paper."
                     : status & kStatusOverheat ? "Printer head is over heat!"
                     : status & kStatusBatteryLow ? "Printer battery is too low!"
                                                  : "Printer is on-line.";
  printf("applet shows: %1.1f V, %d\u00B0 %c, %s\n", (readings[0] - 32) * 0.1, readings[1] - 32,
         s.Has(Capability::kFahrenheit) ? 'F' : 'C', text);
}

void ShowState(const PrinterState& s) {
  auto record = s.InformationRecord();
  // The identity is the record's first 27 bytes, cut at the first NUL.
  std::string identity(record.begin(), record.begin() + 27);
  identity = identity.substr(0, identity.find('\0'));
  printf("identity:     \"%s\"\n", identity.c_str());
  printf("firmware:     %d\n", s.firmware);
  printf("capabilities:");
  bool any = false;
  for (int k = 0; k < kCapabilityCount; ++k)
    if (s.Has(Capability(k))) printf(" %s", CapabilityName(Capability(k))), any = true;
  printf("%s\n", any ? "" : " none");
  std::string switches;
  // Bit 0 is switch 1 and is printed first, so a switches value of 0b0000101 prints as 1010000.
  for (int i = 0; i < 7; ++i) switches += s.switches & (1 << i) ? '1' : '0';
  printf("switches 1-7: %s\n", switches.c_str());
  printf("battery:      %d.%d V\n", s.battery_decivolts / 10, s.battery_decivolts % 10);
  printf("temperature:  %d C\n", s.temperature_celsius);
  printf("paper:        %s\n", s.paper == PaperState::kOut ? "out" : "present");
  printf("code table:   %d\n", s.code_page);
  printf("status byte:  0x%02X\n", s.StatusByte());
  printf("black mark:   %s\n", s.black_mark ? "on" : "off");
  printf("serial speed: %d bps\n", s.serial_speed);
  // A set irda_speed flag means a 57600 bps limit, and a clear one means 115200.
  printf("IrDA:         max %s bps, %s\n", s.irda_speed ? "57600" : "115200",
         s.irda_protocol ? "raw" : "reliable");
  printf("beeps:        %d\n", s.beeps);
  if (s.logo.Empty())
    printf("logo:         none\n");
  else
    printf("logo:         %d x %d dots\n", s.logo.width_bytes * 8, s.logo.height);
  for (int f = 0; f < 2; ++f) {
    int count = 0;
    // Counts the defined characters of each of the two user fonts, which are shown as A and B.
    for (bool defined : s.user_fonts[f].defined) count += defined;
    printf("user chars %c: %d defined\n", f ? 'B' : 'A', count);
  }
  printf("card swipes:  %zu waiting\n", s.swipes.size());
  printf("power:        %s\n", s.powered_off ? "off (off line until orb60 reset)" : "on");
  ShowAsApplet(s);
}

// Why a picture could not be written, in words.
const char* WriteFailure(DWORD code) {
  // Both missing-file codes give "no such folder", and any code not listed gives a general
  // message.
  switch (code) {
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_WRITE_PROTECT: return "the file system is read-only";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return "no such folder";
    case ERROR_NOT_ENOUGH_MEMORY: return "not enough memory";
    case ERROR_INVALID_DATA: return "the paper could not be made a PNG";
    default: return "the write failed";
  }
}

}  // namespace

int Render(const Args& args) {
  static const char kHelp[] =
      "usage: orb60 render FILE [-o PNG]\n"
      "Prints the ESC/POS command stream in FILE on a fresh virtual printer (factory state, in\n"
      "memory: the device's printer is not touched) and writes the paper as a PNG, by default\n"
      "FILE with the extension .png.\n";
  if (WantsHelp(args)) return Usage(kHelp, true);
  std::string input, output;
  for (size_t i = 0; i < args.size(); ++i) {
    // An -o takes the next argument as the output, and the first other argument is the input. A
    // second input, or an -o with nothing after it, is a usage error.
    if (args[i] == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (input.empty() && args[i] != "-o") {
      input = args[i];
    } else {
      return Usage(kHelp, false);
    }
  }
  if (input.empty()) return Usage(kHelp, false);
  std::error_code ec;
  // The size is checked before reading so that an oversized file is never loaded. The 64 MB note
  // is added only when the size could be read.
  auto size = std::filesystem::file_size(input, ec);
  if (ec || size > kMaxStream) {
    fprintf(stderr, "orb60: cannot read %s%s\n", input.c_str(), ec ? "" : " (larger than 64 MB)");
    return 1;
  }
  std::vector<uint8_t> bytes(size);
  FILE* in = fopen(input.c_str(), "rb");
  // A short read counts as a failure, so the printer is never fed a truncated stream.
  if (!in || fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) {
    if (in) fclose(in);
    fprintf(stderr, "orb60: cannot read %s\n", input.c_str());
    return 1;
  }
  fclose(in);
  // The default output swaps the input's extension, so job.bin gives job.png, and an input without
  // an extension just gains .png.
  if (output.empty()) output = std::filesystem::path(input).replace_extension(".png").string();
  auto printer = VirtualPrinter::Detached();
  // The detached printer leaves the device's printer untouched, and FinishJob is skipped when
  // feeding has already failed.
  if (!printer->Feed(bytes).ok() || !printer->FinishJob().ok()) {
    fprintf(stderr, "orb60: the printer did not print\n");
    return 1;
  }
  if (ce::Status written = WritePaperPng(printer->paper(), output); !written.ok()) {
    fprintf(stderr, "orb60: cannot write %s: %s\n", output.c_str(), WriteFailure(written.code()));
    return 1;
  }
  printf("%s: %zu bytes, %d dots of paper\n", output.c_str(), bytes.size(), printer->paper().Height());
  return 0;
}

int Status(const Args& args) {
  static const char kHelp[] =
      "usage: orb60 status [SETTINGS]\n"
      "Without settings shows the state of the device's virtual printer. Settings:\n"
      "  --battery VOLTS          battery voltage, e.g. 7.4 (0.0-22.3)\n"
      "  --temperature CELSIUS    head temperature (-32-223; 65 and above is over heat)\n"
      "  --paper present|out      paper in the printer or not\n"
      "  --capabilities LIST      exactly these capabilities, comma-separated, or none:\n"
      "                           irda, card-reader, three-head, katakana, kanji, fahrenheit,\n"
      "                           bluetooth, upgradable, korean, black-mark, barcode-reader\n"
      "  --switches BITS          factory switches 1-7 as seven 0/1 digits, switch 1 first\n"
      "  --identity TEXT          identity text shown before the firmware number (22 characters)\n"
      "  --firmware NUMBER        firmware number (0-99999)\n"
      "  --code-table CODEPAGE    code page of the character table for 0x80-0xFF\n";
  if (WantsHelp(args)) return Usage(kHelp, true);
  // Settings come as pairs of option and value, so an odd count of arguments is a usage error.
  if (args.size() % 2) return Usage(kHelp, false);
  // Each setting is checked here and kept as a change, so nothing is stored unless all of them
  // parse. Changes are applied in the order given, so for a repeated option the last value wins.
  std::vector<std::function<bool(PrinterState&)>> changes;
  for (size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    const std::string value = args[i + 1];
    if (name == "--battery") {
      auto decivolts = ParseDecivolts(value);
      if (!decivolts) return BadValue("status", name, value, "not a voltage from 0.0 to 22.3");
      changes.push_back([=](PrinterState& s) { return s.battery_decivolts = *decivolts, true; });
    } else if (name == "--temperature") {
      auto t = ParseNumber(value, -32, 223);
      if (!t) return BadValue("status", name, value, "not a whole number of degrees from -32 to 223");
      changes.push_back([=](PrinterState& s) { return s.temperature_celsius = int(*t), true; });
    } else if (name == "--paper") {
      if (value != "present" && value != "out") return BadValue("status", name, value, "neither 'present' nor 'out'");
      PaperState paper = value == "out" ? PaperState::kOut : PaperState::kPresent;
      changes.push_back([=](PrinterState& s) { return s.paper = paper, true; });
    } else if (name == "--capabilities") {
      // The list replaces the whole capability set: each name sets the bit at its index, and
      // "none" stores 0.
      uint16_t bits = 0;
      if (value != "none") {
        std::stringstream list(value);
        for (std::string item; std::getline(list, item, ',');) {
          auto capability = CapabilityByName(item);
          if (!capability) return BadValue("status", name, value, "'" + item + "' is not a capability");
          bits |= uint16_t(1u << int(*capability));
        }
      }
      changes.push_back([=](PrinterState& s) { return s.capabilities = bits, true; });
    } else if (name == "--switches") {
      if (value.size() != 7 || value.find_first_not_of("01") != std::string::npos)
        return BadValue("status", name, value, "not seven digits 0 or 1");
      uint8_t bits = 0;
      // Digit b sets bit b, so "1000000" turns on only switch 1 and gives 0x01.
      for (int b = 0; b < 7; ++b) bits |= uint8_t((value[b] == '1') << b);
      changes.push_back([=](PrinterState& s) { return s.switches = bits, true; });
    } else if (name == "--identity") {
      if (value.size() > 22) return BadValue("status", name, value, "longer than 22 characters");
      changes.push_back([=](PrinterState& s) { return s.identity = value, true; });
    } else if (name == "--firmware") {
      auto n = ParseNumber(value, 0, 99999);
      if (!n) return BadValue("status", name, value, "not a whole number from 0 to 99999");
      changes.push_back([=](PrinterState& s) { return s.firmware = int(*n), true; });
    } else if (name == "--code-table") {
      auto n = ParseNumber(value, 1, 65535);
      if (!n) return BadValue("status", name, value, "not a code page number from 1 to 65535");
      changes.push_back([=](PrinterState& s) { return s.code_page = int(*n), true; });
    } else {
      return Usage(kHelp, false);
    }
  }
  // The store is opened only after every argument has been accepted.
  auto store = DeviceStore();
  if (!store) return 1;
  if (!changes.empty()) {
    // All changes are applied inside one Update call, in the order given.
    ce::Status updated = store->Update([&](PrinterState& s) {
      for (auto& change : changes) change(s);
    });
    if (!updated.ok()) {
      fprintf(stderr, "orb60: cannot store the printer's state: %s\n", InWords(updated.code()).c_str());
      return 1;
    }
  }
  // Shows the state as read back from the store, whether or not anything was changed.
  ShowState(store->Load());
  return 0;
}

int SwipeCard(const Args& args) {
  static const char kHelp[] =
      "usage: orb60 swipe [--track1 TEXT] [--track2 TEXT] [--track3 TEXT]\n"
      "Queues a card swipe in the device's virtual printer; the next card read takes it.\n";
  if (WantsHelp(args)) return Usage(kHelp, true);
  // At least one track pair is required, and any option other than the three track names is a
  // usage error.
  if (args.empty() || args.size() % 2) return Usage(kHelp, false);
  Swipe swipe;
  for (size_t i = 0; i < args.size(); i += 2) {
    int track = args[i] == "--track1" ? 0 : args[i] == "--track2" ? 1 : args[i] == "--track3" ? 2 : -1;
    if (track < 0) return Usage(kHelp, false);
    if (args[i + 1].size() > 200) return BadValue("swipe", args[i], args[i + 1], "longer than 200 characters");
    // Tracks 1 to 3 go to indexes 0 to 2, and naming a track twice keeps the last text.
    swipe.tracks[track] = args[i + 1];
  }
  auto store = DeviceStore();
  if (!store) return 1;
  if (!QueueSwipe(*store, swipe).ok()) {
    fprintf(stderr, "orb60: cannot queue the swipe\n");
    return 1;
  }
  // The count of waiting swipes is read back from the store after queueing.
  printf("swipe queued (%zu waiting)\n", store->Load().swipes.size());
  return 0;
}

int Jobs(const Args& args) {
  static const char kHelp[] =
      "usage: orb60 jobs\n"
      "Lists the jobs the device's virtual printer printed: number, paper length, PNG.\n";
  if (WantsHelp(args)) return Usage(kHelp, true);
  if (!args.empty()) return Usage(kHelp, false);
  auto store = DeviceStore();
  if (!store) return 1;
  auto jobs = ListJobs(*store->Folder());
  for (const PrintedJob& job : jobs) {
    std::error_code ec;
    // A job whose raw file cannot be measured, or whose paper length cannot be read, shows 0 in
    // that column. "(partial)" is added when the job's partial mark exists.
    auto bytes = std::filesystem::file_size(job.raw, ec);
    auto length = ReadPaperLength(job.png);
    printf("%4d  %7ju bytes  %7d dots  %s%s\n", job.number, ec ? 0 : bytes, length ? *length : 0,
           job.png.c_str(), std::filesystem::exists(PartialMark(job), ec) ? "  (partial)" : "");
  }
  if (jobs.empty()) printf("no jobs printed\n");
  return 0;
}

int Reset(const Args& args) {
  static const char kHelp[] =
      "usage: orb60 reset\n"
      "Puts the device's virtual printer back to its factory state: identity, capabilities,\n"
      "battery, paper, settings; deletes the logo, the user-defined characters and waiting\n"
      "swipes. Printed jobs stay.\n";
  if (WantsHelp(args)) return Usage(kHelp, true);
  if (!args.empty()) return Usage(kHelp, false);
  auto store = DeviceStore();
  if (!store) return 1;
  // The whole state goes back to factory defaults except next_job, so the numbers of new jobs
  // continue after the printed jobs that remain.
  ce::Status reset = store->Update([](PrinterState& s) {
    int next_job = s.next_job;
    s = PrinterState();
    s.next_job = next_job;
  });
  if (!reset.ok()) return 1;
  printf("printer reset\n");
  return 0;
}

}  // namespace orb60::tool
