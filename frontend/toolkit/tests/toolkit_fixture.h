// A headless screen for the toolkit tests: mode 25, the small font, a fresh
// toolkit state, input from a script, and a resource library of pictures
// and sounds made by the test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "base/files.h"
#include "frontend/core/app_state.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/ticks.h"
#include "frontend/toolkit/tips.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"
#include "platform/backends/headless.h"
#include "platform/fgemu.h"
#include "platform/font.h"
#include "platform/internal.h"
#include "platform/pcx.h"
#include "platform/script.h"
#include "platform/video.h"

namespace toolkit_test {

using Bytes = std::vector<uint8_t>;

// Headless, but idle polls only wait: a test ends its loops by itself.
struct PatientBackend : platform::HeadlessBackend {
  bool interactive() const override { return true; }
};

// A PCX member: rows top first, given as text ('.' 0, '1'..'9', 'a'.. for 10..).
inline Bytes pcx_from(const std::vector<std::string>& rows) {
  const int h = int(rows.size()), w = int(rows[0].size());
  Bytes px;
  for (const std::string& r : rows)
    for (char c : r) px.push_back(uint8_t(c == '.' ? 0 : c <= '9' ? c - '0' : c - 'a' + 10));
  Bytes pal(768);
  for (int i = 0; i < 768; ++i) pal[size_t(i)] = uint8_t(i % 256);
  return platform::pcx::encode(w, h, px, pal);
}

inline Bytes solid_pcx(int w, int h, uint8_t colour) {
  Bytes px(size_t(w) * size_t(h), colour), pal(768, 0);
  return platform::pcx::encode(w, h, px, pal);
}

class Toolkit : public testing::Test {
 protected:
  void SetUp() override {
    using namespace platform;
    SetBackend(&backend_);
    ResetInput(Variant::Standard);
    FgReset();
    FontReset();
    fg_setfullscreen(0);
    fg_setmode(25);
    fe::ResetAppState();
    fe::ResetTicks();
    fe::ResetEventLoop();
    fe::ClearHotSpots(0, true);
    fe::SetPaletteFilter(false);
    fe::ResetCycles();
    fe::HideTip();
    auto font = base::read_file(std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/small11.fgf", 1 << 20);
    ASSERT_TRUE(font);
    ASSERT_GT(DefineFont(font->data(), font->size()), 0);
  }
  void TearDown() override {
    fe::ClearHotSpots(0, true);
    platform::SetActiveScript(nullptr);
    platform::SetBackend(nullptr);
    Mfs_Reset();
    if (!dir_.empty()) std::system(("rm -rf " + dir_).c_str());
  }

  void script(const std::string& text) {
    std::vector<platform::ScriptEvent> events;
    std::string err;
    // A long quiet end: the script is never used up while the code under test
    // still works through the input it gave.
    ASSERT_TRUE(platform::ParseScript(text + "wait 1000000\nmove 0 0\n", events, err)) << err;
    player_ = std::make_unique<platform::ScriptPlayer>(std::move(events));
    platform::SetActiveScript(player_.get());
  }
  bool script_done() const { return player_ && player_->exhausted(); }
  // Drops the rest of the script once the code under test has returned.
  void drain() { platform::SetActiveScript(nullptr); }

  // Opens a library of the given members as the main library.
  int library(const std::vector<std::pair<std::string, Bytes>>& members) {
    char t[] = "/tmp/toolkit_test.XXXXXX";
    dir_ = ::mkdtemp(t);
    mfs::LibraryWriter w(mfs::Layout::Long);
    for (const auto& [name, bytes] : members) EXPECT_TRUE(w.add(name, bytes)) << name;
    EXPECT_TRUE(w.write(dir_ + "/TEST.RES"));
    Mfs_Reset();
    Mfs_SetCache(256);
    const int lib = Mfs_OpenLibrary((dir_ + "/TEST.RES").c_str());
    EXPECT_GT(lib, 0);
    fe::LibraryHandles[0] = lib;
    return lib;
  }

  PatientBackend backend_;
  std::unique_ptr<platform::ScriptPlayer> player_;
  std::string dir_;
};

}  // namespace toolkit_test
