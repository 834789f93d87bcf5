// The manual back end: nothing moves until a test advances its clock, so
// buffer completions, the play cursor and timer ticks are deterministic.
#include <algorithm>
#include <mutex>
#include <vector>

#include "zrb9505/backend.h"
#include "zrb9505/timer.h"

namespace zrb {
namespace {

// One state for every manual back end, because ms() returns a single instance.
struct ManualState {
  std::recursive_mutex mu;  // held while devices render, so a closing connection waits
  std::vector<struct ManualConnection*> live;
  std::vector<uint8_t> output;
  std::vector<uint8_t> capture;
  size_t capture_pos = 0;
  bool output_present = true, capture_present = true;
};

ManualState& ms() {
  // Allocated once and never deleted, so it is not destroyed at exit.
  static ManualState* s = new ManualState;
  return *s;
}

// Each connection registers in live on construction and removes itself on destruction, both under
// mu; the mutex is recursive, so this also works when a device callback inside advance opens or
// closes a connection on the same thread.
struct ManualConnection : Connection {
  Device* device;
  uint32_t remainder = 0;  // rate units carried between milliseconds
  explicit ManualConnection(Device* d) : device(d) {
    std::lock_guard lock(ms().mu);
    ms().live.push_back(this);
  }
  ~ManualConnection() override {
    std::lock_guard lock(ms().mu);
    auto& v = ms().live;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
};

class ManualBackend : public Backend {
 public:
  const char* name() const override { return "manual"; }
  std::string output_name() const override { return "Manual clock"; }
  std::string capture_name() const override { return "Manual clock input"; }
  bool has_output() override {
    std::lock_guard lock(ms().mu);
    return ms().output_present;
  }
  bool has_capture() override {
    std::lock_guard lock(ms().mu);
    return ms().capture_present;
  }
  uint16_t product_id() const override { return 3; }
  bool usable() override { return true; }
  std::unique_ptr<Connection> connect(Device* device) override {
    return std::make_unique<ManualConnection>(device);
  }
};

}  // namespace

std::unique_ptr<Backend> make_manual_backend() { return std::make_unique<ManualBackend>(); }

namespace manual {

void advance(uint32_t ms_count) {
  ManualState& s = ms();
  std::vector<uint8_t> scratch;
  for (uint32_t t = 0; t < ms_count; ++t) {
    {
      std::lock_guard lock(s.mu);
      // Devices may open or close while one renders: walk a snapshot and
      // skip those that went away.
      std::vector<ManualConnection*> snapshot = s.live;
      for (ManualConnection* c : snapshot) {
        if (std::find(s.live.begin(), s.live.end(), c) == s.live.end()) continue;
        const PcmFormat& f = c->device->format();
        c->remainder += f.rate;
        // The remainder keeps the rate exact: at 22050 each millisecond yields 22 frames and
        // carries 50, and every twentieth millisecond yields one extra frame.
        uint32_t frames = c->remainder / 1000;
        c->remainder %= 1000;
        uint32_t bytes = frames * f.frame_bytes();
        // At rates below 1000, some milliseconds produce no frame.
        if (bytes == 0) continue;
        scratch.resize(bytes);
        if (c->device->kind() == Device::kCapture) {
          for (uint32_t i = 0; i < bytes; ++i)
            scratch[i] = s.capture_pos < s.capture.size() ? s.capture[s.capture_pos++] : c->device->silence();
          c->device->capture_in(scratch.data(), bytes);
        } else {
          c->device->render(scratch.data(), bytes);
          // Output of all non-capture devices is appended to one buffer, millisecond by
          // millisecond, in live order.
          s.output.insert(s.output.end(), scratch.begin(), scratch.end());
        }
      }
    }
    // The timer tick comes after mu is released.
    timer::manual_millisecond();
  }
}

std::vector<uint8_t> take_output() {
  std::lock_guard lock(ms().mu);
  std::vector<uint8_t> out;
  out.swap(ms().output);
  return out;
}

void set_capture_source(std::vector<uint8_t> bytes) {
  std::lock_guard lock(ms().mu);
  ms().capture = std::move(bytes);
  // A new source always starts from its first byte.
  ms().capture_pos = 0;
}

void set_devices(bool output, bool capture) {
  std::lock_guard lock(ms().mu);
  ms().output_present = output;
  ms().capture_present = capture;
}

}  // namespace manual
}  // namespace zrb
