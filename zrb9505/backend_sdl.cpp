// The SDL2 audio back end. Output devices share one SDL audio device (many
// SDL drivers offer only one): its callback renders every connected device,
// converts each to the bus format with an SDL audio stream and mixes them.
// Capture devices each open an SDL capture device. SDL_AUDIODRIVER chooses
// SDL's own driver.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

#include "zrb9505/backend.h"

namespace zrb {
namespace {

// Keeps SDL's audio subsystem up for as long as the object lives.
struct AudioSubsystem {
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  ~AudioSubsystem() {
    if (ok) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
};

SDL_AudioFormat sdl_format(const PcmFormat& f) { return f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB; }

struct BusMember {
  Device* device;
  SDL_AudioStream* stream;
};

// The shared output device. Members join and leave under mu_, which the
// callback holds while it renders, so a member that has left is never
// rendered again. SDL calls that take SDL's own device lock (open, pause,
// close) are made under life_mu_ only, never under mu_: SDL holds its lock
// around the callback, which takes mu_.
class Bus {
 public:
  static Bus& get() {
    static Bus* bus = new Bus;
    return *bus;
  }

  bool join(Device* device) {
    std::lock_guard life(life_mu_);
    if (id_ == 0 && !open(device->format())) return false;
    const PcmFormat& f = device->format();
    SDL_AudioStream* s = SDL_NewAudioStream(sdl_format(f), uint8_t(f.channels), int(f.rate), AUDIO_S16LSB,
                                            uint8_t(bus_channels_), bus_rate_);
    if (!s) {
      bool empty;
      {
        std::lock_guard lock(mu_);
        empty = members_.empty();
      }
      if (empty) close();
      return false;
    }
    std::lock_guard lock(mu_);
    members_.push_back({device, s});
    return true;
  }

  void leave(Device* device) {
    std::lock_guard life(life_mu_);
    bool empty;
    {
      std::lock_guard lock(mu_);
      auto it = std::find_if(members_.begin(), members_.end(), [&](const BusMember& m) { return m.device == device; });
      if (it == members_.end()) return;
      SDL_FreeAudioStream(it->stream);
      members_.erase(it);
      empty = members_.empty();
    }
    if (empty) close();
  }

 private:
  bool open(const PcmFormat& f) {
    sub_ = std::make_unique<AudioSubsystem>();
    if (!sub_->ok) {
      sub_.reset();
      return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = int(f.rate);
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 256;
    want.callback = &Bus::callback;
    want.userdata = this;
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id_ == 0) {
      std::fprintf(stderr, "zrb9505: SDL audio: %s\n", SDL_GetError());
      sub_.reset();
      return false;
    }
    bus_rate_ = have.freq;
    bus_channels_ = have.channels;
    SDL_PauseAudioDevice(id_, 0);
    return true;
  }
  void close() {
    if (id_) SDL_CloseAudioDevice(id_);
    id_ = 0;
    sub_.reset();
  }

  static void SDLCALL callback(void* user, Uint8* out, int len) { static_cast<Bus*>(user)->mix(out, len); }

  void mix(Uint8* out, int len) {
    std::lock_guard lock(mu_);
    size_t values = size_t(len) / 2;
    sum_.assign(values, 0);
    part_.resize(values);
    for (BusMember& m : members_) {
      const PcmFormat& f = m.device->format();
      uint32_t chunk = 128 * f.frame_bytes();
      scratch_.resize(chunk);
      while (SDL_AudioStreamAvailable(m.stream) < len) {
        m.device->render(scratch_.data(), chunk);
        if (SDL_AudioStreamPut(m.stream, scratch_.data(), int(chunk)) != 0) break;
      }
      int got = SDL_AudioStreamGet(m.stream, part_.data(), len);
      for (int i = 0; i < got / 2; ++i) sum_[size_t(i)] += part_[size_t(i)];
    }
    for (size_t i = 0; i < values; ++i) {
      int32_t x = std::clamp(sum_[i], -32768, 32767);
      out[2 * i] = uint8_t(x);
      out[2 * i + 1] = uint8_t(uint32_t(x) >> 8);
    }
  }

  std::mutex life_mu_;
  std::mutex mu_;
  std::vector<BusMember> members_;
  std::unique_ptr<AudioSubsystem> sub_;
  SDL_AudioDeviceID id_ = 0;
  int bus_rate_ = 22050, bus_channels_ = 2;
  std::vector<int32_t> sum_;
  std::vector<int16_t> part_;
  std::vector<uint8_t> scratch_;
};

class BusConnection : public Connection {
 public:
  explicit BusConnection(Device* d) : device_(d) {}
  ~BusConnection() override { Bus::get().leave(device_); }

 private:
  Device* device_;
};

class CaptureConnection : public Connection {
 public:
  static std::unique_ptr<CaptureConnection> open(Device* device) {
    auto c = std::unique_ptr<CaptureConnection>(new CaptureConnection(device));
    if (!c->sub_.ok) return nullptr;
    const PcmFormat& f = device->format();
    SDL_AudioSpec want{}, have{};
    want.freq = int(f.rate);
    want.format = sdl_format(f);
    want.channels = uint8_t(f.channels);
    want.samples = 256;
    want.callback = &CaptureConnection::callback;
    want.userdata = c.get();
    c->id_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (c->id_ == 0) return nullptr;
    SDL_PauseAudioDevice(c->id_, 0);
    return c;
  }
  ~CaptureConnection() override {
    if (id_) SDL_CloseAudioDevice(id_);
  }

 private:
  explicit CaptureConnection(Device* d) : device_(d) {}
  static void SDLCALL callback(void* user, Uint8* in, int len) {
    static_cast<CaptureConnection*>(user)->device_->capture_in(in, uint32_t(len));
  }

  AudioSubsystem sub_;
  Device* device_;
  SDL_AudioDeviceID id_ = 0;
};

class SdlBackend : public Backend {
 public:
  const char* name() const override { return "sdl"; }
  std::string output_name() const override {
    AudioSubsystem sub;
    const char* driver = sub.ok ? SDL_GetCurrentAudioDriver() : nullptr;
    return std::string("SDL2 audio ") + (driver ? driver : "(none)");
  }
  std::string capture_name() const override { return "SDL2 capture"; }
  // A count of -1 means SDL cannot list its devices: assume the default one.
  bool has_output() override {
    AudioSubsystem sub;
    return sub.ok && SDL_GetNumAudioDevices(0) != 0;
  }
  bool has_capture() override {
    AudioSubsystem sub;
    return sub.ok && SDL_GetNumAudioDevices(1) != 0;
  }
  uint16_t product_id() const override { return 1; }
  bool usable() override {
    AudioSubsystem sub;
    return sub.ok;
  }
  std::unique_ptr<Connection> connect(Device* device) override {
    if (device->kind() == Device::kCapture) return CaptureConnection::open(device);
    if (!Bus::get().join(device)) return nullptr;
    return std::make_unique<BusConnection>(device);
  }
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend() { return std::make_unique<SdlBackend>(); }

}  // namespace zrb
