// The style every page starts from: HTML's usual look, sized for the handheld's screen.
#pragma once

namespace ce::htmlview {
extern const char kMasterStyle[];
}
