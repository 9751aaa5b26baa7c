/*
 * Turns the barcode dialog's settings into the printer's byte command and keeps them in the
 * profile. ReadBarcodeSettings clamps each of the five stored numbers and cuts the data to
 * kMaxBarcodeChars. BarcodeDataBytes converts the typed text to ANSI bytes. BuildBarcodeCommand
 * then adds the optional CODE 128 set prefix, the setting bytes, the length byte and the paper
 * feed.
 */
#include "app/textmode/barcode_command.h"

#include <algorithm>

#include "ce/codepages.h"

namespace vostrel {
namespace {

constexpr BYTE kGs = 0x1D, kEsc = 0x1B;
constexpr BYTE kFirstSymbology = 65;  // "UPC-A"
constexpr BYTE kCode128SetPrefix = 0x7B;  // "{"
constexpr size_t kMaxLengthByte = 255;

// The cast comes before clamping, so a value above INT_MAX turns negative and ends at the minimum.
// For example, 4294967295 reads as -1.
int Clamped(UINT value, int minimum, int maximum) { return std::clamp(static_cast<int>(value), minimum, maximum); }

}  // namespace

BarcodeSettings ReadBarcodeSettings(const ce::fw::Profile& profile) {
  namespace keys = barcode_keys;
  const BarcodeSettings defaults;
  BarcodeSettings settings;
  settings.font = Clamped(profile.GetInt(kBarcodeSection, keys::kFont, defaults.font), 0, 1);
  settings.height = Clamped(profile.GetInt(kBarcodeSection, keys::kHeight, defaults.height), kMinBarcodeHeight,
                            kMaxBarcodeHeight);
  settings.width = Clamped(profile.GetInt(kBarcodeSection, keys::kWidth, defaults.width), kMinBarcodeWidth,
                           kMaxBarcodeWidth);
  settings.texts = Clamped(profile.GetInt(kBarcodeSection, keys::kTexts, defaults.texts), 0, 3);
  settings.type = Clamped(profile.GetInt(kBarcodeSection, keys::kType, defaults.type), 0, kBarcodeTypeCount - 1);
  settings.data = profile.GetString(kBarcodeSection, keys::kData, u"");
  // This is the same 128-character limit that the dialog's edit control and data exchange apply.
  if (settings.data.size() > kMaxBarcodeChars) settings.data.resize(kMaxBarcodeChars);
  return settings;
}

void StoreBarcodeSettings(const ce::fw::Profile& profile, const BarcodeSettings& settings) {
  namespace keys = barcode_keys;
  profile.WriteInt(kBarcodeSection, keys::kFont, settings.font);
  profile.WriteInt(kBarcodeSection, keys::kHeight, settings.height);
  profile.WriteInt(kBarcodeSection, keys::kWidth, settings.width);
  profile.WriteInt(kBarcodeSection, keys::kTexts, settings.texts);
  profile.WriteInt(kBarcodeSection, keys::kType, settings.type);
  profile.WriteString(kBarcodeSection, keys::kData, settings.data);
}

BYTE SymbologyByte(int type) {
  // All three CODE 128 set types (9 to 11) send the plain CODE 128 byte, and their set travels in
  // the data prefix instead. Type 10 becomes 8, which gives 65 + 8 = 73; type 3 gives 68.
  if (type >= kFirstCode128SetType) type = kCode128Type;
  return static_cast<BYTE>(kFirstSymbology + type);
}

std::optional<std::vector<BYTE>> BuildBarcodeCommand(const BarcodeSettings& settings, std::span<const BYTE> data,
                                                     BYTE feed) {
  std::vector<BYTE> payload;
  // Type 9, 10 or 11 puts "{" and then 'A', 'B' or 'C' in front. Type 10 gives "{B".
  if (settings.type >= kFirstCode128SetType) {
    payload = {kCode128SetPrefix, static_cast<BYTE>('A' + settings.type - kFirstCode128SetType)};
  }
  payload.insert(payload.end(), data.begin(), data.end());
  // The printer takes exactly n bytes as data: a longer text would lose its end into the
  // printer's text and print as garbage.
  if (payload.size() > kMaxLengthByte) return std::nullopt;

  // Only the low byte of each setting is sent. The ranges kept by ReadBarcodeSettings and by the
  // dialog's exchange all fit in a byte, with height at most 255.
  auto low = [](int value) { return static_cast<BYTE>(value & 0xFF); };
  // The length byte counts the prefix as well. For example, 10 data bytes with type 10 give n =
  // 12.
  std::vector<BYTE> command = {kGs, 0x77, low(settings.width), kGs, 0x68, low(settings.height),
                               kGs, 0x66, low(settings.font),  kGs, 0x48, low(settings.texts),
                               kGs, 0x6B, SymbologyByte(settings.type), static_cast<BYTE>(payload.size())};
  command.insert(command.end(), payload.begin(), payload.end());
  command.insert(command.end(), {kEsc, 0x4A, feed, 0x00});
  return command;
}

std::optional<std::vector<BYTE>> BarcodeDataBytes(std::u16string_view data) {
  // Empty text returns an empty vector, not none, because WideCharToMultiByte fails on a zero
  // length. PrintBarcode turns down the empty result itself.
  if (data.empty()) return std::vector<BYTE>{};
  std::vector<BYTE> bytes(kBarcodeDataBufferBytes);
  // The output limit is one byte short of the buffer, leaving room for the buffer's zero. Text
  // that needs more than 255 bytes makes the call fail with 0, which gives none.
  int written = WideCharToMultiByte(CP_ACP, 0, data.data(), static_cast<int>(data.size()),
                                    reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size() - 1),
                                    nullptr, nullptr);
  if (written <= 0) return std::nullopt;
  bytes.resize(static_cast<size_t>(written));
  // A zero among them ends the text, as the zero-terminated buffer would.
  bytes.erase(std::find(bytes.begin(), bytes.end(), BYTE{0}), bytes.end());
  return bytes;
}

}  // namespace vostrel
