/*
 * Loads and saves SETUP.CFG as 33 little-endian signed words held in SetupSettings, and holds the
 * CONFIG screen's table of named settings and the default word values. load_settings must run
 * before SetupSettings is read; save_settings writes the whole array back in one go.
 */
#include "frontend/core/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/bytes.h"
#include "base/files.h"
#include "base/paths.h"

std::array<int16_t, kSetupWords> SetupSettings{};

namespace {
constexpr const char* kSetupFile = "SETUP.CFG";
}

void load_settings() {
  // Cleared first, so any word the file does not supply reads 0.
  SetupSettings.fill(0);
  auto host = base::host_path(kSetupFile);
  int fd = host && base::file_exists(*host) ? ::open(host->c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    // -1 in word 0 marks that no file was found; kSetupDefaults holds 0 there for a valid record.
    SetupSettings[0] = -1;
    return;
  }
  uint8_t raw[kSetupWords * 2];
  size_t got = 0;
  // read may return fewer bytes than asked, so it loops; EINTR retries, while an error or end of
  // file stops with what was read so far.
  while (got < sizeof raw) {
    ssize_t n = ::read(fd, raw + got, sizeof raw - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  // Example: a 5-byte file gives words 0 and 1 from it; the odd fifth byte is ignored and words 2
  // to 32 stay 0.
  SetupSettings = settings_from_bytes(std::span<const uint8_t>(raw, got));
}

std::array<int16_t, kSetupWords> settings_from_bytes(std::span<const uint8_t> bytes) {
  std::array<int16_t, kSetupWords> words{};
  // 2*w+1 < size requires both bytes of word w to be present.
  for (size_t w = 0; w < kSetupWords && 2 * w + 1 < bytes.size(); ++w)
    words[w] = int16_t(base::load_u16le(bytes.data() + 2 * w));
  return words;
}

bool save_settings() {
  base::ByteWriter w;
  for (int16_t v : SetupSettings) w.i16(v);
  auto host = base::host_path(kSetupFile);
  // An unmappable path also returns false without touching the file.
  return host && base::write_file_atomic(*host, w.data());
}

// Each row's word indexes SetupSettings, and the stored value indexes the row's choices; for
// example word 29 holding 3 shows "80KM".
const NamedSetting kNamedSettingTable[kNamedSettings] = {
    {8, "Digitized Sounds", {"OFF", "ON"}},
    {11, "MIDI Music", {"OFF", "ON"}},
    {12, "Intro Sequence", {"OFF", "ON"}},
    {7, "Bridge Comms Chatter", {"OFF", "ON"}},
    {31, "Explosion Fragments", {"NONE", "LOW", "MEDIUM", "HIGH"}},
    {9,
     "Flight Control",
     {"Keyboard", "Generic 2-Button Joystick", "Thrustmaster", "CH Flightstick", "CH Flightstick PRO",
      "CH F16 Combat Stick", "CH Fighter Stick", "Generic 4-Button Joystick"}},
    {16, "Flight Dynamics", {"Conventional", "Realistic"}},
    {19, "Space Object Rendering", {"Flat Shaded", "Gouraud Shaded", "Texture Mapped", "Gouraud Shaded Textures"}},
    {2, "Flight Path Trails", {"OFF", "1", "2", "3", "4", "5"}},
    {22, "External Planet Rendering", {"Shaded", "Texture Mapped"}},
    {20, "External Planet Shadow", {"OFF", "ON"}},
    {23, "Background Stars Density", {"Low", "Medium", "High"}},
    {25, "Background Space Debris", {"OFF", "ON"}},
    {17, "Planetary Cloud Cover", {"OFF", "ON"}},
    {18,
     "Planetary Object Rendering",
     {"Flat Shaded", "Gouraud Shaded", "Texture Mapped", "Gouraud Shaded Textures"}},
    {24, "Planetary Night Stars", {"OFF", "ON"}},
    {26, "Planetary Terrain Rendering", {"Flat Shaded", "Gouraud Shaded", "Texture Mapped"}},
    {29, "Planetary Visibility", {"20KM", "40KM", "60KM", "80KM", "100KM", "150KM", "200KM"}},
};

int NamedSetting::choice_count() const {
  int n = 0;
  while (n < kSettingChoices && choices[n] && choices[n][0]) ++n;
  return n;
}

// One value per word, 33 in all; word 0 is 0 and word 1 is 140.
const std::array<int16_t, kSetupWords> kSetupDefaults = {0, 140, 5, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
                                                         1, 3, 3, 0, 0, 1, 0, 1, 1, 2, 0, 0, 1, 0, 3, 1};
