#pragma once
// What the window system says about the user's input while the program is busy and no
// events are dispatched.

namespace platform {

// True when a mouse button has gone down since the last call (the X server's live pointer
// state, read without touching the program's event queue). False without an X display,
// as on Qt's offscreen platform and in tests; a press released again between two calls
// is not seen.
bool MouseButtonPressedSinceLastCheck();

}  // namespace platform
