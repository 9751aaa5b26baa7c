// Must not compile: the list box's internals are the window system's own.
#include "user/scrollbar.h"
