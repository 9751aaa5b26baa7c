// The card reader dialog (template 150, "Read card"): the user picks the tracks to read and how
// many seconds the printer waits for a swipe; "Read card" asks the default printer's driver to
// read one card (escape 7000) and shows what came in the "Card data:" box. Confirming stores
// the tracks and the delay in the profile's "Read card" section and closes the dialog.
//
//   vostrel::CardReaderDialog dialog(main_dialog->Handle());
//   dialog.DoModal();
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/printlink/printer_session.h"
#include "framework/dialog.h"

namespace vostrel {

// The help topic of the dialog.
inline constexpr char16_t kCardReaderHelpTopic[] = u"magstripe";

// The profile section of the dialog and its values.
inline constexpr char16_t kReadCardSection[] = u"Read card";
inline constexpr char16_t kReadCardCommandKey[] = u"Command";  // bit 0 track 1, bit 1 track 2, bit 2 track 3
inline constexpr char16_t kReadCardDelayKey[] = u"Delay";      // seconds

inline constexpr uint32_t kReadTrack1 = 1, kReadTrack2 = 2, kReadTrack3 = 4;
inline constexpr int kMaxCardDelay = 500;
inline constexpr size_t kCardBufferBytes = 256;
// The size the driver is told for the request below, as the handheld lays it out (a 32-bit
// buffer address, the size, the tracks).
inline constexpr int kCardRequestSize = 12;
// What the reader writes in front of each track it read.
inline constexpr BYTE kTrackMarkers[] = {0xF1, 0xF2, 0xF3};

// The input of escape 7000; the escape's output size carries the seconds to wait.
struct CardRequest {
  BYTE* buffer = nullptr;
  uint32_t size = 0;  // in: the buffer's size; out: the bytes written
  uint32_t tracks = 0;
};

// What the printer's card reader can do: learnt once from its information record (capability
// byte 27, bit 1 a reader, bit 2 three heads reading all tracks at once) and kept for the run.
struct CardReaderCapabilities {
  bool reader = false;      // these two count only when learnt
  bool three_head = false;
  bool learnt = false;

  void Learn(const PrinterInfo& info) {
    reader = info.HasCapability(kCapMagneticCard);
    three_head = info.HasCapability(kCapThreeHeadCard);
    learnt = true;
  }
};
CardReaderCapabilities& ProgramCardReader();

// Whether a reader reads these tracks in one swipe: one track, or tracks 1 and 2, or 2 and 3;
// tracks 1 and 3 (and all three) need the three heads.
bool IsValidTrackRequest(uint32_t tracks, bool three_head);

// The card box's text from what the driver wrote: with `separate`, the first of each track
// marker becomes a blank; the bytes are read in the ANSI code page and end at a zero.
std::u16string CardText(std::span<const BYTE> written, bool separate);

class CardReaderDialog : public ce::fw::Dialog {
 public:
  // Reads the settings; learns the reader from the cached information record when there is one.
  explicit CardReaderDialog(HWND parent);

  const ce::fw::MessageMap& GetMessageMap() const override;

  // The menu bar with "Help" and "  X  Cancel", once the dialog is open.
  HWND MenuBar() const { return menu_bar_; }

 protected:
  void DoDataExchange(ce::fw::DataExchange& exchange) override;
  BOOL OnInitDialog() override;
  // Stores "Command" and "Delay", then closes; a delay out of range keeps it open.
  void OnOK() override;

 private:
  uint32_t Tracks() const;
  void ShowCardText(UINT string_id);
  void ReadFromPrinter(uint32_t tracks);

  void OnReadCard();
  void OnHelpCommand();
  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);
  LRESULT OnStylusDown(WPARAM wparam, LPARAM lparam);

  int track1_ = 0, track2_ = 0, track3_ = 0;
  int separate_ = BST_CHECKED;     // always: the markers become blanks
  int long_delay_ = BST_UNCHECKED;  // never
  int delay_ = 0;
  HWND menu_bar_ = nullptr;
};

}  // namespace vostrel
