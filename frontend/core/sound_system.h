// Starting and stopping digital sound and music through the bound sound
// library, and the front-end's sound_start / sound_stop around them.
#pragma once
#include <cstdint>

namespace fe {

inline constexpr uint16_t kSoundNotWanted = 65535;

// Detects and starts digital output on device kind `digital` and music on
// device `music` (kSoundNotWanted: that kind is not wanted), with the windows
// that get the library's notifications. 0 on success; 1 when a call fails
// (sound_system_failure() tells the status), leaving what already runs.
int start_sound_system(uint16_t digital, uint16_t music, uint32_t notify_window, uint32_t focus_window);
// Stops what runs. 0, or 1 when a driver refuses to stop.
int stop_sound_system();
uint32_t sound_system_failure();

bool digital_sound_running();
uint16_t digital_sound_driver();
bool music_running();
uint16_t music_driver();

// Binds the library and starts sound for the program window; failures show a
// warning and leave the program without sound.
void sound_start();
// Stops sound and unbinds the library when sound was started.
void sound_stop();

}  // namespace fe
