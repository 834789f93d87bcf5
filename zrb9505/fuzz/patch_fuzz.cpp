// Digital patch files from the fuzzer: both digital MIDI drivers take the
// file, a song that asks for every program and every percussion note loads
// the instruments, and notes, bends and controllers play them on the manual
// back end for a few milliseconds each.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "zrb9505/backend.h"
#include "zrb9505/fuzz/manual_output.h"
#include "zrb9505/song_image.h"
#include "zrb9505/zrb9505.h"

namespace {

uint16_t g_output = 0, g_drivers[2] = {};
MidiDigitalParams g_params{};
std::string g_path;
std::vector<uint8_t> g_song;

std::vector<uint8_t> every_instrument_song() {
  zrb::images::SongSpec spec;
  for (uint16_t kind : {ZRB_MIDI_DIGITAL, ZRB_MIDI_DIGITAL_PERCUSSION}) {
    zrb::images::TrackSpec t;
    t.kinds = {kind};
    t.channel = kind == ZRB_MIDI_DIGITAL_PERCUSSION ? 9 : 0;
    for (int i = 0; i < 128; ++i) t.events.program(uint8_t(t.channel), uint8_t(i)).note(uint8_t(t.channel), uint8_t(i), 1, 1);
    t.events.wait(1).end();
    spec.tracks.push_back(std::move(t));
  }
  return zrb::images::build_song(spec);
}

bool setup() {
  if (!zrb::fuzz::start_manual_output(&g_output) || zrbMIDIInitSystem(0, 0) != 0) return false;
  g_params = MidiDigitalParams{0, 8, g_output};
  int k = 0;
  for (uint16_t kind : {ZRB_MIDI_DIGITAL, ZRB_MIDI_DIGITAL_PERCUSSION}) {
    MidiDriverDesc d{};
    d.device = kind;
    d.driverParam = &g_params;
    if (zrbMIDIInitDriver(&d, &g_drivers[k++]) != 0) return false;
  }
  g_path = "/tmp/zrb_patch_fuzz." + std::to_string(::getpid());
  g_song = every_instrument_song();
  return true;
}

void play(uint16_t h, uint8_t channel) {
  const uint8_t on = uint8_t(0x90 | channel), off = uint8_t(0x80 | channel), ctl = uint8_t(0xB0 | channel);
  zrbMIDISendMIDIEvent(h, ctl, 7, 90, 3);
  zrbMIDISendMIDIEvent(h, ctl, 10, 20, 3);
  for (int p = 0; p < 128; p += 5) {
    zrbMIDISendMIDIEvent(h, uint8_t(0xC0 | channel), uint8_t(p), 0, 3);
    for (uint8_t note : {0, 35, 36, 38, 42, 60, 64, 96, 127}) zrbMIDISendMIDIEvent(h, on, note, 100, 3);
    zrbMIDISendMIDIEvent(h, uint8_t(0xE0 | channel), 0, uint8_t(p), 3);
    zrb::manual::advance(3);
    for (uint8_t note : {0, 36, 60, 127}) zrbMIDISendMIDIEvent(h, off, note, 0, 3);
  }
  zrbMIDISendMIDIEvent(h, ctl, 123, 0, 3);
  zrbMIDIResetDriver(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setup();
  if (!ready) __builtin_trap();
  // The drivers read the patch by name; a plain write keeps the runs fast.
  FILE* f = std::fopen(g_path.c_str(), "wb");
  if (!f) return 0;
  const bool written = std::fwrite(data, 1, size, f) == size;
  if (std::fclose(f) != 0 || !written) return 0;
  bool any = false;
  for (uint16_t h : g_drivers) any |= zrbMIDISetDigitalPatchFile(h, g_path.c_str()) == 0;
  ::unlink(g_path.c_str());
  if (!any) return 0;
  MidiSongInit init{};
  init.image = g_song.data();
  init.imageSize = uint32_t(g_song.size());
  uint16_t song = 0;
  const bool loaded = zrbMIDIInitSong(&init, &song) == 0;
  play(g_drivers[0], 0);
  play(g_drivers[1], 9);
  if (loaded) zrbMIDIUnInitSong(song);
  for (uint16_t h : g_drivers) zrbMIDIReleaseDigitalPatchFile(h);
  zrb::manual::advance(5);
  zrb::manual::take_output();
  return 0;
}
