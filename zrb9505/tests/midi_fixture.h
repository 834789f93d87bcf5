// Shared set-up for the MIDI tests: a callback driver that logs every message
// with the sequencer's tick, song ticks driven by hand, small song builders.
#pragma once
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "zrb9505/midi.h"
#include "zrb9505/midi_song.h"
#include "zrb9505/song_image.h"
#include "zrb9505/tests/fixture.h"
#include "zrb9505/timer.h"

namespace zt {

struct Msg {
  uint32_t tick;
  std::vector<uint8_t> bytes;
  bool operator==(const Msg&) const = default;
};

inline std::vector<Msg>& midi_log() {
  static std::vector<Msg> log;
  return log;
}

inline void log_callback(uint32_t, uint32_t kind, const uint8_t* data, uint32_t length) {
  if (kind == ZRB_MIDI_CB_RESET) return;
  midi_log().push_back({zrb::midi::current_tick(), std::vector<uint8_t>(data, data + length)});
}

inline std::vector<Msg> take_log() {
  std::vector<Msg> out;
  out.swap(midi_log());
  return out;
}

inline MidiDriverDesc callback_desc(uint16_t mask = 0xFFFF) {
  MidiDriverDesc d{};
  d.device = ZRB_MIDI_CALLBACK;
  d.channelMask = mask;
  d.driverParam = reinterpret_cast<const void*>(&log_callback);
  return d;
}

inline uint32_t song_ticks(uint16_t song) {
  auto lock = zrb::timer::lock();
  zrb::midi::Song* s = zrb::midi::song_slot(song);
  return s ? s->ticks : 0;
}

inline bool playing(uint16_t song) { return zrbMIDISongDone(song) == 0; }

// Runs n ticks of a song through the timer service (the client-driven kind,
// so every TimerProc call is one period).
inline void run_ticks(uint16_t song, uint32_t n) {
  for (uint32_t i = 0; i < n && playing(song); ++i) {
    uint32_t before = song_ticks(song);
    for (int k = 0; k < 1000 && playing(song) && song_ticks(song) == before; ++k) TimerProc(0, 0, 0, 0, 0);
  }
}

// A song of one track on the callback driver (kind 0xA003).
inline zrb::images::SongSpec one_track(zrb::images::EventWriter events, uint16_t rate = 120) {
  zrb::images::SongSpec s;
  s.rate = rate;
  zrb::images::TrackSpec t;
  t.kinds = {ZRB_MIDI_CALLBACK};
  t.id = 5;
  t.events = std::move(events);
  s.tracks.push_back(std::move(t));
  return s;
}

inline uint32_t init_song(const std::vector<uint8_t>& image, uint16_t* song, uint32_t window = 0) {
  MidiSongInit init{};
  init.image = image.data();
  init.imageSize = uint32_t(image.size());
  init.notifyWindow = window;
  return zrbMIDIInitSong(&init, song);
}

// Timer without a thread, the MIDI system and the callback driver.
class Midi : public Library {
 protected:
  void SetUp() override {
    Library::SetUp();
    take_log();
    ASSERT_EQ(zrbTIMERInitSystem(1), 0u);
    ASSERT_EQ(zrbMIDIInitSystem(0, 0), 0u);
    MidiDriverDesc d = callback_desc();
    ASSERT_EQ(zrbMIDIInitDriver(&d, &driver), 0u);
  }
  void TearDown() override {
    zrbMIDIUnInitSystem();
    Library::TearDown();
  }
  uint16_t driver = 0xFFFF;
};

}  // namespace zt
