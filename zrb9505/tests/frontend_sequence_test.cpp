// The front-end's digital sequence: detect, start the DirectSound-kind driver
// with the front-end's values, play and stop samples, shut down.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "zrb9505/tests/fixture.h"

namespace {

using zt::Posted;
using zt::Posts;

// 0x42 is within the 1..0xFFF windows that the hook accepts, so posts to it are recorded.
constexpr uint32_t kWindow = 0x42;

// Holds what one run posted and produced, taken before shutdown, so that two runs can be compared.
struct Outcome {
  std::vector<Posted> posts;
  std::vector<uint8_t> output;
};

// Detection as the front-end does it; returns the record of the last device.
DigiDriverDesc detect() {
  // Keeps the last record found. After the end, FindNext answers 0x70000 once more, and exactly
  // one device is expected.
  DigiDriverDesc desc{};
  EXPECT_EQ(zrbDIGIDetectInit(0, 0), 0u);
  EXPECT_EQ(zrbDIGIDetectFindFirst(&desc), 0u);
  DigiDriverDesc next{};
  int found = 1;
  while (zrbDIGIDetectFindNext(&next) == 0) {
    desc = next;
    ++found;
  }
  EXPECT_EQ(zrbDIGIDetectFindNext(&next), 0x70000u);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(zrbDIGIDetectUnInit(), 0u);
  return desc;
}

// Starts digital sound as the front-end does; returns the driver handle.
uint16_t start(DigiDriverDesc& desc) {
  EXPECT_EQ(zrbDIGIInitSystem(0, 0), 0u);
  uint32_t rc = zrbTIMERInitSystem(0);
  // Accepts 0 or any code whose upper 16 bits are 1.
  EXPECT_TRUE(rc == 0 || (rc >> 16) == 1);
  zt::frontend_fields(desc, kWindow);
  // The detected caps must include every bit of 0x1A, the format the front-end then requests.
  EXPECT_EQ(desc.caps & 0x1A, 0x1A);
  uint16_t handle = 0xBEEF;
  EXPECT_EQ(zrbDIGIInitDriver(&desc, &handle), 0u);
  EXPECT_EQ(zrbDIGISetActiveWindow(handle, kWindow), 0u);
  return handle;
}

// Shuts down in the front-end's order: samples, window, driver, timer, then the system.
void stop(uint16_t handle) {
  EXPECT_EQ(zrbDIGIStopAllSamples(handle), 0u);
  EXPECT_EQ(zrbDIGISetActiveWindow(handle, 0), 0u);
  EXPECT_EQ(zrbDIGIUnInitDriver(handle), 0u);
  EXPECT_EQ(zrbTIMERUnInitSystem(), 0u);
  EXPECT_EQ(zrbDIGIUnInitSystem(), 0u);
}

std::vector<uint8_t> tone(int frames) {
  std::vector<uint8_t> d;
  for (int i = 0; i < frames; ++i) {
    // Gives a ramp from -10000 to 9600 in steps of 400 with a 50-frame period, the same in both
    // channels.
    int16_t v = int16_t((i % 50) * 400 - 10000);
    for (int c = 0; c < 2; ++c) {
      d.push_back(uint8_t(v));
      d.push_back(uint8_t(uint16_t(v) >> 8));
    }
  }
  return d;
}

class FrontendSequence : public zt::Library {};

// a is 2000 frames, about 181 ms, and plays to its end. b is 30000 frames and is stopped early.
// The expected posts show that a gets a 0x4000 notice and then a 0x2000 notice, while the stopped
// b gets only 0x2000.
Outcome run_manual() {
  Outcome run;
  DigiDriverDesc desc = detect();
  uint16_t h = start(desc);
  DigiDriverDesc* kept = zrbDIGIGetDriverPointer(h);
  EXPECT_NE(kept, nullptr);
  EXPECT_EQ(kept->serviceRate, 120);
  std::vector<uint8_t> a = tone(2000), b = tone(30000);
  DigiSampleDesc sa = zt::sample(a, 16, 2, 11025), sb = zt::sample(b, 16, 2, 11025);
  uint16_t ha = 0, hb = 0;
  EXPECT_EQ(zrbDIGIStartSample(h, &sa, &ha), 0u);
  zrb::manual::advance(100);
  EXPECT_EQ(zrbDIGIStartSample(h, &sb, &hb), 0u);
  zrb::manual::advance(200);  // a (181 ms) has been heard to its end
  EXPECT_EQ(zrbDIGISampleDone(h, ha), 1u);
  EXPECT_EQ(zrbDIGISampleDone(h, hb), 0u);
  EXPECT_EQ(zrbDIGIStopSample(h, hb), 0u);
  zrb::manual::advance(50);
  EXPECT_EQ(zrbDIGISampleDone(h, hb), 1u);
  run.posts = Posts::take();
  run.output = zrb::manual::take_output();
  stop(h);
  EXPECT_EQ(run.posts,
            (std::vector<Posted>{{kWindow, 0xA000, 0xA003, intptr_t(ha) << 16 | 0x4000},
                                 {kWindow, 0xA000, 0xA003, intptr_t(ha) << 16 | 0x2000},
                                 {kWindow, 0xA000, 0xA003, intptr_t(hb) << 16 | 0x2000}}));
  // Every run ends with stop, so the next run starts from stopped systems.
  return run;
}

TEST_F(FrontendSequence, RunsDeterministicallyOnTheManualBackEnd) {
  Outcome first = run_manual();
  Outcome second = run_manual();
  // 350 ms at 11025 Hz, 4 bytes a frame; the sound is in it and repeats exactly.
  EXPECT_EQ(first.output.size(), 3858u * 4);
  EXPECT_EQ(first.output, second.output);
  size_t nonzero = 0;
  for (uint8_t byte : first.output) nonzero += byte != 0;
  // More than half of the output bytes are nonzero, so the tones are present and the output is not
  // mostly silence.
  EXPECT_GT(nonzero, first.output.size() / 2);
}

TEST_F(FrontendSequence, RunsUnderSdlsDummyDriver) {
  // SDL's dummy driver needs no sound device and still consumes the output in real time.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  use("sdl");
  DigiDriverDesc desc = detect();
  // The one device detected has id 0.
  EXPECT_EQ(desc.deviceId, 0);
  uint16_t h = start(desc);
  std::vector<uint8_t> a = tone(1000);
  DigiSampleDesc sa = zt::sample(a, 16, 2, 11025);
  uint16_t ha = 0;
  ASSERT_EQ(zrbDIGIStartSample(h, &sa, &ha), 0u);
  // Real time: the sample (91 ms) is done well within the limit.
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (zrbDIGISampleDone(h, ha) == 0 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(zrbDIGISampleDone(h, ha), 1u);
  stop(h);
  EXPECT_EQ(Posts::take(), (std::vector<Posted>{{kWindow, 0xA000, 0xA003, intptr_t(ha) << 16 | 0x4000},
                                                {kWindow, 0xA000, 0xA003, intptr_t(ha) << 16 | 0x2000}}));
}

}  // namespace
