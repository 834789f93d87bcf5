#include "platform/pcx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"

namespace pcx = platform::pcx;
using Bytes = std::vector<uint8_t>;

namespace {

// A 128-byte header, filled field by field.
Bytes header(int version, int xmin, int ymin, int xmax, int ymax, int bpl, int bits = 8, int planes = 1) {
  Bytes h(128, 0);
  h[0] = 10;
  h[1] = uint8_t(version);
  h[2] = 1;
  h[3] = uint8_t(bits);
  auto put16 = [&](size_t at, int v) {
    h[at] = uint8_t(v);
    h[at + 1] = uint8_t(v >> 8);
  };
  put16(4, xmin);
  put16(6, ymin);
  put16(8, xmax);
  put16(10, ymax);
  h[65] = uint8_t(planes);
  put16(66, bpl);
  return h;
}

Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct DecodeCase {
  const char* name;
  Bytes file;
  pcx::Error error;
  int width, height, bpl;
  Bytes pixels;  // rows of bpl bytes
  bool truncated;
};

TEST(PcxDecode, HandMadeFiles) {
  const Bytes h2x2 = header(5, 0, 0, 1, 1, 2);
  const DecodeCase cases[] = {
      {"literals", cat(h2x2, {1, 2, 3, 4}), pcx::Error::none, 2, 2, 2, {1, 2, 3, 4}, false},
      // 0xC0 is a run of length 0: it writes nothing and eats its value byte.
      {"run of zero", cat(h2x2, {0xC0, 9, 0xC4, 7}), pcx::Error::none, 2, 2, 2, {7, 7, 7, 7}, false},
      // A value of 0xC0 or more can only be stored as a run of 1.
      {"run of one", cat(h2x2, {0xC1, 0xC5, 0xC3, 0xFF}), pcx::Error::none, 2, 2, 2, {0xC5, 0xFF, 0xFF, 0xFF}, false},
      // The run passes the picture's end: cut at 4 pixels.
      {"run past the end", cat(h2x2, {5, 0xFF, 6}), pcx::Error::none, 2, 2, 2, {5, 6, 6, 6}, false},
      // The data ends early: the rest stays 0 and the picture still loads.
      {"data ends early", cat(h2x2, {5, 0xC2, 6}), pcx::Error::truncated, 2, 2, 2, {5, 6, 6, 0}, true},
      {"run byte without value", cat(h2x2, {5, 0xC3}), pcx::Error::truncated, 2, 2, 2, {5, 0, 0, 0}, true},
      {"no data at all", h2x2, pcx::Error::truncated, 2, 2, 2, {}, true},
      {"24 bits: three planes of 8", cat(header(5, 0, 0, 1, 1, 2, 8, 3), Bytes(12, 1)), pcx::Error::bad_format, 0, 0, 0, {}, false},
      {"24 bits in one plane", cat(header(5, 0, 0, 1, 1, 6, 24, 1), Bytes(12, 1)), pcx::Error::bad_format, 0, 0, 0, {}, false},
      {"4 bits, 4 planes", cat(header(5, 0, 0, 1, 1, 2, 1, 4), Bytes(8, 1)), pcx::Error::bad_format, 0, 0, 0, {}, false},
      // Width 3 padded to 4 bytes per line; the pad byte is kept in the rows.
      {"padded lines", cat(header(5, 0, 0, 2, 1, 4), {1, 2, 3, 0xC1, 0xEE, 0xC3, 4, 0}), pcx::Error::none, 3, 2, 4,
       {1, 2, 3, 0xEE, 4, 4, 4, 0}, false},
      // Extents need not start at 0.
      {"offset extent", cat(header(5, 10, 20, 10, 21, 2), {8, 9, 7, 6}), pcx::Error::none, 1, 2, 2, {8, 9, 7, 6}, false},
      {"version 3", cat(header(3, 0, 0, 1, 1, 2), {1, 2, 3, 4}), pcx::Error::bad_version, 0, 0, 0, {}, false},
      {"short header", Bytes(127, 0), pcx::Error::short_header, 0, 0, 0, {}, false},
      {"ymax below ymin", header(5, 0, 5, 1, 4, 2), pcx::Error::bad_extent, 0, 0, 0, {}, false},
      {"xmax below xmin", header(5, 3, 0, 2, 1, 2), pcx::Error::bad_extent, 0, 0, 0, {}, false},
      {"zero line length", header(5, 0, 0, 1, 1, 0), pcx::Error::bad_extent, 0, 0, 0, {}, false},
      {"line shorter than width", header(5, 0, 0, 3, 1, 2), pcx::Error::bad_extent, 0, 0, 0, {}, false},
      {"too high", header(5, 0, 0, 1, 2048, 2), pcx::Error::too_large, 0, 0, 0, {}, false},
      {"too wide", header(5, 0, 0, 2048, 0, 2050), pcx::Error::too_large, 0, 0, 0, {}, false},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    pcx::Picture p;
    ASSERT_EQ(pcx::decode(c.file, p), c.error);
    if (c.error != pcx::Error::none) continue;
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.bytes_per_line, c.bpl);
    EXPECT_EQ(p.pixels, c.pixels);
    EXPECT_EQ(p.truncated, c.truncated);
    EXPECT_FALSE(p.has_palette);
  }
}

TEST(PcxDecode, LargestAllowedSideLoads) {
  // 2048 pixels in one run-coded row: 32 runs of 63 and one of 32.
  Bytes file = header(5, 0, 0, 2047, 0, 2048);
  for (int i = 0; i < 32; ++i) file.insert(file.end(), {0xFF, 3});
  file.insert(file.end(), {0xE0, 4});
  pcx::Picture p;
  ASSERT_EQ(pcx::decode(file, p), pcx::Error::none);
  EXPECT_EQ(p.pixels[2015], 3);
  EXPECT_EQ(p.pixels[2016], 4);
  EXPECT_EQ(p.pixels[2047], 4);
  EXPECT_FALSE(p.truncated);
}

TEST(PcxDecode, PaletteFollowsTheDataAfterAnyMarker) {
  Bytes pal(768, 0);
  pal[0] = 252;
  pal[1] = 4;
  pal[767] = 255;
  // Marker 0x00 instead of 0x0C: still skipped.
  Bytes file = cat(cat(header(5, 0, 0, 1, 0, 2), {1, 2, 0x00}), pal);
  pcx::Picture p;
  ASSERT_EQ(pcx::decode(file, p), pcx::Error::none);
  ASSERT_TRUE(p.has_palette);
  EXPECT_EQ(p.palette8[0], 252);
  auto p6 = p.palette6();
  EXPECT_EQ(p6[0], 63);
  EXPECT_EQ(p6[1], 1);
  EXPECT_EQ(p6[767], 63);
  // One palette byte short: no palette.
  file.pop_back();
  ASSERT_EQ(pcx::decode(file, p), pcx::Error::none);
  EXPECT_FALSE(p.has_palette);
}

TEST(PcxPalette, DepthsAndShortFiles) {
  std::array<uint8_t, 768> out;
  // 256 colours: the last 768 bytes, divided by 4 (252 -> 63).
  Bytes pal(768, 8);
  pal[0] = 252;
  pal[2] = 3;
  Bytes file = cat(cat(header(5, 0, 0, 1, 0, 2), {1, 2, 0x0C}), pal);
  out.fill(99);
  ASSERT_EQ(pcx::palette(file, out), 768);
  EXPECT_EQ(out[0], 63);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[767], 2);

  // 16 colours (4 bits x 1 plane and 1 bit x 4 planes): the header palette.
  for (auto [bits, planes] : {std::pair{4, 1}, std::pair{1, 4}}) {
    Bytes h = header(5, 0, 0, 1, 0, 2, bits, planes);
    h[16] = 200;
    h[63] = 7;
    out.fill(99);
    ASSERT_EQ(pcx::palette(h, out), 48);
    EXPECT_EQ(out[0], 50);
    EXPECT_EQ(out[47], 1);
    EXPECT_EQ(out[48], 99);
  }

  // Other depths: nothing written, the planes count returned.
  out.fill(99);
  EXPECT_EQ(pcx::palette(header(5, 0, 0, 1, 0, 2, 8, 3), out), 3);
  EXPECT_EQ(out[0], 99);

  // Too short for the palette it announces, or for a header: 0, nothing written.
  Bytes short_file = cat(header(5, 0, 0, 1, 0, 2), Bytes(768, 1));  // no room for the marker
  EXPECT_EQ(pcx::palette(short_file, out), 0);
  EXPECT_EQ(pcx::palette(Bytes(100, 0), out), 0);
  EXPECT_EQ(out[0], 99);
}

Bytes test_palette() {
  Bytes pal(768);
  for (size_t i = 0; i < pal.size(); ++i) pal[i] = uint8_t(i * 7);
  return pal;
}

TEST(PcxEncode, GoldenBytes) {
  // 4 x 2: rows {5,5,5,0xC8} and {1,2,2,2}.
  const Bytes px = {5, 5, 5, 0xC8, 1, 2, 2, 2};
  const Bytes pal = test_palette();
  Bytes f = pcx::encode(4, 2, px, pal);
  Bytes want = {10, 5, 1, 8, 0, 0, 0, 0, 3, 0, 1, 0, 72, 0, 72, 0};
  want.resize(64, 0);
  want.insert(want.end(), {0, 1, 4, 0, 1, 0});
  want.resize(128, 0);
  want.insert(want.end(), {0xC3, 5, 0xC1, 0xC8, 1, 0xC3, 2, 0x0C});
  want.insert(want.end(), pal.begin(), pal.end());
  EXPECT_EQ(f, want);
}

TEST(PcxEncode, RunsAndOddWidths) {
  const Bytes pal = test_palette();
  struct Case {
    const char* name;
    int w, h;
    Bytes px;
    int bpl;
    Bytes data;  // run data between header and marker
  } cases[] = {
      // Odd width: a 0 pad byte makes the line even.
      {"odd width", 3, 1, {7, 7, 7}, 4, {0xC3, 7, 0}},
      // 64 equal bytes: a full run of 63, then a literal.
      {"run of 64", 64, 1, Bytes(64, 9), 64, {0xFF, 9, 9}},
      // 130 bytes of 0xD0: runs of 63, 63 and 4.
      {"long high run", 130, 1, Bytes(130, 0xD0), 130, {0xFF, 0xD0, 0xFF, 0xD0, 0xC4, 0xD0}},
      // Runs end at the line's end even when the next line continues them.
      {"runs stay in lines", 2, 2, {4, 4, 4, 4}, 2, {0xC2, 4, 0xC2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes f = pcx::encode(c.w, c.h, c.px, pal);
    ASSERT_EQ(f.size(), 128 + c.data.size() + 769);
    EXPECT_EQ(f[66] | (f[67] << 8), c.bpl);
    EXPECT_EQ(Bytes(f.begin() + 128, f.begin() + 128 + c.data.size()), c.data);
    EXPECT_EQ(f[128 + c.data.size()], 0x0C);
  }
}

TEST(PcxEncode, RejectsBadArguments) {
  const Bytes pal = test_palette();
  EXPECT_TRUE(pcx::encode(0, 1, {}, pal).empty());
  EXPECT_TRUE(pcx::encode(2, 1, Bytes(3), pal).empty());
  EXPECT_TRUE(pcx::encode(2, 1, Bytes(2), Bytes(767)).empty());
  EXPECT_TRUE(pcx::encode(65536, 1, Bytes(65536), pal).empty());
}

TEST(PcxEncode, EveryWrittenFileDecodesBack) {
  const Bytes pal = test_palette();
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int w : {1, 2, 3, 63, 64, 65, 127, 320}) {
    for (int h : {1, 2, 5}) {
      Bytes px(size_t(w) * h);
      // Mixed runs and literals, many of them 0xC0 or above.
      for (size_t i = 0; i < px.size();) {
        size_t run = 1 + next() % 80;
        uint8_t v = uint8_t(next() % 3 == 0 ? 0xC0 + next() % 64 : next());
        for (size_t k = 0; k < run && i < px.size(); ++k) px[i++] = v;
      }
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      Bytes f = pcx::encode(w, h, px, pal);
      pcx::Picture p;
      ASSERT_EQ(pcx::decode(f, p), pcx::Error::none);
      EXPECT_EQ(p.width, w);
      EXPECT_EQ(p.height, h);
      EXPECT_EQ(p.packed(), px);
      EXPECT_FALSE(p.truncated);
      ASSERT_TRUE(p.has_palette);
      EXPECT_EQ(Bytes(p.palette8.begin(), p.palette8.end()), pal);
      std::array<uint8_t, 768> p6;
      EXPECT_EQ(pcx::palette(f, p6), 768);
      EXPECT_EQ(p6, p.palette6());
    }
  }
}

TEST(PcxEncode, WritesFilesAtomically) {
  std::string path = std::string(ORR_BINARY_DIR) + "/pcx_write_test.pcx";
  const Bytes pal = test_palette();
  ASSERT_TRUE(pcx::write_file(path, 2, 1, Bytes{1, 2}, pal));
  auto back = base::read_file(path, 1 << 20);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, pcx::encode(2, 1, Bytes{1, 2}, pal));
  std::string err;
  EXPECT_FALSE(pcx::write_file(path, 0, 1, {}, pal, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(pcx::write_file(std::string(ORR_BINARY_DIR) + "/no/such/dir/x.pcx", 2, 1, Bytes{1, 2}, pal));
  std::remove(path.c_str());
}

// Files written by a third party, checked against its own pixel dump
// ("x,y: (r,g,b) ..." per pixel); see tests/data/pcx/make.sh.
TEST(PcxDecode, ThirdPartyFilesMatchTheirPixelDumps) {
  const std::string dir = std::string(ORR_SOURCE_DIR) + "/platform/tests/data/pcx/";
  for (const char* name : {"rose", "crop17x11", "grad13x7", "line40x3"}) {
    SCOPED_TRACE(name);
    auto file = base::read_file(dir + name + ".pcx", 1 << 20);
    ASSERT_TRUE(file);
    pcx::Picture p;
    ASSERT_EQ(pcx::decode(*file, p), pcx::Error::none);
    ASSERT_TRUE(p.has_palette);
    EXPECT_FALSE(p.truncated);
    std::ifstream dump(dir + name + ".txt");
    ASSERT_TRUE(dump);
    std::string line;
    std::getline(dump, line);
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "# ImageMagick pixel enumeration: %d,%d,", &w, &h), 2);
    EXPECT_EQ(p.width, w);
    EXPECT_EQ(p.height, h);
    int count = 0;
    while (std::getline(dump, line)) {
      int x, y, r, g, b;
      ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d)", &x, &y, &r, &g, &b), 5) << line;
      ASSERT_TRUE(x < p.width && y < p.height);
      uint8_t idx = p.pixels[size_t(y) * p.bytes_per_line + x];
      ASSERT_EQ(p.palette8[idx * 3 + 0], r) << x << "," << y;
      ASSERT_EQ(p.palette8[idx * 3 + 1], g) << x << "," << y;
      ASSERT_EQ(p.palette8[idx * 3 + 2], b) << x << "," << y;
      ++count;
    }
    EXPECT_EQ(count, w * h);
  }
}

}  // namespace
