// Song images from the fuzzer: init, then play on the callback driver until
// the song ends or a bounded number of ticks has run.
#include <cstddef>
#include <cstdint>

#include "zrb9505/backend.h"
#include "zrb9505/zrb9505.h"

namespace {

void sink(uint32_t, uint32_t, const uint8_t*, uint32_t) {}

bool setup() {
  zrb::select_backend("manual");
  zrbTIMERInitSystem(1);
  zrbMIDIInitSystem(0, 0);
  MidiDriverDesc d{};
  d.device = ZRB_MIDI_CALLBACK;
  d.channelMask = 0xFFFF;
  d.driverParam = reinterpret_cast<const void*>(&sink);
  uint16_t h = 0;
  zrbMIDIInitDriver(&d, &h);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = setup();
  (void)ready;
  MidiSongInit init{};
  init.image = data;
  init.imageSize = uint32_t(size);
  uint16_t song = 0;
  if (zrbMIDIInitSong(&init, &song) != 0) return 0;
  zrbMIDIStartSong(song);
  zrbMIDIFadeSong(song, 2, 50, 127, 0, 3);
  for (int i = 0; i < 3000 && zrbMIDISongDone(song) == 0; ++i) {
    TimerProc(0, 0, 0, 0, 0);
    if (i == 40) zrbMIDIBranchToSongID(song, 1);
  }
  zrbMIDIUnInitSong(song);
  return 0;
}
