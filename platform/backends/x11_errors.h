#pragma once

namespace platform {

// Keeps the process alive through X errors about a window that has already
// closed; every other X error goes to the handler installed before. Harmless
// when the video driver turns out not to be X11.
void TolerateClosedWindowErrors();

}  // namespace platform
