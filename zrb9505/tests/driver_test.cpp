// Driver life cycle, the queue-kind output service and the sample exports.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/files.h"
#include "zrb9505/driver.h"
#include "zrb9505/tests/fixture.h"
#include "zrb9505/tests/reference_mixer.h"
#include "zrb9505/wav.h"

namespace {

using zt::Posted;
using zt::Posts;

// Every test in this fixture runs with the digital and timer systems already started on top of the
// manual back end that the base SetUp selects.
class Drivers : public zt::Library {
 protected:
  void SetUp() override {
    // The base SetUp must run first: it selects the back end and installs the post hooks before
    // the systems start.
    zt::Library::SetUp();
    ASSERT_EQ(zrbDIGIInitSystem(0, 0), 0u);
    ASSERT_EQ(zrbTIMERInitSystem(0), 0u);
  }
};

// Builds little-endian 16-bit PCM with frames * channels values in -10000..9999. For example, i =
// 0 gives -10000, which is stored as the bytes 0xF0, 0xD8.
std::vector<uint8_t> ramp16(int frames, int channels) {
  std::vector<uint8_t> d;
  for (int i = 0; i < frames * channels; ++i) {
    int16_t v = int16_t(i * 37 % 20000 - 10000);
    d.push_back(uint8_t(v));
    // The value is shifted as unsigned so that the sign bits do not enter the high byte.
    d.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return d;
}

// Reference passes of one buffer each for the given samples.
std::vector<uint8_t> reference(std::vector<ref::Sample> samples, ref::Output out, uint32_t buffer, int passes) {
  // Holds one buffer-sized slice per pass, laid end to end; 11 passes of 256 bytes give 2816
  // bytes.
  std::vector<uint8_t> all(size_t(buffer) * passes);
  // Every pass mixes the same samples vector at master volume 0x7FFF into its own slice, in order.
  for (int p = 0; p < passes; ++p) ref::pass(samples, out, 0x7FFF, all.data() + size_t(p) * buffer, buffer);
  return all;
}

// Checks the argument checks and codes of zrbDIGIInitDriver, how one started driver is shared, and
// the codes on stopped and unknown handles.
TEST_F(Drivers, StartChecks) {
  uint16_t h = 0;
  DigiDriverDesc good = zt::mme_desc(0x1A, 256, 4, 2, 2);
  // A null descriptor and a null handle output get codes that differ only in the low bits, 0 and
  // 1.
  EXPECT_EQ(zrbDIGIInitDriver(nullptr, &h), 0x80000u);
  EXPECT_EQ(zrbDIGIInitDriver(&good, nullptr), 0x80001u);
  DigiDriverDesc bad = good;
  bad.notifyWindow = 0xBEEF;
  // The host hook accepts windows 1..0xFFF only, so 0xBEEF is refused, and the code carries the
  // window in its low 16 bits.
  EXPECT_EQ(zrbDIGIInitDriver(&bad, &h), 0x4BEEFu);
  // Each row is a descriptor that is refused with the same code, 0x390000.
  struct Case {
    uint16_t format, unit, count, queued, rate, type;
  } refused[] = {
      {0x13, 256, 4, 2, 0, 1},   // no channel bits
      {0x0A, 256, 4, 2, 0, 1},   // no rate bits
      {0x1B, 256, 4, 2, 0, 1},   // 8 and 16 bits at once
      {0x1A, 0, 4, 2, 0, 1},     // no buffer size
      {0x1A, 256, 65, 2, 0, 1},  // more than 64 buffers
      {0x1A, 256, 4, 5, 0, 1},   // more queued than allocated
      {0x1A, 256, 4, 0, 0, 1},   // none queued
      {0x1A, 256, 4, 2, 0, 0},   // DirectSound kind without a service rate
      {0x1A, 256, 4, 2, 1001, 0},
  };
  for (const Case& c : refused) {
    DigiDriverDesc d = zt::mme_desc(c.format, c.unit, c.count, c.queued, 2);
    // Each row overrides the service rate and the kind. The last row shows that a rate of 1001 is
    // refused for the DirectSound kind, just as 0 is.
    d.serviceRate = c.rate;
    d.type = c.type;
    // Format, count and queued are printed in hex so that a failing row can be found.
    EXPECT_EQ(zrbDIGIInitDriver(&d, &h), 0x390000u) << std::hex << c.format << " " << c.count << " " << c.queued;
  }
  // The same device and kind twice is one driver with two users.
  uint16_t h1 = 9, h2 = 9, h3 = 9;
  ASSERT_EQ(zrbDIGIInitDriver(&good, &h1), 0u);
  ASSERT_EQ(zrbDIGIInitDriver(&good, &h2), 0u);
  // A second start with an identical descriptor succeeds and gives back the handle of the driver
  // that is already running.
  EXPECT_EQ(h1, h2);
  DigiDriverDesc other = good;
  other.format = 0x19;
  // While the 0x1A driver runs, another format of the same device and kind is refused with
  // 0x1C0000.
  EXPECT_EQ(zrbDIGIInitDriver(&other, &h3), 0x1C0000u);
  DigiDriverDesc capture = good;
  capture.type = ZRB_TYPE_MME | ZRB_TYPE_CAPTURE;
  // The capture bit makes this a different kind, so it starts beside the output driver and gets
  // its own handle.
  ASSERT_EQ(zrbDIGIInitDriver(&capture, &h3), 0u);
  EXPECT_NE(h3, h1);
  DigiDriverDesc third = good;
  third.deviceId = 5;
  // Device 5 is refused with 0x30000.
  EXPECT_EQ(zrbDIGIInitDriver(&third, &h), 0x30000u);
  // The first UnInit only drops one of the two users, so the driver still answers StopAllSamples
  // with 0.
  EXPECT_EQ(zrbDIGIUnInitDriver(h1), 0u);
  EXPECT_EQ(zrbDIGIStopAllSamples(h1), 0u);  // still started
  EXPECT_EQ(zrbDIGIUnInitDriver(h1), 0u);
  // After the second UnInit the driver is stopped, and calls that take its handle answer 0x50000
  // with the handle in the low bits.
  EXPECT_EQ(zrbDIGIStopAllSamples(h1), 0x50000u | h1);
  // UnInitDriver on a stopped driver answers 0x50000 without the handle bits, unlike
  // StopAllSamples and PauseOutput.
  EXPECT_EQ(zrbDIGIUnInitDriver(h1), 0x50000u);
  // Unknown handles answer 0x180000 with the handle in the low 16 bits, for example 0x180007.
  EXPECT_EQ(zrbDIGIUnInitDriver(7), 0x180007u);
  EXPECT_EQ(zrbDIGIStopAllSamples(7), 0x180007u);
  EXPECT_EQ(zrbDIGIPauseOutput(3), 0x180003u);
  EXPECT_EQ(zrbDIGIPauseOutput(h1), 0x50000u | h1);
}

// One UnInitSystem call stops a driver that was started twice. A repeated UnInitSystem answers
// 0x20000, and a repeated InitSystem answers 0x10000.
TEST_F(Drivers, ShuttingDownStopsDriversStartedTwice) {
  DigiDriverDesc d = zt::mme_desc(0x1A, 256, 4, 2, 2);
  uint16_t h = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  EXPECT_EQ(zrbDIGIUnInitSystem(), 0u);
  EXPECT_EQ(zrbDIGIUnInitSystem(), 0x20000u);
  ASSERT_EQ(zrbDIGIInitSystem(0, 0), 0u);
  EXPECT_EQ(zrbDIGIInitSystem(0, 0), 0x10000u);
  // The slot is free again: another format starts.
  d.format = 0x19;
  // Format 0x19 was refused while 0x1A ran in StartChecks. Here it starts, which shows that
  // shutdown freed the slot.
  EXPECT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
}

TEST_F(Drivers, QueueOutputMatchesTheReference) {
  // 22050 Hz, 16-bit stereo, buffers of 256 x 2 x 2 x 2 = 2048 bytes, two queued.
  DigiDriverDesc d = zt::mme_desc(0x2A, 256, 4, 2, 2);
  uint16_t h = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  // a is mono, 3000 frames at 11025 Hz; b is stereo, 900 frames at 22050 Hz. Both differ from the
  // output format, so the rate and channel conversion is compared too.
  std::vector<uint8_t> a = ramp16(3000, 1), b = ramp16(900, 2);
  DigiSampleDesc sa = zt::sample(a, 16, 1, 11025), sb = zt::sample(b, 16, 2, 22050);
  sa.pan = 0x3000;
  sb.volume = 0x20007000;
  sb.loops = 1;
  // b is marked swapped, and the reference gets the same flag so that both sides read its bytes
  // alike.
  sb.format = ZRB_DATA_SWAPPED;
  uint16_t ha, hb;
  ASSERT_EQ(zrbDIGIStartSample(h, &sa, &ha), 0u);  // output starts: two buffers with a alone
  ASSERT_EQ(zrbDIGIStartSample(h, &sb, &hb), 0u);
  // advance takes milliseconds: one 2048-byte buffer is 512 frames, about 23.2 ms, so 500 ms
  // covers far more than the five buffers compared.
  zrb::manual::advance(500);
  std::vector<uint8_t> got = zrb::manual::take_output();

  ref::Output out{22050, 16, 2, false};
  // Mirrors sa: full volume 0x7FFF7FFF and pan 0x8000 come from zt::sample, with the pan
  // overridden to 0x3000.
  ref::Sample ra{a, 16, 1, 11025, 0, 0x7FFF7FFF, 0x3000, 0};
  ref::Sample rb{b, 16, 2, 22050, ZRB_DATA_SWAPPED, 0x20007000, 0x8000, 1};
  std::vector<ref::Sample> samples{ra};
  std::vector<uint8_t> want(2048 * 5);
  // The first two passes hold a alone, because starting a already queued two buffers before b
  // arrived.
  ref::pass(samples, out, 0x7FFF, want.data(), 2048);
  ref::pass(samples, out, 0x7FFF, want.data() + 2048, 2048);
  samples.push_back(rb);
  // Passes 2 to 4 mix a and b together in the same shared samples vector.
  for (int p = 2; p < 5; ++p) ref::pass(samples, out, 0x7FFF, want.data() + 2048 * p, 2048);
  ASSERT_GE(got.size(), want.size());
  // Only the first five buffers are compared; the rest of the output is dropped.
  got.resize(want.size());
  EXPECT_EQ(got, want);
}

TEST_F(Drivers, SampleLifeOnAQueueDriver) {
  // 256 frames of 16-bit stereo make 1024 bytes, and at 11025 Hz that is 23.2 ms per buffer.
  DigiDriverDesc d = zt::mme_desc(0x1A, 256, 4, 2, 2);  // 1024-byte buffers: 256 frames, 23.2 ms
  // Window 5 is in the hook's accepted range, so the notifications are recorded.
  d.notifyWindow = 5;
  uint16_t h = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  // The sample is 300 frames at the output rate: frames 0-255 fill buffer 1, and frames 256-299
  // land in buffer 2.
  std::vector<uint8_t> a = ramp16(300, 2);
  DigiSampleDesc sa = zt::sample(a, 16, 2, 11025);
  uint16_t ha = 0;
  ASSERT_EQ(zrbDIGIStartSample(h, &sa, &ha), 0u);
  EXPECT_EQ(zrbDIGISamplesPlaying(h), 1u);
  // Buffers 1 and 2 hold it; its end (frame 300) is in buffer 2, mixed at the start.
  zrb::manual::advance(24);  // buffer 1 back, buffer 3 mixed: the sample is reported (last buffer 2)
  DigiSampleDesc* slot = zrbDIGIGetSamplePointer(h, ha);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->lastBuffer, 2);
  // The mask keeps only the upper six flag bits, so that the status bits can be compared alone.
  EXPECT_EQ(slot->flags & 0xFC00, ZRB_SAMPLE_IN_USE | ZRB_SAMPLE_FINISHED | ZRB_SAMPLE_REPORTED);
  // Done answers 0 while the buffer that holds the end is still queued, even though the end was
  // already reported.
  EXPECT_EQ(zrbDIGISampleDone(h, ha), 0u);
  EXPECT_EQ(zrbDIGISamplesPlaying(h), 1u);  // still counted until its buffer is back
  // The 0x4000 notice carries the sample handle in the high 16 bits of lparam.
  EXPECT_EQ(Posts::take(), (std::vector<Posted>{{5, 0xA000, 0xA003, intptr_t(ha) << 16 | 0x4000}}));
  zrb::manual::advance(24);  // buffer 2 back
  // Once buffer 2 is back, the slot is freed, Done answers 1, and a 0x2000 notice is posted.
  EXPECT_EQ(zrbDIGISampleDone(h, ha), 1u);
  EXPECT_EQ(zrbDIGIGetSamplePointer(h, ha), nullptr);
  EXPECT_EQ(Posts::take(), (std::vector<Posted>{{5, 0xA000, 0xA003, intptr_t(ha) << 16 | 0x2000}}));
  // A freed handle is unknown to the getters, which answer 0x180000 with the handle.
  EXPECT_EQ(zrbDIGIGetSampleVolume(h, ha), 0x180000u | ha);
  zrb::manual::advance(24);
  // Checked after one more buffer period, the driver counts no samples.
  EXPECT_EQ(zrbDIGISamplesPlaying(h), 0u);
}

TEST_F(Drivers, AnUnderrunStillFreesTheSample) {
  // Serviced by the client only: every buffer comes back before the next pass.
  DigiDriverDesc d = zt::mme_desc(0x1A, 256, 4, 2, 0);
  uint16_t h = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  // 300 frames end in the second of the two 256-frame buffers mixed at the start.
  std::vector<uint8_t> a = ramp16(300, 2);
  DigiSampleDesc sa = zt::sample(a, 16, 2, 11025);
  uint16_t ha = 0;
  ASSERT_EQ(zrbDIGIStartSample(h, &sa, &ha), 0u);
  // 100 ms is longer than two buffers of 23.2 ms, so both are back and the output underruns.
  zrb::manual::advance(100);  // both buffers back, nothing refilled
  // This pass reports the sample with last buffer 2, although buffer 2 has already returned.
  EXPECT_EQ(zrbDIGIUserService(h), 0u);  // the pass reports: last buffer 2, already returned
  EXPECT_EQ(zrbDIGIGetSamplePointer(h, ha)->lastBuffer, 2);
  EXPECT_EQ(zrbDIGISampleDone(h, ha), 0u);
  zrb::manual::advance(30);  // buffer 3 back: 3 buffers returned, past the last one
  // With three buffers returned, more than the last buffer 2, the sample is freed even after the
  // underrun.
  EXPECT_EQ(zrbDIGISampleDone(h, ha), 1u);
}

// The setters answer the previous value and the getters answer the stored one. Unknown handles and
// bad sample formats are refused before any state changes.
TEST_F(Drivers, SampleExports) {
  DigiDriverDesc d = zt::mme_desc(0x1A, 256, 4, 2, 2);
  uint16_t h = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  std::vector<uint8_t> a = ramp16(100, 2);
  DigiSampleDesc sa = zt::sample(a, 16, 2, 11025);
  sa.id = 77;
  uint16_t ha = 0;
  ASSERT_EQ(zrbDIGIStartSample(h, &sa, &ha), 0u);
  // The previous volume is the 0x7FFF7FFF default from zt::sample.
  EXPECT_EQ(zrbDIGISetSampleVolume(h, ha, 0x10001000), 0x7FFF7FFFu);
  EXPECT_EQ(zrbDIGIGetSampleVolume(h, ha), 0x10001000u);
  // The pan 0x12345 reads back as 0x2345, so only the low 16 bits are kept. The call answers the
  // previous pan, 0x8000.
  EXPECT_EQ(zrbDIGISetPanLocation(h, ha, 0x12345), 0x8000u);
  EXPECT_EQ(zrbDIGIGetPanLocation(h, ha), 0x2345u);
  EXPECT_EQ(zrbDIGISetSampleRate(h, ha, 22050), 11025u);
  EXPECT_EQ(zrbDIGIGetSampleRate(h, ha), 22050u);
  EXPECT_EQ(zrbDIGISetSampleRate(h, ha, 0), 0x390000u);
  // A loop count of -1 reads back as 65535: the count is held in 16 bits.
  EXPECT_EQ(zrbDIGISetLoopCount(h, ha, -1), 0u);
  EXPECT_EQ(zrbDIGIGetLoopCount(h, ha), 65535u);
  uint16_t slot = 99;
  // The first sample started on an empty driver sits in slot 0.
  EXPECT_EQ(zrbDIGIResolveHandle(h, ha, &slot), 0u);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(zrbDIGIGetSamplePointer(h, ha)->id, 77u);
  EXPECT_EQ(zrbDIGISetMasterVolume(0, 0x18000), 0x7FFFu);
  // The second call answers what the first one stored, 0x0000.
  EXPECT_EQ(zrbDIGISetMasterVolume(0, 0x7FFF), 0x0000u);
  // Unknown handles: the getters and setters refuse, stopping says 0.
  EXPECT_EQ(zrbDIGIGetSampleVolume(h, 0x3333), 0x183333u);
  EXPECT_EQ(zrbDIGIResolveHandle(h, 0x3333, &slot), 0x183333u);
  // Stopping an unknown handle still answers 0, unlike the getters.
  EXPECT_EQ(zrbDIGIStopSample(h, 0x3333), 0u);
  EXPECT_EQ(zrbDIGIStopSample(h, ha), 0u);
  // After a stop the slot stays reachable, with flag bits 0x4000 and 0x0400 both set.
  EXPECT_EQ(zrbDIGIGetSamplePointer(h, ha)->flags & 0x4400, 0x4400u);
  // Bad formats are refused before a slot is taken.
  struct Case {
    uint32_t bits, channels, rate;
  } bad[] = {{12, 1, 11025}, {16, 3, 11025}, {16, 0, 11025}, {8, 1, 0}, {8, 1, 70000}};
  for (const Case& c : bad) {
    DigiSampleDesc s = zt::sample(a, c.bits, c.channels, c.rate);
    uint16_t x = 0xAAAA;
    EXPECT_EQ(zrbDIGIStartSample(h, &s, &x), 0x390000u);
    // The handle output keeps its 0xAAAA marker, so a refusal never writes it.
    EXPECT_EQ(x, 0xAAAA);
  }
  DigiSampleDesc none = zt::sample(a, 16, 2, 11025);
  none.data = nullptr;
  EXPECT_EQ(zrbDIGIStartSample(h, &none, &slot), 0x390000u);
  EXPECT_EQ(zrbDIGIStartSample(h, nullptr, &slot), 0x80000u);
  // Handle 1 is no started driver, so the answer is 0x50000 with the handle in the low bits.
  EXPECT_EQ(zrbDIGIStartSample(1, &sa, &slot), 0x50001u);
}

TEST_F(Drivers, AFullSlotTableAnswers0x17AndHandlesSkipTheNoSampleValues) {
  DigiDriverDesc d = zt::mme_desc(0x1A, 256, 4, 2, 2);
  uint16_t h = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  std::vector<uint8_t> a = ramp16(100, 2);
  DigiSampleDesc sa = zt::sample(a, 16, 2, 11025);
  // Looping forever keeps all 32 slots busy, however long the test runs.
  sa.loops = -1;
  // Starting at 21 makes the third handle hit 23, a value that is skipped.
  zrb::set_next_sample_handle(21);
  std::vector<uint16_t> handles;
  for (int i = 0; i < 32; ++i) {
    uint16_t x = 0;
    ASSERT_EQ(zrbDIGIStartSample(h, &sa, &x), 0u);
    handles.push_back(x);
  }
  EXPECT_EQ(handles[0], 21);
  EXPECT_EQ(handles[1], 22);
  EXPECT_EQ(handles[2], 24);  // 23 means "no sample" to the front-end
  uint16_t x = 0x5555;
  // A 33rd sample finds the table full: the answer is 0x17, and the handle output is left alone.
  EXPECT_EQ(zrbDIGIStartSample(h, &sa, &x), 0x17u);
  EXPECT_EQ(x, 0x5555);
  EXPECT_EQ(zrbDIGIStopAllSamples(h), 0u);
  // After StopAllSamples, 200 ms lets the buffers return and frees every slot.
  zrb::manual::advance(200);
  EXPECT_EQ(zrbDIGISamplesPlaying(h), 0u);
  zrb::set_next_sample_handle(0xFFFE);
  uint16_t y = 0, z = 0;
  ASSERT_EQ(zrbDIGIStartSample(h, &sa, &y), 0u);
  ASSERT_EQ(zrbDIGIStartSample(h, &sa, &z), 0u);
  EXPECT_EQ(y, 0xFFFE);
  // After 0xFFFE the counter wraps to 0, passing over 0xFFFF.
  EXPECT_EQ(z, 0);  // 0xFFFF skipped
}

TEST_F(Drivers, ReleaseAcquireAndBufferSkip) {
  // 8 buffers are allocated and 4 are queued, so that the buffer skip has room to change the
  // queued count.
  DigiDriverDesc d = zt::mme_desc(0x1A, 256, 8, 4, 2);
  uint16_t h = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  std::vector<uint8_t> a = ramp16(100, 2);
  DigiSampleDesc sa = zt::sample(a, 16, 2, 11025);
  sa.loops = -1;
  uint16_t ha = 0;
  ASSERT_EQ(zrbDIGIStartSample(h, &sa, &ha), 0u);
  zrb::manual::advance(50);
  // Output so far is thrown away, so the next take shows only what comes after the release.
  zrb::manual::take_output();
  EXPECT_EQ(zrbDIGIReleaseDriver(h, 0), 0u);
  EXPECT_EQ(zrbDIGIReleaseDriver(h, 0), 0u);  // already released
  zrb::manual::advance(50);
  EXPECT_TRUE(zrb::manual::take_output().empty());  // the device is closed
  EXPECT_EQ(zrbDIGIAcquireDriver(h), 0u);
  zrb::manual::advance(50);
  std::vector<uint8_t> out = zrb::manual::take_output();
  ASSERT_FALSE(out.empty());
  // Some byte is not zero, so the looping sample was mixed again after the acquire.
  EXPECT_NE(std::count(out.begin(), out.end(), 0), long(out.size()));  // the looping sample plays again

  // A skip of 9 is refused while a skip of 2 is taken.
  EXPECT_EQ(zrbDIGISetBufferSkip(h, 9), 0x390000u);
  EXPECT_EQ(zrbDIGISetBufferSkip(h, 2), 0u);
  // The skip shows up as buffersQueued in the driver record kept by the library.
  EXPECT_EQ(zrbDIGIGetDriverPointer(h)->buffersQueued, 2);
  zrb::manual::advance(100);
  // The sample loops forever, yet it is done after the skip.
  EXPECT_EQ(zrbDIGISampleDone(h, ha), 1u);  // buffer skip stops every sample
  EXPECT_EQ(zrbDIGIPauseOutput(h), 0u);
  EXPECT_EQ(zrbDIGIResumeOutput(h), 0u);
  // A second resume also answers 0.
  EXPECT_EQ(zrbDIGIResumeOutput(h), 0u);

  DigiDriverDesc ds{};
  // The front-end values give the type-2 kind, with window 0.
  zt::frontend_fields(ds, 0);
  uint16_t hd = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&ds, &hd), 0u);
  // This kind refuses a buffer skip with 0x60000 and the handle, and it refuses a user service
  // with 0x50000 and the handle.
  EXPECT_EQ(zrbDIGISetBufferSkip(hd, 2), 0x60000u | hd);
  EXPECT_EQ(zrbDIGIUserService(hd), 0x50000u | hd);
}

TEST_F(Drivers, TheWavBackEndWritesWhatTheReferenceMixes) {
  std::string path = std::string(ORR_BINARY_DIR) + "/zrb9505-test-out.wav";
  std::string second = std::string(ORR_BINARY_DIR) + "/zrb9505-test-out-2.wav";
  // Files left by earlier runs are removed, so that the absence checks below mean something.
  std::remove(path.c_str());
  std::remove(second.c_str());
  // The variable names the target file before the wav back end is selected.
  setenv("ZRB_WAV_FILE", path.c_str(), 1);
  use("wav");
  // Detection's full-duplex probe opens the device and writes no file.
  DigiDriverDesc found;
  ASSERT_EQ(zrbDIGIDetectInit(0, 0), 0u);
  ASSERT_EQ(zrbDIGIDetectFindFirst(&found), 0u);
  ASSERT_EQ(zrbDIGIDetectUnInit(), 0u);
  EXPECT_EQ(found.caps & ZRB_CAP_DUPLEX, ZRB_CAP_DUPLEX);
  // read_file finds nothing, so detection wrote no file.
  EXPECT_FALSE(base::read_file(path, 1 << 24));
  // 22050 Hz 8-bit mono output (unsigned), worker thread; 256-byte buffers.
  DigiDriverDesc d = zt::mme_desc(0x25, 128, 8, 3, 1);
  uint16_t h = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  std::vector<uint8_t> a = ramp16(2000, 2);
  DigiSampleDesc sa = zt::sample(a, 16, 2, 16000);
  sa.volume = 0x7FFF3000;
  uint16_t ha = 0;
  ASSERT_EQ(zrbDIGIStartSample(h, &sa, &ha), 0u);
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Output runs in real time here, so the loop polls for up to 10 seconds.
  while (zrbDIGISampleDone(h, ha) == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The driver is stopped before the file is read.
  ASSERT_EQ(zrbDIGIUnInitDriver(h), 0u);
  auto file = base::read_file(path, 1 << 24);
  ASSERT_TRUE(file);
  zrb::PcmFormat f;
  std::span<const uint8_t> data;
  ASSERT_TRUE(zrb::parse_wav(*file, f, data));
  EXPECT_EQ(f.rate, 22050u);
  EXPECT_EQ(f.bits, 8u);
  EXPECT_EQ(f.channels, 1u);
  // 2000 frames at 16000 Hz give 2757 output frames: 11 buffers.
  std::vector<uint8_t> want =
      reference({ref::Sample{a, 16, 2, 16000, 0, 0x7FFF3000, 0x8000, 0}}, ref::Output{22050, 8, 1, false}, 256, 11);
  ASSERT_GE(data.size(), want.size());
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + want.size()), want);
  // Only the first driver wrote a file, and it went to the name in ZRB_WAV_FILE.
  EXPECT_FALSE(base::read_file(second, 1 << 24));  // the first real driver wrote the named file
  std::remove(path.c_str());
}

}  // namespace

namespace {

// Sets up the same as Drivers, for the ring tests of the DirectSound kind.
class RingDriver : public zt::Library {
 protected:
  void SetUp() override {
    zt::Library::SetUp();
    ASSERT_EQ(zrbDIGIInitSystem(0, 0), 0u);
    ASSERT_EQ(zrbTIMERInitSystem(0), 0u);
  }
};

TEST_F(RingDriver, TheRingCarriesEachSampleOnceAndIntact) {
  DigiDriverDesc d{};
  zt::frontend_fields(d, 0);
  uint16_t h = 0;
  ASSERT_EQ(zrbDIGIInitDriver(&d, &h), 0u);
  // The ring runs 40 ms before the sample starts, so the sample begins partway into the output.
  zrb::manual::advance(40);
  std::vector<uint8_t> a;  // never-silent frames
  for (int i = 0; i < 5000 * 2; ++i) {
    // The values 100..10099 are never zero, and the first byte, 100, is not zero either, so the
    // first nonzero output byte is where the sample starts.
    a.push_back(uint8_t(100 + i));
    a.push_back(uint8_t((100 + i) >> 8));
  }
  DigiSampleDesc sa = zt::sample(a, 16, 2, 11025);
  uint16_t ha = 0;
  ASSERT_EQ(zrbDIGIStartSample(h, &sa, &ha), 0u);
  zrb::manual::advance(1000);
  EXPECT_EQ(zrbDIGISampleDone(h, ha), 1u);
  std::vector<uint8_t> out = zrb::manual::take_output();
  auto first = std::find_if(out.begin(), out.end(), [](uint8_t b) { return b != 0; });
  ASSERT_NE(first, out.end());
  // Rounds down to a 4-byte stereo frame boundary; for example, 1027 becomes 1024.
  size_t at = size_t(first - out.begin()) & ~size_t(3);
  ASSERT_LE(at + a.size(), out.size());
  std::vector<uint8_t> got(out.begin() + long(at), out.begin() + long(at + a.size()));
  auto diff = std::mismatch(got.begin(), got.end(), a.begin());
  // On a mismatch, the message gives the first differing byte and where the sample starts.
  EXPECT_TRUE(diff.first == got.end()) << "first difference at byte " << (diff.first - got.begin()) << " of "
                                   << a.size() << ", output starts at " << at;
  // Only silence follows the sample, so it was carried exactly once.
  EXPECT_TRUE(std::all_of(out.begin() + long(at + a.size()), out.end(), [](uint8_t b) { return b == 0; }));
  // It starts within the lead of 1024 bytes plus one service period.
  EXPECT_LT(at, 40u * 44 + 1024 + 16 * 44);
}

}  // namespace
