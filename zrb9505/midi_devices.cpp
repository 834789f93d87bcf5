// Platform MIDI output devices on Linux and the callback driver:
//   0 a recorder that keeps every message with its tick (tests, tools),
//   1 a silent output,
//   2 a General MIDI synthesizer (FluidSynth) that renders into the
//     library's audio output, present only when its sound font is installed.
#include <fluidsynth.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "base/paths.h"
#include "zrb9505/backend.h"
#include "zrb9505/device.h"
#include "zrb9505/midi.h"

namespace zrb::midi {
namespace {

// Device ids used by device_caps and open_platform_port; the mapper resolves to either kSynth or
// kSilent, never to the recorder.
constexpr uint32_t kRecorder = 0, kSilent = 1, kSynth = 2;
// Once 1,048,576 messages are held, add drops further ones until take_recorded empties the list.
constexpr size_t kMaxRecorded = 1u << 20;

// Uses ZRB_SOUNDFONT when it is set and non-empty, else the system path. device_caps,
// mapped_device and open_platform_port all test this file, so the synthesizer is listed and opened
// only while the file exists.
std::string soundfont_path() {
  const char* env = std::getenv("ZRB_SOUNDFONT");
  return env && *env ? env : "/usr/share/sounds/sf2/FluidR3_GM.sf2";
}

// Guards g_recorded, which every RecorderPort appends to and take_recorded drains.
std::mutex g_rec_mu;
std::vector<Recorded> g_recorded;

class RecorderPort : public Port {
 public:
  uint32_t start(const void*) override { return 0; }
  // A short message keeps at most three bytes: a length of 2 stores only the status and d1.
  void send(uint8_t st, uint8_t d1, uint8_t d2, uint32_t length) override {
    uint8_t all[3] = {st, d1, d2};
    add(all, length > 3 ? 3 : length);
  }
  void send_data(const uint8_t* data, uint32_t length) override { add(data, length); }
  void reset() override {}

 private:
  // Static, so all recorder ports share one list; each entry is stamped with current_tick() under
  // the lock.
  static void add(const uint8_t* data, uint32_t n) {
    std::lock_guard lock(g_rec_mu);
    if (g_recorded.size() >= kMaxRecorded) return;
    g_recorded.push_back({current_tick(), std::vector<uint8_t>(data, data + n)});
  }
};

class SilentPort : public Port {
 public:
  uint32_t start(const void*) override { return 0; }
  void send(uint8_t, uint8_t, uint8_t, uint32_t) override {}
  void send_data(const uint8_t*, uint32_t) override {}
};

// Forwards every message, tagged with the driver handle, to the client function given to start.
class CallbackPort : public Port {
 public:
  explicit CallbackPort(uint32_t handle) : handle_(handle) {}
  // The start parameter is the client's callback itself; a null one makes start return 1.
  uint32_t start(const void* param) override {
    fn_ = reinterpret_cast<MidiDriverCallback>(const_cast<void*>(param));
    return fn_ ? 0 : 1;
  }
  void send(uint8_t st, uint8_t d1, uint8_t d2, uint32_t length) override {
    uint8_t all[3] = {st, d1, d2};
    // Short messages are cut to three bytes, as in the recorder.
    fn_(handle_, ZRB_MIDI_CB_MESSAGE, all, length > 3 ? 3 : length);
  }
  void send_data(const uint8_t* data, uint32_t length) override { fn_(handle_, ZRB_MIDI_CB_DATA, data, length); }
  void reset() override { fn_(handle_, ZRB_MIDI_CB_RESET, nullptr, 0); }

 private:
  uint32_t handle_;
  MidiDriverCallback fn_ = nullptr;
};

// FluidSynth rendered into a queue device of the library's back end: every
// completed buffer is refilled from the synthesizer and queued again.
class SynthPort : public Port {
 public:
  // 16-bit stereo frames take 4 bytes, so each of the four buffers holds 2048 bytes, about 11.6 ms
  // at 44100 Hz.
  static constexpr uint32_t kRate = 44100, kFrames = 512, kBuffers = 4;

  // The audio device goes first, so the refill callback can no longer render from a synthesizer
  // being deleted.
  ~SynthPort() override {
    close_device();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  // 0 or a nonzero error (no sound font, no synthesizer).
  uint32_t create() {
    settings_ = new_fluid_settings();
    if (!settings_) return 1;
    fluid_settings_setnum(settings_, "synth.sample-rate", kRate);
    fluid_settings_setnum(settings_, "synth.gain", 0.6);
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) return 2;
    // A failure here returns 3, which open_platform_port reports as error 13 (10 + e).
    if (fluid_synth_sfload(synth_, soundfont_path().c_str(), 1) == FLUID_FAILED) return 3;
    return 0;
  }

  // The output opens with the first note, so a driver that only stands by
  // (as the front-end's does) holds no audio device: some SDL drivers allow
  // one open device only, and the digital output needs it.
  uint32_t start(const void*) override { return 0; }
  // Closing also sets released_, so no note reopens the output until open_device is called.
  void stop() override { close_device(); }

  // Clears released_ so the next sounding note-on may open the output again.
  uint32_t open_device() override {
    released_ = false;
    return 0;
  }

  // Reached from send on a note-on with nonzero velocity. It does nothing while an output exists,
  // after close_device released it, or after a failed connection; failed_ is never cleared.
  void open_output() {
    if (device_ || released_ || failed_) return;
    PcmFormat f;
    f.rate = kRate;
    f.bits = 16;
    f.channels = 2;
    // The refill lambda captures this; close_device and the destructor destroy device_ before the
    // port itself goes away.
    device_ = std::make_unique<Device>(Device::kQueue, f, 0, [this](WaveHeader* h) { refill(h); });
    buffers_.assign(kBuffers, std::vector<uint8_t>(kFrames * 4));
    headers_.assign(kBuffers, WaveHeader{});
    // All four buffers are rendered and queued before connecting, so playback starts with audio
    // already waiting.
    for (uint32_t i = 0; i < kBuffers; ++i) {
      headers_[i].data = buffers_[i].data();
      headers_[i].bytes = kFrames * 4;
      headers_[i].index = i;
      render(&headers_[i]);
      device_->submit(&headers_[i]);
    }
    connection_ = backend().connect(device_.get());
    if (!connection_) {
      std::fprintf(stderr, "zrb9505: the synthesizer has no audio output; its notes stay silent\n");
      failed_ = true;
      device_.reset();
    }
  }

  // closing_ is raised while the connection and device are torn down, so a refill arriving
  // meanwhile returns without rendering or resubmitting its buffer.
  uint32_t close_device() override {
    closing_ = true;
    connection_.reset();
    device_.reset();
    closing_ = false;
    released_ = true;
    return 0;
  }

  void send(uint8_t st, uint8_t d1, uint8_t d2, uint32_t) override {
    int ch = st & 0x0F;
    switch (st & 0xF0) {
      case 0x80: fluid_synth_noteoff(synth_, ch, d1); break;
      case 0x90:
        // A note-on with velocity 0 acts as a note-off, so it never opens the output.
        if (d2) open_output();
        fluid_synth_noteon(synth_, ch, d1, d2);
        break;
      case 0xA0: fluid_synth_key_pressure(synth_, ch, d1, d2); break;
      case 0xB0: fluid_synth_cc(synth_, ch, d1, d2); break;
      case 0xC0: fluid_synth_program_change(synth_, ch, d1); break;
      case 0xD0: fluid_synth_channel_pressure(synth_, ch, d1); break;
      // The two 7-bit data bytes form a 14-bit value: d1 = 0 and d2 = 64 give 8192, the centre.
      case 0xE0: fluid_synth_pitch_bend(synth_, ch, d1 | (d2 << 7)); break;
      default: break;
    }
  }
  void send_data(const uint8_t* data, uint32_t length) override {
    // SysEx without its framing bytes.
    if (length >= 2 && data[0] == 0xF0) {
      // Drops the leading F0 and any trailing F7: F0 41 10 F7 (length 4) passes 2 bytes.
      uint32_t n = length - 1 - (data[length - 1] == 0xF7 ? 1 : 0);
      fluid_synth_sysex(synth_, reinterpret_cast<const char*>(data + 1), int(n), nullptr, nullptr, nullptr, 0);
    }
  }
  void reset() override { fluid_synth_system_reset(synth_); }

  // Renders n frames straight from the synthesizer (benchmarks).
  void render_frames(int16_t* out, uint32_t frames) {
    // Writes interleaved stereo: left at offset 0, right at offset 1, each with a stride of 2.
    fluid_synth_write_s16(synth_, int(frames), out, 0, 2, out, 1, 2);
  }

 private:
  // Fills a whole buffer with kFrames frames and clears used so the device can take it again.
  void render(WaveHeader* h) {
    auto* out = reinterpret_cast<int16_t*>(h->data);
    fluid_synth_write_s16(synth_, int(kFrames), out, 0, 2, out, 1, 2);
    h->used = 0;
  }
  // Called when the device finishes a buffer. It returns while closing or once the device is gone,
  // so buffers stop circulating.
  void refill(WaveHeader* h) {
    if (closing_ || !device_) return;
    render(h);
    device_->submit(h);
  }

  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Connection> connection_;
  std::vector<std::vector<uint8_t>> buffers_;
  std::vector<WaveHeader> headers_;
  std::atomic<bool> closing_{false};
  bool released_ = false;  // focus lost: no output until acquired again
  bool failed_ = false;
};

// Removes FluidSynth's log handler at each level, once per process.
void quiet_fluid() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
  });
}

}  // namespace

// caps is zeroed first, so fields a device does not set stay 0. Unknown ids return false, and so
// does the synthesizer while its sound font is missing, which drops it from enumeration.
bool device_caps(uint32_t id, DeviceCaps* caps) {
  *caps = DeviceCaps{};
  caps->mid = 0x7A;
  caps->version = 0x0100;
  caps->channel_mask = 0xFFFF;
  switch (id) {
    case kRecorder:
      caps->pid = 1;
      caps->name = "ZRB Message Recorder";
      caps->technology = ZRB_MIDI_TECH_PORT;
      return true;
    case kSilent:
      caps->pid = 2;
      caps->name = "ZRB Silent MIDI Out";
      caps->technology = ZRB_MIDI_TECH_PORT;
      return true;
    case kSynth:
      if (!base::file_exists(soundfont_path())) return false;
      caps->pid = 3;
      caps->name = "FluidSynth GM Synthesizer";
      caps->technology = ZRB_MIDI_TECH_SYNTH;
      caps->voices = 256;
      caps->notes = 256;
      caps->support = 0x0001;  // volume
      return true;
    default:
      return false;
  }
}

// Prefers the synthesizer and falls back to the silent output.
uint32_t mapped_device() { return base::file_exists(soundfont_path()) ? kSynth : kSilent; }

// On failure returns null with *err set: 2 for an unknown or missing device, and 11 to 13 when the
// synthesizer's settings, synth or sound font fail.
std::unique_ptr<Port> open_platform_port(uint32_t id, uint32_t* err) {
  if (id == ZRB_MIDI_MAPPER) id = mapped_device();
  switch (id) {
    case kRecorder:
      return std::make_unique<RecorderPort>();
    case kSilent:
      return std::make_unique<SilentPort>();
    case kSynth: {
      if (!base::file_exists(soundfont_path())) {
        *err = 2;  // no such device
        return nullptr;
      }
      // Logging is silenced before the first FluidSynth object is created.
      quiet_fluid();
      auto port = std::make_unique<SynthPort>();
      if (uint32_t e = port->create()) {
        *err = 10 + e;
        return nullptr;
      }
      return port;
    }
    default:
      *err = 2;
      return nullptr;
  }
}

std::unique_ptr<Port> make_callback_port(uint32_t handle) { return std::make_unique<CallbackPort>(handle); }

// Swaps the list out under the lock, so each message is returned once and recording goes on into
// an empty list.
std::vector<Recorded> take_recorded() {
  std::lock_guard lock(g_rec_mu);
  std::vector<Recorded> out;
  out.swap(g_recorded);
  return out;
}

}  // namespace zrb::midi
