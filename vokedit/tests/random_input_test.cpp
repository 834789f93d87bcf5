// A seeded random session: thousands of keys, clicks and drags through every
// menu and tool, then the way out. It must end (no hang), and every object
// file it saved must load. Longer runs: ORR_RANDOM_STEPS and ORR_RANDOM_SEED
// (scripts/vokedit_random.sh); ORR_RANDOM_TRACE=1 prints the progress.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <utility>

#include <algorithm>
#include "vokedit/tests/editor_fixture.h"
#include "vokedit/tests/test_util.h"

namespace vokedit::test {
namespace {

class RandomInput : public InputSource {
 public:
  RandomInput(uint64_t seed, long steps) : state_(seed * 2654435761u + 1), steps_(steps) {}

  int poll_key() override {
    if (pending_) return std::exchange(pending_, 0);
    return next_key();
  }
  // Like a user typing on, a waiting key cuts a long redraw short.
  bool key_waiting() override {
    if (!pending_) pending_ = next_key();
    return pending_ != 0;
  }

 private:
  int next_key() {
    if (++polls_ > steps_ + 200000) throw std::runtime_error("the editor did not end: it hangs");
    if (trace && polls_ % 10000 == 0) trace(polls_);
    if (polls_ > steps_) {
      // The way out: Esc closes whatever is open, then F10 and "y". The mouse
      // rests on the colour bar, where Esc (a right click) only hides a
      // colour: over the views it would open the Main menu, which F10 and "y"
      // do not close, and some states then cycle without end.
      static constexpr int kOut[] = {kKeyEsc, kKeyEsc, kKeyEsc, kKeyF10, 'y'};
      return kOut[size_t(polls_) % 5];
    }
    if (next(4) != 0) return 0;
    static constexpr int kKeys[] = {
        'm', 'c', 's', 'e', 'E', 'f', 'F', 'A', 'I', 'i', 'a', 'w', 'S', 'b', 'r', 'R', 't', 'T', 'p', 'P',
        'n', 'N', 'x', 'X', 'k', 'M', 'g', 'W', 'U', 'u', 'd', 'o', 'z', 'Z', '+', '-', 'h', 'l', 'L', 'D',
        'y', 'o', 'v', 'q', '0', '1', '2', '3', '4', '5', '7', '9', ',', '.', '*', 'B', 'O', 'C', 'G', 'Y',
        kKeyEnter, kKeyEnter, kKeyEsc, kKeyEsc, kKeyEsc, kKeyBackspace, kKeyTab, kKeyF1, kKeyF2, kKeyF3,
        kKeyF4, kKeyF6, kKeyF7, kKeyF8, kKeyF9, kKeyHome, kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyPgUp,
        kKeyPgDn, kKeyIns, kKeyDel, kKeyEnd, kKeyAltE, kKeyAltT, kKeyAltU, kKeyAltF, kKeyAltG, kKeyAltC,
        kKeyAltF1, kKeyAltF4, 0x2D00, 0x1500, 0x2C00, 0x1E00, 0x1900, 0x2000, 0x3200};
    return kKeys[next(sizeof kKeys / sizeof kKeys[0])];
  }

 public:
  void mouse(int* x, int* y, int* buttons) override {
    if (polls_ <= steps_) {
      const uint32_t r = next(16);
      if (r < 5) {
        x_ = int(next(640));
        y_ = int(next(480));
      } else if (r < 8) {
        x_ = std::clamp(x_ + int(next(41)) - 20, 0, 639);
        y_ = std::clamp(y_ + int(next(41)) - 20, 0, 479);
      } else if (r < 10) {
        buttons_ ^= kButtonLeft;
      } else if (r == 10) {
        buttons_ ^= kButtonRight;
      }
      alt_ = next(20) == 0;
    } else {
      x_ = 5;
      y_ = 430;
      buttons_ = 0;
      alt_ = false;
    }
    *x = x_;
    *y = y_;
    *buttons = buttons_;
  }
  bool alt() override { return alt_; }
  bool budget_used() const { return polls_ > steps_; }
  std::function<void(long)> trace;

 private:
  uint32_t next(uint32_t n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t((state_ >> 33) % n);
  }
  uint64_t state_;
  long steps_, polls_ = 0;
  int pending_ = 0;
  int x_ = 320, y_ = 200, buttons_ = 0;
  bool alt_ = false;
};

class RandomSession : public EditorTest {
 protected:
  void run(uint64_t seed, long steps);
};

TEST_F(RandomSession, EndsAndItsFilesLoad) {
  const char* steps_env = std::getenv("ORR_RANDOM_STEPS");
  const char* seed_env = std::getenv("ORR_RANDOM_SEED");
  run(seed_env ? std::strtoull(seed_env, nullptr, 10) : 28, steps_env ? std::atol(steps_env) : 50000);
}

// Seed 7 ends its budget in the main loop over the views with the input
// text "1": there Esc opens the Main menu and Enter chooses in it, and the
// way out once had F10 and "y" land in the open menu every time.
TEST_F(RandomSession, WayOutFromTheMainLoopOverTheViews) { run(7, 3000); }

void RandomSession::run(uint64_t seed, long steps) {
  ::setenv("ORR_BACKEND", "headless", 1);  // Dos Shell must not start a shell here
  ScratchDir dir;
  {
    TestDb box;
    db_add_outline(box, pts({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 0, 0}}));
    ASSERT_TRUE(file_save(box, "BOX.3D"));
  }
  ASSERT_EQ(file_load(ed->db, "BOX.3D", *ed->db.root), 1);
  ed->db.file_name = "BOX.3D";
  ed->exec_dir = dir.path() + "/";
  RandomInput random(seed, steps);
  if (std::getenv("ORR_RANDOM_TRACE")) {
    const auto t0 = std::chrono::steady_clock::now();
    random.trace = [&, t0](long polls) {
      size_t structures = 0, points = 0;
      std::function<void(const Group&)> count = [&](const Group& g) {
        structures += g.structures.size();
        points += g.points.size();
        for (const auto& c : g.subgroups) count(*c);
      };
      count(*ed->db.root);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      std::fprintf(stderr, "%8ld polls %8.1f s: working group %zu structures, tree %zu structures %zu points\n", polls,
                   s, ed->db.working->structures.size(), structures, points);
    };
  }
  ed->input = &random;
  ed->menus.input = &random;
  repaint(*ed);
  // An early quit (F10 "y", Exit) starts the loop again until the budget is used.
  do {
    ed->quit = false;
    ASSERT_NO_THROW(main_loop(*ed)) << "seed " << seed;
  } while (!random.budget_used());
  ed->input = &in;
  ed->menus.input = &in;
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = e.path().string();
    if (!e.is_regular_file() || e.file_size() == 0) continue;
    if (name.size() < 3 || (name.substr(name.size() - 3) != ".3D" && name.substr(name.size() - 3) != ".3d")) continue;
    TestDb db;
    EXPECT_EQ(file_load(db, name, *db.root), 1) << name << " (seed " << seed << ")";
    ++files;
  }
  EXPECT_GE(files, 1);
}

}  // namespace
}  // namespace vokedit::test
