// Movies through the toolkit: frames drawn where they belong (plain and
// overlaid), palettes, full-screen plays, the interactive selection, and
// missing or damaged files.
#include <sys/stat.h>
#include <unistd.h>

#include "frontend/toolkit/movies.h"
#include "frontend/toolkit/tests/toolkit_fixture.h"
#include "media/movie_writer.h"

namespace toolkit_test {
namespace {

using namespace fe;

constexpr int kW = 8, kH = 4;

class Movies : public Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    char t[] = "/tmp/toolkit_movies.XXXXXX";
    home_ = ::mkdtemp(t);
    ::mkdir((home_ + "/anim").c_str(), 0755);
    ASSERT_EQ(::getcwd(old_, sizeof old_), old_);
    ASSERT_EQ(::chdir(home_.c_str()), 0);
    for (int f = 0; f < 3; ++f) {
      Bytes px(kW * kH);
      for (int i = 0; i < kW * kH; ++i) px[size_t(i)] = uint8_t(i % 3 == 0 ? 0 : 10 * (f + 1) + i % 7);
      frames_.push_back(px);
      std::array<uint8_t, 768> pal{};
      for (int i = 0; i < 768; ++i) pal[size_t(i)] = uint8_t((i + 20 * f) % 64);
      palettes_.push_back(pal);
    }
    std::vector<media::MovieFrameIn> in;
    for (int f = 0; f < 3; ++f) in.push_back({frames_[size_t(f)], palettes_[size_t(f)]});
    std::string err;
    const Bytes movie = media::WriteMovie(kW, kH, in, &err);
    ASSERT_FALSE(movie.empty()) << err;
    ASSERT_TRUE(base::write_file_atomic(home_ + "/anim/test.smk", movie));
    ASSERT_TRUE(base::write_file_atomic(home_ + "/anim/bad.smk", Bytes(movie.begin(), movie.begin() + 40)));
  }
  void TearDown() override {
    ASSERT_EQ(::chdir(old_), 0);
    std::system(("rm -rf " + home_).c_str());
    Toolkit::TearDown();
  }
  // The screen at (left, top) against frame f; background shows through 0 when overlaid.
  void expect_frame(int f, int top, int left, int background) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const int v = frames_[size_t(f)][size_t(y * kW + x)];
        ASSERT_EQ(platform::fg_readpixel(left + x, top + y), background >= 0 && v == 0 ? background : v)
            << "frame " << f << " at " << x << "," << y;
      }
  }
  std::string home_;
  char old_[4096] = {};
  std::vector<Bytes> frames_;
  std::vector<std::array<uint8_t, 768>> palettes_;
};

TEST_F(Movies, FramesDecodeToTheIndicesWrittenAndWrap) {
  ScreenMovie m;
  ASSERT_TRUE(OpenMovie("test.smk", m, 10, 100, false, 0));
  for (int f : {0, 1, 2, 0}) {
    MovieFrame(m);
    expect_frame(f, 11, 100 - kW, -1);
  }
  CloseMovie(m);
  EXPECT_FALSE(m.is_open());
}

TEST_F(Movies, OverlayKeepsTheScreenUnderColourZero) {
  platform::fg_usecolour(5);
  platform::fg_fillrect(0, 639, 0, 100);
  ScreenMovie m;
  ASSERT_TRUE(OpenMovie("test.smk", m, 2, 640, true, 1));
  const uint32_t start = Ticks();
  while (Ticks() == start) {
  }
  MovieFrame(m);
  expect_frame(0, 3, 640 - kW, 5);
  m.paused = true;
  MovieFrame(m);  // paused: nothing moves on
  expect_frame(0, 3, 640 - kW, 5);
  CloseMovie(m);
}

TEST_F(Movies, FullScreenPlayEndsOnTheLastFrameAndItsPalette) {
  EXPECT_EQ(PlayMovie(".\\anim\\test.smk", false, -1, false), -1);
  expect_frame(2, 0, 0, -1);
  uint8_t shown[768];
  platform::fg_getpalette(0, 256, shown);
  // Entries 0 and 255 stay black and white whatever a movie brings.
  EXPECT_EQ(Bytes(shown + 3, shown + 765), Bytes(palettes_[2].begin() + 3, palettes_[2].begin() + 765));
  EXPECT_FALSE(LockScreenMenu(false));  // the lock is given back
}

TEST_F(Movies, MissingOrDamagedMoviesPlayNothing) {
  EXPECT_EQ(PlayMovie(".\\anim\\none.smk", false, -1, false), 0);
  EXPECT_EQ(PlayMovie(".\\anim\\bad.smk", false, -1, false), 0);
  ScreenMovie m;
  EXPECT_FALSE(OpenMovie("bad.smk", m, 0, 100, true, 1));
  EXPECT_FALSE(OpenMovie("none.smk", m, 0, 100, true, 1));
  MovieFrame(m);  // a movie that did not open draws nothing
  EXPECT_EQ(platform::fg_readpixel(95, 1), 0);
}

int choose_three(HotSpot) {
  SetMovieSelection(3);
  return 0;
}

TEST_F(Movies, InteractivePlayGivesTheHoveredSelection) {
  HotSpot* s = AddHotSpot(1, 200, 200, 260, 260, 1, choose_three);
  s->flags |= kActOnHover;
  script("move 100 100\nwait 200\nmove 230 230\nwait 200\npress left\nwait 50\nrelease left\n");
  EXPECT_EQ(PlayMovie(".\\anim\\test.smk", true, 1, true), 2);
  drain();
}

// Each half of the frame sets its selection while hovered, and notes what the
// last frame showed at both highlight places.
std::vector<std::pair<int, int>> g_seen;
int hover_half(HotSpot spot) {
  g_seen.push_back({platform::fg_readpixel(1, 1), platform::fg_readpixel(5, 1)});
  SetMovieSelection(spot.id + 1);
  return 0;
}

class InteractiveMovies : public Movies {
 protected:
  void SetUp() override {
    Movies::SetUp();
    g_seen.clear();
    NewPicture(left_, nullptr, 2, 2);
    NewPicture(right_, nullptr, 2, 2);
    std::fill(left_.pixels.begin(), left_.pixels.end(), uint8_t(200));
    std::fill(right_.pixels.begin(), right_.pixels.end(), uint8_t(201));
    right_.pixels[2] = 0;  // its top-left pixel (rows are stored bottom first) is keyed
    MovieHighlights h;
    h.pictures[0] = &left_;
    h.pictures[1] = &right_;
    h.top[0] = h.top[1] = 1;
    h.left[0] = 1;
    h.left[1] = 5;
    SetMovieHighlights(h);
    for (int id : {0, 1}) {
      HotSpot* s = AddHotSpot(1, 0, 4 * id, 479, 4 * id + 3, id, hover_half);
      s->flags |= kActOnHover;
    }
  }
  void TearDown() override {
    SetMovieHighlights({});
    Movies::TearDown();
  }
  Picture left_, right_;
};

TEST_F(InteractiveMovies, TheHoveredHalfIsHighlightedForAFrameAndTheClickChooses) {
  script("move 2 2\nwait 300\nmove 6 2\nwait 300\npress left\nwait 50\nrelease left\n");
  EXPECT_EQ(PlayMovie(".\\anim\\test.smk", true, 15, true), 1);
  drain();
  ASSERT_GT(g_seen.size(), 4u);
  // Once a frame was shown over the left half: the left picture only, then
  // the right picture only (its keyed corner shows the frame).
  size_t i = 1;
  while (i < g_seen.size() && g_seen[i].first == 200) {
    EXPECT_NE(g_seen[i].second, 201);
    ++i;
  }
  EXPECT_GT(i, 2u);
  ASSERT_LT(i, g_seen.size());
  for (; i < g_seen.size(); ++i) {
    EXPECT_NE(g_seen[i].first, 200) << i;
    EXPECT_NE(g_seen[i].second, 201) << i;  // the keyed corner
    EXPECT_EQ(platform::fg_readpixel(6, 1), 201);
  }
}

TEST_F(InteractiveMovies, AMovieThatDoesNotOpenLeavesTheChoiceOverBlack) {
  platform::fg_usecolour(5);
  platform::fg_fillrect(0, 639, 0, 479);
  script("move 2 2\nwait 300\npress left\nwait 50\nrelease left\n");
  EXPECT_EQ(PlayMovie(".\\anim\\none.smk", true, 15, true), 0);
  drain();
  EXPECT_EQ(platform::fg_readpixel(300, 300), 0);
  EXPECT_EQ(platform::fg_readpixel(1, 1), 200);  // the last frame was highlighted
  EXPECT_FALSE(LockScreenMenu(false));
}

}  // namespace
}  // namespace toolkit_test
