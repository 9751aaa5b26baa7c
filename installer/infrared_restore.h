// Puts back the infrared driver's speed from the printer's control-panel key: the same after
// installing and after removing.
#pragma once

namespace reboot {

void RestoreInfraredSpeed();

}  // namespace reboot
