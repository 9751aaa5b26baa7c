/*
 * Parses the port names CreateDCW receives into a PortName. ParsePortName tests the prefixes in a
 * fixed order, ignoring letter case, and hands the rest to one helper per kind. Each helper
 * validates strictly and answers ERROR_INVALID_NAME rather than guessing.
 */
#include "driver/orb60/port_name.h"

#include <algorithm>
#include <cctype>

#include "kernel/utf.h"

namespace orb60::driver {
namespace {

constexpr size_t kMaxPortName = 260;

// Only the text's lowercase ASCII letters are folded, so every prefix passed must already be upper
// case.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = text[i], b = prefix[i];
    if (a >= u'a' && a <= u'z') a = char16_t(a - u'a' + u'A');
    if (a != b) return false;
  }
  return true;
}

// A decimal number of at most `digits` digits, nothing else; -1 otherwise.
int Number(std::u16string_view text, size_t digits) {
  // Empty text is rejected, so a missing number is an error; callers allow at most six digits,
  // which keeps the value well inside int.
  if (text.empty() || text.size() > digits) return -1;
  int value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

bool IsHostChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
         c == u'-' || c == u'_' || c == u':' || c == u'%';
}

ce::Result<PortName> Serial(std::u16string_view name) {
  // "COM" digits ":" then an optional speed.
  size_t colon = name.find(u':');
  // Serial is reached for any name starting with COM, so "COM1" without a colon fails here.
  if (colon == std::u16string_view::npos) return ce::Error{ERROR_INVALID_NAME};
  // The digits between "COM" and the colon, at most three: "COM12: 19200" gives 12, while "COM:"
  // gives -1.
  int number = Number(name.substr(3, colon - 3), 3);
  if (number < 0) return ce::Error{ERROR_INVALID_NAME};
  PortName port;
  port.kind = PortKind::kSerial;
  port.device = u"COM" + std::u16string(name.substr(3, colon - 3)) + u":";
  std::u16string_view speed = Trim(name.substr(colon + 1));
  // An absent speed means 9600; a malformed speed becomes -1, which the speed check then refuses.
  port.speed = speed.empty() ? 9600 : Number(speed, 6);
  if (!IsSupportedSpeed(port.speed)) return ce::Error{ERROR_INVALID_NAME};
  return port;
}

ce::Result<PortName> Network(std::u16string_view rest) {
  PortName port;
  port.kind = PortKind::kNetwork;
  port.tcp_port = 9100;
  std::u16string_view host = rest, number;
  // The bracketed form is for IPv6: "[fe80::1]:631" gives host fe80::1 and port 631, and "[::1]"
  // keeps 9100.
  if (!rest.empty() && rest.front() == u'[') {
    size_t close = rest.find(u']');
    if (close == std::u16string_view::npos) return ce::Error{ERROR_INVALID_NAME};
    host = rest.substr(1, close - 1);
    std::u16string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != u':') return ce::Error{ERROR_INVALID_NAME};
      number = after.substr(1);
    }
  } else if (size_t colon = rest.rfind(u':'); colon != std::u16string_view::npos) {
    host = rest.substr(0, colon);
    number = rest.substr(colon + 1);
    // An unbracketed host that still has colons, such as a bare IPv6 address, is refused rather
    // than split.
    if (host.find(u':') != std::u16string_view::npos) return ce::Error{ERROR_INVALID_NAME};
  }
  // A trailing colon with no digits ("host:") sends empty text to Number, which yields -1 and is
  // rejected below.
  if (!number.empty() || (rest.size() && rest.back() == u':')) port.tcp_port = Number(number, 5);
  if (port.tcp_port < 1 || port.tcp_port > 65535) return ce::Error{ERROR_INVALID_NAME};
  if (host.empty() || host.size() > 253 || !std::all_of(host.begin(), host.end(), IsHostChar))
    return ce::Error{ERROR_INVALID_NAME};
  port.host = ce::ToUtf8(host);
  return port;
}

}  // namespace

bool IsSupportedSpeed(int speed) {
  static constexpr int kSpeeds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  return std::find(std::begin(kSpeeds), std::end(kSpeeds), speed) != std::end(kSpeeds);
}

ce::Result<PortName> ParsePortName(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxPortName) return ce::Error{ERROR_INVALID_NAME};
  // "VIRTUAL:" may be followed by blanks only; a default PortName already has the virtual kind.
  if (StartsWithNoCase(name, u"VIRTUAL:") && Trim(name.substr(8)).empty()) return PortName{};
  if (StartsWithNoCase(name, u"COM")) return Serial(name);
  if (StartsWithNoCase(name, u"NET:")) return Network(name.substr(4));
  if (StartsWithNoCase(name, u"USB:")) {
    PortName port;
    port.kind = PortKind::kUsb;
    port.device = u"USB:";
    std::u16string_view path = Trim(name.substr(4));
    // Only device files: a USB port never names an ordinary file of the host.
    if (!path.empty() && (path.substr(0, 5) != u"/dev/" || path.find(u"..") != std::u16string_view::npos))
      return ce::Error{ERROR_INVALID_NAME};
    port.path = ce::ToUtf8(path);
    return port;
  }
  // Any other name must be "FILE:" plus a path, or a path that starts with a backslash.
  std::u16string_view file = name;
  if (StartsWithNoCase(name, u"FILE:")) file = name.substr(5);
  else if (name.front() != u'\\') return ce::Error{ERROR_INVALID_NAME};
  if (file.empty()) return ce::Error{ERROR_INVALID_NAME};
  PortName port;
  port.kind = PortKind::kFile;
  port.file = std::u16string(file);
  return port;
}

}  // namespace orb60::driver
