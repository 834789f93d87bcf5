// The MIDI service: driver slots with their channel tables, songs and their
// sequencer. All MIDI state is guarded by the timer's lock (timer::lock()),
// which song ticks already hold, so lock order stays timer -> digital driver.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zrb9505/status.h"
#include "zrb9505/zrb9505.h"

namespace zrb::midi {

constexpr uint32_t kDrivers = 8;
constexpr uint32_t kSongs = 32;
constexpr uint8_t kPercussion = 9;

// Channel table entry flags.
constexpr uint16_t kChanLocked = 0x400, kChanInUse = 0x8000;

struct ChannelEntry {
  uint16_t flags = 0;
  uint8_t channel = 0;   // MIDI channel; 255 marks the percussion entry
  int32_t owner = -1;    // song << 16 | track index
  uint16_t priority = 9;
  uint8_t volume = 127;
  uint8_t driver_volume = 127;
  uint8_t effective_volume = 127;
};

// What a driver does with messages: a platform device, the client's
// callback or a digital driver.
class Port {
 public:
  virtual ~Port() = default;
  // 0 started, else the start failed.
  virtual uint32_t start(const void* param) = 0;
  virtual void stop() {}
  virtual void send(uint8_t status, uint8_t d1, uint8_t d2, uint32_t length) = 0;
  virtual void send_data(const uint8_t* data, uint32_t length) = 0;
  virtual void reset() {}
  virtual uint32_t set_ins_data(const void*, uint32_t) { return status(kNotMme); }
  // Platform devices: focus loss and regain (0 or the platform's error).
  virtual uint32_t close_device() { return 0; }
  virtual uint32_t open_device() { return 0; }
  // Digital drivers.
  virtual class DigitalPort* digital() { return nullptr; }
};

struct DriverSlot {
  bool used = false;
  MidiDriverDesc desc{};
  uint32_t use_count = 0;
  int32_t acquire_count = 1;
  bool released = false;
  std::unique_ptr<Port> port;
  std::vector<ChannelEntry> channels;
  ChannelEntry* entry(uint8_t channel);  // the entry of a MIDI channel, or null
};

DriverSlot& driver_slot(uint32_t handle);  // handle < kDrivers
// The initialised slot for a handle, or null with the status in *code.
DriverSlot* live_driver(uint32_t handle, uint32_t* code);
uint32_t master_volume();

// Sends one message through a driver (no-op for a free slot).
void driver_send(uint32_t handle, uint8_t status, uint8_t d1, uint8_t d2, uint32_t length);

// Platform devices (midi_devices.cpp).
struct DeviceCaps {
  uint16_t mid, pid;
  uint16_t version;
  std::string name;
  uint16_t technology, voices, notes, channel_mask;
  uint32_t support;
};
// false when device id has no device (end of detection).
bool device_caps(uint32_t id, DeviceCaps* caps);
// The device the MIDI mapper stands for: the synthesizer when present, else
// the silent output.
uint32_t mapped_device();
// Opens a platform device (null with the platform's error in *err).
std::unique_ptr<Port> open_platform_port(uint32_t id, uint32_t* err);
std::unique_ptr<Port> make_callback_port(uint32_t handle);

// Songs (midi_song.cpp).
void stop_all_songs_locked();
void clear_all_songs();  // stops and frees every song slot
void apply_all_song_volumes();
// Tracks of songs on a driver about to go away lose it.
void forget_driver(uint32_t handle);

// Tests: the tick the sequencer is on (the song's completed ticks), and the
// message recorder (device 0).
uint32_t current_tick();
struct Recorded {
  uint32_t tick;
  std::vector<uint8_t> bytes;
};
std::vector<Recorded> take_recorded();

}  // namespace zrb::midi
