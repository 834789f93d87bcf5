// The SDL2 audio back end: each device is an SDL audio device whose callback
// renders (or captures) it. SDL's own driver is chosen by SDL_AUDIODRIVER.
#include <SDL.h>

#include <cstdio>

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

class SdlConnection : public Connection {
 public:
  static std::unique_ptr<SdlConnection> open(Device* device) {
    auto c = std::unique_ptr<SdlConnection>(new SdlConnection(device));
    if (!c->sub_.ok) return nullptr;
    const PcmFormat& f = device->format();
    SDL_AudioSpec want{}, have{};
    want.freq = int(f.rate);
    want.format = f.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = uint8_t(f.channels);
    want.samples = 256;
    want.callback = &SdlConnection::callback;
    want.userdata = c.get();
    bool capture = device->kind() == Device::kCapture;
    c->id_ = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
    if (c->id_ == 0) {
      std::fprintf(stderr, "zrb9505: SDL audio: %s\n", SDL_GetError());
      return nullptr;
    }
    SDL_PauseAudioDevice(c->id_, 0);
    return c;
  }
  ~SdlConnection() override {
    if (id_) SDL_CloseAudioDevice(id_);
  }

 private:
  explicit SdlConnection(Device* d) : device_(d) {}
  static void SDLCALL callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlConnection*>(user);
    if (self->device_->kind() == Device::kCapture)
      self->device_->capture_in(stream, uint32_t(len));
    else
      self->device_->render(stream, uint32_t(len));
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
  std::unique_ptr<Connection> connect(Device* device) override { return SdlConnection::open(device); }
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend() { return std::make_unique<SdlBackend>(); }

}  // namespace zrb
