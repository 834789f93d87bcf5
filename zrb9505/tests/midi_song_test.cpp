// Songs on the callback driver: exact message lists with their ticks, the
// life cycle, volumes, fades, tempo, branches, and malformed images.
#include <gtest/gtest.h>

#include <cstring>

#include "base/bytes.h"
#include "zrb9505/tests/midi_fixture.h"

namespace {

using zrb::images::EventWriter;
using zt::Msg;
using zt::take_log;

using MidiSong = zt::Midi;
using B = std::vector<uint8_t>;

std::vector<uint8_t> song_of(EventWriter ev, uint16_t rate = 120) {
  return zrb::images::build_song(zt::one_track(std::move(ev), rate));
}

// Note 60 starts on tick 0 with duration 3 and its velocity-0 off comes on tick 4; note 64 starts
// on tick 2 with duration 0 and ends on tick 3. A duration of D thus ends on the start tick plus D
// + 1.
TEST_F(MidiSong, NoteOfDurationDEndsOnTickDPlusOne) {
  EventWriter ev;
  ev.note(0, 60, 100, 3).wait(2).note(0, 64, 90, 0).wait(5).end();
  auto img = song_of(ev);
  uint16_t song = 0xFF;
  // 0x42 is the notify window that receives the end-of-song post checked below.
  ASSERT_EQ(zt::init_song(img, &song, 0x42), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  // run_ticks stops as soon as the song is done, so 20 is only an upper bound; the track's last
  // wait runs out on tick 7.
  zt::run_ticks(song, 20);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{0, B{0x90, 60, 100}},
                                           {2, B{0x90, 64, 90}},
                                           {3, B{0x90, 64, 0}},
                                           {4, B{0x90, 60, 0}}}));
  EXPECT_EQ(zrbMIDISongDone(song), 1u);
  // The end of the last track notifies the window.
  EXPECT_EQ(zt::Posts::take(), (std::vector<zt::Posted>{{0x42, 0xA000, 0xA010, intptr_t(song)}}));
}

// The song volume scales each controller-7 value the track sends: 100 x 64 / 127 = 6400 / 127,
// truncated to 50.
TEST_F(MidiSong, VolumeControllerIsScaledBySongMasterAndDriverVolume) {
  EventWriter ev;
  ev.controller(0, 7, 100).wait(3).controller(0, 7, 127).wait(3).end();
  auto img = song_of(ev);
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  // Set before the song starts, so even the tick-0 controller is scaled.
  ASSERT_EQ(zrbMIDISetSongVolume(song, 64), 0u);
  ASSERT_EQ(zrbMIDIGetSongVolume(song), 64u);
  take_log();
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zt::run_ticks(song, 1);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{0, B{0xB0, 7, 50}}}));  // 100 x 64 / 127
  // Master 100 and driver 90 apply in turn, each step truncated:
  // 127 x 64 / 127 = 64, x 100 / 127 = 50, x 90 / 127 = 35.
  zrbMIDISetMasterVolume(100);
  zrbMIDISetDriverVolume(driver, 90);
  // Discards whatever the two setters sent, so only the tick-3 controller is compared.
  take_log();
  zt::run_ticks(song, 3);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{3, B{0xB0, 7, 35}}}));
}

// A song volume of 300 reads back as 127, and master 1000 and driver 500 act as 127 each, so 100 x
// 127 / 127 x 127 / 127 x 127 / 127 leaves 100 unchanged.
TEST_F(MidiSong, VolumesAboveTheDataRangeAreClamped) {
  EventWriter ev;
  ev.controller(0, 7, 100).wait(3).end();
  auto img = song_of(ev);
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  ASSERT_EQ(zrbMIDISetSongVolume(song, 300), 0u);
  EXPECT_EQ(zrbMIDIGetSongVolume(song), 127u);
  zrbMIDISetMasterVolume(1000);
  zrbMIDISetDriverVolume(driver, 500);
  take_log();
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zt::run_ticks(song, 1);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{0, B{0xB0, 7, 100}}}));
}

// Fade mode 2 from 127 to 0 over 100 hundredths; one second at the song's 120 ticks a second is
// 120 ticks.
TEST_F(MidiSong, FadeOver100HundredthsAt120TicksASecondTakes120Ticks) {
  EventWriter ev;
  ev.wait(1000).end();
  auto img = song_of(ev);
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  ASSERT_EQ(zrbMIDIFadeSong(song, 2, 100, 127, 0, 1), 0u);
  zt::run_ticks(song, 119);
  // step = 127 x 65536 / 120 = 69358; 127 x 65536 - 119 x step = 69470 -> 1
  EXPECT_EQ(zrbMIDIGetSongVolume(song), 1u);
  zt::run_ticks(song, 1);
  EXPECT_EQ(zrbMIDIGetSongVolume(song), 0u);
  // A mode-2 fade leaves the song playing at volume 0.
  EXPECT_EQ(zrbMIDISongDone(song), 0u);
  // Mode 4 stops the song when the fade runs out, and notifies.
  zt::Posts::take();
  // The song handle takes the window here; the stop post below goes to 0x43, not to a window given
  // at init.
  ASSERT_EQ(zrbMIDISetActiveWindow(song, 0x43), 0u);
  ASSERT_EQ(zrbMIDIFadeSong(song, 4, 100, 127, 0, 10), 0u);
  zt::run_ticks(song, 119);
  EXPECT_EQ(zrbMIDISongDone(song), 0u);
  zt::run_ticks(song, 1);
  EXPECT_EQ(zrbMIDISongDone(song), 1u);
  EXPECT_EQ(zt::Posts::take(), (std::vector<zt::Posted>{{0x43, 0xA000, 0xA010, intptr_t(song)}}));
}

// Alter tempo sets the song's timer event (event 0) to a percentage of the image rate: 50 of 120
// gives 60, and 0 is raised to 1.
TEST_F(MidiSong, AlterTempoScalesTheTimerEvent) {
  EventWriter ev;
  ev.wait(1000).end();
  auto img = song_of(ev);
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  // Before the start the call fails with status 0x18 in the high half and the song handle in the
  // low half.
  EXPECT_EQ(zrbMIDISongAlterTempo(song, 50), 0x180000u | song);  // not playing
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  uint16_t rate = 0;
  ASSERT_EQ(zrbTIMERGetEventRate(0, &rate), 0u);
  EXPECT_EQ(rate, 120);
  ASSERT_EQ(zrbMIDISongAlterTempo(song, 50), 0u);
  ASSERT_EQ(zrbTIMERGetEventRate(0, &rate), 0u);
  EXPECT_EQ(rate, 60);
  ASSERT_EQ(zrbMIDISongAlterTempo(song, 0), 0u);  // at least 1
  ASSERT_EQ(zrbTIMERGetEventRate(0, &rate), 0u);
  EXPECT_EQ(rate, 1);
}

// Both branch calls are run on the same image; branch id 7 maps to the coda label, which lies
// after the first end event.
TEST_F(MidiSong, BranchesToASongIdAndToATrackId) {
  for (bool by_track : {false, true}) {
    zrb::images::SongSpec spec;
    zrb::images::TrackSpec t;
    t.kinds = {ZRB_MIDI_CALLBACK};
    t.id = 5;
    t.events.note(0, 60, 100, 50).wait(100).end();
    uint32_t coda = t.events.label();
    t.events.note(0, 72, 100, 2).wait(4).end();
    t.branches = {{7, coda}};
    spec.tracks.push_back(std::move(t));
    auto img = zrb::images::build_song(spec);
    uint16_t song = 0;
    ASSERT_EQ(zt::init_song(img, &song), 0u);
    // Returns success but does nothing; the log below still starts with the normal note 60.
    EXPECT_EQ(zrbMIDIBranchToSongID(song, 7), 0u);  // not playing: no effect
    ASSERT_EQ(zrbMIDIStartSong(song), 0u);
    // Plays ticks 0 and 1, so the note-off the branch forces carries tick 1.
    zt::run_ticks(song, 2);
    if (by_track) {
      EXPECT_EQ(zrbMIDIBranchToTrackID(song, 6, 7), 0u);  // no such track: nothing
      EXPECT_EQ(zrbMIDIBranchToTrackID(song, 5, 7), 0u);
    } else {
      EXPECT_EQ(zrbMIDIBranchToSongID(song, 8), 0u);  // no such id: nothing
      EXPECT_EQ(zrbMIDIBranchToSongID(song, 7), 0u);
    }
    // The coda note starts on tick 2 with duration 2, so it ends on tick 2 + 2 + 1 = 5.
    zt::run_ticks(song, 10);
    // The branch ends the sounding note at once; the coda starts on the next tick.
    EXPECT_EQ(take_log(), (std::vector<Msg>{{0, B{0x90, 60, 100}},
                                             {1, B{0x90, 60, 0}},
                                             {2, B{0x90, 72, 100}},
                                             {5, B{0x90, 72, 0}}}))
        << by_track;
    EXPECT_EQ(zrbMIDIUnInitSong(song), 0u);
  }
}

// Two tracks whose channel and number are both 0 and 9, each setting volume 100 and then playing
// note 40 on tick 2.
TEST_F(MidiSong, MuteAndUnmute) {
  zrb::images::SongSpec spec;
  for (uint16_t ch : {0, 9}) {
    zrb::images::TrackSpec t;
    t.kinds = {ZRB_MIDI_CALLBACK};
    t.channel = ch;
    t.number = ch;
    t.events.controller(uint8_t(ch), 7, 100).wait(2).note(uint8_t(ch), 40, 120, 1).wait(10).end();
    spec.tracks.push_back(std::move(t));
  }
  auto img = zrb::images::build_song(spec);
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zt::run_ticks(song, 1);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{0, B{0xB0, 7, 100}}}));  // nothing on channel 9
  // Mute sends controller 7 = 0 at once but keeps the stored song volume at 127.
  ASSERT_EQ(zrbMIDIMuteSong(song), 0u);
  EXPECT_EQ(zrbMIDIGetSongVolume(song), 127u);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{0, B{0xB0, 7, 0}}}));
  zt::run_ticks(song, 2);
  // A muted song's percussion notes go out with velocity 0.
  EXPECT_EQ(take_log(), (std::vector<Msg>{{2, B{0x90, 40, 120}}, {2, B{0x99, 40, 0}}}));
  // Unmute resends the track's own volume of 100.
  ASSERT_EQ(zrbMIDIUnMuteSong(song), 0u);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{2, B{0xB0, 7, 100}}}));
  // Pause with the mute flag, then resume: unmuted again.
  ASSERT_EQ(zrbMIDIPauseSong(song, 1), 0u);
  EXPECT_EQ(zrbMIDIPauseSong(song, 0), 0x140000u | song);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{2, B{0xB0, 7, 0}}}));
  // While paused, timer calls do not move the song past the 3 ticks already played.
  for (int i = 0; i < 50; ++i) TimerProc(0, 0, 0, 0, 0);
  EXPECT_EQ(zt::song_ticks(song), 3u);  // paused: no ticks
  ASSERT_EQ(zrbMIDIResumeSong(song), 0u);
  // Resume unmutes as well; a second resume fails with status 0x15 and the handle.
  EXPECT_EQ(zrbMIDIResumeSong(song), 0x150000u | song);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{2, B{0xB0, 7, 100}}}));
}

// Unknown handles fail with status 0x18 in the high half and the handle in the low half, for
// example 40 gives 0x180028.
TEST_F(MidiSong, LifeCycleStatuses) {
  EventWriter ev;
  ev.note(0, 60, 100, 500).wait(1000).end();
  auto img = song_of(ev);
  uint16_t song = 0;
  EXPECT_EQ(zrbMIDIStartSong(3), 0x180003u);
  EXPECT_EQ(zrbMIDIStopSong(40), 0x180028u);
  EXPECT_EQ(zrbMIDISetSongVolume(32, 1), 0x180020u);
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  // Stopping a song that is not playing returns 2, not a packed status.
  EXPECT_EQ(zrbMIDIStopSong(song), 2u);  // not playing
  EXPECT_EQ(zrbMIDISongDone(song), 1u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  EXPECT_EQ(zrbMIDISongDone(song), 0u);
  zt::run_ticks(song, 130);
  uint16_t m = 9, s = 9, h = 9;
  ASSERT_EQ(zrbMIDIGetSongLocation(song, &m, &s, &h), 0u);
  // Minutes, seconds and hundredths combined in hundredths: 130 / 120 s = 1.083 s, truncated to
  // 108.
  EXPECT_EQ(m * 6000 + s * 100 + h, 108);  // 130 ticks at 120 a second
  ASSERT_EQ(zrbMIDIGetTrackLocation(song, 5, &m, &s, &h), 0u);
  EXPECT_EQ(m * 6000 + s * 100 + h, 108);
  // Track 5 exists; track 4 does not and gives status 0x18 with the track id.
  EXPECT_EQ(zrbMIDIGetTrackLocation(song, 4, &m, &s, &h), 0x180004u);
  take_log();
  // Stopping ends the sounding note and goes back to the start.
  EXPECT_EQ(zrbMIDIStopSong(song), 0u);
  // The note-off carries tick 129, the last tick played, and the tick counter goes back to 0 so a
  // restart plays from tick 0.
  EXPECT_EQ(take_log(), (std::vector<Msg>{{129, B{0x90, 60, 0}}}));
  EXPECT_EQ(zt::song_ticks(song), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zt::run_ticks(song, 1);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{0, B{0x90, 60, 100}}}));
  EXPECT_EQ(zrbMIDIStopAllSongs(), 0u);
  EXPECT_EQ(zrbMIDISongDone(song), 1u);
  EXPECT_EQ(zrbMIDIUnInitSong(song), 0u);
  // The slot is freed by the first call, so the second sees an unknown handle.
  EXPECT_EQ(zrbMIDIUnInitSong(song), 0x180000u | song);
}

// Songs take slots 0 to 31 in order; the 33rd init fails with 0x30000.
TEST_F(MidiSong, ThirtyThirdSongAndSongsWithoutADriver) {
  EventWriter ev;
  ev.wait(10).end();
  auto img = song_of(ev);
  uint16_t song = 0;
  for (uint16_t i = 0; i < 32; ++i) {
    ASSERT_EQ(zt::init_song(img, &song), 0u);
    EXPECT_EQ(song, i);
  }
  EXPECT_EQ(zt::init_song(img, &song), 0x30000u);
  zrbMIDIUnInitSong(4);
  auto spec = zt::one_track(ev);
  // 0xA00F names no started driver, so the init fails with 0x20004.
  spec.tracks[0].kinds = {0xA00F};
  EXPECT_EQ(zt::init_song(zrb::images::build_song(spec), &song), 0x20004u);
  // The slot was not kept: a good song takes it.
  EXPECT_EQ(zt::init_song(img, &song), 0u);
  EXPECT_EQ(song, 4);
}

// seen is static because the callbacks are captureless lambdas passed as plain function pointers.
TEST_F(MidiSong, TriggerControllerCallsTheRegisteredFunction) {
  static std::vector<uint32_t> seen;
  seen.clear();
  EventWriter ev;
  ev.controller(0, 119, 33).wait(2).end();
  MidiSongInit init{};
  auto img = song_of(ev);
  init.image = img.data();
  init.imageSize = uint32_t(img.size());
  init.user = 77;
  // The end callback receives the song and the user value: 1000 + 0 x 100 + 77 = 1077.
  init.endCallback = [](uint32_t s, uint32_t user) { seen.push_back(1000 + s * 100 + user); };
  uint16_t song = 0;
  ASSERT_EQ(zrbMIDIInitSong(&init, &song), 0u);
  ASSERT_EQ(zrbMIDIRegisterTriggerFunction(
                song, [](uint32_t s, uint32_t track, uint32_t value, uint32_t user) {
                  seen.insert(seen.end(), {s, track, value, user});
                }),
            0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zt::run_ticks(song, 5);
  // The trigger on controller 119 reports song 0, track 0, value 33 and user 77, then the end
  // callback adds 1077.
  EXPECT_EQ(seen, (std::vector<uint32_t>{0, 0, 33, 77, 1077}));
  EXPECT_TRUE(take_log().empty());  // the library's controllers are not sent
}

TEST_F(MidiSong, ResetDriverSkipsThePercussionEntry) {
  // Mask 0x0201 enables channels 0 and 9.
  MidiDriverDesc d = zt::callback_desc(0x0201);
  d.device = ZRB_MIDI_CALLBACK;
  // Same device field: the slot is shared; use a fresh system instead.
  zrbMIDIUnInitSystem();
  ASSERT_EQ(zrbMIDIInitSystem(0, 0), 0u);
  uint16_t h = 0;
  ASSERT_EQ(zrbMIDIInitDriver(&d, &h), 0u);
  take_log();
  // Reset sends the standard all-notes-off (0x7B), volume 0 (0x07) and reset-all-controllers
  // (0x79) controllers on channel 0 only; channel 9 is skipped.
  ASSERT_EQ(zrbMIDIResetDriver(h), 0u);
  auto log = take_log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].bytes, (B{0xB0, 0x7B, 0}));
  EXPECT_EQ(log[1].bytes, (B{0xB0, 0x07, 0}));
  EXPECT_EQ(log[2].bytes, (B{0xB0, 0x79, 0}));
  // Handle 8 was never started (status 0x18); handle 3 gives status 0x05 instead.
  EXPECT_EQ(zrbMIDIResetDriver(8), 0x180008u);
  EXPECT_EQ(zrbMIDIResetDriver(3), 0x50003u);
}

TEST_F(MidiSong, ChannelTakenByPriorityAndGivenBack) {
  // Two tracks on a driver with channels 0 and 1 only: track A takes channel
  // 0 (the first free), B the other; a third, more important, takes over
  // the least important owner's channel, which waits.
  zrbMIDIUnInitSystem();
  ASSERT_EQ(zrbMIDIInitSystem(0, 0), 0u);
  // Mask 0x0003 limits the driver to channels 0 and 1.
  MidiDriverDesc d = zt::callback_desc(0x0003);
  ASSERT_EQ(zrbMIDIInitDriver(&d, &driver), 0u);
  zrb::images::SongSpec spec;
  // A lower number is more important: track 2 (priority 2) displaces track 1 (priority 7) rather
  // than track 0 (priority 5).
  const uint16_t prio[3] = {5, 7, 2};
  for (uint16_t i = 0; i < 3; ++i) {
    zrb::images::TrackSpec t;
    t.kinds = {ZRB_MIDI_CALLBACK};
    t.number = i;
    t.channel = 5;  // asks for a channel of its own with 105
    t.priority = prio[i];
    // Each track waits its own number of ticks, claims a channel with controller 105 = 1, sets
    // program 10 plus its number, and releases the channel 5 ticks later.
    t.events.wait(i).controller(0, 105, 1).program(0, uint8_t(10 + i)).wait(5).controller(0, 105, 0).wait(5).end();
    spec.tracks.push_back(std::move(t));
  }
  auto img = zrb::images::build_song(spec);
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zt::run_ticks(song, 3);
  // Program changes show the claims: track 0 on channel 0 at tick 0, track 1 on channel 1 at tick
  // 1, and track 2 on channel 1 at tick 2, sent there while track 1 waits.
  EXPECT_EQ(take_log(), (std::vector<Msg>{{0, B{0xC0, 10}}, {1, B{0xC1, 11}}, {2, B{0xC1, 12}}}));
  zt::run_ticks(song, 3);
  // Track 0 gives its channel back on tick 5: the waiting track 1 takes it.
  EXPECT_TRUE(take_log().empty());
  const auto& ch = zrb::midi::driver_slot(driver).channels;
  // Owners pack the song handle in the high half and the track number in the low half.
  EXPECT_EQ(ch[0].owner, int32_t(song << 16 | 1));
  EXPECT_EQ(ch[1].owner, int32_t(song << 16 | 2));
  EXPECT_EQ(ch[1].priority, 2);
}

// ---- Malformed images -------------------------------------------------------

std::vector<uint8_t> good_image() {
  // A valid one-track image using a note, a SysEx, a meta event, a counted jump with loop counter
  // 0 set to 2, and branch id 1; the malformed-image tests corrupt copies of it.
  zrb::images::SongSpec spec;
  zrb::images::TrackSpec t;
  t.kinds = {ZRB_MIDI_CALLBACK};
  uint32_t top = t.events.label();
  t.events.note(0, 60, 100, 2).sysex({0xF0, 1, 2, 0xF7}).meta(1, {'h', 'i'}).counted_jump(top, 0).wait(3).end();
  t.loops[0] = 2;
  t.branches = {{1, top}};
  spec.tracks.push_back(std::move(t));
  return zrb::images::build_song(spec);
}

TEST_F(MidiSong, MagicRateAndOffsetsAreChecked) {
  auto img = good_image();
  uint16_t song = 0;
  // Each of the first 19 header bytes is changed in turn and every change is rejected with status
  // 0x39.
  for (size_t i = 0; i < 19; ++i) {
    auto bad = img;
    bad[i] ^= 0x20;
    if (i == 18) bad[i] = 'X';  // the zero byte
    EXPECT_EQ(zt::init_song(bad, &song), 0x390000u) << i;
  }
  struct Patch {
    size_t at;
    uint32_t value;
    int bytes;
  };
  const Patch kBad[] = {
      {212, 0, 2},           // rate 0
      {212, 1001, 2},        // above the timer's range
      {232, 0xFFFFFFF0, 4},  // track table outside
      {314, 0x7FFFFFFF, 4},  // track record outside
      {34, 0x10000000, 4},   // a header offset outside
  };
  for (const Patch& p : kBad) {
    auto bad = img;
    if (p.bytes == 2)
      base::store_u16le(bad.data() + p.at, uint16_t(p.value));
    else
      base::store_u32le(bad.data() + p.at, p.value);
    EXPECT_EQ(zt::init_song(bad, &song), 0x390000u) << p.at;
  }
  // Offset of the first track record; the record's data offsets are then pointed one past the end
  // of the image.
  uint32_t rec = base::load_u32le(img.data() + 314);
  for (uint32_t field : {87u, 99u, 75u, 125u}) {
    auto bad = img;
    base::store_u32le(bad.data() + rec + field, uint32_t(img.size()));
    EXPECT_EQ(zt::init_song(bad, &song), 0x390000u) << field;
  }
  auto bad = img;
  // Channels run from 0 to 15, so 16 is rejected.
  base::store_u16le(bad.data() + rec + 121, 16);  // no such channel
  EXPECT_EQ(zt::init_song(bad, &song), 0x390000u);
  // The untouched image still loads, so each failure above came from its patch alone.
  EXPECT_EQ(zt::init_song(img, &song), 0u);
}

TEST_F(MidiSong, EveryTruncationFailsOrPlaysToAnEnd) {
  auto img = good_image();
  // Every prefix from 1 byte up to the whole image is tried.
  for (size_t n = 1; n <= img.size(); ++n) {
    std::vector<uint8_t> cut(img.begin(), img.begin() + n);
    uint16_t song = 0;
    uint32_t rc = zt::init_song(cut, &song);
    if (rc != 0) {
      // A failed prefix is only ever rejected with status 0x39 in the high half.
      EXPECT_EQ(rc >> 16, 0x39u) << n;
      continue;
    }
    ASSERT_EQ(zrbMIDIStartSong(song), 0u);
    // A prefix that loads must finish within 100 ticks.
    zt::run_ticks(song, 100);
    EXPECT_EQ(zrbMIDISongDone(song), 1u) << n;
    EXPECT_EQ(zrbMIDIUnInitSong(song), 0u);
  }
  take_log();
}

TEST_F(MidiSong, MalformedEventsEndTheTrack) {
  // Each list is a whole track, starting with a zero delta time; the image loads, and the fault
  // only shows when the event is played.
  const std::vector<uint8_t> kEvents[] = {
      {0x00, 0x40, 0x40},                          // data byte with no running status
      {0x00, 0x90, 0x3C, 0x80},                    // data byte with the top bit set
      {0x00, 0xF5},                                // undefined status
      {0x00, 0xFE, 0x42, 0, 0, 0, 0, 0},           // unknown library event
      {0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F},        // SysEx longer than the image
      {0x00, 0xFE, 0x11, 0, 0, 0xFF, 0xFF, 0, 0},  // jump outside the image
      {0x00, 0x90, 0x3C, 0x40, 0xFF, 0xFF, 0xFF, 0xFF},  // duration of five bytes
  };
  for (const auto& events : kEvents) {
    EventWriter ev;
    ev.raw(events);
    auto img = song_of(ev);
    uint16_t song = 0;
    ASSERT_EQ(zt::init_song(img, &song, 0x44), 0u);
    ASSERT_EQ(zrbMIDIStartSong(song), 0u);
    // Within three ticks each track ends as though it had reached its end, and the usual post
    // reaches window 0x44.
    zt::run_ticks(song, 3);
    EXPECT_EQ(zrbMIDISongDone(song), 1u);
    EXPECT_EQ(zt::Posts::take(), (std::vector<zt::Posted>{{0x44, 0xA000, 0xA010, intptr_t(song)}}));
    zrbMIDIUnInitSong(song);
  }
}

TEST_F(MidiSong, AJumpToItselfEndsTheTrackInsteadOfFreezingTheTimer) {
  EventWriter ev;
  uint32_t self = ev.label();
  ev.jump(self);
  auto img = song_of(ev);
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  // run_ticks also caps each tick at 1000 timer calls, so a track that loops forever would leave
  // the song playing after one tick.
  zt::run_ticks(song, 1);
  EXPECT_EQ(zrbMIDISongDone(song), 1u);
}

TEST_F(MidiSong, CountedLoopPlaysItsBodyTheCountedTimesMore) {
  EventWriter ev;
  uint32_t top = ev.label();
  ev.note(0, 50, 80, 0).wait(2).counted_jump(top, 3).end();
  auto spec = zt::one_track(ev);
  // Loop counter 3 starts at 2, so the body plays once plus two repeats.
  spec.tracks[0].loops[3] = 2;
  auto img = zrb::images::build_song(spec);
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zt::run_ticks(song, 20);
  std::vector<uint32_t> on;
  // Velocity-0 offs are dropped, leaving only the note-on ticks.
  for (const Msg& m : take_log())
    if (m.bytes[2] != 0) on.push_back(m.tick);
  EXPECT_EQ(on, (std::vector<uint32_t>{0, 2, 4}));
}

TEST_F(MidiSong, ShuttingDownStopsEverySong) {
  EventWriter ev;
  ev.note(0, 60, 100, 500).wait(1000).end();
  auto img = song_of(ev);
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zt::run_ticks(song, 2);
  take_log();
  // Shutting down the system ends the sounding note (logged at tick 1, the last one played) before
  // the slots are cleared.
  ASSERT_EQ(zrbMIDIUnInitSystem(), 0u);
  EXPECT_EQ(take_log(), (std::vector<Msg>{{1, B{0x90, 60, 0}}}));  // its note ended on the way out
  for (int i = 0; i < 100; ++i) TimerProc(0, 0, 0, 0, 0);
  EXPECT_TRUE(take_log().empty());
  // A second shutdown reports status 0x02 in the high half.
  EXPECT_EQ(zrbMIDIUnInitSystem(), 0x20000u);
  ASSERT_EQ(zrbMIDIInitSystem(0, 0), 0u);
  // After a new init the old handle is unknown, even though slot 0 was never uninitialized.
  EXPECT_EQ(zrbMIDISongDone(song), 0x180000u | song);  // slots cleared
}

}  // namespace
