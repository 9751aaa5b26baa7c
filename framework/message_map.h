// Message maps: a dialog class lists, in a static table next to its code, which message,
// command or notification goes to which of its member functions.
//
//   const fw::MessageMap& BarcodeDialog::GetMessageMap() const {
//     static constexpr fw::MessageMapEntry kEntries[] = {
//         fw::CommandEntry<&BarcodeDialog::OnPrintIt>(1021),
//         fw::MessageEntry<&BarcodeDialog::OnHelp>(WM_HELP),
//         fw::RegisteredMessageEntry<&BarcodeDialog::OnLeaveNow>(g_leave_now_message),
//     };
//     static const fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
//     return kMap;
//   }
//
// The qualified call gives the base class's own map: a message no entry of the class takes
// goes on to its base's entries, and then to the window system's default handling.
//
// Handler forms:
//   CommandEntry, ControlEntry   void Handler()                 WM_COMMAND from an id
//   CommandRangeEntry            void Handler(UINT id)          WM_COMMAND from ids first..last
//   NotifyEntry                  void Handler(NMHDR*, LRESULT*) WM_NOTIFY from an id
//   MessageEntry, RegisteredMessageEntry
//                                LRESULT Handler(WPARAM, LPARAM)
#pragma once

#include <span>
#include <type_traits>

#include "ce/user.h"

namespace ce::fw {

class Dialog;

struct MessageArgs {
  UINT message = 0;
  WPARAM wparam = 0;
  LPARAM lparam = 0;
};

using MessageThunk = LRESULT (*)(Dialog& dialog, const MessageArgs& args);

enum class EntryKind { Message, RegisteredMessage, Command, Notify };

struct MessageMapEntry {
  EntryKind kind = EntryKind::Message;
  UINT message = 0;                  // Message
  const UINT* registered = nullptr;  // RegisteredMessage: its number, known only at run time
  UINT code = 0;                     // Command, Notify: the notification code
  UINT first_id = 0;                 // Command, Notify: the control or command ids
  UINT last_id = 0;
  MessageThunk thunk = nullptr;

  bool Matches(const MessageArgs& args) const;
};

struct MessageMap {
  std::span<const MessageMapEntry> entries;
  const MessageMap* base = nullptr;
};

// The first entry of the map or its bases that takes this message, or null.
const MessageMapEntry* FindMessageEntry(const MessageMap& map, const MessageArgs& args);

namespace detail {

template <class T>
struct MemberFunction;
template <class R, class C, class... A>
struct MemberFunction<R (C::*)(A...)> {
  using Class = C;
};

template <auto Handler>
using HandlerClass = typename MemberFunction<decltype(Handler)>::Class;

template <auto Handler>
HandlerClass<Handler>& Target(Dialog& dialog) {
  static_assert(std::is_base_of_v<Dialog, HandlerClass<Handler>>, "a message map maps members of a dialog class");
  return static_cast<HandlerClass<Handler>&>(dialog);
}

template <auto Handler>
LRESULT CallCommand(Dialog& dialog, const MessageArgs&) {
  (Target<Handler>(dialog).*Handler)();
  return 0;
}

template <auto Handler>
LRESULT CallCommandWithId(Dialog& dialog, const MessageArgs& args) {
  (Target<Handler>(dialog).*Handler)(static_cast<UINT>(LOWORD(args.wparam)));
  return 0;
}

template <auto Handler>
LRESULT CallNotify(Dialog& dialog, const MessageArgs& args) {
  LRESULT result = 0;
  (Target<Handler>(dialog).*Handler)(reinterpret_cast<NMHDR*>(args.lparam), &result);
  return result;
}

template <auto Handler>
LRESULT CallMessage(Dialog& dialog, const MessageArgs& args) {
  return (Target<Handler>(dialog).*Handler)(args.wparam, args.lparam);
}

template <auto Handler, class Signature>
inline constexpr bool kHasForm = std::is_same_v<decltype(Handler), Signature HandlerClass<Handler>::*>;

}  // namespace detail

// A command with notification code 0: a menu item, an accelerator, a button's click.
template <auto Handler>
constexpr MessageMapEntry CommandEntry(UINT id) {
  static_assert(detail::kHasForm<Handler, void()>, "command handlers are void Handler()");
  return {EntryKind::Command, WM_COMMAND, nullptr, 0, id, id, &detail::CallCommand<Handler>};
}

// A control's notification through WM_COMMAND, e.g. CBN_SELCHANGE from a combo box.
template <auto Handler>
constexpr MessageMapEntry ControlEntry(UINT code, UINT id) {
  static_assert(detail::kHasForm<Handler, void()>, "control handlers are void Handler()");
  return {EntryKind::Command, WM_COMMAND, nullptr, code, id, id, &detail::CallCommand<Handler>};
}

template <auto Handler>
constexpr MessageMapEntry CommandRangeEntry(UINT first_id, UINT last_id) {
  static_assert(detail::kHasForm<Handler, void(UINT)>, "command range handlers are void Handler(UINT id)");
  return {EntryKind::Command, WM_COMMAND, nullptr, 0, first_id, last_id, &detail::CallCommandWithId<Handler>};
}

template <auto Handler>
constexpr MessageMapEntry NotifyEntry(UINT code, UINT id) {
  static_assert(detail::kHasForm<Handler, void(NMHDR*, LRESULT*)>,
                "notification handlers are void Handler(NMHDR*, LRESULT*)");
  return {EntryKind::Notify, WM_NOTIFY, nullptr, code, id, id, &detail::CallNotify<Handler>};
}

template <auto Handler>
constexpr MessageMapEntry MessageEntry(UINT message) {
  static_assert(detail::kHasForm<Handler, LRESULT(WPARAM, LPARAM)>,
                "message handlers are LRESULT Handler(WPARAM, LPARAM)");
  return {EntryKind::Message, message, nullptr, 0, 0, 0, &detail::CallMessage<Handler>};
}

// A message whose number RegisterWindowMessageW gives at run time; 0 (not yet registered)
// matches nothing.
template <auto Handler>
constexpr MessageMapEntry RegisteredMessageEntry(const UINT& message) {
  static_assert(detail::kHasForm<Handler, LRESULT(WPARAM, LPARAM)>,
                "message handlers are LRESULT Handler(WPARAM, LPARAM)");
  return {EntryKind::RegisteredMessage, 0, &message, 0, 0, 0, &detail::CallMessage<Handler>};
}

}  // namespace ce::fw
