// The printer's barcode command as the barcode dialog sends it: module width, height, the font
// and place of the human-readable text, the barcode itself and a paper feed, followed by a zero
// byte, all in one pass-through escape. The printer judges whether the data fit the symbology.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"
#include "framework/profile.h"

namespace vostrel {

// The profile section of the barcode dialog and its values.
inline constexpr char16_t kBarcodeSection[] = u"Barcode";
namespace barcode_keys {
inline constexpr char16_t kFont[] = u"Font";
inline constexpr char16_t kHeight[] = u"Height";
inline constexpr char16_t kWidth[] = u"Width";
inline constexpr char16_t kTexts[] = u"Texts";
inline constexpr char16_t kType[] = u"Type";
inline constexpr char16_t kData[] = u"Data";
}  // namespace barcode_keys

inline constexpr int kBarcodeTypeCount = 12;
inline constexpr int kFirstCode128SetType = 9;  // "CODE 128-A"; then B and C
inline constexpr int kCode128Type = 8;
inline constexpr size_t kMaxBarcodeChars = 128;
// The data go out in the ANSI code page through a buffer of this many bytes, its zero included.
inline constexpr size_t kBarcodeDataBufferBytes = 256;

inline constexpr int kMinBarcodeWidth = 2, kMaxBarcodeWidth = 4;
inline constexpr int kMinBarcodeHeight = 1, kMaxBarcodeHeight = 255;

struct BarcodeSettings {
  int font = 0;      // 0 font A, 1 font B
  int height = 162;  // dots
  int width = 3;     // module width in dots
  int texts = 0;     // 0 none, 1 above, 2 below, 3 both
  int type = 0;      // index of the symbology, 0-11
  std::u16string data;
};

// Read from the section "Barcode", each number brought into its range.
BarcodeSettings ReadBarcodeSettings(const ce::fw::Profile& profile);
void StoreBarcodeSettings(const ce::fw::Profile& profile, const BarcodeSettings& settings);

// The symbology byte m of GS k for a type index (65 + index; 73 for the three CODE 128 sets).
BYTE SymbologyByte(int type);

// The whole command with its terminating zero: GS w, GS h, GS f, GS H, GS k m n data, ESC J
// feed, 0. `data` are the typed data already in the ANSI code page; the CODE 128 sets put
// "{A", "{B" or "{C" in front. None when the data (with that prefix) do not fit the length byte.
std::optional<std::vector<BYTE>> BuildBarcodeCommand(const BarcodeSettings& settings, std::span<const BYTE> data,
                                                     BYTE feed);

// The data in the ANSI code page, up to a zero among them; none when they cannot be converted
// or take more than the 255 bytes the buffer holds before its zero.
std::optional<std::vector<BYTE>> BarcodeDataBytes(std::u16string_view data);

}  // namespace vostrel
