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

}  // namespace
}  // namespace toolkit_test
