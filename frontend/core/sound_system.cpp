/*
 * Starts and stops the sound library's digital output and music drivers, keeping which of them
 * run, their driver handles and the last failing status in file-local state. start_sound_system
 * detects a device for each wanted kind, brings up the library's subsystems and then the driver.
 * Parts that already run are skipped, so a repeated call starts only what is missing.
 * stop_sound_system takes digital sound down before music and undoes the timer start the same way
 * starting did it. sound_start and sound_stop wrap both calls with binding and unbinding of the
 * library and the SoundReady flag.
 */
#include "frontend/core/sound_system.h"

#include <cstring>

#include "frontend/core/app_state.h"
#include "frontend/core/sound_binding.h"
#include "platform/iowin32.h"

namespace fe {

namespace {

// Each flag is set only after its driver has started and cleared only after it has stopped; both
// calls read them to skip what already runs or is already down.
bool g_digital = false, g_music = false;
// Kept from the last start call: stop_sound_system reads it to know whether the timer was started
// for music alone.
bool g_digital_wanted = false;
uint16_t g_digital_driver = 0, g_music_driver = 0;
// Holds the last nonzero status seen; start_sound_system clears it first, so after a failed start
// it tells which call failed.
uint32_t g_failure = 0;
DigiDriverDesc g_digi{};
MidiDriverDesc g_midi{};

// Returns whether status is nonzero and records it in g_failure; a zero status leaves the earlier
// value in place.
bool failed(uint32_t status) {
  if (status == 0) return false;
  g_failure = status;
  return true;
}

// Detection keeps the last device the library reports.
template <typename Desc, typename Init, typename UnInit, typename First, typename Next>
bool detect(Desc& record, Init init, UnInit uninit, First first, Next next) {
  if (failed(init())) return false;
  // On a failing find-first the detection is still closed, but the status kept is find-first's,
  // not the close's.
  if (failed(first(&record))) {
    uninit();
    return false;
  }
  // candidate starts as a copy of the kept device, so each find-next gets the one before it.
  // record changes only when a call returns 0, so it ends holding the last device found; with
  // devices 3 then 7 it keeps 7.
  for (Desc candidate = record; next(&candidate) == 0;) record = candidate;
  // A failing close makes the whole detection fail even after devices were found.
  return !failed(uninit());
}

uint32_t timer_start() {
  const uint32_t s = zrb::zrbTIMERInitSystem(0);
  // A status whose high 16 bits are 1, e.g. 0x00010005, becomes 0; any other nonzero status is
  // passed on.
  return (s >> 16) == 1 ? 0 : s;  // already running counts as success
}

}  // namespace

uint32_t sound_system_failure() { return g_failure; }
bool digital_sound_running() { return g_digital; }
uint16_t digital_sound_driver() { return g_digital_driver; }
bool music_running() { return g_music; }
uint16_t music_driver() { return g_music_driver; }

int start_sound_system(uint16_t digital, uint16_t music, uint32_t notify_window, uint32_t focus_window) {
  // Cleared so that a start that succeeds reports 0 even after an earlier failure.
  g_failure = 0;
  g_digital_wanted = digital != kSoundNotWanted;
  const bool music_wanted = music != kSoundNotWanted;
  if (music_wanted && !g_music) {
    // Zeroed before detection so nothing from an earlier start reaches find-first.
    std::memset(&g_midi, 0, sizeof g_midi);
    if (!detect(
            g_midi, [] { return zrb::zrbMIDIDetectInit(0); }, [] { return zrb::zrbMIDIDetectUnInit(); },
            [](MidiDriverDesc* d) { return zrb::zrbMIDIDetectFindFirst(d); },
            [](MidiDriverDesc* d) { return zrb::zrbMIDIDetectFindNext(d); }))
      return 1;
  }
  if (g_digital_wanted && !g_digital) {
    std::memset(&g_digi, 0, sizeof g_digi);
    if (!detect(
            g_digi, [] { return zrb::zrbDIGIDetectInit(0, 0); }, [] { return zrb::zrbDIGIDetectUnInit(); },
            [](DigiDriverDesc* d) { return zrb::zrbDIGIDetectFindFirst(d); },
            [](DigiDriverDesc* d) { return zrb::zrbDIGIDetectFindNext(d); }))
      return 1;
    if (failed(zrb::zrbDIGIInitSystem(0, 0))) return 1;
    if (failed(timer_start())) return 1;
    // The kind goes into the type word (2: the mixing kind of driver); the
    // device id stays as detection found it.
    g_digi.type = digital;
    g_digi.serviceFlags = 1;
    const uint16_t needed = ZRB_CAP_16BIT | ZRB_CAP_STEREO | ZRB_CAP_11K;
    // All three capability bits must be present. If one is missing, the failure is 0x1C0000 plus
    // the device's caps, so its low 16 bits show the caps that were found.
    if ((g_digi.caps & needed) != needed) {
      g_failure = 0x1C0000u + g_digi.caps;
      return 1;
    }
    g_digi.format = 26;
    g_digi.notifyWindow = notify_window;
    g_digi.focusWindow = focus_window;
    g_digi.serviceRate = 120;
    g_digi.bufferCount = 64;
    g_digi.buffersQueued = 8;
    g_digi.bufferUnit = 512;
    // On success the library writes the driver handle that every later digital call uses.
    if (failed(zrb::zrbDIGIInitDriver(&g_digi, &g_digital_driver))) return 1;
    if (failed(zrb::zrbDIGISetActiveWindow(g_digital_driver, notify_window))) return 1;
    g_digital = true;
  }
  if (music_wanted && !g_music) {
    // When digital sound was wanted, its branch already started the timer or returned, so here the
    // timer starts only for music alone.
    if (!g_digital_wanted && failed(timer_start())) return 1;
    if (failed(zrb::zrbMIDIInitSystem(0, 0))) return 1;
    // The detected record is kept, but its device field is replaced by the caller's music
    // argument.
    g_midi.device = music;
    if (failed(zrb::zrbMIDIInitDriver(&g_midi, &g_music_driver))) return 1;
    g_music = true;
  }
  return 0;
}

int stop_sound_system() {
  // If the digital driver refuses to stop, 1 is returned at once and music is left running.
  if (g_digital) {
    zrb::zrbDIGIStopAllSamples(g_digital_driver);
    zrb::zrbDIGISetActiveWindow(g_digital_driver, 0);
    if (zrb::zrbDIGIUnInitDriver(g_digital_driver) != 0) return 1;
    g_digital = false;
    // The timer and the digital system go down after the driver, the reverse of the start order.
    zrb::zrbTIMERUnInitSystem();
    zrb::zrbDIGIUnInitSystem();
  }
  if (g_music) {
    zrb::zrbMIDIStopAllSongs();
    zrb::zrbMIDISetActiveWindow(g_music_driver, 0);
    zrb::zrbMIDIResetDriver(g_music_driver);
    if (zrb::zrbMIDIUnInitDriver(g_music_driver) != 0) return 1;
    g_music = false;
    // Pairs with start_sound_system, which starts the timer for music only when digital sound was
    // not wanted.
    if (!g_digital_wanted) zrb::zrbTIMERUnInitSystem();
    zrb::zrbMIDIUnInitSystem();
  }
  return 0;
}

void sound_start() {
  // A nonzero bind result leaves the use count unchanged, so nothing is unbound here.
  if (bind_sound_library() != 0) {
    platform::ShowMessageBox("WARNING", "ERROR: ZRB9505.DLL Missing or Corrupt!");
    return;
  }
  const uint32_t window = platform::WindowId();
  // Both kinds ask for device 2, and the program window is both the notification window and the
  // focus window.
  if (start_sound_system(2, 2, window, window) != 0) {
    platform::ShowMessageBox("WARNING", "ERROR: Could not initialize ZRB for playback!");
    // Nothing keeps a half-started system alive once sound is off.
    stop_sound_system();
    unbind_sound_library();
    return;
  }
  SoundReady = true;
}

void sound_stop() {
  // Without a successful sound_start there is nothing to stop or unbind, so a second call does
  // nothing.
  if (!SoundReady) return;
  stop_sound_system();
  unbind_sound_library();
  SoundReady = false;
}

}  // namespace fe
