// Which build of the picture loader runs in this program: the print application's (the
// default) or the applet's, with what the applet hands over. Inside the kit only.
#pragma once

#include "kit/picture.h"

namespace kit::picture {

enum class Build { Application, Applet };

struct BuildSettings {
  Build build = Build::Application;
  AppletPictureHost applet;
};

// The program's settings: set once at start, read by every load.
BuildSettings& CurrentBuild();

}  // namespace kit::picture
