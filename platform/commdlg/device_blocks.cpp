#include "commdlg/device_blocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ce/system.h"

namespace ce::commdlg {
namespace {

static_assert(sizeof(DEVMODEW) == 188, "the device mode keeps the handheld's layout");
static_assert(sizeof(DEVNAMES) == 8);

Result<HGLOBAL> BlockOf(const std::vector<BYTE>& bytes) {
  HLOCAL block = LocalAlloc(LPTR, static_cast<UINT>(bytes.size()));
  if (!block) return Error{CDERR_MEMALLOCFAILURE};
  std::memcpy(block, bytes.data(), bytes.size());
  return block;
}

void PutText(std::vector<BYTE>& bytes, size_t at, const std::u16string& text) {
  std::memcpy(bytes.data() + at, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
}

// A zero-terminated text inside a block of `size` bytes, starting at byte `at`; none when it
// runs past the end.
std::optional<std::u16string> TextAt(const BYTE* block, size_t size, size_t at, size_t max_chars) {
  std::u16string text;
  for (size_t pos = at; pos + sizeof(WCHAR) <= size && text.size() <= max_chars; pos += sizeof(WCHAR)) {
    WCHAR c;
    std::memcpy(&c, block + pos, sizeof c);
    if (c == 0) return text;
    text.push_back(c);
  }
  return std::nullopt;
}

}  // namespace

Result<HGLOBAL> MakeDevModeBlock(const Printer& printer, Orientation orientation) {
  DEVMODEW mode{};
  size_t count = std::min<size_t>(printer.name.size(), CCHDEVICENAME - 1);
  std::copy_n(printer.name.begin(), count, mode.dmDeviceName);
  mode.dmSpecVersion = DM_SPECVERSION;
  mode.dmSize = sizeof(DEVMODEW);
  mode.dmFields = DM_ORIENTATION;
  mode.dmOrientation = static_cast<short>(orientation);
  std::vector<BYTE> bytes(sizeof mode);
  std::memcpy(bytes.data(), &mode, sizeof mode);
  return BlockOf(bytes);
}

// The offsets count characters. Programs that add them to a byte pointer are common enough
// that the names also stand at the byte offsets of the same numbers: the names are written
// once at bytes S, S+d, S+d+v (found by byte counting) and once at twice those offsets
// (found by character counting), S being large enough that the two copies never overlap.
Result<HGLOBAL> MakeDevNamesBlock(const Printer& printer, DefaultMark mark) {
  const std::u16string* names[] = {&printer.driver, &printer.name, &printer.port};
  size_t total = 0;
  for (const auto* name : names) total += (name->size() + 1) * sizeof(WCHAR);
  size_t start = std::max(sizeof(DEVNAMES), total);
  start += start % sizeof(WCHAR);
  if (2 * (start + total) > 0xFFFF) return Error{CDERR_INITIALIZATION};

  std::vector<BYTE> bytes(2 * (start + total));
  WORD offsets[3];
  size_t at = start;
  for (int i = 0; i < 3; ++i) {
    offsets[i] = static_cast<WORD>(at);
    PutText(bytes, at, *names[i]);
    PutText(bytes, 2 * at, *names[i]);
    at += (names[i]->size() + 1) * sizeof(WCHAR);
  }
  DEVNAMES header{offsets[0], offsets[1], offsets[2], static_cast<WORD>(mark == DefaultMark::Default ? DN_DEFAULTPRN : 0)};
  std::memcpy(bytes.data(), &header, sizeof header);
  return BlockOf(bytes);
}

Result<BlockWishes> ReadCallerBlocks(HGLOBAL devmode, HGLOBAL devnames) {
  BlockWishes wishes;
  if (devmode) {
    UINT size = LocalSize(devmode);
    if (!size) return Error{CDERR_MEMLOCKFAILURE};
    const auto* block = static_cast<const BYTE*>(devmode);
    DEVMODEW mode{};
    std::memcpy(&mode, block, std::min<size_t>(size, sizeof mode));
    if (size >= offsetof(DEVMODEW, dmPaperSize) && mode.dmSize >= offsetof(DEVMODEW, dmPaperSize) &&
        (mode.dmFields & DM_ORIENTATION)) {
      if (mode.dmOrientation == DMORIENT_PORTRAIT) wishes.orientation = Orientation::Portrait;
      if (mode.dmOrientation == DMORIENT_LANDSCAPE) wishes.orientation = Orientation::Landscape;
    }
    auto name = TextAt(block, std::min<size_t>(size, sizeof mode.dmDeviceName), 0, CCHDEVICENAME);
    if (name && !name->empty()) wishes.device = *name;
  }
  if (devnames) {
    UINT size = LocalSize(devnames);
    if (!size) return Error{CDERR_MEMLOCKFAILURE};
    const auto* block = static_cast<const BYTE*>(devnames);
    if (size >= sizeof(DEVNAMES)) {
      DEVNAMES header;
      std::memcpy(&header, block, sizeof header);
      auto name = TextAt(block, size, size_t{header.wDeviceOffset} * sizeof(WCHAR), CCHDEVICENAME);
      if (name && !name->empty()) wishes.device = *name;
    }
  }
  return wishes;
}

}  // namespace ce::commdlg
