// The MIDI system, detection and driver slots.
#include <cstring>

#include "base/text.h"
#include "zrb9505/midi.h"
#include "zrb9505/midi_digital.h"
#include "zrb9505/timer.h"

namespace zrb::midi {
namespace {

// Shared state for every export in this file; each C export below takes timer::lock() before it
// touches any of it.
struct System {
  bool started = false;
  // Kept within 0..127 by zrbMIDISetMasterVolume and set back to 127 by zrbMIDIInitSystem.
  uint32_t master = 127;
  DriverSlot drivers[kDrivers];
  // Detection.
  bool detecting = false;
  uint32_t detect_flags = 0;
  // The next device id that find asks device_caps about; zrbMIDIDetectInit and
  // zrbMIDIDetectFindFirst set it back to 0.
  uint32_t next_id = 0;
  // The mapper entry is given at most once per enumeration, after the real devices run out.
  bool mapper_reported = false;
};

System& sys() {
  static System* s = new System;  // never destroyed: the timer thread may outlive statics
  return *s;
}

// Reports devices 0, 1, 2 and so on until device_caps fails. After that it gives one mapper entry,
// but only when bit 0 of the detection flags is set. Every later call returns kNoDriver until an
// enumeration starts over. The mapper entry fills only device, channel mask, name and technology,
// so the other fields keep what the caller left there.
uint32_t find(MidiDriverDesc* desc) {
  System& s = sys();
  if (!s.detecting) return status(kNotInit);
  if (!desc) return status(kNullPointer);
  DeviceCaps caps{};
  if (device_caps(s.next_id, &caps)) {
    desc->device = uint16_t(s.next_id);
    desc->mid = caps.mid;
    desc->pid = caps.pid;
    desc->version = caps.version;
    base::copy_text(desc->name, sizeof desc->name, caps.name);
    desc->technology = caps.technology;
    desc->voices = caps.voices;
    desc->notes = caps.notes;
    desc->channelMask = caps.channel_mask;
    desc->support = caps.support;
    ++s.next_id;
    return 0;
  }
  if (!(s.detect_flags & 1) || s.mapper_reported) return status(kNoDriver);
  s.mapper_reported = true;
  desc->device = ZRB_MIDI_MAPPER;
  desc->channelMask = 0xFFFF;
  base::copy_text(desc->name, sizeof desc->name, "MIDI Mapper");
  desc->technology = ZRB_MIDI_TECH_MAPPER;
  return 0;
}

// Stops a driver whose use count reached 0 and frees its slot.
void close_slot(uint32_t handle) {
  // Callers hold the timer lock. A released device is already closed, so it is only stopped before
  // the slot is reset.
  DriverSlot& d = sys().drivers[handle];
  forget_driver(handle);
  if (d.port) {
    d.port->stop();
    if (!d.released) d.port->close_device();
  }
  d = DriverSlot{};
}

}  // namespace

// Has no range check, so the caller must pass a handle below kDrivers.
DriverSlot& driver_slot(uint32_t handle) { return sys().drivers[handle]; }

// Only the low 16 bits pick the slot, so 0x00010003 names slot 3. An out-of-range handle gives
// kBadHandle and an unused slot gives kDriverNotInit; both statuses carry the handle.
DriverSlot* live_driver(uint32_t handle, uint32_t* code) {
  handle &= 0xFFFF;
  if (handle >= kDrivers) {
    *code = status(kBadHandle, handle);
    return nullptr;
  }
  DriverSlot& d = sys().drivers[handle];
  if (!d.used) {
    *code = status(kDriverNotInit, handle);
    return nullptr;
  }
  return &d;
}

uint32_t master_volume() { return sys().master; }

namespace {

// The driver exports' common start: under the MIDI lock, f(slot, index) for
// the initialised driver in the handle's low 16 bits, or live_driver's status.
template <typename F>
uint32_t with_driver(uint32_t handle, F f) {
  auto lock = timer::lock();
  uint32_t code = 0;
  DriverSlot* d = live_driver(handle, &code);
  if (!d) return code;
  return f(*d, handle & 0xFFFF);
}

}  // namespace

// The percussion channel's entry is stored as channel 255 (see zrbMIDIInitDriver), so asking for
// kPercussion matches it too. The result is null for a channel the driver's mask left out.
ChannelEntry* DriverSlot::entry(uint8_t channel) {
  for (ChannelEntry& e : channels)
    if (e.channel == channel || (channel == kPercussion && e.channel == 255)) return &e;
  return nullptr;
}

// Drops the message without a word for a bad handle, an unused slot, a slot with no port or a
// released device, so callers need not check first.
void driver_send(uint32_t handle, uint8_t st, uint8_t d1, uint8_t d2, uint32_t length) {
  if (handle >= kDrivers) return;
  DriverSlot& d = sys().drivers[handle];
  if (d.used && d.port && !d.released) d.port->send(st, d1, d2, length);
}

}  // namespace zrb::midi

using namespace zrb;
using namespace zrb::midi;

// The two parameters are ignored. Songs are cleared and any slot still in use is closed whatever
// its use count, so the system starts with no drivers.
extern "C" uint32_t zrbMIDIInitSystem(uint32_t, uint32_t) {
  auto lock = timer::lock();
  System& s = sys();
  if (s.started) return status(kAlreadyInit);
  clear_all_songs();
  for (uint32_t i = 0; i < kDrivers; ++i)
    if (s.drivers[i].used) close_slot(i);
  s.master = 127;
  s.started = true;
  return 0;
}

extern "C" uint32_t zrbMIDIUnInitSystem(void) {
  auto lock = timer::lock();
  System& s = sys();
  if (!s.started) return status(kNotInit);
  // Songs tick on the timer until stopped, and drivers hold devices: a
  // stopped system leaves neither behind.
  stop_all_songs_locked();
  // Slots close whatever their use counts, so every handle a client still holds stops working.
  for (uint32_t i = 0; i < kDrivers; ++i)
    if (s.drivers[i].used) close_slot(i);
  s.started = false;
  return 0;
}

// find refuses every call until this runs. The flags are kept for find, where bit 0 asks for the
// mapper entry.
extern "C" uint32_t zrbMIDIDetectInit(uint32_t flags) {
  auto lock = timer::lock();
  System& s = sys();
  if (s.detecting) return status(kAlreadyInit);
  s.detecting = true;
  s.detect_flags = flags;
  s.next_id = 0;
  s.mapper_reported = false;
  return 0;
}

extern "C" uint32_t zrbMIDIDetectUnInit(void) {
  auto lock = timer::lock();
  System& s = sys();
  if (!s.detecting) return status(kNotInit);
  s.detecting = false;
  return 0;
}

// Restarts from device 0 and makes the mapper entry available again. When detection is off, find
// reports kNotInit.
extern "C" uint32_t zrbMIDIDetectFindFirst(MidiDriverDesc* desc) {
  auto lock = timer::lock();
  if (sys().detecting) {
    sys().next_id = 0;
    sys().mapper_reported = false;
  }
  return find(desc);
}

extern "C" uint32_t zrbMIDIDetectFindNext(MidiDriverDesc* desc) {
  auto lock = timer::lock();
  return find(desc);
}

// A device already open in a slot is shared: its use count grows and the same handle comes back.
// Each successful call therefore needs its own zrbMIDIUnInitDriver.
extern "C" uint32_t zrbMIDIInitDriver(MidiDriverDesc* desc, uint16_t* handle) {
  auto lock = timer::lock();
  System& s = sys();
  if (!s.started) return status(kNotInit);
  if (!desc) return status(kNullPointer);
  if (!handle) return status(kNullPointer, 1);
  for (uint32_t i = 0; i < kDrivers; ++i) {
    DriverSlot& d = s.drivers[i];
    if (d.used && d.desc.device == desc->device) {
      ++d.use_count;
      *handle = uint16_t(i);
      return 0;
    }
  }
  uint32_t h = kDrivers;
  for (uint32_t i = 0; i < kDrivers; ++i)
    if (!s.drivers[i].used) {
      h = i;
      break;
    }
  if (h == kDrivers) return status(kNoHandles);
  DriverSlot& d = s.drivers[h];
  d = DriverSlot{};
  d.desc = *desc;
  std::unique_ptr<Port> port;
  switch (desc->device) {
    case ZRB_MIDI_CALLBACK:
      port = make_callback_port(h);
      break;
    case ZRB_MIDI_DIGITAL_PERCUSSION:
      // This overrides the client's mask. Digital percussion takes only channel 9 (bit 0x0200),
      // and the plain digital driver takes all 16 channels.
      d.desc.channelMask = 0x0200;
      port = make_digital_port(h, true);
      break;
    case ZRB_MIDI_DIGITAL:
      d.desc.channelMask = 0xFFFF;
      port = make_digital_port(h, false);
      break;
    default: {
      uint32_t err = 0;
      port = open_platform_port(desc->device, &err);
      if (!port) {
        d = DriverSlot{};
        // The status carries the platform error, and the slot has already been reset so it stays
        // free.
        return status(63, err);
      }
      d.desc.flags |= ZRB_MIDI_DEVICE_PLATFORM;
      // The slot describes the device it opened, whatever the client's
      // record held (tracks choose drivers by technology).
      DeviceCaps caps{};
      if (device_caps(desc->device == ZRB_MIDI_MAPPER ? mapped_device() : desc->device, &caps)) {
        d.desc.technology = caps.technology;
        d.desc.voices = caps.voices;
        d.desc.notes = caps.notes;
        d.desc.support = caps.support;
      }
      break;
    }
  }
  // One entry is made per channel in the mask, in channel order. The percussion entry is stored as
  // 255 and starts with kChanInUse and kChanLocked set.
  for (uint8_t c = 0; c < 16; ++c) {
    if (!(d.desc.channelMask & (1u << c))) continue;
    ChannelEntry e;
    e.channel = c == kPercussion ? 255 : c;
    if (c == kPercussion) e.flags = kChanInUse | kChanLocked;
    d.channels.push_back(e);
  }
  d.port = std::move(port);
  // used is set only after a successful start, so a failed start closes the device and leaves the
  // slot free.
  if (d.port->start(desc->driverParam) != 0) {
    d.port->close_device();
    d = DriverSlot{};
    return status(kDriverNotInit, h);
  }
  d.used = true;
  d.use_count = 1;
  *handle = uint16_t(h);
  return 0;
}

extern "C" uint32_t zrbMIDIUnInitDriver(uint32_t driver) {
  return with_driver(driver, [](DriverSlot& d, uint32_t h) {
    // The slot is freed only when its last user lets go.
    if (--d.use_count == 0) close_slot(h);
    return 0u;
  });
}

extern "C" uint32_t zrbMIDIResetDriver(uint32_t driver) {
  return with_driver(driver, [](DriverSlot& d, uint32_t h) {
    // Each channel gets controller 0x7B (all notes off), then volume 0, then 0x79 (reset all
    // controllers). The percussion entry, stored as 255, is skipped.
    for (const ChannelEntry& e : d.channels) {
      if (e.channel == 255) continue;
      uint8_t st = uint8_t(0xB0 | e.channel);
      driver_send(h, st, 0x7B, 0, 3);
      driver_send(h, st, 0x07, 0, 3);
      driver_send(h, st, 0x79, 0, 3);
    }
    return 0u;
  });
}

extern "C" uint32_t zrbMIDISendMIDIEvent(uint32_t driver, uint32_t st, uint32_t d1, uint32_t d2, uint32_t length) {
  return with_driver(driver, [&](DriverSlot&, uint32_t h) {
    // Lengths outside 1..3 are refused. The status byte goes out as given, while both data bytes
    // are masked to 7 bits.
    if (length < 1 || length > 3) return status(kInvalidData);
    driver_send(h, uint8_t(st), uint8_t(d1 & 0x7F), uint8_t(d2 & 0x7F), length);
    return 0u;
  });
}

extern "C" uint32_t zrbMIDISendMIDIData(uint32_t driver, const void* data, uint32_t length) {
  return with_driver(driver, [&](DriverSlot& d, uint32_t) {
    if (!data && length) return status(kNullPointer);
    // A released device gets nothing, yet the call still reports success.
    if (!d.released) d.port->send_data(static_cast<const uint8_t*>(data), length);
    return 0u;
  });
}

extern "C" uint32_t zrbMIDISetInsData(uint32_t driver, const void* data, uint32_t value) {
  return with_driver(driver, [&](DriverSlot& d, uint32_t) { return d.port->set_ins_data(data, value); });
}

extern "C" uint32_t zrbMIDIReleaseDrivers(void) {
  auto lock = timer::lock();
  uint32_t result = 0;
  for (DriverSlot& d : sys().drivers) {
    if (!d.used) continue;
    // Calls nest through acquire_count: only a platform device whose count is 1 is closed. Every
    // used slot's count drops even when the close fails; released then stays false and the last
    // error is returned.
    if ((d.desc.flags & ZRB_MIDI_DEVICE_PLATFORM) && d.acquire_count == 1 && !d.released) {
      uint32_t err = d.port->close_device();
      if (err)
        result = status(64, err);
      else
        d.released = true;
    }
    --d.acquire_count;
  }
  return result;
}

extern "C" uint32_t zrbMIDIAcquireDrivers(void) {
  auto lock = timer::lock();
  uint32_t result = 0;
  for (DriverSlot& d : sys().drivers) {
    if (!d.used) continue;
    // This mirrors zrbMIDIReleaseDrivers: a released device reopens only when its count is 0, then
    // every used slot counts up. A failed reopen leaves the slot released and returns status 63
    // with the error.
    if (d.released && d.acquire_count == 0) {
      uint32_t err = d.port->open_device();
      if (err)
        result = status(63, err);
      else
        d.released = false;
    }
    ++d.acquire_count;
  }
  return result;
}

extern "C" uint32_t zrbMIDISetMasterVolume(uint32_t volume) {
  auto lock = timer::lock();
  sys().master = volume > 127 ? 127 : volume;
  apply_all_song_volumes();
  return 0;
}

extern "C" uint32_t zrbMIDISetDriverVolume(uint32_t driver, uint32_t volume) {
  return with_driver(driver, [&](DriverSlot& d, uint32_t) {
    // The same clamped value goes to every entry of the driver, the percussion entry included.
    for (ChannelEntry& e : d.channels) e.driver_volume = uint8_t(volume > 127 ? 127 : volume);
    apply_all_song_volumes();
    return 0u;
  });
}
