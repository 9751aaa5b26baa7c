#include "applet/applet_state.h"

namespace applet {

AppletState& State() {
  static AppletState state;
  return state;
}

bool HasCapability(const std::array<uint8_t, kInfoRecordBytes>& info, int k) {
  return (info[27 + k / 7] >> (k % 7)) & 1;
}

int FirmwareNumber(const std::array<uint8_t, kInfoRecordBytes>& info) {
  // The identity text ends at byte 27; the number is at most five digits from byte 22.
  int number = 0;
  for (int i = 22; i < 27 && info[i] >= '0' && info[i] <= '9'; ++i) number = number * 10 + (info[i] - '0');
  return number;
}

}  // namespace applet
