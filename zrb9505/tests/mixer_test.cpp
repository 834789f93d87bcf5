// The generated loops against the reference mixer, and the mixing rules'
// worked vectors.
#include <gtest/gtest.h>

#include <random>

#include "zrb9505/tests/reference_mixer.h"
#include "zrb9505/driver.h"
#include "zrb9505/mixer.h"
#include "zrb9505/tests/fixture.h"

namespace {

using zrb::Driver;

// Each byte is the low 8 bits of one generator draw, so a fixed seed gives the same bytes on every
// run.
std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = uint8_t(rng());
  return v;
}

// A bare driver of the DirectSound kind (finished samples leave at the next
// pass) with the given output, for mixing passes without a device.
struct Bench {
  Driver d;
  ref::Output out;
  std::vector<ref::Sample> ref_samples;
  // Holds a copy of each added sample's bytes for the bench's lifetime; the driver descriptor is
  // built from this copy, not from the reference sample's vector.
  std::vector<std::vector<uint8_t>> keep;

  Bench(uint32_t rate, uint32_t bits, uint32_t channels) {
    d.kind = Driver::kDirect;
    d.format = zrb::PcmFormat{rate, bits, channels};
    d.out_flags = bits == 8 ? 0x8000 : 0;
    out = ref::Output{rate, bits, channels, false};
  }
  void add(const ref::Sample& r) {
    keep.push_back(r.data);
    DigiSampleDesc s = zt::sample(keep.back(), r.bits, r.channels, r.rate);
    s.format = r.format;
    s.volume = r.volume;
    s.pan = r.pan;
    s.loops = r.loops;
    uint16_t h;
    ASSERT_EQ(zrb::start_sample_locked(d, &s, &h), 0u);
    ref_samples.push_back(r);
  }
  // Runs one pass both ways and compares the bytes.
  void pass_and_compare(uint32_t bytes, const std::string& what) {
    std::vector<uint8_t> got(bytes), want(bytes);
    zrb::mix_pass(d, got.data(), bytes);
    // Both sides read the same global master volume at the moment of the pass, so a test that
    // changes it affects driver and reference alike.
    ref::pass(ref_samples, out, zrb::master_volume.load(), want.data(), bytes);
    ASSERT_EQ(got, want) << what;
  }
  std::vector<int16_t> pass16(uint32_t frames) {
    // Assumes 16-bit output: the byte count is halved into values, and the memcpy reads the
    // little-endian output bytes in host order.
    uint32_t bytes = frames * d.format.frame_bytes();
    std::vector<uint8_t> got(bytes);
    zrb::mix_pass(d, got.data(), bytes);
    std::vector<int16_t> v(bytes / 2);
    std::memcpy(v.data(), got.data(), bytes);
    return v;
  }
};

// Each bit of index picks one variant: bit 0 unsigned data, bit 1 16-bit, bit 3 stereo, bit 4
// another rate, bit 5 random volume and pan, bit 6 the 0x4000 format flag; bit 2 is left to the
// caller for the output channels. Index 0x0B, for example, gives 16-bit unsigned stereo data at
// the output rate and full volume.
ref::Sample random_sample(std::mt19937& rng, unsigned index, uint32_t out_rate) {
  ref::Sample s;
  s.bits = index & 2 ? 16 : 8;
  s.channels = index & 8 ? 2 : 1;
  s.format = (index & 1 ? 0x8000 : 0) | (index & 64 ? 0x4000 : 0);
  s.rate = out_rate;
  if (index & 16) {
    // Redrawn until it differs from the output rate, so the stepping path with its carry is always
    // taken.
    do s.rate = 3000 + rng() % 60000;
    while (s.rate == out_rate);
  }
  if (index & 32) {
    // A low half below 0x7FF0 makes the reference scale even at centred pan; a third of the draws
    // still take exactly centre pan.
    s.volume = rng() % 0x7FF0 | (rng() % 0x8000) << 16;
    s.pan = rng() % 3 == 0 ? 0x8000 : rng() % 0x10000;
  } else {
    // Both halves at 0x7FFF with centred pan give volumes at or above 0x7FF0, so values are added
    // unscaled while master is full.
    s.volume = 0x7FFF7FFF;
    s.pan = 0x8000;
  }
  s.loops = int32_t(rng() % 4) - 1;
  uint32_t fb = s.bits / 8 * s.channels;
  // Between 1 and 700 whole frames, plus up to fb - 1 stray bytes that both sides must ignore.
  s.data = random_bytes(rng, fb * (1 + rng() % 700) + rng() % fb);  // a partial frame at the end
  return s;
}

TEST(Mixer, EveryInnerLoopMatchesTheReference) {
  std::mt19937 rng(12345);
  for (unsigned index = 0; index < 128; ++index) {
    for (uint32_t out_bits : {8u, 16u}) {
      uint32_t channels = index & 4 ? 2 : 1;
      Bench b(22050, out_bits, channels);
      b.add(random_sample(rng, index, 22050));
      // Six passes per bench carry the sample's position, loops and end across pass boundaries; 64
      // plus whole frames is always whole frames, since 64 divides by every frame size of 1, 2 or
      // 4 bytes.
      for (int p = 0; p < 6; ++p)
        b.pass_and_compare(64 + rng() % 900 * channels * (out_bits / 8),
                           "loop " + std::to_string(index) + " out " + std::to_string(out_bits));
    }
  }
}

TEST(Mixer, SeveralSamplesClipAndMatchTheReference) {
  std::mt19937 rng(777);
  for (int round = 0; round < 60; ++round) {
    uint32_t rates[] = {11025, 22050, 44100};
    Bench b(rates[rng() % 3], rng() % 2 ? 16 : 8, rng() % 2 ? 2 : 1);
    int n = 2 + rng() % 6;
    // Two to seven samples, so more than one is mixed in the first pass and the clipping path is
    // used.
    for (int i = 0; i < n; ++i) b.add(random_sample(rng, rng() % 128, b.d.format.rate));
    zrb::master_volume = round % 3 == 0 ? 0x7FFF : rng() % 0x8000;
    for (int p = 0; p < 5; ++p) b.pass_and_compare(4 * (100 + rng() % 400), "round " + std::to_string(round));
  }
  zrb::master_volume = 0x7FFF;
}

TEST(Mixer, EveryOutputLoopWritesTheSpecifiedBytes) {
  std::mt19937 rng(99);
  // Values span ±100000, so many fall outside 16 bits; the first four sit at and just past the
  // limits. Unclipped, 32768 becomes 0x8000 and is written as -32768.
  std::vector<int32_t> acc(64);
  for (int32_t& x : acc) x = int32_t(rng() % 200000) - 100000;
  acc[0] = 32767, acc[1] = -32768, acc[2] = 32768, acc[3] = -32769;
  for (unsigned index = 0; index < 32; ++index) {
    bool b16 = index & 1, unsig = index & 2, stereo = index & 4, swap = index & 8, clip = index & 16;
    std::vector<uint8_t> got(acc.size() * 2, 0xEE), want;
    zrb::mix::output_loop(index)(acc.data(), uint32_t(acc.size()), got.data());
    for (size_t i = 0; i < acc.size(); ++i) {
      size_t j = (stereo && swap) ? (i ^ 1) : i;
      int32_t x = acc[j];
      if (clip) x = std::clamp(x, -32768, 32767);
      uint32_t u = uint32_t(x) ^ (unsig ? 0x8000u : 0u);
      if (b16) {
        want.push_back(uint8_t(u));
        want.push_back(uint8_t(u >> 8));
      } else {
        want.push_back(uint8_t(u >> 8));
      }
    }
    // got is sized for 16-bit output; trimming to want's size leaves the 0xEE tail unchecked for
    // 8-bit loops.
    got.resize(want.size());
    EXPECT_EQ(got, want) << "output loop " << index;
  }
}

TEST(Mixer, PanLaw) {
  struct Case {
    uint32_t pan;
    int16_t left, right;
  } cases[] = {
      // 20000 x 0x7FFE: (655320000 >> 16) x 2 = 19998; x 0x3FFE: 4999 x 2 = 9998.
      {0, 19998, 0},
      {0x4000, 19998, 9998},
      {0xFFFF, 0, 19998},
      {0x8000, 20000, 20000},
  };
  for (const Case& c : cases) {
    Bench b(11025, 16, 2);
    ref::Sample s;
    s.data = zt::pcm16({20000, 20000});
    s.volume = 0x7FFF7FFF;
    s.pan = c.pan;
    b.add(s);
    auto out = b.pass16(2);
    EXPECT_EQ(out, (std::vector<int16_t>{c.left, c.right, c.left, c.right})) << "pan " << c.pan;
  }
}

TEST(Mixer, ClipsOnlyWhenMoreThanOneSampleIsMixed) {
  Bench two(11025, 16, 1);
  ref::Sample s;
  s.data = zt::pcm16({30000, -30000});
  two.add(s);
  two.add(s);
  // 30000 + 30000 = 60000 clips to 32767, and -60000 to -32768.
  EXPECT_EQ(two.pass16(2), (std::vector<int16_t>{32767, -32768}));

  Bench one(11025, 16, 2);
  one.add(s);
  EXPECT_EQ(one.pass16(2), (std::vector<int16_t>{30000, 30000, -30000, -30000}));
}

TEST(Mixer, RateStepsAndLoops) {
  {
    // Step one half: the first frame once, every later one twice.
    Bench b(22050, 16, 1);
    ref::Sample s;
    s.rate = 11025;
    s.data = zt::pcm16({1000, 2000, 3000, 4000});
    b.add(s);
    // Step 11025 × 65536 / 22050 = 0x8000: the adder starts at 0x80000000 and wraps on the first
    // addition, moving on after frame one, then carries every second frame; four frames fill seven
    // outputs and the rest are silent.
    EXPECT_EQ(b.pass16(9), (std::vector<int16_t>{1000, 2000, 2000, 3000, 3000, 4000, 4000, 0, 0}));
  }
  {
    // Step two: every other frame.
    Bench b(11025, 16, 1);
    ref::Sample s;
    s.rate = 22050;
    s.data = zt::pcm16({1, 2, 3, 4, 5, 6, 7, 8});
    b.add(s);
    EXPECT_EQ(b.pass16(5), (std::vector<int16_t>{1, 3, 5, 7, 0}));
  }
  {
    // Loops 2 plays the data three times.
    Bench b(11025, 16, 1);
    ref::Sample s;
    s.loops = 2;
    s.data = zt::pcm16({100, 200});
    b.add(s);
    EXPECT_EQ(b.pass16(8), (std::vector<int16_t>{100, 200, 100, 200, 100, 200, 0, 0}));
  }
  {
    // 8-bit unsigned: 0x80 is silence, 0xFF becomes 0x7F00.
    Bench b(11025, 16, 1);
    ref::Sample s;
    s.bits = 8;
    s.format = ZRB_DATA_UNSIGNED;
    s.data = {0x80, 0xFF, 0x00};
    b.add(s);
    // 0x00 shifted to 0x0000 with the sign bit flipped is 0x8000, that is -32768.
    EXPECT_EQ(b.pass16(3), (std::vector<int16_t>{0, 0x7F00, -32768}));
  }
}

TEST(Mixer, LoopingSampleShorterThanAFrameDoesNotHang) {
  Bench b(11025, 16, 2);
  ref::Sample s;
  s.bits = 16;
  s.channels = 2;
  s.loops = -1;
  s.data = {1, 2, 3};  // less than one 4-byte frame
  b.add(s);
  // Rounded down to whole 4-byte frames the data is empty, so the expected output is all silence.
  EXPECT_EQ(b.pass16(4), std::vector<int16_t>(8, 0));
  EXPECT_TRUE(b.d.slots[0].flags & ZRB_SAMPLE_FINISHED);
  b.pass16(4);
  EXPECT_TRUE(b.d.slots[0].flags & ZRB_SAMPLE_FREE);  // finished at once, gone at the next pass
}

}  // namespace
