// Whether the program runs on a Pocket PC: the version reports Windows CE (platform 3) and
// the platform type is "PocketPC". Asked once and kept for the run.
#pragma once

namespace vostrel {

bool IsPocketPcPlatform();
// Forgets the kept answer, so that the next call asks again (tests change the platform).
void ForgetPlatformType();

}  // namespace vostrel
