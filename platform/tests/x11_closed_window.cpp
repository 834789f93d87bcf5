// A window closed on one X connection while another connection still sends it
// a message (SDL wakes its event wait that way): the error must not end the
// process, even once SDL has shut down and put back the handler it found, and
// other errors must still reach the handler that was there before. Run under
// xvfb-run.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {
std::unique_ptr<Backend> MakeSdlBackend(std::string& error);
}

namespace {

int g_other_errors = 0;

int count_error(Display*, XErrorEvent*) {
  ++g_other_errors;
  return 0;
}

int fail(const char* what) {
  std::fprintf(stderr, "x11_closed_window: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  XSetErrorHandler(count_error);
  // Opened first: a server left without clients resets and refuses connections for a moment.
  Display* owner = XOpenDisplay(nullptr);
  Display* sender = XOpenDisplay(nullptr);
  if (!owner || !sender) return fail("no display (run under xvfb-run)");
  // Twice, as a program that opens the window again would: no handler chains to itself.
  for (int i = 0; i < 2; ++i) {
    std::string err;
    auto sdl = platform::MakeSdlBackend(err);
    if (!sdl) return fail(err.c_str());
    if (!sdl->create_window("closed window", 64, 64)) return fail("no SDL window");
  }

  Window w = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 64, 64, 0, 0, 0);
  XMapWindow(owner, w);
  XSync(owner, False);
  XDestroyWindow(owner, w);
  XSync(owner, False);

  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.format = 32;
  XSendEvent(sender, w, False, NoEventMask, &ev);
  Window root;
  int x, y;
  unsigned width, height, border, depth;
  XGetGeometry(sender, w, &root, &x, &y, &width, &height, &border, &depth);
  XSync(sender, False);
  if (g_other_errors != 0) return fail("an error about the closed window reached the previous handler");

  // Anything else is still somebody else's business.
  char* name = XGetAtomName(sender, Atom(0));
  if (name) XFree(name);
  XSync(sender, False);
  if (g_other_errors != 1) return fail("another error did not reach the previous handler");

  XCloseDisplay(sender);
  XCloseDisplay(owner);
  std::puts("x11_closed_window: ok");
  return 0;
}
