// A module that needs a platform library the tests do not link (libce_modfixture), the way
// the applet needs the shell library.
extern "C" int ModFixtureAnswer();

extern "C" int UserAnswer() { return ModFixtureAnswer(); }
