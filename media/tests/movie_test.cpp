#include "media/movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "media/movie_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Palette = std::array<uint8_t, media::kPaletteBytes>;

// A small clip with an odd size, new palettes on frames 0, 2 and 4 only, and
// pixels that differ from frame to frame in every byte position.
struct Clip {
  int width = 37, height = 23;
  std::vector<Bytes> pixels;
  std::vector<Palette> palettes;
  std::vector<media::MovieFrameIn> frames() const {
    std::vector<media::MovieFrameIn> in;
    for (size_t f = 0; f < pixels.size(); ++f) in.push_back({pixels[f], palettes[f]});
    return in;
  }
};

Clip make_clip(int count = 6) {
  Clip c;
  for (int f = 0; f < count; ++f) {
    Bytes px(size_t(c.width * c.height));
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) px[size_t(y * c.width + x)] = uint8_t((x * 7 + y * 3 + f * 29) ^ (x * y));
    c.pixels.push_back(px);
    Palette p;
    for (int i = 0; i < 768; ++i) p[size_t(i)] = uint8_t((i * 5 + (f / 2) * 11) % 64);
    c.palettes.push_back(p);
  }
  return c;
}

Bytes write_clip(const Clip& c) {
  std::string err;
  auto frames = c.frames();
  Bytes out = media::WriteMovie(c.width, c.height, frames, &err);
  EXPECT_FALSE(out.empty()) << err;
  return out;
}

Bytes current_pixels(const media::Movie* m) {
  Bytes px(size_t(media::MovieWidth(m) * media::MovieHeight(m)));
  EXPECT_TRUE(media::MovieDecode(m, px.data(), media::MovieWidth(m)));
  return px;
}

Palette current_palette(const media::Movie* m) {
  Palette p;
  auto s = media::MoviePalette(m);
  std::copy(s.begin(), s.end(), p.begin());
  return p;
}

TEST(Movie, DemoMovieDecodesToTheFramesAndPalettesWritten) {
  const Clip c = make_clip();
  const Bytes file = write_clip(c);
  media::MoviePtr m(media::MovieOpen(file));
  ASSERT_TRUE(m);
  EXPECT_EQ(media::MovieWidth(m.get()), 37);
  EXPECT_EQ(media::MovieHeight(m.get()), 23);
  ASSERT_EQ(media::MovieFrameCount(m.get()), 6);
  // Two passes: after the last frame the movie wraps to frame 0.
  for (int step = 0; step < 8; ++step) {
    const int f = step % 6;
    SCOPED_TRACE(step);
    EXPECT_EQ(media::MovieCurrentFrame(m.get()), f);
    EXPECT_EQ(media::MovieNewPalette(m.get()), f % 2 == 0);
    EXPECT_EQ(current_palette(m.get()), c.palettes[size_t(f)]);
    EXPECT_EQ(current_pixels(m.get()), c.pixels[size_t(f)]);
    ASSERT_TRUE(media::MovieNext(m.get()));
  }
}

TEST(Movie, DecodeHonoursThePitchAndRefusesBadArguments) {
  const Clip c = make_clip(1);
  const Bytes file = write_clip(c);
  media::MoviePtr m(media::MovieOpen(file));
  ASSERT_TRUE(m);
  const int pitch = c.width + 5;
  Bytes buf(size_t(pitch * c.height), 0xEE);
  ASSERT_TRUE(media::MovieDecode(m.get(), buf.data(), pitch));
  for (int y = 0; y < c.height; ++y) {
    const uint8_t* row = buf.data() + y * pitch;
    EXPECT_TRUE(std::equal(row, row + c.width, c.pixels[0].begin() + y * c.width)) << "row " << y;
    EXPECT_TRUE(std::all_of(row + c.width, row + pitch, [](uint8_t b) { return b == 0xEE; })) << "row " << y;
  }
  EXPECT_FALSE(media::MovieDecode(m.get(), buf.data(), c.width - 1));
  EXPECT_FALSE(media::MovieDecode(m.get(), nullptr, c.width));
}

TEST(MovieWriter, SameFramesGiveTheSameBytesWithoutVersionText) {
  const Clip c = make_clip();
  const Bytes a = write_clip(c);
  const Bytes b = write_clip(c);
  EXPECT_EQ(a, b);
  const std::string text(a.begin(), a.end());
  EXPECT_EQ(text.find("Lavf"), std::string::npos);
  EXPECT_EQ(text.find("Lavc"), std::string::npos);
  EXPECT_EQ(text.find("ISFT"), std::string::npos);
  EXPECT_EQ(text.substr(0, 4), "RIFF");
  EXPECT_EQ(text.substr(8, 4), "AVI ");
}

TEST(MovieWriter, RefusesFramesItCannotStore) {
  const Clip c = make_clip(1);
  Palette hot = c.palettes[0];
  hot[100] = 64;
  const Bytes short_pixels(10);
  struct Case {
    const char* what;
    int width, height;
    std::vector<media::MovieFrameIn> frames;
  };
  const Case cases[] = {
      {"zero width", 0, 23, c.frames()},
      {"too high", 37, media::kMaxMovieSide + 1, c.frames()},
      {"no frames", 37, 23, {}},
      {"wrong pixel count", 37, 23, {{short_pixels, c.palettes[0]}}},
      {"component above 63", 37, 23, {{c.pixels[0], hot}}},
  };
  for (const Case& k : cases) {
    std::string err;
    EXPECT_TRUE(media::WriteMovie(k.width, k.height, k.frames, &err).empty()) << k.what;
    EXPECT_FALSE(err.empty()) << k.what;
  }
}

// Replaces every occurrence of a four-character code.
void replace_fourcc(Bytes& b, const char* from, const char* to) {
  for (size_t i = 0; i + 4 <= b.size(); ++i)
    if (std::memcmp(b.data() + i, from, 4) == 0) std::memcpy(b.data() + i, to, 4);
}

TEST(Movie, OnlyTheWhitelistedFormatsOpen) {
  const Bytes demo = write_clip(make_clip(2));
  // The same AVI claiming a codec FFmpeg could decode (Microsoft RLE, also
  // 8-bit paletted) is refused before any decoding.
  Bytes msrle = demo;
  replace_fourcc(msrle, "ZMBV", "MRLE");
  Bytes wave = demo;
  std::memcpy(wave.data() + 8, "WAVE", 4);
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0x80, 0, 0};
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const Bytes empty;
  for (const Bytes* b : std::initializer_list<const Bytes*>{&msrle, &wave, &gif, &png, &empty})
    EXPECT_EQ(media::MovieOpen(*b), nullptr);
  media::MoviePtr ok(media::MovieOpen(demo));
  EXPECT_TRUE(ok);
}

// A cut file either does not open or plays its whole frames and then stops:
// no frame that comes out differs from what was written.
TEST(Movie, TruncatedMovieOpensAsNothingOrStopsCleanly) {
  const Clip c = make_clip();
  const Bytes file = write_clip(c);
  int opened = 0, stopped = 0;
  std::vector<size_t> cuts;
  for (size_t cut = 0; cut < file.size(); cut += 61) cuts.push_back(cut);
  cuts.push_back(file.size() - 1);
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    const Bytes part(file.begin(), file.begin() + ptrdiff_t(cut));
    media::MoviePtr m(media::MovieOpen(part));
    if (!m) continue;
    ++opened;
    ASSERT_LE(media::MovieFrameCount(m.get()), 6);
    bool ok = true;
    for (int step = 0; ok && step < 7; ++step) {
      const int f = media::MovieCurrentFrame(m.get());
      EXPECT_EQ(current_pixels(m.get()), c.pixels[size_t(f)]);
      EXPECT_EQ(current_palette(m.get()), c.palettes[size_t(f)]);
      ok = media::MovieNext(m.get());
    }
    if (!ok) ++stopped;
  }
  EXPECT_GT(opened, 0);   // cuts late in the file keep the early frames
  EXPECT_GT(stopped, 0);  // and end playing at the cut
}

TEST(Movie, DamagedBytesNeverCrash) {
  const Bytes file = write_clip(make_clip());
  uint32_t seed = 12345;
  for (int trial = 0; trial < 200; ++trial) {
    Bytes b = file;
    for (int k = 0; k < 1 + trial % 8; ++k) {
      seed = seed * 1103515245u + 12345u;
      b[(seed >> 8) % b.size()] ^= uint8_t(seed >> 24 | 1);
    }
    media::MoviePtr m(media::MovieOpen(b));
    if (!m) continue;
    Bytes buf(size_t(media::MovieWidth(m.get()) * media::MovieHeight(m.get())));
    for (int step = 0; step < 8; ++step) {
      ASSERT_TRUE(media::MovieDecode(m.get(), buf.data(), media::MovieWidth(m.get())));
      if (!media::MovieNext(m.get())) break;
    }
  }
}

// Smacker files are built here by hand (FFmpeg has no Smacker encoder): every
// block is a two-colour block, and the colour and map trees hold one leaf
// each, so the picture is a checkerboard of the leaf's two colours.
class BitWriter {
 public:
  void bits(uint32_t v, int n) {  // least significant bit first, as Smacker reads
    for (int i = 0; i < n; ++i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if (v >> i & 1) bytes_.back() |= uint8_t(1 << (used_ % 8));
      ++used_;
    }
  }
  Bytes take() {
    while (bytes_.size() % 4) bytes_.push_back(0);
    return bytes_;
  }

 private:
  Bytes bytes_;
  size_t used_ = 0;
};

// A present tree whose one leaf is `value`: both byte trees with one leaf,
// three escapes that never match, the big tree's leaf, the end bits.
void one_leaf_tree(BitWriter& w, uint16_t value) {
  w.bits(1, 1);
  for (int half = 0; half < 2; ++half) {
    w.bits(1, 1);
    w.bits(0, 1);
    w.bits(half ? value >> 8 : value & 0xFF, 8);
    w.bits(0, 1);
  }
  for (uint16_t esc : {0x1111, 0x2222, 0x3333}) w.bits(esc, 16);
  w.bits(0, 1);
  w.bits(0, 1);
}

struct SmackerFrame {
  const Palette* palette;  // null: the frame keeps the palette in force
  const Palette* changes;  // with a palette: only entries where it differs are stored
};

Bytes smacker_file(int width, int height, const std::vector<SmackerFrame>& frames, bool ring, uint16_t colours,
                   uint16_t map) {
  BitWriter t;
  one_leaf_tree(t, map);      // mono block maps
  one_leaf_tree(t, colours);  // mono block colours (high byte: set bits, low: clear)
  t.bits(0, 1);               // no full-block tree
  t.bits(0, 1);               // no type tree: every block is a mono block
  const Bytes trees = t.take();

  std::vector<Bytes> chunks;
  for (const SmackerFrame& f : frames) {
    Bytes chunk;
    if (f.palette) {
      Bytes ops;
      for (int i = 0; i < 256;) {
        int same = 0;
        while (f.changes && i + same < 256 && same < 128 &&
               std::equal(f.palette->begin() + 3 * (i + same), f.palette->begin() + 3 * (i + same) + 3,
                          f.changes->begin() + 3 * (i + same)))
          ++same;
        if (same) {
          ops.push_back(uint8_t(0x80 | (same - 1)));  // keep entries
          i += same;
          continue;
        }
        ops.insert(ops.end(), f.palette->begin() + 3 * i, f.palette->begin() + 3 * i + 3);
        ++i;
      }
      const size_t len = (ops.size() + 1 + 3) / 4 * 4;
      chunk.push_back(uint8_t(len / 4));
      chunk.insert(chunk.end(), ops.begin(), ops.end());
      chunk.resize(len, 0);
    }
    chunk.resize(chunk.size() + 16, 0);  // video data: no bits are read
    chunks.push_back(chunk);
  }

  base::ByteWriter w;
  w.fixed_text("SMK2", 4);
  w.u32(uint32_t(width));
  w.u32(uint32_t(height));
  w.u32(uint32_t(frames.size() - (ring ? 1 : 0)));
  w.u32(100);          // 100 ms a frame
  w.u32(ring ? 1 : 0);  // flags
  w.zeros(7 * 4);      // largest audio chunks
  w.u32(uint32_t(trees.size()));
  for (int i = 0; i < 4; ++i) w.u32(16);  // tree sizes
  w.zeros(7 * 4);                         // audio rates
  w.u32(0);
  for (size_t i = 0; i < chunks.size(); ++i) w.u32(uint32_t(chunks[i].size()) | (i == 0 ? 1 : 0));
  for (const SmackerFrame& f : frames) w.u8(f.palette ? 1 : 0);
  w.bytes(trees);
  for (const Bytes& c : chunks) w.bytes(c);
  return w.take();
}

Palette ramp(int shift) {
  Palette p;
  for (int i = 0; i < 768; ++i) p[size_t(i)] = uint8_t((i / 3 + (i % 3) * 21 + shift) % 64);
  return p;
}

TEST(Movie, SmackerMovieDecodesWithItsPalettes) {
  const Palette first = ramp(0);
  Palette second = first;
  for (int i = 384; i < 768; ++i) second[size_t(i)] = uint8_t(63 - second[size_t(i)]);  // upper half changes
  const Bytes file = smacker_file(16, 8, {{&first, nullptr}, {nullptr, nullptr}, {&second, &first}}, false, 0x0705, 0x5A5A);
  media::MoviePtr m(media::MovieOpen(file));
  ASSERT_TRUE(m);
  EXPECT_EQ(media::MovieWidth(m.get()), 16);
  EXPECT_EQ(media::MovieHeight(m.get()), 8);
  ASSERT_EQ(media::MovieFrameCount(m.get()), 3);
  // Map 0x5A5A: in each 4x4 block, colour 7 where x + y is odd, else 5.
  Bytes board(16 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) board[size_t(y * 16 + x)] = (x + y) % 2 ? 7 : 5;
  const Palette* expect[] = {&first, &first, &second, &first};
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(media::MovieCurrentFrame(m.get()), step % 3);
    EXPECT_EQ(media::MovieNewPalette(m.get()), step != 1);
    EXPECT_EQ(current_palette(m.get()), *expect[step]);
    EXPECT_EQ(current_pixels(m.get()), board);
    ASSERT_TRUE(media::MovieNext(m.get()));
  }
}

TEST(Movie, SmackerRingFrameIsNotCounted) {
  const Palette p = ramp(3);
  const Bytes file = smacker_file(8, 4, {{&p, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}}, true, 0x0102, 0xFFFF);
  media::MoviePtr m(media::MovieOpen(file));
  ASSERT_TRUE(m);
  ASSERT_EQ(media::MovieFrameCount(m.get()), 2);
  ASSERT_TRUE(media::MovieNext(m.get()));
  ASSERT_TRUE(media::MovieNext(m.get()));
  EXPECT_EQ(media::MovieCurrentFrame(m.get()), 0);
  EXPECT_EQ(current_pixels(m.get()), Bytes(32, 1));
}

// Sizes in a Smacker header that FFmpeg would allocate by are checked first.
TEST(Movie, SmackerHeaderSizesBeyondTheFileAreRefused) {
  const Palette p = ramp(0);
  const Bytes good = smacker_file(8, 4, {{&p, nullptr}}, false, 0x0102, 0);
  ASSERT_TRUE(media::MoviePtr(media::MovieOpen(good))) << "the unpatched file opens";
  struct Patch {
    const char* what;
    size_t offset;
    uint32_t value;
  };
  const Patch patches[] = {
      {"frame count beyond the file", 12, 0x00FFFFFF},
      {"no frames", 12, 0},
      {"packed trees beyond the file", 52, 0x10000000},
      {"an unpacked tree too large", 60, 0x00200000},
      {"width", 4, 4096},
      {"height", 8, 0},
  };
  for (const Patch& k : patches) {
    Bytes file = good;
    base::store_u32le(file.data() + k.offset, k.value);
    EXPECT_EQ(media::MovieOpen(file), nullptr) << k.what;
  }
}

}  // namespace
