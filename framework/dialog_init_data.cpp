/*
 * Walks a dialog's initialisation data record by record and sends each combo or list box item's
 * text, widened from the ANSI code page, to the control the record names. Reading never leaves the
 * span: ReadWord and ReadDword build little-endian values byte by byte, every record's count is
 * checked against what remains, and AnsiText stops at the first zero or at the record's end.
 */
#include "framework/dialog_init_data.h"

#include <cstring>
#include <string>

#include "ce/codepages.h"
#include "ce/user.h"

namespace ce::fw {
namespace {

constexpr WORD kOldComboAddString = 0x0403;
constexpr size_t kRecordHeader = 8;

// Byte by byte, so alignment and host byte order play no part: bytes 0x03 0x04 give 0x0403.
WORD ReadWord(const BYTE* at) { return static_cast<WORD>(at[0] | (at[1] << 8)); }
DWORD ReadDword(const BYTE* at) { return ReadWord(at) | (static_cast<DWORD>(ReadWord(at + 2)) << 16); }

std::u16string AnsiText(std::span<const BYTE> bytes) {
  size_t length = 0;
  while (length < bytes.size() && bytes[length] != 0) ++length;
  // A record whose text starts with its zero, or has no bytes at all, gives an empty string
  // without calling the conversion.
  if (length == 0) return {};
  auto* narrow = reinterpret_cast<LPCSTR>(bytes.data());
  // The first call only measures the wide length; the second fills a string of exactly that size.
  int wide = MultiByteToWideChar(CP_ACP, 0, narrow, static_cast<int>(length), nullptr, 0);
  if (wide <= 0) return {};
  std::u16string text(static_cast<size_t>(wide), u'\0');
  MultiByteToWideChar(CP_ACP, 0, narrow, static_cast<int>(length), text.data(), wide);
  return text;
}

}  // namespace

bool ApplyDialogInitData(HWND dialog, std::span<const BYTE> data) {
  size_t at = 0;
  while (at + 2 <= data.size()) {
    WORD id = ReadWord(&data[at]);
    // An id of 0 ends the data at once, even if bytes follow it.
    if (id == 0) return true;
    if (data.size() - at < kRecordHeader) return false;
    WORD message = ReadWord(&data[at + 2]);
    DWORD count = ReadDword(&data[at + 4]);
    at += kRecordHeader;
    // Compared against what remains rather than as at + count, so a huge count cannot wrap the
    // sum.
    if (count > data.size() - at) return false;
    std::span<const BYTE> bytes = data.subspan(at, count);
    at += count;
    if (message == kOldComboAddString) message = CB_ADDSTRING;
    if (message != CB_ADDSTRING && message != LB_ADDSTRING) continue;
    HWND control = GetDlgItem(dialog, id);
    if (!control) continue;
    std::u16string text = AnsiText(bytes);
    SendMessageW(control, message, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // Fewer than two bytes left end the loop; a single stray trailing byte leaves at one short of
  // the size and gives false.
  return at == data.size();
}

}  // namespace ce::fw
