// The MIDI service: the synthesizer's real-time factor on the demo song, and
// the sequencer's cost per tick with 32 songs playing. Each figure stands
// beside a baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "zrb9505/backend.h"
#include "zrb9505/midi_song.h"
#include "zrb9505/timer.h"
#include "zrb9505/song_image.h"
#include "zrb9505/zrb9505.h"

namespace {

void sink(uint32_t, uint32_t, const uint8_t*, uint32_t) {}

uint16_t open_driver(uint16_t device) {
  MidiDriverDesc d{};
  d.device = device;
  d.channelMask = 0xFFFF;
  d.driverParam = reinterpret_cast<const void*>(&sink);
  uint16_t h = 0xFFFF;
  zrbMIDIInitDriver(&d, &h);
  return h;
}

uint16_t start_song(const std::vector<uint8_t>& img) {
  MidiSongInit init{};
  init.image = img.data();
  init.imageSize = uint32_t(img.size());
  uint16_t song = 0xFFFF;
  if (zrbMIDIInitSong(&init, &song) == 0) zrbMIDIStartSong(song);
  return song;
}

// Renders the demo song (4 s) on a device of the manual back end; reports
// seconds of audio per second of work.
void play_demo(benchmark::State& state, uint16_t device) {
  zrb::select_backend("manual");
  zrbTIMERInitSystem(0);
  zrbMIDIInitSystem(0, 0);
  open_driver(device);
  auto img = zrb::images::demo_song();
  double audio = 0;
  for (auto _ : state) {
    uint16_t song = start_song(img);
    zrb::manual::advance(4000);
    benchmark::DoNotOptimize(zrb::manual::take_output());
    zrbMIDIUnInitSong(song);
    audio += 4.0;
  }
  state.counters["audio_s_per_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
  zrbMIDIUnInitSystem();
  zrbTIMERUnInitSystem();
}

void BM_DemoSong_Synthesizer(benchmark::State& state) { play_demo(state, 2); }
void BM_DemoSong_SilentDevice_Baseline(benchmark::State& state) { play_demo(state, 1); }
BENCHMARK(BM_DemoSong_Synthesizer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DemoSong_SilentDevice_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// A song that never ends: the demo's kind of tune on three tracks, each
// jumping back to its start.
std::vector<uint8_t> endless_song() {
  zrb::images::SongSpec spec;
  spec.rate = 1000;
  for (uint16_t t = 0; t < 3; ++t) {
    zrb::images::TrackSpec tr;
    tr.number = t;
    tr.channel = t;
    tr.kinds = {ZRB_MIDI_CALLBACK};
    uint32_t top = tr.events.label();
    for (int n = 0; n < 16; ++n) tr.events.note(uint8_t(t), uint8_t(48 + n), 100, 3).wait(2 + t);
    tr.events.controller(uint8_t(t), 7, 100).jump(top);
    spec.tracks.push_back(std::move(tr));
  }
  return zrb::images::build_song(spec);
}

// One tick of each of 32 songs. The timer service has 16 event slots, so 32
// songs cannot all be started: the ticks are driven here directly, as the
// timer would.
void BM_Sequencer_32Songs(benchmark::State& state) {
  zrb::select_backend("manual");
  zrbTIMERInitSystem(1);
  zrbMIDIInitSystem(0, 0);
  open_driver(ZRB_MIDI_CALLBACK);
  auto img = endless_song();
  std::vector<uint16_t> songs;
  for (int i = 0; i < 32; ++i) {
    MidiSongInit init{};
    init.image = img.data();
    init.imageSize = uint32_t(img.size());
    uint16_t song = 0;
    if (zrbMIDIInitSong(&init, &song) == 0) songs.push_back(song);
  }
  {
    auto lock = zrb::timer::lock();
    for (uint16_t s : songs) zrb::midi::song_slot(s)->flags |= zrb::midi::kSongPlaying;
  }
  for (auto _ : state) {
    auto lock = zrb::timer::lock();
    for (uint16_t s : songs) zrb::midi::song_tick(*zrb::midi::song_slot(s), s);
  }
  state.counters["songs"] = double(songs.size());
  state.counters["ns_per_song_tick"] = benchmark::Counter(
      double(songs.size()) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  {
    auto lock = zrb::timer::lock();
    for (uint16_t s : songs) zrb::midi::song_slot(s)->flags &= uint16_t(~zrb::midi::kSongPlaying);
  }
  zrbMIDIUnInitSystem();
  zrbTIMERUnInitSystem();
}

// Baseline: the timer service dispatching to 16 empty events.
void BM_TimerDispatch_Baseline(benchmark::State& state) {
  zrb::select_backend("manual");
  zrbTIMERInitSystem(1);
  for (int i = 0; i < 16; ++i) {
    uint16_t ev = 0;
    zrbTIMERRegisterEvent(1000, [] {}, &ev);
  }
  for (auto _ : state) TimerProc(0, 0, 0, 0, 0);
  zrbTIMERUnInitSystem();
}

BENCHMARK(BM_Sequencer_32Songs);
BENCHMARK(BM_TimerDispatch_Baseline);

}  // namespace

BENCHMARK_MAIN();
