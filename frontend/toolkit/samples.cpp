/*
 * Turns WAVE members of a resource library into Sample buffers and plays them on the sound
 * library's digital driver, tracking every voice a sample starts. PlaySample records each started
 * handle in the sample and lists the sample in a file-wide list. HandleSoundMessage takes an ended
 * handle out of whichever listed sample holds it. FreeSample stops and unlists a sample before
 * resetting it.
 */
#include "frontend/toolkit/samples.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "frontend/core/app_state.h"
#include "frontend/core/sound_binding.h"
#include "frontend/core/sound_system.h"
#include "frontend/toolkit/media_trace.h"
#include "mfs/mfs.h"

namespace fe {

namespace {
// Samples that have been started and not freed, to give handles back.
std::vector<Sample*> g_playing;
}  // namespace

int SampleFromBytes(std::span<const uint8_t> bytes, Sample& sample) {
  sample.data.clear();
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return 0;
  // A member too short for the header plays nothing.
  if (bytes.size() < 44) return 0;
  base::ByteReader r(bytes);
  // The canonical header is read at fixed offsets, with no chunk walking: channels at 22, rate at
  // 24, bits per sample at 34, data length at 40.
  r.seek(22);
  sample.channels = r.u16();
  sample.rate = r.u32();
  r.seek(34);
  sample.bits = r.u16();
  r.seek(40);
  const uint32_t stated = r.u32();
  // The header's length counts the header too; clamp to what the member holds.
  const size_t length = std::min<size_t>(stated < 44 ? 0 : stated - 44, bytes.size() - 44);
  // For example, a stated length of 54 on a 64-byte member gives min(10, 20) = 10 data bytes; a
  // stated 20 gives 0 bytes yet still loads.
  sample.data.assign(bytes.begin() + 44, bytes.begin() + 44 + std::ptrdiff_t(length));
  sample.format = sample.bits == 8 ? 0x8000 : 0;
  return 1;
}

int LoadSample(int library, const char* name, Sample& sample) {
  // Freeing first stops voices that may still read the old data; the name is set afterwards, so a
  // failed load keeps it.
  FreeSample(sample);
  sample.name = name ? name : "";
  MfsEntry* entry = MfsFindEntry(library, name);
  if (!entry) return 0;
  const uint8_t* data = DerefLink(library, entry);
  if (!data) return 0;
  return SampleFromBytes(std::span<const uint8_t>(data, entry->size), sample);
}

DigiSampleDesc SampleDesc(const Sample& sample) {
  DigiSampleDesc d{};
  d.data = sample.data.data();
  d.length = uint32_t(sample.data.size());
  d.volume = sample.volume;
  d.rate = sample.rate;
  d.bits = sample.bits;
  d.channels = sample.channels;
  d.format = sample.format;
  d.pan = sample.pan;
  return d;
}

void PlaySample(Sample& sample) {
  if (!sample.name.empty()) TraceSample(sample.name);
  if (!SoundReady || !digital_sound_running() || sample.data.empty()) return;
  DigiSampleDesc d = SampleDesc(sample);
  uint16_t handle = 0;
  if (zrb::zrbDIGIStartSample(digital_sound_driver(), &d, &handle) != 0) return;
  sample.handle = handle;
  sample.voices.push_back(handle);
  ++sample.uses;
  // The sample is listed once however many voices it has, so each message visits it once.
  if (std::find(g_playing.begin(), g_playing.end(), &sample) == g_playing.end()) g_playing.push_back(&sample);
}

void StopSample(Sample& sample) {
  // A sample started again while it sounds plays twice: both voices read its data.
  if (SoundReady && digital_sound_running())
    for (uint16_t h : sample.voices) zrb::zrbDIGIStopSample(digital_sound_driver(), h);
  sample.voices.clear();
  sample.handle = -1;
}

void FreeSample(Sample& sample) {
  StopSample(sample);
  g_playing.erase(std::remove(g_playing.begin(), g_playing.end(), &sample), g_playing.end());
  sample = Sample{};
}

void HandleSoundMessage(const platform::WinMsg& m) {
  if (m.msg != platform::kMsgApp || m.wparam != ZRB_MSG_SAMPLE) return;
  if ((m.lparam & 0xFFFF) != ZRB_SAMPLE_FREED) return;
  // The low half of lparam carries the event, the high half the voice handle.
  const int32_t handle = int32_t((m.lparam >> 16) & 0xFFFF);
  for (Sample* s : g_playing) {
    auto it = std::find(s->voices.begin(), s->voices.end(), uint16_t(handle));
    if (it == s->voices.end()) continue;
    s->voices.erase(it);
    // Only the latest start's handle is cleared; an earlier voice ending leaves handle on the
    // newer one.
    if (s->handle == handle) s->handle = -1;
    if (s->uses > 0) --s->uses;
  }
}

}  // namespace fe
