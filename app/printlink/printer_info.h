// The printer's information record, as driver escape 7003 gives it: identity text, capability
// bits and factory switches. The one type every part of the application reads it through.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vostrel {

inline constexpr int kEscapeInformation = 7003;

// Capability numbers of PrinterInfo::HasCapability.
enum PrinterCapability : int {
  kCapIrDA = 0, kCapMagneticCard, kCapThreeHeadCard, kCapKatakana, kCapKanji, kCapFahrenheit,
  kCapBluetooth, kCapUpgradableFirmware, kCapKorean, kCapBlackMark, kCapBarcodeReader,
};

// The 32-byte record.
struct PrinterInfo {
  static constexpr size_t kSize = 32;
  static constexpr size_t kIdentityBytes = 27;
  static constexpr size_t kCapabilityBytes = 27;  // seven capabilities a byte from here on
  std::array<uint8_t, kSize> bytes{};

  // The identity text in the handheld's ANSI code page, up to its first zero byte.
  std::string_view Identity() const;
  // Capability k (0-10): IrDA, magnetic card reader, three-head reader, Katakana, Kanji,
  // Fahrenheit, Bluetooth, upgradable firmware, Korean, black mark, barcode reader.
  bool HasCapability(int k) const;
  // Factory switches 1 to 7 as bits 0-6.
  uint8_t Switches() const { return bytes[31] & 0x7F; }
};

}  // namespace vostrel
