// A seeded random session: thousands of keys, clicks and drags through every
// menu and tool, then the way out. It must end (no hang), and every object
// file it saved must load. Longer runs: ORR_RANDOM_STEPS and ORR_RANDOM_SEED.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    if (polls_ > steps_) {
      // The way out: dismiss whatever is open, release the buttons, then F10 and "y".
      static constexpr int kOut[] = {kKeyEsc, kKeyEsc, kKeyEnter, kKeyEsc, kKeyF10, 'y'};
      return kOut[size_t(polls_) % 6];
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
      buttons_ = 0;
      alt_ = false;
    }
    *x = x_;
    *y = y_;
    *buttons = buttons_;
  }
  bool alt() override { return alt_; }
  bool budget_used() const { return polls_ > steps_; }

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

TEST_F(EditorTest, RandomSessionEndsAndItsFilesLoad) {
  const char* steps_env = std::getenv("ORR_RANDOM_STEPS");
  const char* seed_env = std::getenv("ORR_RANDOM_SEED");
  const long steps = steps_env ? std::atol(steps_env) : 50000;
  const uint64_t seed = seed_env ? std::strtoull(seed_env, nullptr, 10) : 28;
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
