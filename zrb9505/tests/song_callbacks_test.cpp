// Songs whose own callbacks free, stop, reset or restart them while the
// sequencer is inside the song's tick, and the fade and status rules around
// the end of a song.
#include <gtest/gtest.h>

#include "zrb9505/tests/midi_fixture.h"

namespace {

using zrb::images::EventWriter;
using zt::Msg;
using zt::take_log;
using B = std::vector<uint8_t>;

using SongCallbacks = zt::Midi;

enum class Action { UnInit, Stop, Reset, Restart };

struct Seen {
  Action action = Action::UnInit;
  int calls = 0;
  int limit = 1;  // the action is taken on the first `limit` calls only
  uint32_t result = 0xDEAD;
};
Seen g_seen;

void act(uint32_t song) {
  if (++g_seen.calls > g_seen.limit) return;
  switch (g_seen.action) {
    case Action::UnInit: g_seen.result = zrbMIDIUnInitSong(song); break;
    case Action::Stop: g_seen.result = zrbMIDIStopSong(song); break;
    case Action::Reset: g_seen.result = zrbMIDIResetSong(song, 0); break;
    case Action::Restart: g_seen.result = zrbMIDIStartSong(song); break;
  }
}

void on_end(uint32_t song, uint32_t) { act(song); }
void on_trigger(uint32_t song, uint32_t, uint32_t, uint32_t) { act(song); }

uint32_t init_with_end(const std::vector<uint8_t>& img, uint16_t* song, uint32_t window = 0) {
  MidiSongInit init{};
  init.image = img.data();
  init.imageSize = uint32_t(img.size());
  init.endCallback = on_end;
  init.notifyWindow = window;
  return zrbMIDIInitSong(&init, song);
}

std::vector<uint32_t> note_on_ticks(const std::vector<Msg>& log) {
  std::vector<uint32_t> out;
  for (const Msg& m : log)
    if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] != 0) out.push_back(m.tick);
  return out;
}

// Three notes at ticks 0, 2 and 4, the trigger on tick 5, the end on tick 7.
std::vector<uint8_t> three_notes_then_trigger() {
  EventWriter ev;
  ev.note(0, 60, 100, 0).wait(2).note(0, 62, 100, 0).wait(2).note(0, 64, 100, 0).wait(1);
  ev.controller(0, 119, 1).wait(2).end();
  return zrb::images::build_song(zt::one_track(ev));
}

TEST_F(SongCallbacks, TriggerThatFreesStopsOrResetsItsOwnSong) {
  struct Case {
    Action action;
    std::vector<uint32_t> ons;  // note-on ticks over the whole run
    bool slot_kept, playing_after;
  } cases[] = {
      // Freed: nothing after the trigger, the slot is empty.
      {Action::UnInit, {0, 2, 4}, false, false},
      // Stopped: back at the start and silent until started again.
      {Action::Stop, {0, 2, 4}, true, false},
      // Reset while playing: the song plays again from its first note.
      {Action::Reset, {0, 2, 4, 0, 2, 4}, true, true},
  };
  for (const Case& c : cases) {
    g_seen = Seen{c.action};
    auto img = three_notes_then_trigger();
    uint16_t song = 0;
    ASSERT_EQ(zt::init_song(img, &song), 0u);
    ASSERT_EQ(zrbMIDIRegisterTriggerFunction(song, on_trigger), 0u);
    ASSERT_EQ(zrbMIDIStartSong(song), 0u);
    for (int i = 0; i < 100; ++i) TimerProc(0, 0, 0, 0, 0);  // far past the end either way
    EXPECT_EQ(g_seen.result, 0u) << int(c.action);
    EXPECT_EQ(note_on_ticks(take_log()), c.ons) << int(c.action);
    if (!c.slot_kept) {
      EXPECT_EQ(zrbMIDISongDone(song), 0x180000u | song);
      continue;
    }
    EXPECT_EQ(zrbMIDISongDone(song), 1u) << int(c.action);  // the reset song ran to its end
    // The song is whole: started again it plays its three notes at their ticks.
    g_seen.limit = 0;
    ASSERT_EQ(zrbMIDIStartSong(song), 0u);
    zt::run_ticks(song, 20);
    EXPECT_EQ(note_on_ticks(take_log()), (std::vector<uint32_t>{0, 2, 4})) << int(c.action);
    EXPECT_EQ(zrbMIDIUnInitSong(song), 0u);
  }
}

TEST_F(SongCallbacks, EndCallbackThatFreesOrRestartsItsOwnSong) {
  // The end comes from the last track's end or from a mode-4 fade.
  for (bool by_fade : {false, true}) {
    for (Action action : {Action::UnInit, Action::Restart}) {
      g_seen = Seen{action};
      EventWriter ev;
      ev.note(0, 60, 100, 1).wait(by_fade ? 1000 : 3).end();
      auto img = zrb::images::build_song(zt::one_track(ev));
      uint16_t song = 0;
      ASSERT_EQ(init_with_end(img, &song, 0x45), 0u);
      ASSERT_EQ(zrbMIDIStartSong(song), 0u);
      // 5 hundredths at 120 ticks a second: 6 ticks.
      if (by_fade) {
        ASSERT_EQ(zrbMIDIFadeSong(song, 4, 5, 127, 0, 1), 0u);
      }
      // The end comes on the 4th tick (the track) or the 6th (the fade);
      // two more follow.
      for (int i = 0; i < (by_fade ? 8 : 6); ++i) TimerProc(0, 0, 0, 0, 0);
      SCOPED_TRACE(testing::Message() << by_fade << " " << int(action));
      EXPECT_EQ(g_seen.calls, 1);
      EXPECT_EQ(g_seen.result, 0u);
      EXPECT_EQ(zt::Posts::take(), (std::vector<zt::Posted>{{0x45, 0xA000, 0xA010, intptr_t(song)}}));
      auto log = take_log();
      if (action == Action::UnInit) {
        EXPECT_EQ(zrbMIDISongDone(song), 0x180000u | song);
        EXPECT_EQ(note_on_ticks(log), (std::vector<uint32_t>{0}));
        continue;
      }
      // Restarted from its end callback: it plays again from the start.
      EXPECT_EQ(zrbMIDISongDone(song), 0u);
      EXPECT_EQ(note_on_ticks(log), (std::vector<uint32_t>{0, 0}));
      EXPECT_EQ(zt::song_ticks(song), 2u);
      EXPECT_EQ(zrbMIDIUnInitSong(song), 0u);
      take_log();
    }
  }
}

TEST_F(SongCallbacks, FadeModesAndTheZeroTimeEnd) {
  EventWriter ev;
  ev.wait(1000).end();
  auto img = zrb::images::build_song(zt::one_track(ev));
  // 100 hundredths at 120 ticks a second: 120 ticks; the volume after 60.
  struct Case {
    uint32_t mode, from, to, at_60, at_end;
  } cases[] = {
      {1, 0, 127, 63, 127},    // rises
      {2, 127, 0, 63, 0},      // falls
      {3, 127, 0, 127, 0},     // holds its start until the end
      {3, 20, 100, 20, 100},
  };
  for (const Case& c : cases) {
    uint16_t song = 0;
    ASSERT_EQ(zt::init_song(img, &song), 0u);
    ASSERT_EQ(zrbMIDIStartSong(song), 0u);
    ASSERT_EQ(zrbMIDIFadeSong(song, c.mode, 100, c.from, c.to, 1), 0u);
    zt::run_ticks(song, 60);
    EXPECT_EQ(zrbMIDIGetSongVolume(song), c.at_60) << c.mode;
    zt::run_ticks(song, 60);
    EXPECT_EQ(zrbMIDIGetSongVolume(song), c.at_end) << c.mode;
    EXPECT_EQ(zrbMIDISongDone(song), 0u);
    EXPECT_EQ(zrbMIDIUnInitSong(song), 0u);
  }
  // A mode-4 fade of no time only stops the song: no message, no end callback.
  g_seen = Seen{Action::Restart};
  uint16_t song = 0;
  ASSERT_EQ(init_with_end(img, &song, 0x46), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zt::run_ticks(song, 3);
  zt::Posts::take();
  ASSERT_EQ(zrbMIDIFadeSong(song, 4, 0, 127, 0, 1), 0u);
  EXPECT_EQ(zrbMIDISongDone(song), 1u);
  EXPECT_EQ(zt::song_ticks(song), 0u);
  EXPECT_EQ(g_seen.calls, 0);
  EXPECT_TRUE(zt::Posts::take().empty());
}

TEST_F(SongCallbacks, StopAndInitStatuses) {
  EXPECT_EQ(zrbMIDIStopSong(32), 0x180020u);
  EXPECT_EQ(zrbMIDIStopSong(40), 0x180028u);
  EXPECT_EQ(zrbMIDIStopSong(0x10028), 0x180028u);  // the handle's low 16 bits
  EXPECT_EQ(zrbMIDIStopSong(3), 2u);               // an empty slot is a song not playing
  // An image without tracks takes no slot: 0x20000 plus the slot it would have had.
  EventWriter ev;
  ev.wait(2).end();
  auto img = zrb::images::build_song(zt::one_track(ev));
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  auto empty = zrb::images::build_song(zrb::images::SongSpec{});
  EXPECT_EQ(zt::init_song(empty, &song), 0x20002u);
  EXPECT_EQ(song, 1);  // not written
  EXPECT_EQ(zt::init_song(img, &song), 0u);
  EXPECT_EQ(song, 2);
}

}  // namespace
