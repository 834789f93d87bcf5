// Digital MIDI drivers: the pitch table, rates and volumes of melodic, bent
// and percussion notes worked out by hand, patch file checks, voice tables.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/files.h"
#include "zrb9505/driver.h"
#include "zrb9505/midi_digital.h"
#include "base/bytes.h"
#include "zrb9505/tests/midi_fixture.h"

namespace {

using zrb::images::PatchSample;
using zrb::images::PatchSpec;

TEST(PitchTable, EndsOctavesAndBends) {
  using zrb::midi::bent_ratio;
  using zrb::midi::pitch_ratio;
  EXPECT_EQ(pitch_ratio(0), 512u);
  EXPECT_EQ(pitch_ratio(168), 8388608u);
  EXPECT_EQ(pitch_ratio(84), 65536u);
  EXPECT_EQ(pitch_ratio(85), 69444u);
  EXPECT_EQ(pitch_ratio(97), 138888u);  // 2 x T[85]
  EXPECT_EQ(pitch_ratio(83), 61865u);
  EXPECT_EQ(pitch_ratio(71), 30932u);  // T[83] / 2
  EXPECT_EQ(pitch_ratio(72), 32768u);
  // Out of the table: clamped to its ends.
  EXPECT_EQ(pitch_ratio(-5), 512u);
  EXPECT_EQ(pitch_ratio(400), 8388608u);
  // Range 2: step 32. Bend 96 is one semitone up, 80 half-way (interpolated
  // by (T[89] - T[88]) / 32 = 153 per step), 32 one semitone down.
  EXPECT_EQ(bent_ratio(88, 96, 2), 87481u);
  EXPECT_EQ(bent_ratio(88, 80, 2), 82571u + 16 * 153);
  EXPECT_EQ(bent_ratio(88, 32, 2), 77936u);
  // Range 0 counts as 1: step 64, bend 127 is 63/64 of a semitone.
  EXPECT_EQ(bent_ratio(84, 127, 0), 65536u + 63 * ((69444u - 65536u) / 64));
  // At the table's top the index stays inside.
  EXPECT_EQ(bent_ratio(168, 127, 12), 8388608u);
  // Rates: 11025 Hz a major third up (T[88] = 82571): 11025 x 82571 >> 16.
  EXPECT_EQ(zrb::midi::note_rate(11025, 82571), 13890u);
  EXPECT_EQ(zrb::midi::note_rate(44100, 8388608), 65535u);  // clamped to the rate field
}

PatchSample sample(uint16_t root_or_pan, uint32_t flags = 0) {
  PatchSample s;
  s.data.assign(11025, 0x80);  // a second of 8-bit silence
  s.rate = 11025;
  s.format = 0x8000;
  s.pan_or_root = root_or_pan;
  s.flags = flags;
  return s;
}

class MidiDigital : public zt::Library {
 protected:
  void SetUp() override {
    Library::SetUp();
    DigiDriverDesc desc{};
    ASSERT_EQ(zrbDIGIDetectInit(0, 0), 0u);
    ASSERT_EQ(zrbDIGIDetectFindFirst(&desc), 0u);
    zrbDIGIDetectUnInit();
    ASSERT_EQ(zrbDIGIInitSystem(0, 0), 0u);
    ASSERT_EQ(zrbTIMERInitSystem(0), 0u);
    zt::frontend_fields(desc, 0);
    ASSERT_EQ(zrbDIGIInitDriver(&desc, &output), 0u);
    ASSERT_EQ(zrbMIDIInitSystem(0, 0), 0u);
    params = MidiDigitalParams{0, 4, output};
    dir = std::filesystem::temp_directory_path() / ("zrbmidi-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    PatchSpec p;
    p.default_percussion = 0xFF;
    p.default_program = 0;
    p.percussion = {{36, sample(0x4000)}, {38, sample(0x8000, 0x1000)}};
    p.melodic = {{0, {sample(48), sample(60), sample(72)}}};
    patch = (dir / "test.pat").string();
    ASSERT_TRUE(base::write_file_atomic(patch, zrb::images::build_patch(p), nullptr));
  }
  void TearDown() override {
    zrbMIDIUnInitSystem();
    zrbDIGIUnInitDriver(output);
    std::filesystem::remove_all(dir);
    Library::TearDown();
  }
  uint16_t start(uint16_t type) {
    MidiDriverDesc d{};
    d.device = type;
    d.driverParam = &params;
    uint16_t h = 0xFFFF;
    EXPECT_EQ(zrbMIDIInitDriver(&d, &h), 0u);
    EXPECT_EQ(zrbMIDISetDigitalPatchFile(h, patch.c_str()), 0u);
    return h;
  }
  // The output driver's sounding samples, oldest first.
  std::vector<DigiSampleDesc> sounding() {
    std::vector<DigiSampleDesc> out;
    zrb::Driver& d = zrb::driver(output);
    std::lock_guard lock(d.mu);
    for (DigiSampleDesc* s = d.active; s; s = s->next)
      if (!(s->flags & ZRB_SAMPLE_STOPPED)) out.push_back(*s);
    return out;
  }
  // How many of them are melodic voices of digital driver h.
  size_t melodic(uint16_t h) {
    size_t n = 0;
    for (const DigiSampleDesc& s : sounding()) n += s.id == (0x4D490000u | h);
    return n;
  }
  // Loads every instrument through a song whose track uses them.
  void load_all(uint16_t kind) {
    zrb::images::SongSpec spec;
    zrb::images::TrackSpec t;
    t.kinds = {kind};
    t.channel = kind == ZRB_MIDI_DIGITAL_PERCUSSION ? 9 : 0;
    t.events.program(0, 0).note(9, 36, 1, 1).note(9, 38, 1, 1).wait(1).end();
    spec.tracks.push_back(std::move(t));
    image = zrb::images::build_song(spec);
    uint16_t song = 0;
    ASSERT_EQ(zt::init_song(image, &song), 0u);
  }

  uint16_t output = 0;
  MidiDigitalParams params{};
  std::filesystem::path dir;
  std::string patch;
  std::vector<uint8_t> image;
};

TEST_F(MidiDigital, MelodicNotePlainAndBent) {
  uint16_t h = start(ZRB_MIDI_DIGITAL);
  load_all(ZRB_MIDI_DIGITAL);
  // Note 64 on the sample with root 60 (the nearest at or below).
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x90, 64, 100, 3), 0u);
  auto s = sounding();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].rate, 13890u);  // 11025 x T[88] >> 16
  EXPECT_EQ(s[0].volume, 0x20002000u);
  // Bend to 80 at range 2: R = 82571 + 16 x 153 = 85019; 11025 x 85019 >> 16.
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0xE0, 0, 80, 3), 0u);
  EXPECT_EQ(sounding()[0].rate, 14302u);
  // A new note while bent: note 50 takes root 48, i = 86; step 32, s = 0:
  // R = 73577 + 16 x ((77936 - 73577) / 32) = 73577 + 16 x 136 = 75753.
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x90, 50, 100, 3), 0u);
  EXPECT_EQ(sounding().back().rate, uint32_t(11025ull * 75753 >> 16));
  // Below the lowest root the nearest root above plays: note 40 on root 48.
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0xE0, 0, 64, 3), 0u);
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x90, 40, 100, 3), 0u);
  EXPECT_EQ(sounding()[0].rate, 13890u);  // the first note, unbent again
  EXPECT_EQ(sounding().back().rate, uint32_t(11025ull * 41285 >> 16));  // T[76]
}

TEST_F(MidiDigital, PercussionVolumeAndPan) {
  uint16_t h = start(ZRB_MIDI_DIGITAL_PERCUSSION);
  load_all(ZRB_MIDI_DIGITAL_PERCUSSION);
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x99, 36, 100, 3), 0u);
  auto s = sounding();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].volume, (25400u << 16) | 25400u);  // 127 x 100 x 2
  EXPECT_EQ(s[0].pan, 0x4000u);                      // the instrument's own pan
  EXPECT_EQ(s[0].rate, 11025u);
  // Controller 10 sets the driver pan; 7 the driver volume of sounding voices.
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0xB9, 10, 32, 3), 0u);
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0xB9, 7, 50, 3), 0u);
  s = sounding();
  EXPECT_EQ(s[0].pan, 32u * 512);
  EXPECT_EQ(s[0].volume, (10000u << 16) | 10000u);  // 100 x 50 x 2
  // Note 36 again stops the sounding one first.
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x99, 36, 10, 3), 0u);
  s = sounding();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].volume, (1000u << 16) | 1000u);
  EXPECT_EQ(s[0].pan, 32u * 512);
  // Note-off stops it; an instrument that plays to its end ignores it.
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x89, 36, 0, 3), 0u);
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x99, 38, 100, 3), 0u);
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x89, 38, 0, 3), 0u);
  s = sounding();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].pan, 32u * 512);
  // Unknown note, no default: ignored.
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x99, 50, 100, 3), 0u);
  EXPECT_EQ(sounding().size(), 1u);
  // Reset sends nothing: its only channel is the percussion channel.
  ASSERT_EQ(zrbMIDIResetDriver(h), 0u);
  EXPECT_EQ(sounding().size(), 1u);
}

TEST_F(MidiDigital, VoiceLimitAndFullSlotTable) {
  uint16_t h = start(ZRB_MIDI_DIGITAL);
  load_all(ZRB_MIDI_DIGITAL);
  // The voice limit is 4: a fifth note stops a voice first.
  for (uint8_t n = 60; n < 65; ++n) ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x90, n, 100, 3), 0u);
  EXPECT_EQ(melodic(h), 4u);
}

TEST_F(MidiDigital, ANoteThatCannotStartTakesNoVoice) {
  uint16_t h = start(ZRB_MIDI_DIGITAL);
  load_all(ZRB_MIDI_DIGITAL);
  for (uint8_t n = 60; n < 63; ++n) ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x90, n, 100, 3), 0u);
  EXPECT_EQ(melodic(h), 3u);
  // Take every remaining sample slot of the output: a note cannot start...
  std::vector<uint8_t> pcm(8000, 0x80);
  std::vector<uint16_t> client;
  for (;;) {
    DigiSampleDesc d = zt::sample(pcm, 8, 1, 11025);
    d.format = ZRB_DATA_UNSIGNED;
    uint16_t sh = 0;
    if (zrbDIGIStartSample(output, &d, &sh) != 0) break;
    client.push_back(sh);
  }
  ASSERT_EQ(client.size(), 29u);
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x90, 70, 100, 3), 0u);
  EXPECT_EQ(melodic(h), 3u);
  // ...and takes no voice: with one slot free the next note starts without
  // stopping any of the three.
  ASSERT_EQ(zrbDIGIStopSample(output, client[0]), 0u);
  zrb::manual::advance(20);
  ASSERT_EQ(zrbMIDISendMIDIEvent(h, 0x90, 71, 100, 3), 0u);
  EXPECT_EQ(melodic(h), 4u);
}

TEST_F(MidiDigital, PatchFileChecks) {
  MidiDriverDesc d{};
  d.device = ZRB_MIDI_DIGITAL;
  d.driverParam = &params;
  uint16_t h = 0;
  ASSERT_EQ(zrbMIDIInitDriver(&d, &h), 0u);
  EXPECT_EQ(zrbMIDIReleaseDigitalPatchFile(h), 0x180000u | h);
  EXPECT_EQ(zrbMIDISetDigitalPatchFile(h, (dir / "missing.pat").c_str()), 0x390000u);
  auto good = *base::read_file(patch, 1 << 24);
  auto write = [&](std::vector<uint8_t> bytes) {
    std::string p = (dir / "bad.pat").string();
    EXPECT_TRUE(base::write_file_atomic(p, bytes, nullptr));
    return zrbMIDISetDigitalPatchFile(h, p.c_str());
  };
  auto bad = good;
  bad[5] = 'x';
  EXPECT_EQ(write(bad), 0x390000u);
  bad = good;
  base::store_u32le(bad.data() + 84, 0);  // no melodic table
  EXPECT_EQ(write(bad), 0x390000u);
  bad = good;
  base::store_u32le(bad.data() + 84, uint32_t(good.size()));  // table outside the file
  EXPECT_EQ(write(bad), 0x390000u);
  for (size_t n : {size_t(0), size_t(100), size_t(1243), size_t(1300)})
    EXPECT_EQ(write(std::vector<uint8_t>(good.begin(), good.begin() + n)), 0x390000u) << n;
  // Every truncation past the tables loads what is whole and plays safely.
  for (size_t n = 1244 + 1024; n < good.size(); n += 97) {
    ASSERT_EQ(write(std::vector<uint8_t>(good.begin(), good.begin() + n)), 0u);
    load_all(ZRB_MIDI_DIGITAL);
    zrbMIDISendMIDIEvent(h, 0x90, 60, 100, 3);
    zrbMIDIUnInitSong(0);
  }
  ASSERT_EQ(zrbMIDISetDigitalPatchFile(h, patch.c_str()), 0u);
  EXPECT_EQ(zrbMIDIReleaseDigitalPatchFile(h), 0u);
  // A callback driver has no patches.
  MidiDriverDesc c = zt::callback_desc();
  uint16_t ch = 0;
  ASSERT_EQ(zrbMIDIInitDriver(&c, &ch), 0u);
  EXPECT_EQ(zrbMIDISetDigitalPatchFile(ch, patch.c_str()), 0x60000u | ch);
}

TEST_F(MidiDigital, StartNeedsParametersAndAStartedOutput) {
  MidiDriverDesc d{};
  d.driverParam = &params;
  uint16_t a = 0, b = 0, c = 0;
  d.device = ZRB_MIDI_DIGITAL;
  ASSERT_EQ(zrbMIDIInitDriver(&d, &a), 0u);
  d.device = ZRB_MIDI_DIGITAL_PERCUSSION;
  ASSERT_EQ(zrbMIDIInitDriver(&d, &b), 0u);
  EXPECT_EQ(uint16_t(zrb::midi::driver_slot(b).desc.channelMask), 0x0200);
  EXPECT_EQ(uint16_t(zrb::midi::driver_slot(a).desc.channelMask), 0xFFFF);
  ASSERT_EQ(zrbMIDIUnInitDriver(a), 0u);
  MidiDigitalParams no_output{0, 4, 1};
  d.device = ZRB_MIDI_DIGITAL;
  d.driverParam = &no_output;
  EXPECT_EQ(zrbMIDIInitDriver(&d, &c), 0x50000u | a);
  d.driverParam = nullptr;
  EXPECT_EQ(zrbMIDIInitDriver(&d, &c), 0x50000u | a);
  d.driverParam = &params;
  ASSERT_EQ(zrbMIDIInitDriver(&d, &c), 0u);
}

TEST_F(MidiDigital, DemoSongPlaysOnBothDigitalDrivers) {
  std::string demo = (dir / "demo.pat").string();
  ASSERT_TRUE(base::write_file_atomic(demo, zrb::images::demo_patch(), nullptr));
  MidiDriverDesc d{};
  d.driverParam = &params;
  uint16_t perc = 0, mel = 0;
  d.device = ZRB_MIDI_DIGITAL_PERCUSSION;
  ASSERT_EQ(zrbMIDIInitDriver(&d, &perc), 0u);
  d.device = ZRB_MIDI_DIGITAL;
  ASSERT_EQ(zrbMIDIInitDriver(&d, &mel), 0u);
  ASSERT_EQ(zrbMIDISetDigitalPatchFile(perc, demo.c_str()), 0u);
  ASSERT_EQ(zrbMIDISetDigitalPatchFile(mel, demo.c_str()), 0u);
  auto img = zrb::images::demo_song();
  uint16_t song = 0;
  ASSERT_EQ(zt::init_song(img, &song), 0u);
  ASSERT_EQ(zrbMIDIStartSong(song), 0u);
  zrb::manual::take_output();
  size_t peak = 0, by_perc = 0, by_mel = 0;
  for (int ms = 0; ms < 4000 && zrbMIDISongDone(song) == 0; ms += 10) {
    zrb::manual::advance(10);
    auto now = sounding();
    peak = std::max(peak, now.size());
    for (const DigiSampleDesc& s : now) {
      by_perc += s.id == (0x4D490000u | perc);
      by_mel += s.id == (0x4D490000u | mel);
    }
  }
  EXPECT_EQ(zrbMIDISongDone(song), 1u);
  EXPECT_GT(by_perc, 0u);
  EXPECT_GT(by_mel, 0u);
  EXPECT_LE(peak, 8u);  // two voice tables of 4
  std::vector<uint8_t> out = zrb::manual::take_output();
  size_t loud = 0;
  for (size_t i = 0; i + 1 < out.size(); i += 2) loud += std::abs(int16_t(out[i] | out[i + 1] << 8)) > 200;
  EXPECT_GT(loud, out.size() / 40);
  EXPECT_EQ(zrbMIDIUnInitSong(song), 0u);
  EXPECT_EQ(zrbMIDIReleaseDigitalPatchFile(mel), 0u);
}

}  // namespace
