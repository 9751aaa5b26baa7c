// The clock a card read waits on. Tests set one whose waiting takes no time.
#pragma once

#include "driver/virtual/card_reader.h"

namespace orb60::driver {

CardClock& CardWaitClock();
// nullptr puts the real clock back.
void SetCardWaitClock(CardClock* clock);

}  // namespace orb60::driver
