// zrbplay SONG [DEVICE | digital PATCH]: plays a song image through the sound
// library until it ends. DEVICE is a music device number (default 2, the
// synthesizer); "digital" plays on the digital drivers with a patch file.
// The audio output follows ZRB_OUTPUT (sdl, wav) as for every client; with
// wav the sound is written to ZRB_WAV_FILE (default zrb9505.wav).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/files.h"
#include "zrb9505/zrb9505.h"

namespace {

constexpr size_t kMaxSong = 16u << 20;

int fail(const char* what, uint32_t code) {
  std::fprintf(stderr, "zrbplay: %s: %s (0x%08X)\n", what, zrbGetErrorString(code), unsigned(code));
  return 1;
}

// The first digital output, set up as the front-end sets up its own.
uint32_t start_digital(uint16_t* handle) {
  DigiDriverDesc d{};
  zrbDIGIDetectInit(0, 0);
  uint32_t rc = zrbDIGIDetectFindFirst(&d);
  zrbDIGIDetectUnInit();
  if (rc) return rc;
  if ((rc = zrbDIGIInitSystem(0, 0))) return rc;
  d.type = 2;
  d.format = 0x1A;  // 16-bit stereo, 11 kHz, as the front-end asks
  d.serviceRate = 120;
  d.bufferCount = 64;
  d.buffersQueued = 8;
  d.bufferUnit = 512;
  d.serviceFlags = 1;
  return zrbDIGIInitDriver(&d, handle);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr,
                 "usage: zrbplay SONG [DEVICE | digital PATCH]\n"
                 "  ZRB_OUTPUT=wav writes the sound to ZRB_WAV_FILE (default zrb9505.wav)\n");
    return 2;
  }
  auto song_bytes = base::read_file(argv[1], kMaxSong);
  if (!song_bytes) {
    std::fprintf(stderr, "zrbplay: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string mode = argc >= 3 ? argv[2] : "2";
  bool digital = mode == "digital";
  if (digital && argc != 4) {
    std::fprintf(stderr, "zrbplay: digital needs a patch file\n");
    return 2;
  }
  uint32_t rc = 0;
  uint16_t output = 0;
  rc = zrbTIMERInitSystem(0);
  if (rc && (rc >> 16) != 1) return fail("timer", rc);
  if (digital && (rc = start_digital(&output))) return fail("digital output", rc);
  if ((rc = zrbMIDIInitSystem(0, 0))) return fail("MIDI system", rc);
  MidiDigitalParams params{0, 16, output};
  std::vector<uint16_t> devices{uint16_t(std::atoi(mode.c_str()))};
  if (digital) devices = {ZRB_MIDI_DIGITAL_PERCUSSION, ZRB_MIDI_DIGITAL};
  for (uint16_t device : devices) {
    MidiDriverDesc d{};
    d.device = device;
    d.driverParam = &params;
    uint16_t h = 0;
    if ((rc = zrbMIDIInitDriver(&d, &h))) return fail("MIDI driver", rc);
    if (digital && (rc = zrbMIDISetDigitalPatchFile(h, argv[3]))) return fail(argv[3], rc);
  }
  MidiSongInit init{};
  init.image = song_bytes->data();
  init.imageSize = uint32_t(song_bytes->size());
  uint16_t song = 0;
  if ((rc = zrbMIDIInitSong(&init, &song))) return fail("song", rc);
  if ((rc = zrbMIDIStartSong(song))) return fail("start", rc);
  while (zrbMIDISongDone(song) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  zrbMIDIUnInitSong(song);
  zrbMIDIUnInitSystem();
  if (digital) {
    zrbDIGIUnInitDriver(output);
    zrbDIGIUnInitSystem();
  }
  zrbTIMERUnInitSystem();
  std::printf("zrbplay: %s played\n", argv[1]);
  return 0;
}
