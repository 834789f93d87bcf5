// Ticks, palettes and colour cycles, pictures, backgrounds, text and samples.
#include <cstring>

#include "frontend/toolkit/background.h"
#include "frontend/toolkit/samples.h"
#include "frontend/toolkit/system_colour.h"
#include "frontend/toolkit/tests/toolkit_fixture.h"
#include "frontend/toolkit/text.h"

namespace toolkit_test {
namespace {

using namespace fe;

// A tick is eight 4 ms units: each update counts only whole units since the previous reading and
// drops the leftover milliseconds.
TEST(TickCounter, CountsFourMillisecondUnitsInThirtyTwos) {
  TickCounter t;
  EXPECT_EQ(t.update(1000), 0u);  // the first reading is only stored
  EXPECT_EQ(t.update(1003), 0u);  // under 4 ms: nothing
  EXPECT_EQ(t.update(1031), 0u);  // 7 units
  EXPECT_EQ(t.update(1033), 0u);  // 2 ms since the stored reading: nothing
  // 1035 is 4 ms after 1031, one more unit, and the eighth unit makes the first tick.
  EXPECT_EQ(t.update(1035), 1u);  // 8 units
  // The remainder of each step is dropped: 10 readings 7 ms apart give 10 units.
  TickCounter r;
  r.update(0);
  uint32_t v = 0;
  for (uint32_t ms = 7; ms <= 70; ms += 7) v = r.update(ms);
  // Each 7 ms step gives one unit and loses 3 ms, so 10 units make 10 / 8 = 1 tick.
  EXPECT_EQ(v, 1u);  // 10 units, not 17
}

TEST(TickCounter, WrapOfTheUnitCountAddsTheOffset) {
  TickCounter t;
  uint32_t now = 0;
  t.update(now);
  uint32_t v = 0;
  // Four steps make 0xFFFFFFFC units, and 0xFFFFFFFC / 8 = 0x1FFFFFFF ticks.
  for (int i = 0; i < 4; ++i) v = t.update(now += 0xFFFFFFFCu);  // 0x3FFFFFFF units each
  EXPECT_EQ(v, 0x1FFFFFFFu);
  v = t.update(now += 0xFFFFFFFCu);  // the 32-bit unit count wraps to 0x3FFFFFFB
  // A fifth step wraps the count to 0x3FFFFFFB, and 0x3FFFFFFB / 8 = 0x7FFFFFF before the offset
  // is added.
  EXPECT_EQ(v, 0x7FFFFFFu + kTickWrapOffset);
  EXPECT_EQ(t.update(now += 32), 0x7FFFFFFu + 1 + kTickWrapOffset);
}

TEST(Palettes, FadeStepsAndTheRedMonochromeFilter) {
  const uint8_t from[6] = {0, 63, 10, 20, 20, 20};
  const uint8_t to[6] = {63, 0, 10, 40, 0, 21};
  uint8_t out[6];
  // Each value moves by (to - from) x step / steps, truncated toward zero: 0 to 63 at 1/4 gives
  // 15, 63 to 0 gives 63 - 15 = 48, and 20 to 21 stays 20.
  FadeStep(from, to, 1, 4, 2, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{15, 48, 10, 25, 15, 20}));
  FadeStep(from, to, 3, 4, 2, out);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{47, 16, 10, 35, 5, 20}));
  const uint8_t colour[3] = {40, 20, 10};
  SetPaletteFilter(true);
  FilterColours(colour, out, 1);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{24, 0, 0}));  // (1200 + 1180 + 110) / 100
  SetPaletteFilter(false);
}

class Cycles : public Toolkit {};

TEST_F(Cycles, StepBackAndForthWithEightBitTablesScaled) {
  FullScreen = true;
  ColourCycle& c = SharedCycles()[3];  // entry 253: (100, 100 - 2 i, 0)
  ASSERT_EQ(c.entry, 253);
  std::vector<int> positions, greens;
  for (int step = 0; step < 13; ++step) {
    const uint32_t start = Ticks();
    // Steps are at least two ticks apart, and last = 0 makes each one due whatever the delay.
    while (Ticks() - start < 2) {
    }
    c.last = 0;  // due now
    StepColourCycle(c);
    positions.push_back(c.position);
    uint8_t rgb[3];
    platform::fg_getpalette(253, 254, rgb);
    EXPECT_EQ(rgb[0], 25);
    greens.push_back(rgb[1]);
  }
  // The position climbs to 5, repeats 5 at the upper turn, comes back to 0 and climbs again
  // without repeating 0.
  EXPECT_EQ(positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0, 1}));
  // The 8-bit table is divided by four: green 100 - 2i gives 25, 24, 24, 23, 23, 22 for i = 0..5,
  // and red 100 gives 25.
  EXPECT_EQ(greens, (std::vector<int>{25, 24, 24, 23, 23, 22, 22, 23, 23, 24, 24, 25, 24}));
}

TEST_F(Cycles, WaitForTheirDelayAndStayStillInAWindow) {
  FullScreen = true;
  ColourCycle& c = SharedCycles()[0];  // entry 246, 6-bit table, delay 1
  // last set to the current tick makes the first step come too early to move.
  c.last = Ticks();
  StepColourCycle(c);
  EXPECT_EQ(c.position, 1);  // not due yet
  const uint32_t start = Ticks();
  while (Ticks() == start) {
  }
  StepColourCycle(c);
  EXPECT_EQ(c.position, 0);
  uint8_t rgb[3];
  platform::fg_getpalette(246, 247, rgb);
  EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{63, 0, 0}));
  FullScreen = false;
  c.last = 0;
  StepColourCycle(c);
  EXPECT_EQ(c.position, 0);
}

class Backgrounds : public Toolkit {};

// A picture with a different colour in every row and column band.
Bytes pattern_pcx(int w, int h) {
  Bytes px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = uint8_t(1 + (x / 3 + y * 7) % 200);
  Bytes pal(768, 0);
  return platform::pcx::encode(w, h, px, pal);
}

// at takes row then column, fg_readpixel x then y.
void expect_screen_is(const Picture& p, int top, int left, int rows, int columns) {
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      ASSERT_EQ(platform::fg_readpixel(left + x, top + y), p.at(top + y, left + x)) << x << "," << y;
}

TEST_F(Backgrounds, BlindsAndRestoreEndOnExactlyThePicture) {
  const int lib = library({{"back.pcx", pattern_pcx(640, 480)}, {"over.pcx", pcx_from({"..9", ".9."})}});
  ShowBackground(lib, "back.pcx", "over.pcx");
  const Picture& bg = CurrentBackground();
  ASSERT_EQ(bg.rows, 480);
  ASSERT_EQ(bg.columns, 640);
  // The overlay's '.' cells leave the background, so (0, 0) keeps the pattern's 1.
  EXPECT_EQ(bg.at(0, 2), 9);  // the overlay, keyed at (0, 0)
  EXPECT_EQ(bg.at(1, 1), 9);
  EXPECT_EQ(bg.at(0, 0), 1);
  expect_screen_is(bg, 0, 0, 480, 640);
  // Column passes (small area) and row passes (wide or tall area).
  for (auto [top, left, rows, columns] : {std::array<int, 4>{10, 20, 50, 60}, {100, 0, 40, 640}, {0, 300, 300, 30}}) {
    platform::fg_usecolour(250);
    platform::fg_fillrect(left, left + columns - 1, top, top + rows - 1);
    RestoreBackground(top, left, rows, columns);
    expect_screen_is(bg, top, left, rows, columns);
  }
}

TEST_F(Backgrounds, PicturesLoadBottomRowFirstAndBlitClipped) {
  const int lib = library({{"p.pcx", pcx_from({"123", "456"})}});
  Picture p;
  uint8_t pal[768] = {};
  LoadPicture(lib, "p.pcx", p, pal);
  ASSERT_EQ(p.rows, 2);
  ASSERT_EQ(p.columns, 3);
  // The bottom row "456" is stored before the top row "123".
  EXPECT_EQ(p.pixels, (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
  // Stored byte i holds i % 256 (8-bit); the palette comes out 6-bit.
  EXPECT_EQ(pal[3], 0);
  // Byte 301 holds 45, and 45 / 4 = 11; byte 767 holds 255, giving 63.
  EXPECT_EQ(pal[301], 11);
  EXPECT_EQ(pal[767], 63);
  Picture d;
  NewPicture(d, nullptr, 3, 3);
  // The source clips to columns 1..2 of row 0 and the 3x3 destination to its row 2, so only p's 2
  // and 3 land at (2, 1) and (2, 2).
  BlitPicture(d, p, 0, 1, 5, 5, 2, 1, false);  // clipped to 1 row, 2 columns
  EXPECT_EQ(d.at(2, 1), 2);
  EXPECT_EQ(d.at(2, 2), 3);
  EXPECT_EQ(d.at(1, 1), 0);
  // Placed by its top-left corner, so screen (20, 10) is 1 and (22, 11) is row 1, column 2, the 6.
  DrawPicture(p, 10, 20, false);
  EXPECT_EQ(platform::fg_readpixel(20, 10), 1);
  EXPECT_EQ(platform::fg_readpixel(22, 11), 6);
}

TEST_F(Backgrounds, MissingPictureEndsTheProgram) {
  const int lib = library({{"p.pcx", pcx_from({"1"})}});
  Picture p;
  // The exit code -1 reaches the test as status 255.
  EXPECT_EXIT(LoadPicture(lib, "nope.pcx", p, nullptr), testing::ExitedWithCode(255), "Could not find nope.pcx");
}

TEST_F(Backgrounds, SingleBlankOnlyMovesAndBracketsAreWhite) {
  platform::fg_usecolour(7);
  DrawText(" ", 100, 100);
  EXPECT_EQ(platform::fg_penx(), 100 + TextWidth(" "));
  for (int x = 100; x < 110; ++x)
    for (int y = 100; y < 115; ++y) ASSERT_EQ(platform::fg_readpixel(x, y), 0);
  DrawBracketText("AB", 300, 200, kJustifyRight);
  int rightmost = -1, white = 0, seven = 0;
  for (int x = 200; x < 320; ++x)
    for (int y = 200; y < 216; ++y) {
      const int v = platform::fg_readpixel(x, y);
      if (v) rightmost = std::max(rightmost, x);
      white += v == 15;
      seven += v == 7;
    }
  EXPECT_LT(rightmost, 300);
  EXPECT_GT(rightmost, 290);
  EXPECT_GT(white, 0);
  EXPECT_GT(seven, 0);
}

// A zeroed 44-byte header with RIFF and WAVE tags, 1 channel, 11025 Hz and 8 bits, then data bytes
// of 0x80; the length at 40 is written little-endian.
Bytes wave(uint32_t stated_length, size_t data_bytes) {
  Bytes b(44 + data_bytes, 0x80);
  std::fill(b.begin(), b.begin() + 44, 0);
  std::memcpy(b.data(), "RIFF", 4);
  std::memcpy(b.data() + 8, "WAVEfmt ", 8);
  b[22] = 1;
  b[24] = 0x11, b[25] = 0x2B;  // 11025
  b[34] = 8;
  for (int i = 0; i < 4; ++i) b[size_t(40 + i)] = uint8_t(stated_length >> (8 * i));
  return b;
}

TEST_F(Backgrounds, SampleLengthIsClampedToTheMember) {
  Bytes short_member(30, 0);
  std::memcpy(short_member.data(), "RIFF", 4);
  const int lib = library({{"ok.wav", wave(44 + 10, 20)}, {"long.wav", wave(1000000, 20)},
                           {"tiny.wav", wave(20, 20)}, {"cut.wav", short_member}, {"raw.wav", Bytes(100, 1)}});
  // ok states 10 data bytes; long is cut to the 20 held; tiny states less than a header and loads
  // empty; cut is shorter than a header, raw lacks RIFF, none is absent.
  struct Case { const char* name; int result; size_t length; } cases[] = {
      {"ok.wav", 1, 10}, {"long.wav", 1, 20}, {"tiny.wav", 1, 0}, {"cut.wav", 0, 0}, {"raw.wav", 0, 0}, {"none.wav", 0, 0},
  };
  for (const Case& c : cases) {
    Sample s;
    EXPECT_EQ(LoadSample(lib, c.name, s), c.result) << c.name;
    EXPECT_EQ(s.data.size(), c.length) << c.name;
    if (c.result) {
      EXPECT_EQ(s.rate, 11025u);
      EXPECT_EQ(s.bits, 8);
      EXPECT_EQ(s.channels, 1);
      EXPECT_EQ(s.format, 0x8000u);
      EXPECT_EQ(s.volume, 0x7FFF7FFFu);
      EXPECT_EQ(s.pan, 0x8000u);
    }
  }
}

TEST(SystemColour, RepairStateFirstThenPercentage) {
  const struct {
    int state, percentage, colour;
  } cases[] = {{0, 100, 254}, {5, 10, 254}, {4, 0, 250},  {4, 95, 250},  {1, 14, 251}, {2, 15, 253},
               {2, 89, 253},  {1, 90, 252}, {3, 100, 252}, {3, 0, 251}, {-1, 50, 253}};
  for (const auto& c : cases) EXPECT_EQ(SystemColour(c.state, c.percentage), c.colour) << c.state << " " << c.percentage;
}

}  // namespace
}  // namespace toolkit_test
