// Must not compile: the window system's window records are for the platform only.
#include "user/window.h"
