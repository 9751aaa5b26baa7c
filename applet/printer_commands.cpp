/*
 * Dispatches the main menus' maintenance commands to the printer. A command found in the table of
 * fixed sequences is sent as is. The line-speed range sends its index, then moves the port list to
 * the new speed. The IrDA, black-mark and kResetPredefinedCommand items add a question, menu check
 * marks or a port change to their send. The About and font editor items open modeless dialogs on
 * the shared state, and every other command goes to the Logo menu. Each send goes through
 * SendPrinterCommand with the printer name and registry key held in the shared state.
 */
#include "applet/printer_commands.h"

#include <iterator>

#include "applet/about_printer_dialog.h"
#include "applet/applet_ids.h"
#include "applet/applet_shared.h"
#include "applet/applet_state.h"
#include "applet/font_editor_dialog.h"
#include "applet/logo_commands.h"
#include "applet/printer_link.h"
#include "applet/printer_settings.h"

namespace applet {
namespace {

constexpr BYTE ESC = 0x1B, GS = 0x1D;
constexpr int kPredefinedSpeed = 9600;
constexpr int kLineSpeeds[] = {1200, 2400, 4800, 9600, 19200, 57600, 115200};

// The commands that are one fixed sequence and nothing around it.
struct PlainCommand {
  WORD command;
  BYTE bytes[3];
  // Number of bytes sent; never 0 here, since SendPrinterCommand would then read the bytes as a
  // zero-terminated string.
  int length;
  // Yes reads the status back after the send; the turn-off and passthrough entries skip that read.
  Refresh refresh;
};

constexpr PlainCommand kPlainCommands[] = {
    {kResetPrinterCommand, {ESC, '@'}, 2, Refresh::Yes},
    {kPrintTestCommand, {ESC, 'T'}, 2, Refresh::Yes},
    {kPrintExTestCommand, {ESC, '.'}, 2, Refresh::Yes},
    {kLineFeedCommand, {0x0A}, 1, Refresh::Yes},
    {kFeedSixthCommand, {ESC, 'J', 0x22}, 3, Refresh::Yes},
    {kFindBlackmarkCommand, {0x0C}, 1, Refresh::Yes},
    {kLocateBlackmarkCommand, {GS, 0x0C}, 2, Refresh::Yes},
    {kBeepCommand, {0x07}, 1, Refresh::Yes},
    {kTurnOffCommand, {ESC, '+'}, 2, Refresh::No},
    {kPassthroughCommand, {ESC, '=', 0x00}, 3, Refresh::No},
};

bool Send(HWND dialog, const BYTE* bytes, int length, Refresh refresh) {
  AppletState& state = State();
  return SendPrinterCommand(dialog, state.printer_name, state.printer_key, bytes, length, refresh);
}

// The IrDA speed and protocol: asked first, and only when the item is not the current choice.
void ChangeIrda(HWND dialog, WORD command) {
  // Speeds and protocols each form a pair of commands; `first` is the pair's first command, and
  // the byte n is 0 for it and 1 for the other.
  const bool speed = command == kIrdaMax115200Command || command == kIrdaMax57600Command;
  HMENU advanced = MainBarPopup(kAdvancedButton);
  HMENU submenu = advanced ? GetSubMenu(advanced, speed ? kIrdaSpeedPosition : kIrdaProtocolPosition) : nullptr;
  if (!submenu) return;
  MENUITEMINFOW item{};
  item.cbSize = 44;
  item.fMask = MIIM_STATE;
  // Only an item with no state flags, neither checked nor grayed, goes on; a checked item is
  // already the current choice, so nothing is sent.
  if (!GetMenuItemInfoW(submenu, command, FALSE, &item) || item.fState != 0) return;
  if (!ConfirmQuestion(State().main_dialog, speed ? kIrdaSpeedQuestion : kIrdaProtocolQuestion)) return;
  const WORD first = speed ? kIrdaMax115200Command : kIrdaReliableCommand;
  const BYTE n = command == first ? 0 : 1;
  bool sent = false;
  if (speed) {
    const BYTE bytes[] = {ESC, '>', n};
    sent = Send(dialog, bytes, sizeof bytes, Refresh::No);
  } else {
    const BYTE bytes[] = {GS, ')', 0x07, n, ESC, '+'};
    sent = Send(dialog, bytes, sizeof bytes, Refresh::No);
  }
  if (!sent) return;
  // Relies on the pair's second command being first + 1: for kIrdaRawCommand `other` is
  // kIrdaReliableCommand, and for kIrdaReliableCommand it is kIrdaReliableCommand + 1.
  const WORD other = command == first ? static_cast<WORD>(first + 1) : first;
  // Check marks move only after a successful send; the menu is left unchanged when the send fails.
  CheckMenuItem(submenu, command, MF_BYCOMMAND | MF_CHECKED);
  CheckMenuItem(submenu, other, MF_BYCOMMAND | MF_UNCHECKED);
}

void ToggleBlackmarkAction(HWND dialog) {
  HMENU more = MainBarPopup(kMorePrintingButton);
  if (!more) return;
  MENUITEMINFOW item{};
  item.cbSize = 44;
  item.fMask = MIIM_STATE;
  // An item whose state cannot be read, or that has no flags, counts as off, so n = 1 switches it
  // on; any other state, checked included, switches it off.
  const BYTE n = !GetMenuItemInfoW(more, kBlackmarkActionCommand, FALSE, &item) || item.fState == 0 ? 1 : 0;
  const BYTE bytes[] = {ESC, 'l', n};
  if (!Send(dialog, bytes, sizeof bytes, Refresh::Yes)) return;
  CheckMenuItem(more, kBlackmarkActionCommand, MF_BYCOMMAND | (n ? MF_CHECKED : MF_UNCHECKED));
  EnableMenuItem(more, kFindBlackmarkCommand, MF_BYCOMMAND | (n ? MF_ENABLED : MF_GRAYED));
  // Locate is grayed whichever way the toggle went; nothing here enables it.
  EnableMenuItem(more, kLocateBlackmarkCommand, MF_BYCOMMAND | MF_GRAYED);
}

void ChangeLineSpeed(HWND dialog, int speed_index, int speed) {
  // The speed's position in kLineSpeeds goes as an ASCII digit: 19200, index 4, is sent as '4'.
  const BYTE bytes[] = {ESC, 'S', static_cast<BYTE>('0' + speed_index)};
  if (Send(dialog, bytes, sizeof bytes, Refresh::No)) SwitchPortSpeed(State().main_dialog, kPortList, speed);
}

}  // namespace

void RunMenuCommand(HWND dialog, WORD command) {
  for (const PlainCommand& plain : kPlainCommands) {
    if (plain.command == command) {
      Send(dialog, plain.bytes, plain.length, plain.refresh);
      return;
    }
  }
  // Relies on the speed commands being consecutive and in kLineSpeeds order, starting at
  // kSpeed1200Command.
  if (command >= kSpeed1200Command && command <= kSpeed115200Command) {
    const int index = command - kSpeed1200Command;
    ChangeLineSpeed(dialog, index, kLineSpeeds[index]);
    return;
  }
  switch (command) {
    case kResetPredefinedCommand: {
      const BYTE bytes[] = {ESC, '_'};
      // Only after a successful send does the port list move to kPredefinedSpeed (9600).
      if (Send(dialog, bytes, sizeof bytes, Refresh::No))
        SwitchPortSpeed(State().main_dialog, kPortList, kPredefinedSpeed);
      break;
    }
    case kIrdaMax115200Command:
    case kIrdaMax57600Command:
    case kIrdaReliableCommand:
    case kIrdaRawCommand:
      ChangeIrda(dialog, command);
      break;
    case kBlackmarkActionCommand:
      ToggleBlackmarkAction(dialog);
      break;
    case kAboutCommand:
      RunModelessDialog(State().instance, kAboutTemplate, State().main_dialog, AboutPrinterDialog,
                        reinterpret_cast<LPARAM>(State().info.data()));
      break;
    case kFontEditorCommand:
      RunModelessDialog(State().instance, kFontEditorTemplate, State().main_dialog, FontEditorDialog,
                        reinterpret_cast<LPARAM>(State().printer_key));
      break;
    default:
      // Its result is ignored, so a command unknown here and to the Logo menu does nothing.
      RunLogoCommand(dialog, command);
      break;
  }
}

}  // namespace applet
