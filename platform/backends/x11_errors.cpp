// SDL ends its own event wait by sending a message to the window over a second
// X connection. The server may take that message after the window was
// destroyed, and the error comes back on the next request of that connection,
// at the latest when SDL closes it. Xlib's default answer to any error ends the
// process with code 1, which would turn a clean exit (with its saves done) into
// a failure. The same holds for a geometry query the GL layer makes on a
// drawable that was just destroyed.
#include "platform/backends/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace platform {
namespace {

XErrorHandler g_previous = nullptr;

bool about_closed_window(const XErrorEvent& e) {
  if (e.error_code == BadWindow) return e.request_code == X_SendEvent || e.request_code == X_GetGeometry;
  if (e.error_code == BadDrawable) return e.request_code == X_GetGeometry;
  return false;
}

int on_x_error(Display* display, XErrorEvent* e) {
  if (about_closed_window(*e)) return 0;
  return g_previous ? g_previous(display, e) : 0;
}

}  // namespace

void TolerateClosedWindowErrors() {
  XErrorHandler current = XSetErrorHandler(on_x_error);
  // Installed twice (a second back end in one process) it must not chain to itself.
  if (current != on_x_error) g_previous = current;
}

}  // namespace platform
