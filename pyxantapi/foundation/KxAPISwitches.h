#pragma once
// The library's process-wide switches, kept at the bottom so that the runtime core (the
// error record, the sorts, the command handler) can read them without reaching up into
// the library instance. The instance (and the host through it) sets them.
//
// Plain globals: set at start-up and read on the GUI thread before parallel loops start.

class KxInfoHandler;

// Whether the library's parallel loops use TBB (off until the host switches it on).
void KxAPISetUseTBB(bool on);
bool KxAPIGetUseTBB();
// Whether large plain arrays ask for transparent huge pages (off by default: measured
// side by side, the advice made the largest models slower whenever the kernel had few
// huge pages free, and no road faster on both a loaded and a quiet machine); on, for
// comparison. Results never depend on it.
void KxAPISetUseHugePages(bool on);
bool KxAPIGetUseHugePages();
// While on (the default), a new library instance becomes the current one.
void KxAPISetUseGlobalInstance(bool on);
bool KxAPIGetUseGlobalInstance();

// The info handler of the current library instance, or null when there is none. The
// instance keeps it up to date; it stays owned by the instance.
KxInfoHandler* KxAPIGetInfoHandler();
void KxAPISetCurrentInfoHandler(KxInfoHandler* handler);
