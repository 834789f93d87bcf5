/*
 * Runs the program with no window. The constructor makes the virtual clock the base clock until
 * destruction. Each pump moves that clock on and hands the time to the active script. poll turns
 * the script's events into window messages, queues them in pending_ and returns them one at a
 * time.
 */
#include "platform/backends/headless.h"

#include "platform/internal.h"
#include "platform/script.h"

namespace platform {

HeadlessBackend::HeadlessBackend() { base::set_clock(&clock_); }
// The clock is unregistered here, before clock_ itself is destroyed.
HeadlessBackend::~HeadlessBackend() { base::set_clock(nullptr); }

bool HeadlessBackend::create_window(const char*, int, int) { return true; }

void HeadlessBackend::begin_pump() {
  // Time moves by 1 ms per pump even if nothing sleeps, so a script waiting on time makes
  // progress.
  clock_.advance(1);
  if (ScriptPlayer* p = ActiveScript()) p->begin_pump(clock_.peek());
}

bool HeadlessBackend::poll(WinMsg& m) {
  ScriptPlayer* p = ActiveScript();
  // Events that give no message, such as screenshots and NumLock, make the loop read the next one.
  // poll returns false only when the queue is empty and the script has nothing more.
  while (pending_.empty() && p) {
    ScriptEvent e;
    if (!p->next(e)) break;
    std::vector<WinMsg> msgs;
    switch (e.kind) {
      case ScriptEvent::KeyDown:
      case ScriptEvent::KeyUp:
        AppendKeyMessages(*e.key, e.kind == ScriptEvent::KeyDown, p->mods(), CharSource::All, msgs);
        break;
      case ScriptEvent::Char: msgs.push_back({kMsgChar, uint64_t(e.value), 0}); break;
      case ScriptEvent::Move: msgs.push_back({kMsgMouseMove, 0, mouse_lparam(e.x, e.y)}); break;
      case ScriptEvent::ButtonDown:
        msgs.push_back({e.value == 1 ? kMsgLButtonDown : kMsgRButtonDown, 0, 0});
        break;
      case ScriptEvent::ButtonUp: msgs.push_back({e.value == 1 ? kMsgLButtonUp : kMsgRButtonUp, 0, 0}); break;
      case ScriptEvent::Screenshot: TakeScriptScreenshot(e.name); break;
      case ScriptEvent::Quit: msgs.push_back({kMsgClose, 0, 0}); break;
      case ScriptEvent::NumLock: break;
    }
    pending_.insert(pending_.end(), msgs.begin(), msgs.end());
  }
  if (pending_.empty()) return false;
  m = pending_.front();
  pending_.pop_front();
  return true;
}

// The move is queued like script input, so the program sees the new position on a later poll.
void HeadlessBackend::warp_mouse(int x, int y) { pending_.push_back({kMsgMouseMove, 0, mouse_lparam(x, y)}); }

}  // namespace platform
