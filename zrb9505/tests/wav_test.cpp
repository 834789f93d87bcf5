// WAV files: what the file back end writes reads back; damaged files are refused.
#include <gtest/gtest.h>

#include "zrb9505/wav.h"

namespace {

TEST(Wav, WritesAndReadsBack) {
  std::vector<uint8_t> pcm = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<uint8_t> file = zrb::wav_file(zrb::PcmFormat{22050, 16, 2}, pcm);
  ASSERT_EQ(file.size(), 44u + 8);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  EXPECT_EQ(file[4], 44 + 8 - 8);    // RIFF size
  EXPECT_EQ(file[28] | file[29] << 8 | file[30] << 16, 88200);  // bytes per second
  EXPECT_EQ(file[32], 4);            // frame bytes
  zrb::PcmFormat f;
  std::span<const uint8_t> data;
  ASSERT_TRUE(zrb::parse_wav(file, f, data));
  EXPECT_EQ(f.rate, 22050u);
  EXPECT_EQ(f.bits, 16u);
  EXPECT_EQ(f.channels, 2u);
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), pcm);
}

TEST(Wav, DamagedFilesAreRefusedOrBounded) {
  std::vector<uint8_t> good = zrb::wav_file(zrb::PcmFormat{11025, 8, 1}, std::vector<uint8_t>(100, 0x80));
  zrb::PcmFormat f;
  std::span<const uint8_t> data;
  // Every truncation is refused or yields only bytes that are there.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
    if (zrb::parse_wav(cut, f, data)) {
      EXPECT_GE(n, 44u);
      EXPECT_EQ(data.size(), n - 44);
    }
  }
  std::vector<uint8_t> bad = good;
  bad[20] = 3;  // not PCM
  EXPECT_FALSE(zrb::parse_wav(bad, f, data));
  bad = good;
  bad[12] = 'x';  // no "fmt " chunk before the data
  EXPECT_FALSE(zrb::parse_wav(bad, f, data));
  bad = good;
  bad[16] = 0xFF, bad[17] = 0xFF, bad[18] = 0xFF, bad[19] = 0x7F;  // a chunk larger than the file
  EXPECT_FALSE(zrb::parse_wav(bad, f, data));
}

}  // namespace
