// The demo movies: the files in the animation folder play back exactly the
// frames that were drawn, in the screen palette, without the cycled entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/files.h"
#include "media/movie.h"
#include "tools/mkdemo/launch_art.h"
#include "tools/mkdemo/movie_frames.h"
#include "tools/mkdemo/screen_palette.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fixture that runs MKDEMO_BIN once for the whole suite, writing into a fresh temporary folder;
// root_ is shared by every test of the suite, which reads the movies under root_ + "/anim/".
class DemoMovies : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char t[] = "/tmp/orrmoviesXXXXXX";
    // mkdtemp replaces the trailing X's of t in place, and the name is copied into root_ before t
    // leaves scope.
    root_ = ::mkdtemp(t);
    // The tool must exit with status 0, or setup stops before any test reads its output.
    ASSERT_EQ(std::system((std::string(MKDEMO_BIN) + " " + root_).c_str()), 0);
  }
  static void TearDownTestSuite() { std::system(("rm -rf " + root_).c_str()); }
  static std::string root_;
};
std::string DemoMovies::root_;

TEST(ScreenPalette, ReservedAndCycleEntries) {
  const auto p = mkdemo::pal::screen_palette();
  // The palette is flat, three bytes per entry, so entry 255 is bytes 765..767.
  auto rgb = [&](int i) { return std::array<int, 3>{p[size_t(3 * i)], p[size_t(3 * i + 1)], p[size_t(3 * i + 2)]}; };
  EXPECT_EQ(rgb(0), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(rgb(255), (std::array<int, 3>{63, 63, 63}));
  // Each cycle entry starts on its table's first colour (8-bit components / 4).
  EXPECT_EQ(rgb(246), (std::array<int, 3>{63, 0, 0}));
  EXPECT_EQ(rgb(250), (std::array<int, 3>{20, 20, 25}));
  EXPECT_EQ(rgb(251), (std::array<int, 3>{25, 0, 0}));
  EXPECT_EQ(rgb(252), (std::array<int, 3>{0, 21, 0}));
  EXPECT_EQ(rgb(253), (std::array<int, 3>{25, 25, 0}));
  EXPECT_EQ(rgb(254), (std::array<int, 3>{55, 55, 55}));
  // Every component must fit the 0..63 range.
  for (uint8_t v : p) EXPECT_LE(v, 63);
  // Ramps run from dark to bright.
  for (int first : {mkdemo::pal::kSteel, mkdemo::pal::kCyan, mkdemo::pal::kAmber, mkdemo::pal::kSpace}) {
    // A ramp spans kRamp entries from first, so its brightest entry is first + kRamp - 1.
    const auto lo = rgb(first), hi = rgb(first + mkdemo::pal::kRamp - 1);
    EXPECT_LT(lo[0] + lo[1] + lo[2], hi[0] + hi[1] + hi[2]) << first;
  }
}

TEST_F(DemoMovies, FilesPlayTheDrawnFramesInTheScreenPalette) {
  std::string err;
  auto drawn = mkdemo::demo_movie_frames(&err);
  ASSERT_EQ(drawn.size(), 3u) << err;
  // The launch sequence's: eight bays, three rooms, three transitions.
  auto launch = mkdemo::launch_movie_frames(&err);
  ASSERT_EQ(launch.size(), 14u) << err;
  // The 3 demo movies and the 14 launch ones are checked together, 17 files in all.
  for (auto& m : launch) drawn.push_back(std::move(m));
  const auto palette = mkdemo::pal::screen_palette();
  for (const mkdemo::MovieFrames& m : drawn) {
    SCOPED_TRACE(m.name);
    // Each file is read with a 16 MiB cap (16 << 20).
    auto bytes = base::read_file(root_ + "/anim/" + m.name, size_t(16) << 20);
    ASSERT_TRUE(bytes);
    media::MoviePtr movie(media::MovieOpen(*bytes));
    ASSERT_TRUE(movie);
    ASSERT_EQ(media::MovieWidth(movie.get()), m.width);
    ASSERT_EQ(media::MovieHeight(movie.get()), m.height);
    ASSERT_EQ(media::MovieFrameCount(movie.get()), int(m.frames.size()));
    // One buffer of width x height is reused for every frame, decoded with the movie width as its
    // stride.
    Bytes px(size_t(m.width * m.height));
    for (size_t f = 0; f < m.frames.size(); ++f) {
      SCOPED_TRACE(f);
      ASSERT_EQ(media::MovieCurrentFrame(movie.get()), int(f));
      // Only frame 0 may announce a palette.
      EXPECT_EQ(media::MovieNewPalette(movie.get()), f == 0);
      auto p = media::MoviePalette(movie.get());
      // Only the movie palette's own length is compared against the screen palette.
      EXPECT_TRUE(std::equal(p.begin(), p.end(), palette.begin()));
      ASSERT_TRUE(media::MovieDecode(movie.get(), px.data(), m.width));
      EXPECT_EQ(px, m.frames[f]);
      for (uint8_t c : px) ASSERT_FALSE(mkdemo::pal::is_cycle_entry(c)) << int(c);
      // MovieNext must succeed after every frame, the last one included.
      ASSERT_TRUE(media::MovieNext(movie.get()));
    }
  }
}

TEST(DemoMovieFrames, LogosFitTheMenuCornerAndTheTransitionFillsTheScreen) {
  std::string err;
  const auto drawn = mkdemo::demo_movie_frames(&err);
  ASSERT_EQ(drawn.size(), 3u) << err;
  for (const mkdemo::MovieFrames& m : drawn) {
    SCOPED_TRACE(m.name);
    EXPECT_GE(m.frames.size(), 20u);
    EXPECT_LE(m.frames.size(), 60u);
    if (m.name == "menutran.smk") {
      EXPECT_EQ(m.width, 640);
      EXPECT_EQ(m.height, 480);
      continue;
    }
    // Drawn at top 2 with the right edge at 640, inside the menu strip
    // (x 530..640, y 0..50); colour 0 lets the screen show through.
    EXPECT_LE(m.width, 110);
    // The logo is drawn 2 rows down, so its height may be at most 48.
    EXPECT_LE(2 + m.height, 50);
    const Bytes& first = m.frames.front();
    const Bytes& last = m.frames.back();
    const auto inked = [](const Bytes& b) { return std::count_if(b.begin(), b.end(), [](uint8_t c) { return c != 0; }); };
    // For example, 2000 inked pixels in the last frame allow fewer than 500 in the first.
    EXPECT_LT(inked(first), inked(last) / 4) << "the logo is revealed, not shown at once";
    EXPECT_GT(inked(last), int(last.size()) / 8);
  }
  // The first two logos must end on different pictures.
  EXPECT_NE(drawn[0].frames.back(), drawn[1].frames.back());
}

}  // namespace
