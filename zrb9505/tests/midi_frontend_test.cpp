// The front-end's full sound start (music first, then digital) and stop, and
// the synthesizer device playing the demo song into the library's output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/files.h"
#include "zrb9505/tests/midi_fixture.h"
#include "zrb9505/wav.h"

namespace {

constexpr uint32_t kWindow = 0x42;
constexpr uint16_t kMusicDevice = 2, kDigitalDevice = 2;

struct Running {
  uint16_t digital = 0xFFFF, music = 0xFFFF;
};

// Sound start as the front-end does it; every call must succeed.
Running frontend_start() {
  Running r;
  MidiDriverDesc music{};
  EXPECT_EQ(zrbMIDIDetectInit(0), 0u);
  EXPECT_EQ(zrbMIDIDetectFindFirst(&music), 0u);
  std::vector<std::string> names{music.name};
  while (zrbMIDIDetectFindNext(&music) == 0) names.push_back(music.name);
  EXPECT_EQ(zrbMIDIDetectUnInit(), 0u);
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(music.device, 2);
  EXPECT_EQ(music.technology, ZRB_MIDI_TECH_SYNTH);

  DigiDriverDesc digital{};
  EXPECT_EQ(zrbDIGIDetectInit(0, 0), 0u);
  EXPECT_EQ(zrbDIGIDetectFindFirst(&digital), 0u);
  DigiDriverDesc next{};
  while (zrbDIGIDetectFindNext(&next) == 0) digital = next;
  EXPECT_EQ(zrbDIGIDetectUnInit(), 0u);
  EXPECT_EQ(zrbDIGIInitSystem(0, 0), 0u);
  uint32_t rc = zrbTIMERInitSystem(0);
  EXPECT_TRUE(rc == 0 || (rc >> 16) == 1);
  digital.deviceId = kDigitalDevice;
  zt::frontend_fields(digital, kWindow);
  EXPECT_EQ(zrbDIGIInitDriver(&digital, &r.digital), 0u);
  EXPECT_EQ(zrbDIGISetActiveWindow(r.digital, kWindow), 0u);

  EXPECT_EQ(zrbMIDIInitSystem(0, 0), 0u);
  music.device = kMusicDevice;
  EXPECT_EQ(zrbMIDIInitDriver(&music, &r.music), 0u);
  return r;
}

void frontend_stop(const Running& r) {
  EXPECT_EQ(zrbDIGIStopAllSamples(r.digital), 0u);
  EXPECT_EQ(zrbDIGISetActiveWindow(r.digital, 0), 0u);
  EXPECT_EQ(zrbDIGIUnInitDriver(r.digital), 0u);
  EXPECT_EQ(zrbTIMERUnInitSystem(), 0u);
  EXPECT_EQ(zrbDIGIUnInitSystem(), 0u);
  EXPECT_EQ(zrbMIDIStopAllSongs(), 0u);
  zrbMIDISetActiveWindow(r.music, 0);  // a song handle: no song, so a status
  EXPECT_EQ(zrbMIDIResetDriver(r.music), 0u);
  EXPECT_EQ(zrbMIDIUnInitDriver(r.music), 0u);
  EXPECT_EQ(zrbMIDIUnInitSystem(), 0u);
}

class MidiFrontend : public zt::Library {
 protected:
  void TearDown() override {
    zrbMIDIUnInitSystem();
    Library::TearDown();
  }
};

size_t loud_bytes(std::span<const uint8_t> pcm16) {
  size_t n = 0;
  for (size_t i = 0; i + 1 < pcm16.size(); i += 2) n += std::abs(int16_t(pcm16[i] | pcm16[i + 1] << 8)) > 200;
  return n;
}

TEST_F(MidiFrontend, FullSoundStartOnTheManualBackEndPlaysTheDemoSong) {
  Running r = frontend_start();
  ASSERT_EQ(r.music, 0);
  auto img = zrb::images::demo_song();
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song, kWindow), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zrb::manual::take_output();
  // The last track ends on tick 480, the 481st; the timer runs 120 a second
  // as one event every 8 ms, so the song ends at 3848 ms.
  zrb::manual::advance(3840);
  EXPECT_EQ(zrbMIDISongDone(song), 0u);
  zrb::manual::advance(10);
  EXPECT_EQ(zrbMIDISongDone(song), 1u);
  std::vector<uint8_t> out = zrb::manual::take_output();
  EXPECT_GT(loud_bytes(out), out.size() / 20);
  frontend_stop(r);
}

TEST_F(MidiFrontend, FullSoundStartUnderSdlsDummyDriver) {
  // SDL's dummy driver opens one audio device only: the digital output
  // takes it, and the standing-by synthesizer must not.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  use("sdl");
  Running r = frontend_start();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  frontend_stop(r);
  // And again, as a second start of the front-end's sound would.
  r = frontend_start();
  frontend_stop(r);
}

TEST_F(MidiFrontend, SynthesizerRendersTheDemoSongIntoAWavFile) {
  auto dir = std::filesystem::temp_directory_path() / ("zrbwav-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  setenv("ZRB_WAV_FILE", (dir / "song.wav").c_str(), 1);
  use("wav");
  ASSERT_EQ(zrbTIMERInitSystem(0), 0u);
  ASSERT_EQ(zrbMIDIInitSystem(0, 0), 0u);
  MidiDriverDesc d{};
  d.device = kMusicDevice;
  uint16_t h = 0;
  const auto opened = std::chrono::steady_clock::now();
  ASSERT_EQ(zrbMIDIInitDriver(&d, &h), 0u);
  auto img = zrb::images::demo_song();
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (zrbMIDISongDone(song) == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(zrbMIDISongDone(song), 1u);
  ASSERT_EQ(zrbMIDIUnInitDriver(h), 0u);  // closes the device: the file is written
  const double open_for = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
  ASSERT_EQ(zrbMIDIUnInitSystem(), 0u);
  ASSERT_EQ(zrbTIMERUnInitSystem(), 0u);
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  auto bytes = base::read_file(files[0].string(), 64u << 20);
  ASSERT_TRUE(bytes);
  zrb::PcmFormat f;
  std::span<const uint8_t> pcm;
  ASSERT_TRUE(zrb::parse_wav(*bytes, f, pcm));
  EXPECT_EQ(f.rate, 44100u);
  EXPECT_EQ(f.channels, 2u);
  // The song lasts 481 timer periods of 8 ms; the file runs from the
  // device's opening to its closing, so a little more, and never longer
  // than the device was open (however slowly a loaded machine closed it).
  double seconds = double(pcm.size()) / f.bytes_per_second();
  EXPECT_GT(seconds, 3.8);
  EXPECT_LE(seconds, open_for + 0.1);
  EXPECT_GT(loud_bytes(pcm), pcm.size() / 20);
  std::filesystem::remove_all(dir);
  unsetenv("ZRB_WAV_FILE");
}

}  // namespace
